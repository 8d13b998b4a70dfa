/*
 * Tests LevelStatistics and LevelText. LevelStatistics checks students before the roster is built,
 * formats level counts, and reads a typed class size. It builds one roster row per subject and
 * level, with home-class lists and a proposed teaching plan. LevelText writes and parses the
 * slash-and-dash list text those roster rows carry.
 */
#include "layering/levelstatistics.h"
#include "layering/leveltext.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

LevelStudent student(const QString& name, const QString& homeClass, const QString& chinese, const QString& maths = {},
                     const QString& english = {})
{
    // Students here have id 0 and no number; only the name, home class and levels matter.
    return {0, name, {}, homeClass, {chinese, maths, english}};
}

// `n` students of one home class at one Chinese level.
QVector<LevelStudent> chinese(int n, const QString& level, const QString& homeClass = u"高一1"_s)
{
    QVector<LevelStudent> out;
    for (int i = 0; i < n; ++i)
        out << student(level + QString::number(i), homeClass, level);
    return out;
}

const QStringList kFive{u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一4"_s, u"高一5"_s};

} // namespace

// A student is listed in missing, name plus "/", if any level is not A, B or C in either case, or
// if the 导师班 is blank after trimming. Names count whole, so duplicates stay duplicates, and no
// students gives an empty list.
TEST(LevelStatisticsCheck, ListsEachStudentOnceByWholeName)
{
    const struct {
        QVector<LevelStudent> students;
        QString missing;
    } cases[] = {
        {{student(u"甲"_s, u"高一1"_s, u"A"_s, u"B"_s, u"C"_s), student(u"乙"_s, {}, u"A"_s, u"A"_s, {})}, u"乙/"_s},
        // 李 is listed although 李明 is: only the whole name counts.
        {{student(u"李明"_s, u"高一1"_s, {}, u"A"_s, u"A"_s), student(u"李"_s, u"高一1"_s, u"A"_s, {}, u"A"_s)},
         u"李明/李/"_s},
        // A letter in small type is a level; D is none and is listed.
        {{student(u"甲"_s, u"高一1"_s, u"a"_s, u"b"_s, u"c"_s), student(u"丁"_s, u"高一1"_s, u"D"_s, u"A"_s, u"A"_s)},
         u"丁/"_s},
        // No 导师班 always lists the name, so two students of one name are listed twice.
        {{student(u"王"_s, {}, u"A"_s, u"A"_s, u"A"_s), student(u"王"_s, u" "_s, u"A"_s, u"A"_s, u"A"_s)}, u"王/王/"_s},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const auto check = LevelStatistics::checkStudents(c.students);
        EXPECT_FALSE(check.emptyName);
        EXPECT_EQ(check.missing, c.missing);
    }
    // A name that is blank after trimming sets emptyName instead.
    const auto stop = LevelStatistics::checkStudents({student(u"甲"_s, {}, {}), student(u" "_s, u"高一1"_s, u"A"_s)});
    EXPECT_TRUE(stop.emptyName);
}

TEST(LevelStatisticsCounts, LevelBoxesCarryPersonAndSumsAreBare)
{
    // Nine counts give twelve texts: for each subject its A, B and C counts with 人, then the bare
    // sum.
    const LevelStatistics::Counts counts{{{2, 0, 0}, {1, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(LevelStatistics::countTexts(counts),
              (QStringList{u"2人"_s, u"0人"_s, u"0人"_s, u"2"_s, u"1人"_s, u"1人"_s, u"0人"_s, u"2"_s, u"0人"_s, u"0人"_s,
                           u"1人"_s, u"1"_s}));
}

TEST(LevelStatisticsCapacity, TakesZeroToHundredRoundedHalfToEven)
{
    const struct {
        std::optional<QString> typed;
        std::optional<int> capacity;
    } cases[] = {
        {u"50"_s, 50},   {u"49.5"_s, 50}, {u"50.5"_s, 50}, {u"51.5"_s, 52}, {u" 0 "_s, 0},
        {u"100"_s, 100}, {u"abc"_s, {}},  {u"-1"_s, {}},   {u"101"_s, {}},  {u""_s, {}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelStatistics::capacity(c.typed), c.capacity) << c.typed.value_or(u"(cancel)"_s).toStdString();
}

TEST(LevelStatisticsRows, ProposesFullClassesByIndexThroughTheLevelsAndAddsClassesPastTheEnd)
{
    QVector<LevelStudent> students = chinese(100, u"A"_s) + chinese(100, u"B"_s) + chinese(120, u"C"_s);
    // There are 100 A, 100 B and 120 C at capacity 50. Home classes are handed out in order across
    // the levels: A takes 高一1 and 2, B takes 3 and 4, C takes 高一5. C then gets the added 语+1 for
    // another 50, and its remaining 20 go to a class named after subject and level, 语C.
    const auto rows = LevelStatistics::build(students, kFive, 50);
    ASSERT_EQ(rows.rows.size(), 9);
    EXPECT_EQ(rows.rows[0].levelName, u"语文层A"_s);
    EXPECT_EQ(rows.rows[8].levelName, u"英语层C"_s);
    EXPECT_EQ(rows.rows[0].teachingPlan, u"/高一1班50/高一2班50/"_s);
    EXPECT_EQ(rows.rows[1].teachingPlan, u"/高一3班50/高一4班50/"_s);
    EXPECT_EQ(rows.rows[2].teachingPlan, u"/高一5班50/语+1班50/语C班20/"_s);
    EXPECT_EQ(rows.rows[2].total, u"120"_s);
    // The remainder class 语C is not counted among the added classes.
    EXPECT_EQ(rows.addedClasses, QStringList{u"语+1"_s});
    EXPECT_EQ(LevelStatistics::addedClassMessage(u"语+1"_s),
              u"提示: 由于班级数目不够,自动增加了开课班名:语+1班, 你也可以改写这个班级名。"_s);
    // A subject nobody is layered in: no students, no classes.
    EXPECT_EQ(rows.rows[3].total, u"0"_s);
    EXPECT_EQ(rows.rows[3].homeClasses, u"/"_s);
    EXPECT_EQ(rows.rows[3].teachingPlan, u"/"_s);
}

TEST(LevelStatisticsRows, RemaindersAndLevelsAOrBPastTheClassesNameAddedClasses)
{
    const struct {
        int a;
        QStringList classes;
        QString plan;
        QStringList added;
    } cases[] = {
        {110, kFive, u"/高一1班50/高一2班50/语A班10/"_s, {}},
        {30, kFive, u"/语A班30/"_s, {}},
        {150, {u"高一1"_s}, u"/高一1班50/语+1班50/语+2班50/"_s, {u"语+1"_s, u"语+2"_s}},
    };
    for (const auto& c : cases) {
        const auto rows = LevelStatistics::build(chinese(c.a, u"A"_s), c.classes, 50);
        EXPECT_EQ(rows.rows[0].teachingPlan, c.plan);
        EXPECT_EQ(rows.addedClasses, c.added);
    }
}

TEST(LevelStatisticsRows, HomeClassesInClassOrderAndForeignClassesCountedOnly)
{
    const QVector<LevelStudent> students{student(u"丙"_s, u"高一3"_s, u"A"_s), student(u"甲"_s, u"高一1"_s, u"a"_s),
                                         student(u"外"_s, u"初三9"_s, u"A"_s), student(u"乙"_s, u"高一1"_s, u"A"_s),
                                         student(u"丁"_s, u"高一1"_s, u"B"_s)};
    // Capacity 0 writes a placeholder plan for every row and adds no class.
    const auto rows = LevelStatistics::build(students, kFive, 0);
    EXPECT_EQ(rows.rows[0].total, u"4"_s);
    // 外 of 初三9 counts in the total of 4 but is left out of the home-class list, which follows
    // kFive's order. Lowercase a counts as A.
    EXPECT_EQ(rows.rows[0].homeClasses, u"/高一1班/2人-甲-乙/高一3班/1人-丙/"_s);
    for (const LevelRosterRow& r : rows.rows)
        EXPECT_EQ(r.teachingPlan, u"待填：/某班某数/某班某数/..."_s);
    EXPECT_TRUE(rows.addedClasses.isEmpty());
    EXPECT_EQ(LevelStatistics::foreignHomeClasses(students, kFive), QStringList{u"外（初三9）"_s});
}

TEST(LevelText, DetailLinesAndGroupsReadBackWhatIsWritten)
{
    // Each slash becomes a CRLF, and two slashes together give an empty line.
    EXPECT_EQ(LevelText::detailLines(u"/高一1班/2人-甲-乙/"_s), u"\r\n高一1班\r\n2人-甲-乙\r\n"_s);
    EXPECT_EQ(LevelText::detailLines(u"a//b"_s), u"a\r\n\r\nb"_s);
    const QVector<LevelText::Group> groups{{u"高二3班55"_s, {u"甲"_s, u"乙"_s}}, {u"高二5班50"_s, {u"丙"_s}}};
    const QString lists = LevelText::classLists(groups);
    EXPECT_EQ(lists, u"/高二3班55/-甲-乙-/高二5班50/-丙-/"_s);
    // groups() reads both forms: dashed name lists, and home-class text whose "N人" prefix is
    // dropped from the names. Text without a class piece gives no groups.
    const auto back = LevelText::groups(lists);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].classPiece, u"高二3班55"_s);
    EXPECT_EQ(back[0].names, (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_EQ(back[1].names, QStringList{u"丙"_s});
    const auto home = LevelText::groups(u"/高一1班/2人-甲-乙/高一3班/1人-丙/"_s);
    ASSERT_EQ(home.size(), 2);
    EXPECT_EQ(home[1].classPiece, u"高一3班"_s);
    EXPECT_EQ(home[1].names, QStringList{u"丙"_s});
    EXPECT_TRUE(LevelText::groups(u"/"_s).isEmpty());
}
