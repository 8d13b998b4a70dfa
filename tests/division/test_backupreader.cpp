#include "core/namerules.h"
#include "division/backupreader.h"
#include "division/coursecolumns.h"
#include "division/planrestore.h"

#include "backupfixture.h"

#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Line numbers of the golden file (from 1): 4 the week, 12 the courses, 15 张三 in [教师],
// 24 to 26 the division, 29 高一1's and 30 高一2's week, 43 the condition, 45 the end line.
using Edit = std::function<void(QStringList&)>;

Edit replaceLine(int number, const QString& text)
{
    return [=](QStringList& lines) { lines[number - 1] = text; };
}

Edit replaceIn(int number, const QString& before, const QString& after)
{
    return [=](QStringList& lines) { lines[number - 1].replace(before, after); };
}

// A name written otherwise on every line that gives it, as a plan an older build kept it would be.
Edit replaceAll(const QString& before, const QString& after)
{
    return [=](QStringList& lines) {
        for (QString& line : lines)
            line.replace(before, after);
    };
}

struct Malformed {
    const char* name;
    Edit edit;
    QString message;
};

class BackupReading : public BackupFixture {
protected:
    Result<BackupReader::Reading> readEdited(const Edit& edit)
    {
        QStringList lines = goldenLines();
        edit(lines);
        return BackupReader::read(lines);
    }
};

} // namespace

TEST_F(BackupReading, AMalformedFileIsRefusedNamingItsLine)
{
    const QVector<Malformed> cases{
        {"truncated", [](QStringList& l) { l = l.mid(0, 30); }, u"备份文件不完整：找不到结束行“[结束]”。"_s},
        {"missing section", [](QStringList& l) { l.removeAll(u"[排课条件]"_s); },
         u"备份文件缺少“[排课条件]”部分。"_s},
        {"bad week number", replaceLine(4, u"3,7,3,五,2,"_s), u"备份文件第 4 行有误：“[参数]”中的“五”不是整数。"_s},
        {"too few week numbers", replaceLine(4, u"3,7,3,"_s),
         u"备份文件第 4 行有误：“[参数]”应有班级数、教师数、每天节数、每周天数、上午节数共5个数。"_s},
        {"eight days", replaceLine(4, u"3,7,3,8,2,"_s), u"备份文件第 4 行有误：每周上课天数应是1到7之间的整数。"_s},
        {"more mornings than periods", replaceLine(4, u"3,7,3,5,4,"_s),
         u"备份文件第 4 行有误：上午上课节数应是1到7之间的整数，且不多于每天上课节数。"_s},
        {"a period short of bell times", [](QStringList& l) { l.removeAt(8); },
         u"备份文件第 7 行有误：作息表只有2节的上下课时间，少于每天上课节数3。"_s},
        {"bad hours", replaceIn(25, u" 5 "_s, u" 五 "_s), u"备份文件第 25 行有误：“语文”的节数“ 五 ”应为0到99的整数。"_s},
        {"a division value missing", replaceIn(26, u" 3 ,>"_s, u">"_s),
         u"备份文件第 26 行有误：分工表每班应有年级、班别及3门课程的教师和节数共8项，这里有7项。"_s},
        {"a course no column can be named", replaceLine(12, u"语文,数\",英语,>"_s),
         u"备份文件第 12 行有误：课程名“数\"”不能作为分工表的列：课程名“数\"”含有引号、空格、分隔符或控制字符，不能作为列名。"_s},
        {"courses without their end", replaceLine(12, u"语文,数学,英语,"_s),
         u"备份文件第 12 行有误：课程行应以“,>”结束。"_s},
        {"a comma in a teacher's name", replaceIn(15, u"张三"_s, u"张,三"_s),
         u"备份文件第 15 行有误：教师记录应为教师名、年级、手机号、监考限数，这里有5项。"_s},
        {"a \">\" in a teacher's name", replaceIn(15, u"张三"_s, u"张>三"_s),
         u"备份文件第 15 行有误：教师记录应为教师名、年级、手机号、监考限数，这里有1项。"_s},
        {"a bad invigilation limit", replaceIn(16, u" 100 "_s, u"许多"_s), u"备份文件第 16 行有误：监考限数“许多”不是数。"_s},
        {"a comma in a lesson", replaceIn(29, u"高一1,语文.张三"_s, u"高一1,语,文.张三"_s),
         u"备份文件第 29 行有误：课表记录有16格，多于每周15节。"_s},
        // The backup writes a period without a row as empty cells: a record cut short is another
        // week's, and its lessons would land on other days.
        {"a record cut short", replaceLine(29, u"高一1,语文.张三,数学.李四,.,英语.王五,语文.张三,>"_s),
         u"备份文件第 29 行有误：课表记录有5格，少于每周15节（每周5天，每天3节）。"_s},
        {"a lesson without its full stop", replaceIn(30, u"语文.赵六"_s, u"语文赵六"_s),
         u"备份文件第 30 行有误：班级课表的格子“语文赵六”应为“课程.教师”。"_s},
        {"a bad limit", replaceIn(43, u",2,0,"_s, u",2,x,"_s), u"备份文件第 43 行有误：排课条件的限数“x”不是数。"_s},
        {"151 classes", [](QStringList& l) { l = l.mid(0, 26) + QStringList(148, l[25]) + l.mid(26); },
         u"备份文件第 174 行有误：分工表的班级多于150个。"_s},
        // Names no leaving out of characters makes one their kind takes, named where first read.
        {"a teacher named as a total", replaceAll(u"王五"_s, u"合计"_s),
         u"备份文件第 17 行有误：“合计”是表示合计的字样，不能作为教师名。"_s},
        {"a teacher of digits once mended", replaceAll(u"王五"_s, u"1-2"_s),
         u"备份文件第 17 行有误：教师名“1-2”去掉不能用的字符后为“12”，仍不合要求："_s
             + NameRules::refusal(ValueKind::Teacher, u"12"_s)},
        {"a course of nothing the rule takes", replaceAll(u"英语"_s, u"\u200B\u200B"_s),
         u"备份文件第 12 行有误：课程名“□□”不能作为分工表的列："_s
             + CourseColumns::nameRefusal(u"\u200B\u200B"_s, {u"编号"_s, u"年级"_s, u"班别"_s})},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<BackupReader::Reading> read = readEdited(c.edit);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), c.message);
    }
}

// A teacher, course or class label an older build took, which the rules of its kind refuse now,
// comes back mended alike on every line that names it: a character a door reads as an ordinary
// one written so, the refused characters left out, and told
// apart by a digit where the mended name is listed already (or a course too short). The plan read
// is the one the file would give with the mended name written in it, and each change is named.
TEST_F(BackupReading, ANameItsKindRefusesNowIsMendedAlikeWhereverTheFileGivesIt)
{
    const struct {
        const char* name;
        Edit older;
        Edit mended;   // the same plan written with the names the reading gives
        QString change;
    } cases[] = {
        {"a hyphen in a teacher", replaceAll(u"王五"_s, u"王-五"_s), replaceAll(u"王五"_s, u"王五"_s),
         u"教师名“王-五”恢复为“王五”：去掉了“-”（U+002D）。"_s},
        {"a teacher mended onto a listed one", replaceAll(u"王五"_s, u"李四\u200B"_s), replaceAll(u"王五"_s, u"李四2"_s),
         u"教师名“李四□”恢复为“李四2”：去掉了“□”（U+200B），“李四”已有，加了数字以示区别。"_s},
        {"a four-character teacher told apart within four",
         [](QStringList& l) {
             replaceAll(u"王五"_s, u"欧阳晓燕-"_s)(l);
             replaceAll(u"钱七"_s, u"欧阳晓燕"_s)(l);
         },
         [](QStringList& l) {
             replaceAll(u"王五"_s, u"欧阳晓2"_s)(l);
             replaceAll(u"钱七"_s, u"欧阳晓燕"_s)(l);
         },
         u"教师名“欧阳晓燕-”恢复为“欧阳晓2”：去掉了“-”（U+002D），“欧阳晓燕”已有，加了数字以示区别。"_s},
        {"brackets in a teacher", replaceAll(u"赵六"_s, u"王霞(语)"_s), replaceAll(u"赵六"_s, u"王霞语"_s),
         u"教师名“王霞(语)”恢复为“王霞语”：去掉了“(”（U+0028）、“)”（U+0029）。"_s},
        {"an invisible character in a course", replaceAll(u"语文"_s, u"语\u200B文"_s), replaceAll(u"语文"_s, u"语文"_s),
         u"课程名“语□文”恢复为“语文”：去掉了“□”（U+200B）。"_s},
        {"a course left one character", replaceAll(u"英语"_s, u"英\u200B"_s), replaceAll(u"英语"_s, u"英2"_s),
         u"课程名“英□”恢复为“英2”：去掉了“□”（U+200B），课程名须为两个字，加了数字。"_s},
        // The division still names 张三, so the list's 张/三 is another teacher.
        {"a slash in a teacher the list alone gives", replaceIn(15, u"张三,"_s, u"张/三,"_s),
         replaceIn(15, u"张三,"_s, u"张三2,"_s), u"教师名“张/三”恢复为“张三2”：去掉了“/”（U+002F），“张三”已有，加了数字以示区别。"_s},
        {"a slash in a week of a teacher taken off the list", replaceIn(40, u"周九,"_s, u"吴/十,>周九,"_s),
         replaceIn(40, u"周九,"_s, u"吴十,>周九,"_s), u"教师名“吴/十”恢复为“吴十”：去掉了“/”（U+002F）。"_s},
        {"brackets in a class label",
         [](QStringList& l) {
             replaceIn(24, u"高一,1,"_s, u"高一,(1),"_s)(l);
             replaceAll(u"高一1"_s, u"高一(1)"_s)(l);
         },
         replaceAll(u"高一1"_s, u"高一1"_s), u"班级“高一(1)”恢复为“高一1”：班别去掉了“(”（U+0028）、“)”（U+0029）。"_s},
        // A character a door reads as an ordinary one is written so, not left out.
        {"a full-width letter in a teacher", replaceAll(u"王五"_s, u"Ａnna"_s), replaceAll(u"王五"_s, u"Anna"_s),
         u"教师名“Ａnna”恢复为“Anna”：“Ａ”（U+FF21）写作“A”。"_s},
        {"a katakana dot in a teacher", replaceAll(u"王五"_s, u"热・古丽"_s), replaceAll(u"王五"_s, u"热·古丽"_s),
         u"教师名“热・古丽”恢复为“热·古丽”：“・”（U+30FB）写作“·”。"_s},
        {"a full-width letter written and a hyphen left out", replaceAll(u"王五"_s, u"Ｌi-sa"_s), replaceAll(u"王五"_s, u"Lisa"_s),
         u"教师名“Ｌi-sa”恢复为“Lisa”：“Ｌ”（U+FF2C）写作“L”，去掉了“-”（U+002D）。"_s},
        {"a full-width digit in a class label",
         [](QStringList& l) {
             replaceIn(24, u"高一,1,"_s, u"高一,１,"_s)(l);
             replaceAll(u"高一1"_s, u"高一１"_s)(l);
         },
         replaceAll(u"高一1"_s, u"高一1"_s), u"班级“高一１”恢复为“高一1”：“１”（U+FF11）写作“1”。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<BackupReader::Reading> read = readEdited(c.older);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->renamed, QStringList{c.change});
        const Result<BackupReader::Reading> expected = readEdited(c.mended);
        ASSERT_TRUE(expected.ok()) << expected.error().toStdString();
        EXPECT_TRUE(expected->renamed.isEmpty());
        EXPECT_TRUE(read->plan == expected->plan);
        // The backup's own read-back names the change too, for the clerk to rename before a clear.
        QStringList lines = goldenLines();
        c.older(lines);
        const Result<BackupReader::Reading> own = BackupReader::read(lines, BackupReader::Wording::Plan);
        ASSERT_TRUE(own.ok()) << own.error().toStdString();
        EXPECT_EQ(own->renamed, QStringList{c.change});
    }
    EXPECT_TRUE(readEdited([](QStringList&) {})->renamed.isEmpty());
}

// A UTF-8 backup holding a name with a Latin letter GB18030 keeps outside GB2312 ("Zoë") is one
// encoding throughout, with or without its byte-order mark.
TEST_F(BackupReading, AUtf8BackupHoldingZoeIsReadWithOrWithoutItsMark)
{
    QStringList lines = goldenLines();
    replaceAll(u"钱七"_s, u"Zoë"_s)(lines);
    const QByteArray text = (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
    for (const QByteArray& bytes : QByteArrayList{text, QByteArray("\xEF\xBB\xBF") + text}) {
        SCOPED_TRACE(bytes.startsWith("\xEF") ? "with a mark" : "without");
        const QString file = path(u"zoe.txt"_s);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const Result<BackupReader::Reading> read = PlanRestore::readFile(file);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->plan.teachers[4].value(0), QVariant(u"Zoë"_s));
        EXPECT_EQ(read->plan.divisionRows[2].value(2), QVariant(u"Zoë"_s));
    }
}

// A phone that is no phone (an older plan stored a landline with its dash, or a name, there) does
// not refuse the whole backup: the teacher comes back without it, and it is named for the clerk,
// by the restore's report and by the backup's own notes.
TEST_F(BackupReading, APhoneThatIsNoPhoneIsLeftOutAndNamed)
{
    const struct {
        QString phone;
        QString named;   // what the line must hold
    } cases[] = {
        {u"周晓燕"_s, u"教师“张三”的手机号“周晓燕”中的“周”（U+5468）"_s},
        {u"0571-8888"_s, u"教师“张三”的手机号“0571-8888”中的“-”（U+002D）"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.toStdString());
        const Result<BackupReader::Reading> read = readEdited(replaceIn(15, u"13900000001"_s, c.phone));
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        ASSERT_EQ(read->plan.teachers[0].value(0), QVariant(u"张三"_s));
        EXPECT_EQ(read->plan.teachers[0].value(2), QVariant());
        ASSERT_EQ(read->phonesLeftOut.size(), 1);
        EXPECT_TRUE(read->phonesLeftOut[0].startsWith(c.named)) << read->phonesLeftOut[0].toStdString();
        const QStringList report = PlanRestore::report(*read, true, {}).lines;
        EXPECT_TRUE(report.value(0).startsWith(u"未恢复："_s + c.named)) << report.value(0).toStdString();
        EXPECT_TRUE(report.value(0).endsWith(u"该教师已恢复，手机号留空，请在教师表中重新输入。"_s));
    }
    const Result<BackupReader::Reading> clean = readEdited([](QStringList&) {});
    ASSERT_TRUE(clean.ok());
    EXPECT_TRUE(clean->phonesLeftOut.isEmpty());
    EXPECT_EQ(clean->plan.teachers[0].value(2), QVariant(u"13900000001"_s));
}

// A teacher, class or course listed twice, as written or once folded to its ordinary form, would
// be restored twice: it is refused naming both lines (the backup's own read-back names the name).
TEST_F(BackupReading, ANameListedTwiceIsRefusedNamingBothLines)
{
    const struct {
        const char* name;
        Edit edit;
        QString fileLine;
        QString plan;
    } cases[] = {
        {"a teacher twice", replaceIn(18, u"赵六"_s, u"张三"_s),
         u"备份文件第 18 行有误：教师“张三”在第 15 行已列出，同一位教师只能列一次。"_s,
         u"教师“张三”列出了两次，同一位教师只能列一次。"_s},
        {"a teacher with blanks around", replaceIn(18, u"赵六"_s, u" 张三　"_s),
         u"备份文件第 18 行有误：教师“张三”在第 15 行已列出，同一位教师只能列一次。"_s, {}},
        {"a teacher in a compatibility form", replaceIn(18, u"赵六"_s, u"\uF9E1四"_s),
         u"备份文件第 18 行有误：教师“李四”在第 16 行已列出，同一位教师只能列一次。"_s, {}},
        {"a class twice", replaceIn(26, u"高二,1,"_s, u"高一,1,"_s),
         u"备份文件第 26 行有误：班级“高一1”在第 24 行已列出，同一个班级只能列一次。"_s,
         u"班级“高一1”列出了两次，同一个班级只能列一次。"_s},
        {"a class with blanks around", replaceIn(26, u"高二,1,"_s, u" 高一 , 1 ,"_s),
         u"备份文件第 26 行有误：班级“高一1”在第 24 行已列出，同一个班级只能列一次。"_s, {}},
        {"a class in radicals", replaceIn(26, u"高二,1,"_s, u"\u2FBC\u2F00,1,"_s),
         u"备份文件第 26 行有误：班级“高一1”在第 24 行已列出，同一个班级只能列一次。"_s, {}},
        {"a course twice", replaceLine(12, u"语文,语文,英语,>"_s),
         u"备份文件第 12 行有误：课程“语文”在第 12 行已列出，同一门课程只能列一次。"_s,
         u"课程“语文”列出了两次，同一门课程只能列一次。"_s},
        {"a course in a radical", replaceLine(12, u"语文,语\u2F42,英语,>"_s),
         u"备份文件第 12 行有误：课程“语文”在第 12 行已列出，同一门课程只能列一次。"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = goldenLines();
        c.edit(lines);
        const Result<BackupReader::Reading> read = BackupReader::read(lines);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), c.fileLine);
        if (!c.plan.isEmpty()) {
            const Result<BackupReader::Reading> own = BackupReader::read(lines, BackupReader::Wording::Plan);
            ASSERT_FALSE(own.ok());
            EXPECT_EQ(own.error(), c.plan);
        }
    }
}

// The division rows meet the rules the division imports hold a file to (one check for both), so
// nothing 核计保存 would refuse, or the boards could not count, comes in by a restore.
TEST_F(BackupReading, TheDivisionIsHeldToTheRulesOfItsImports)
{
    const QString hours = u"备份文件第 25 行有误：“语文”的节数“%1”应为0到99的整数。"_s;
    const QVector<Malformed> cases{
        {"a class label past its column", replaceIn(24, u"高一,1,"_s, u"高一,1234,"_s),
         u"备份文件第 24 行有误："_s + NameRules::refusal(ValueKind::ClassLabel, u"1234"_s)},
        {"negative hours", replaceIn(25, u" 5 "_s, u" -5 "_s), hours.arg(u" -5 "_s)},
        {"half an hour", replaceIn(25, u" 5 "_s, u" 0.5 "_s), hours.arg(u" 0.5 "_s)},
        {"hours past any number", replaceIn(25, u" 5 "_s, u" 1e308 "_s), hours.arg(u" 1e308 "_s)},
        {"hours past an int", replaceIn(25, u" 5 "_s, u" 1e9 "_s), hours.arg(u" 1e9 "_s)},
        {"three digits", replaceIn(25, u" 5 "_s, u" 100 "_s), hours.arg(u" 100 "_s)},
        {"no grade and no class", replaceIn(25, u"高一,2,"_s, u",,"_s), u"备份文件第 25 行有误：年级名不能为空。"_s},
        {"no class label", replaceIn(25, u"高一,2,"_s, u"高一, ,"_s), u"备份文件第 25 行有误：班别不能为空。"_s},
        // Mended, the division's teacher is 张三2, whom the lessons do not name.
        {"a NUL in the division's teacher alone", replaceIn(24, u"张三"_s, u"张\u0000三"_s),
         u"备份文件第 29 行有误：高一1 周一第1节的“语文.张三”：分工表中该班的“语文”由 张三2 任教，不是 张三"_s},
        {"a teacher's name past its column", replaceIn(24, u"张三"_s, u"张三李四王"_s),
         u"备份文件第 24 行有误："_s + NameRules::refusal(ValueKind::Teacher, u"张三李四王"_s)},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<BackupReader::Reading> read = readEdited(c.edit);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), c.message.endsWith(u'。') ? c.message : c.message + u'。');
    }
    // What the table itself holds passes: four-character teachers, three-character labels, 0 to 99
    // (高二1 has no lessons, so its record follows the new name alone).
    const Result<BackupReader::Reading> fine = readEdited([](QStringList& l) {
        l[25].replace(u"高二,1,钱七, 4 "_s, u"高二,十一班,钱七丰人, 99 "_s);
        l[30].replace(u"高二1,"_s, u"高二十一班,"_s);
    });
    ASSERT_TRUE(fine.ok()) << fine.error().toStdString();
    EXPECT_EQ(fine->plan.divisionRows[2].mid(0, 4), (QVariantList{u"高二"_s, u"十一班"_s, u"钱七丰人"_s, 99.0}));
}

TEST_F(BackupReading, TheEndLineOrABlankLineEndsTheReading)
{
    const Result<BackupReader::Reading> whole = readEdited([](QStringList&) {});
    ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
    const QVector<Edit> endings{
        replaceLine(45, u"以上为全部内容[结束]之后不读"_s),
        [](QStringList& l) { l.insert(44, u"   "_s); },
    };
    for (const Edit& ending : endings) {
        const Result<BackupReader::Reading> read = readEdited([&](QStringList& l) {
            ending(l);
            l << u"[参数]"_s << u"9,9,9,9,9,"_s;
        });
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_TRUE(read->plan == whole->plan);
    }
}

TEST_F(BackupReading, ValuesAsTheFileWritesThem)
{
    const Result<BackupReader::Reading> read = readEdited([](QStringList& l) {
        // A cell of a course stored null (written as nothing) beside one saved empty (".").
        l[28].replace(u",语文.张三,数学.李四,语文.张三,"_s, u",语文.张三,,语文.张三,"_s);
    });
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const BackupPlan& plan = read->plan;
    EXPECT_EQ(plan.week.days, 5);
    EXPECT_EQ(plan.week.periods, 3);
    EXPECT_EQ(plan.week.morning, 2);
    EXPECT_EQ(plan.classCount, 3);
    EXPECT_EQ(plan.teacherCount, 7);
    EXPECT_EQ(plan.bellTimes[2], (BackupPlan::BellTime{u"14"_s, u"30"_s, u"15"_s, u"15"_s}));
    EXPECT_EQ(plan.courses, (QStringList{u"语文"_s, u"数学"_s, u"英语"_s}));
    EXPECT_EQ(plan.divisionRows[0][3], QVariant(4.0));
    EXPECT_EQ(plan.teachers[4], (QVariantList{u"钱七"_s, u"高二"_s, QVariant(), QVariant()}));
    const BackupPlan::ClassWeek& first = plan.classWeeks[0];
    ASSERT_EQ(first.cells.size(), 15);
    EXPECT_EQ(first.cells[2], (BackupPlan::ClassLesson{QString(), QString()}));
    EXPECT_FALSE(first.cells[5].has_value());
    EXPECT_EQ(first.cells[6], (BackupPlan::ClassLesson{u"语文"_s, u"张三"_s}));
    EXPECT_TRUE(plan.classWeeks[2].cells.isEmpty());
    EXPECT_EQ(plan.teacherWeeks[6].cells[plan.week.index(2, 2)], u"开会"_s);
    ASSERT_EQ(plan.conditions[0].size(), 88);
    EXPECT_EQ(plan.conditions[0][4], QVariant(2.0));
    EXPECT_EQ(plan.conditions[0][87], QVariant(-1.0));
}

// Older backups wrote "00" for every time the plan lacked, this one writes nothing: either way a
// time not set reads as not set, where an end at 00:00 would refuse the file; a time really
// wrong still does (the restore's tests hold those).
TEST_F(BackupReading, ATimeNotSetReadsAsNotSetWhicheverWayItWasWritten)
{
    const Result<BackupReader::Reading> read = readEdited([](QStringList& l) {
        l[6] = u"00,00,00,00>"_s;
        l[7] = u"08,55,,>"_s;
        l[8] = u"14,30,00,00>"_s;
    });
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->plan.bellTimes, (QVector<BackupPlan::BellTime>{{}, {u"08"_s, u"55"_s, {}, {}}, {u"14"_s, u"30"_s, {}, {}}}));
}

// A plan whose week was never set (a new folder) is written as zeros and reads back as no week.
TEST_F(BackupReading, AWeekNotSetReadsAsNoWeek)
{
    const Result<BackupReader::Reading> read = readEdited([](QStringList& l) {
        l = QStringList{l[0], l[1], u"[参数]"_s, u"0,0,0,0,0,"_s, u"[参数]"_s, u"[作息表]"_s, u"[作息表]"_s,
                        u"[课程]"_s, u">"_s, u"[课程]"_s};
        for (const QString& tag : {u"[教师]"_s, u"[设课表]"_s, u"[班级表]"_s, u"[教师表]"_s, u"[排课条件]"_s})
            l << tag << tag;
        l << u"[结束]"_s;
    });
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read->plan.week, Week{});
    EXPECT_TRUE(read->plan.bellTimes.isEmpty());
    EXPECT_EQ(readEdited(replaceLine(4, u"3,7,0,0,2,"_s)).error(), u"备份文件第 4 行有误：每周上课天数应是1到7之间的整数。"_s);
}
