#include "core/textrules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TextRules, ControlAndGarbledCharactersAreUnfitAndEverythingElseIsText)
{
    const struct {
        QString text;
        bool unfit;
    } cases[] = {
        {u"2024001"_s, false},
        {u"高一（3）班"_s, false},
        {u"张😀三"_s, false},                   // beyond the basic plane, a proper pair
        {u"𠀀"_s, false},
        {u"e\u0301"_s, false},
        {QString(), false},
        {u"3"_s + QChar(0), true},               // NUL
        {u"1\a"_s, true},                        // BEL
        {u"1\t2"_s, true},
        {u"1\r6"_s, true},
        {u"1\u20282"_s, true},                   // line separator
        {u"03\uFFFD"_s, true},                   // a character already lost on its way
        {u"1\uFFFE"_s, true},                    // non-characters
        {u"1\uFDD0"_s, true},
        {QString(QChar(0xD800)) + u"1"_s, true}, // half of a surrogate pair
        {u"1"_s + QChar(0xDC00), true},
        {u"阿依古丽·买买提"_s, false},
        {u"张\u200B伟"_s, true},                 // invisible: a zero-width space,
        {u"高一\u202E1"_s, true},                // a direction override,
        {u"1\uFEFF"_s, true},                    // a byte-order mark inside the text,
        {u"1\u00AD2"_s, true},                   // a soft hyphen,
        {u"1\uFE0F"_s, true},                    // a variation selector,
        {u"张\u3164"_s, true},                   // a Hangul filler,
        {u"1\uE000"_s, true},                    // a private-use character,
        {u"\u0301"_s, true},                     // a mark with nothing under it
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextRules::holdsUnfit(c.text), c.unfit) << c.text.toStdString();
}

TEST(TextRules, RefusalsNameTheFieldAndShowTheTextSafely)
{
    EXPECT_EQ(TextRules::refusal(u"备注"_s, u"好学生"_s), QString());
    EXPECT_EQ(TextRules::refusal(u"备注"_s, u"好"_s + QChar(0) + u"学生"_s),
              u"备注“好□学生”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s);
    EXPECT_EQ(TextRules::numberRefusal(u"1\a"_s), u"学号“1□”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s);
    // A full-width 学号 would be a second student drawn almost as the first.
    EXPECT_EQ(TextRules::numberRefusal(u"２０２６"_s),
              u"学号“２０２６”中有全角的数字或字母（如“１”“Ａ”），与半角的“1”“A”看起来几乎一样，却是另一个。请切换到半角（英文输入状态）重新输入。"_s);
    EXPECT_EQ(TextRules::numberRefusal(u"10\u200B01"_s),
              u"学号“10□01”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s);

    const struct {
        QString text;
        QString refusal;   // empty: a class the choice table keeps
    } classes[] = {
        {u"高二1"_s, {}},
        {u"1"_s, {}},
        {u"高一（12）班"_s, {}},
        {u"1/2"_s, u"导师班“1/2”中不能有“.”“/”“+”。"_s},
        {u"2+8"_s, u"导师班“2+8”中不能有“.”“/”“+”。"_s},
        {u"1\r6"_s, u"导师班“1□6”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s},
        {u"高一年级很长很长的班"_s, {}},
        {u"高一年级很长很长的一班"_s, u"导师班“高一年级很长很长的一…”超过10个字。"_s},
        {u"1 1"_s, u"导师班“1 1”中间不能有空格。"_s},
        {u"高一１"_s, u"导师班“高一１”中有全角的数字或字母（如“１”“Ａ”），与半角的“1”“A”看起来几乎一样，却是另一个。请切换到半角（英文输入状态）重新输入。"_s},
        {u"高一\u202E1"_s, u"导师班“高一□1”中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s},
    };
    for (const auto& c : classes)
        EXPECT_EQ(TextRules::classRefusal(u"导师班"_s, c.text), c.refusal) << c.text.toStdString();

    EXPECT_EQ(TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, u"3"_s), QString());
    EXPECT_TRUE(TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, u"1/2"_s).contains(u"“/”"_s));
    EXPECT_TRUE(TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, u"03\uFFFD"_s).contains(u"乱码"_s)
                || TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, u"03\uFFFD"_s).contains(u"班别"_s))
        << "a garbled label is refused, by the names' rule or by this one";
}

TEST(TextRules, EveryLaterRowOfANumberIsARepeatOfTheFirst)
{
    const QVector<TextRules::Repeat> found =
        TextRules::repeats({{2, u"1001"_s}, {3, u"1002"_s}, {4, QString()}, {5, u"1001"_s}, {6, QString()}, {7, u"1001"_s}});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].row, 5);
    EXPECT_EQ(found[0].firstRow, 2);
    EXPECT_EQ(found[1].row, 7);
    EXPECT_EQ(found[1].text(), u"学号“1001”与第 2 行重复。"_s);
}

TEST(TextRules, ASheetRefusalListsTwentyProblemsAndCountsTheRest)
{
    QStringList problems;
    for (int i = 1; i <= 23; ++i)
        problems << u"问题"_s + QString::number(i);
    const QStringList lines = TextRules::sheetRefusal(problems, u"表未改动。"_s).split(u'\n');
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[19], u"问题20"_s);
    EXPECT_EQ(lines[20], u"……另有 3 处同类问题。"_s);
    EXPECT_EQ(lines[21], u"表未改动。"_s);
    EXPECT_EQ(TextRules::sheetRefusal({u"一处"_s}, u"表未改动。"_s), u"一处\n表未改动。"_s);
}

// A total row below (or among) the data is no record, however the clerk wrote its word and
// wherever it stands; a name holding one of its characters is no total.
TEST(TextRules, ARowAnyOfWhoseCellsIsATotalWordIsATotalRow)
{
    const struct {
        QStringList cells;
        QString shown;   // empty: no total row
    } cases[] = {
        {{u"合计"_s, u"40"_s}, u"合计"_s},
        {{QString(), u" 合计："_s, u"40"_s}, u"合计："_s},
        {{u"\u3000"_s, u"合 计:"_s}, u"合 计:"_s},
        {{u"总人数"_s, u"2人"_s}, u"总人数"_s},
        {{u"人数合计："_s}, u"人数合计："_s},
        {{u"总计"_s}, u"总计"_s},
        {{u"小计"_s}, u"小计"_s},
        {{u"共计："_s}, u"共计："_s},
        {{u"總計"_s, u"8人"_s}, u"總計"_s},
        {{u"合計"_s}, u"合計"_s},
        {{u"總數"_s}, u"總數"_s},
        {{u"总数"_s}, u"总数"_s},
        {{u"合计(人)"_s, u"40"_s}, u"合计(人)"_s},
        {{u"合计（人）："_s}, u"合计（人）："_s},
        {{u"合计人"_s}, u"合计人"_s},
        {{u"共计：40人"_s}, u"共计：40人"_s},
        {{u"共计 ４０ 名"_s}, u"共计 ４０ 名"_s},
        {{u"共计四十人"_s}, u"共计四十人"_s},
        {{u"41"_s, u"合计"_s, u"40"_s}, u"合计"_s},        // the next serial number before it
        {{u"高一1"_s, u"张三"_s, u"小计："_s}, u"小计："_s},
        {{u"总一"_s}, {}},                                   // names holding a total's characters
        {{u"计合"_s}, {}},
        {{u"王总计"_s}, {}},
        {{u"合计划"_s}, {}},
        {{u"总计算"_s, u"40"_s}, {}},
        {{u"共计人数多"_s}, {}},
        {{u"高一1"_s, u"40"_s}, {}},
        {{QString(), QString()}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const QString refusal = TextRules::totalRowRefusal(c.cells);
        EXPECT_EQ(refusal.isEmpty(), c.shown.isEmpty()) << c.cells.join(u'|').toStdString();
        if (!c.shown.isEmpty()) {
            EXPECT_TRUE(refusal.startsWith(u"这一行写有“"_s + c.shown + u"”，是合计行"_s)) << refusal.toStdString();
        }
    }
}
