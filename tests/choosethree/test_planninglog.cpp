/*
 * Checks how PlanningLog turns a planning log into 走班互斥 rows. blocks splits lines into parts
 * closed by XK lines, and pairs pairs the entries within a block. nameClasses, distinctRows and
 * homeCourseRows name the classes, drop duplicates and add home-class courses. afterOlderRun and
 * fromLines chain these steps and count the repeats left out. Helpers::ListsIntersect, which
 * decides whether two moves share a student, is checked on its own.
 */
#include "choosethree/olderplanning.h"
#include "choosethree/planninglog.h"
#include "core/helpers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Renders each row as class1,course1,class2,course2 so that whole lists compare in one assertion.
QStringList texts(const QVector<ExclusionRow>& rows)
{
    QStringList out;
    for (const ExclusionRow& r : rows)
        out << r.class1 + u","_s + r.course1 + u","_s + r.class2 + u","_s + r.course2;
    return out;
}

// 物理 is taught in home class 12, 化学 moves to 7 for 1001 and 1002, and 生物 moves to 8 for 1002 and
// 1003; XK 0 closes the part.
const QStringList kBlock{u"物理\\12"_s, u"化学/7:1001/1002/"_s, u"生物/8:1002/1003/"_s, u"XK 0"_s};

QHash<QString, QString> names()
{
    // 03 maps to 高二3班, so lookups go by the number as written.
    return {{u"12"_s, u"高一12班"_s}, {u"7"_s, u"高一7班"_s}, {u"8"_s, u"高一8班"_s}, {u"03"_s, u"高二3班"_s}};
}

TEST(PlanningLog, ListsIntersectEdges)
{
    struct Case {
        QString first, second;
        bool shared;
    };
    // Each list is split at /. In the first list only pieces before its last / count, while every
    // piece of the second counts, so empty pieces can match.
    const QVector<Case> cases{
        {u"1001/1002/"_s, u"1002/1003/"_s, true},
        {u"1001/1002/"_s, u"1003/1004/"_s, false},
        {u"1001/1002"_s, u"1002/"_s, false},   // the piece after the first list's last "/" never counts
        {u"1001/1002"_s, u"1001"_s, true},     // the second list's last piece does
        {QString(), u"1001/"_s, false},
        {QString(), QString(), false},
        {u"/1001/"_s, u"/2002/"_s, true},      // two lists beginning with "/": their empty first pieces
        {u"1001/"_s, QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Helpers::ListsIntersect(c.first, c.second), c.shared)
            << c.first.toStdString() << " | " << c.second.toStdString();
}

TEST(PlanningLog, PairsOfABlockWithTheirTrace)
{
    QStringList trace;
    // Own-class 物理 12 pairs with both moves, and the two moves pair because 1002 is in both lists.
    // The trace writes subject*class*subject*class per row.
    const QVector<ExclusionRow> rows = PlanningLog::pairs(PlanningLog::blocks(kBlock), &trace);
    EXPECT_EQ(texts(rows), (QStringList{u"12,物理,7,化学"_s, u"12,物理,8,生物"_s, u"7,化学,8,生物"_s}));
    EXPECT_EQ(trace, (QStringList{u"物理*12*化学*7"_s, u"物理*12*生物*8"_s, u"化学*7*生物*8"_s}));
}

TEST(PlanningLog, BlocksAndTheirPairs)
{
    struct Case {
        const char* what;
        QStringList lines;
        QStringList rows;
    };
    // Own-class entries pair only with moves. Moves pair only when they share a student and sit in
    // different classes, and entries of separate blocks never pair.
    const QVector<Case> cases{
        {"lines after the last XK", kBlock + QStringList{u"物理\\5"_s, u"化学/6:1001/"_s},
         {u"12,物理,7,化学"_s, u"12,物理,8,生物"_s, u"7,化学,8,生物"_s}},
        {"no XK at all", {u"物理\\5"_s, u"化学/6:1001/"_s}, {}},
        {"own-class entries only", {u"物理\\5"_s, u"化学\\5"_s, u"XK 0"_s}, {}},
        {"moved entries only", {u"化学/6:1001/"_s, u"生物/7:1001/"_s, u"XK 0"_s}, {u"6,化学,7,生物"_s}},
        {"same class, or no student shared, or an empty list",
         {u"化学/6:1001/"_s, u"生物/6:1001/"_s, u"地理/7:1002/"_s, u"政治/8:"_s, u"XK 1"_s}, {}},
        {"the number kept as written", {u"物理\\03"_s, u"化学/7:1/"_s, u"XK 0"_s}, {u"03,物理,7,化学"_s}},
        {"blocks apart", {u"物理\\5"_s, u"XK 0"_s, u"化学/6:1/"_s, u"XK 1"_s}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(PlanningLog::pairs(PlanningLog::blocks(c.lines))), c.rows) << c.what;
}

// A part whose shortage was covered from eight rows keeps every pair.
TEST(PlanningLog, APartOfManyEntriesKeepsEveryPair)
{
    QStringList lines{u"化学\\9"_s, u"地理\\9"_s};
    for (int k = 1; k <= 8; ++k)
        lines << u"物理/"_s + QString::number(k) + u":"_s + QString::number(100 + k) + u"/200/"_s;
    lines << u"XK 0"_s;
    const QVector<ExclusionRow> rows = PlanningLog::pairs(PlanningLog::blocks(lines));
    EXPECT_EQ(rows.size(), 2 * 8 + 8 * 7 / 2);
    EXPECT_EQ(texts(rows).last(), u"7,物理,8,物理"_s);
}

TEST(PlanningLog, RepeatedRowsAndMirrorsAreFoundAndLeftOut)
{
    const QVector<ExclusionRow> rows{{u"1"_s, u"物理"_s, u"2"_s, u"化学"_s},
                                     {u"3"_s, u"生物"_s, u"4"_s, u"地理"_s},
                                     {u"2"_s, u"化学"_s, u"1"_s, u"物理"_s},
                                     {u"3"_s, u"生物"_s, u"4"_s, u"地理"_s},
                                     {u"1"_s, u"物理2"_s, u"化学"_s, QString()},
                                     {u"1"_s, u"物理"_s, u"2"_s, u"化学"_s}};
    // Row 2 mirrors row 0, and rows 3 and 5 repeat rows 1 and 0. Row 4 joins to the same text as
    // row 0 but differs field by field, so it is kept.
    EXPECT_EQ(PlanningLog::repeatedRows(rows), (QVector<int>{2, 3, 5}));
    EXPECT_EQ(texts(PlanningLog::distinctRows(rows)), (QStringList{u"1,物理,2,化学"_s, u"3,生物,4,地理"_s, u"1,物理2,化学,"_s}));
}

TEST(PlanningLog, OtherCoursesOfTheHomeClass)
{
    const QStringList courses{QString(), u"语文"_s, u"物理"_s, u"  "_s, QString(), u"信息"_s, u"政治"_s, u"通用技术"_s};
    const QVector<MovedSubjectEntry> moves{{u"物理"_s, u"7"_s, u"12"_s}, {u"物理"_s, u"7"_s, u"12"_s}};
    // Each move pairs its home class with every listed course except blanks, 物理 and 政治. Duplicates
    // are not removed here, so the two equal moves give six rows.
    EXPECT_EQ(texts(PlanningLog::homeCourseRows(moves, courses)),
              (QStringList{u"12,语文,7,物理"_s, u"12,信息,7,物理"_s, u"12,通用技术,7,物理"_s, u"12,语文,7,物理"_s,
                           u"12,信息,7,物理"_s, u"12,通用技术,7,物理"_s}));
}

TEST(PlanningLog, ClassNamesOfTheFirstRowWithTheNumber)
{
    QVector<PlanClassRow> classes(3);
    classes[0].number = u" 03 "_s;
    classes[0].grade = u" 高二"_s;
    classes[0].label = u"3班 "_s;
    classes[1].number = u"03"_s;
    classes[1].grade = u"高三"_s;
    classes[2].number = u"7"_s;
    classes[2].grade = u"高一"_s;
    classes[2].label = u"7班"_s;
    // " 03 " trimmed matches 03, and that first row names it 高二3班, trimmed; the second 03 row is
    // ignored. 3 does not match 03 and 9 has no row, so both keep their numbers.
    QVector<ExclusionRow> rows{{u"03"_s, u"物理"_s, u"7"_s, u"化学"_s}, {u"3"_s, u"物理"_s, u"9"_s, u"化学"_s}};
    PlanningLog::nameClasses(rows, OlderPlanning::classNames(classes));
    EXPECT_EQ(texts(rows), (QStringList{u"高二3班,物理,高一7班,化学"_s, u"3,物理,9,化学"_s}));
}

TEST(PlanningLog, RebuildAfterTheOlderRun)
{
    PlanLog log;
    log.entries = {{PlanLogEntry::Kind::OwnClass, u"物理"_s, u"03"_s, {}, 0},
                   {PlanLogEntry::Kind::Moved, u"化学"_s, u"7"_s, {u"1001"_s, u"1002"_s}, 0},
                   {PlanLogEntry::Kind::Moved, u"生物"_s, u"8"_s, {u"1002"_s}, 0},
                   {PlanLogEntry::Kind::PartEnd, {}, {}, {}, 0},
                   {PlanLogEntry::Kind::Moved, u"生物"_s, u"8"_s, {u"1003"_s}, 0},
                   {PlanLogEntry::Kind::Moved, u"化学"_s, u"7"_s, {u"1003"_s}, 0},
                   {PlanLogEntry::Kind::PartEnd, {}, {}, {}, 1}};
    log.movedSubjects = {{u"化学"_s, u"7"_s, u"03"_s}, {u"化学"_s, u"7"_s, u"03"_s}};
    // Part two's moves share only 1003 and give the mirror of part one's 7 化学–8 生物 pair. Of the
    // courses, only 语文 yields a home-course row.
    const LogExclusions out = PlanningLog::afterOlderRun(log, {QString(), u"语文"_s, u"化学"_s}, names());
    // The mirrored moved pair of the second part and the second moved-subject entry's rows repeat
    // pairs already written: each pair once.
    EXPECT_EQ(texts(out.rows), (QStringList{u"高二3班,物理,高一7班,化学"_s, u"高二3班,物理,高一8班,生物"_s,
                                            u"高一7班,化学,高一8班,生物"_s, u"高二3班,语文,高一7班,化学"_s}));
    EXPECT_EQ(out.repeats, 2);
}

TEST(PlanningLog, FromTheLinesOfTheSevenSubjectWindow)
{
    // fromLines chains blocks, pairs and naming, and keeps the pair trace.
    const LogExclusions out =
        PlanningLog::fromLines({u"物理\\12"_s, u"化学/7:1001/1002/"_s, u"生物/8:1002/1003/"_s, u"XK 1"_s}, names());
    EXPECT_EQ(texts(out.rows), (QStringList{u"高一12班,物理,高一7班,化学"_s, u"高一12班,物理,高一8班,生物"_s,
                                            u"高一7班,化学,高一8班,生物"_s}));
    EXPECT_EQ(out.trace, (QStringList{u"物理*12*化学*7"_s, u"物理*12*生物*8"_s, u"化学*7*生物*8"_s}));
}

} // namespace
