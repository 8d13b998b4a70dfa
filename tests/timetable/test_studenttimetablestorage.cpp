/*
 * Tests StudentTimetableStorage against the 学生课表 table of a test database. It covers reading one
 * student's rows with the name bound as a value, the order of all rows, rewriting one period's row
 * in place by 学号, the change notice the storage sends, and emptying the table. Rows go in through
 * one shared INSERT. studentCells reads them back in stored order, one string per row, for
 * whole-table comparisons.
 */
#include "core/changenotifier.h"
#include "platform/tables.h"
#include "timetable/studenttimetablestorage.h"

#include "support/testdb.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Fills six columns; the other day columns of a new row stay null, as the ~ for 周二 shows.
const QString kInsert = u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 备注) VALUES (?, ?, ?, ?, ?, ?)"_s;

// Each row becomes 姓名|节序|导师班|周一|周二|备注 in rowid order, with ~ for null, so an empty string and a
// missing value look different. A failed read fails the test and yields no rows.
QStringList studentCells(const TestDb& t)
{
    QStringList out;
    const Result<RowSet> set =
        selectRows(t.db.connection(), u"SELECT 姓名, 节序, 导师班, 周一, 周二, 备注 FROM 学生课表 ORDER BY rowid"_s);
    EXPECT_TRUE(set.ok()) << set.error().toStdString();
    for (const QVariantList& row : set ? set->rows : QVector<QVariantList>{}) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? u"~"_s : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

TEST(StudentTimetableStorage, StudentRowsOfOneNameAreBoundNotSpliced)
{
    TestDb t;
    // Names no door takes, stored elsewhere: the reading binds them all the same.
    t.storeAsEarlier(kInsert, {u"001"_s, u"O'Neil"_s, u"高一1"_s, 1, u"语文"_s, u"x"_s});
    t.storeAsEarlier(kInsert, {u"001"_s, u"O'Neil"_s, u"高一1"_s, 2, u"数学"_s, QVariant()});
    t.storeAsEarlier(kInsert, {u"002"_s, u"李' OR '1'='1"_s, u"高一1"_s, 1, u"语文"_s, QVariant()});
    const StudentTimetableStorage storage(t.db);
    const Result<RowSet> one = storage.studentTable(u"O'Neil"_s);
    ASSERT_TRUE(one.ok()) << one.error().toStdString();
    ASSERT_EQ(one->rows.size(), 2);
    EXPECT_EQ(one->fields.first(), u"学号"_s);
    EXPECT_EQ(one->fields.last(), u"备注"_s);
    EXPECT_EQ(one->rows[0].last().toString(), u"x"_s);
    // 李 is only the start of the stored name 李' OR '1'='1, so an exact bound match finds nothing.
    EXPECT_EQ(storage.studentTable(u"李"_s)->rows.size(), 0);
    EXPECT_EQ(storage.studentTable()->rows.size(), 3);
}

TEST(StudentTimetableStorage, StudentRowsComeByNumberThenInStoredOrder)
{
    TestDb t;
    t.exec(kInsert, {u"002"_s, u"乙"_s, u"高一1"_s, 1, u"语文"_s, QVariant()});
    t.exec(kInsert, {u"001"_s, u"甲"_s, u"高一1"_s, 2, u"数学"_s, QVariant()});
    t.exec(kInsert, {u"001"_s, u"甲"_s, u"高一1"_s, 1, u"物理"_s, QVariant()});
    const Result<RowSet> rows = StudentTimetableStorage(t.db).studentRows();
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    QStringList order;
    for (const QVariantList& row : rows->rows)
        order << row[0].toString() + u'/' + row[3].toString();
    // 001's rows come before 002's even though they were inserted later. Within 001, period 2
    // comes before period 1 because it was stored first.
    EXPECT_EQ(order, (QStringList{u"001/2"_s, u"001/1"_s, u"002/1"_s}));
    EXPECT_EQ(rows->fields.last(), u"周日"_s);   // no 备注 in these rows
}

// A period's row rewritten in place: every given column, nulls for missing values, the other
// rows left alone; a period with no row, or with two, writes nothing the caller could miss.
TEST(StudentTimetableStorage, RewritingAPeriodTouchesOnlyThatRow)
{
    TestDb t;
    t.exec(kInsert, {u"001"_s, u"甲"_s, u"高一1"_s, 1, u"语文"_s, QVariant()});
    t.exec(kInsert, {u"001"_s, u"甲"_s, u"高一1"_s, 2, u"数学"_s, QVariant()});
    t.exec(kInsert, {u"002"_s, u"乙"_s, u"高一1"_s, 1, u"英语"_s, QVariant()});
    t.exec(kInsert, {u"003"_s, u"丙"_s, u"高一1"_s, 1, u"英语"_s, QVariant()});
    t.exec(kInsert, {u"004"_s, u"丙"_s, u"高一1"_s, 1, u"英语"_s, QVariant()});
    t.exec(kInsert, {u"005"_s, u"丁"_s, u"高一1"_s, 1, u"英语"_s, QVariant()});
    t.exec(kInsert, {u"005"_s, u"戊"_s, u"高一1"_s, 1, u"英语"_s, QVariant()});
    const StudentTimetableStorage storage(t.db);

    // A student is his 学号: of the namesakes 丙, only 004's row is rewritten.
    ASSERT_TRUE(storage.rewriteStudentPeriod(u"001"_s, 2, {u"高一2"_s, u"化学"_s, u"生物"_s}).ok());
    // A single value fills 导师班 only, so that row's 周一 becomes null, as the ~ in 丙|1|高一3|~ shows.
    // The first rewrite likewise fills 导师班, 周一 and 周二 in column order.
    ASSERT_TRUE(storage.rewriteStudentPeriod(u"004"_s, 1, {u"高一3"_s}).ok());
    EXPECT_EQ(studentCells(t), (QStringList{u"甲|1|高一1|语文|~|~"_s, u"甲|2|高一2|化学|生物|~"_s,
                                            u"乙|1|高一1|英语|~|~"_s, u"丙|1|高一1|英语|~|~"_s,
                                            u"丙|1|高一3|~|~|~"_s, u"丁|1|高一1|英语|~|~"_s, u"戊|1|高一1|英语|~|~"_s}));

    // 002 has no period-3 row, and the refusal names the 学号 and the period. 005, whose 学号 is on
    // two rows, is refused as well.
    const Status missing = storage.rewriteStudentPeriod(u"002"_s, 3, {u"高一2"_s});
    EXPECT_EQ(missing.error(), u"学生课表内学号 002 第3节的行不是唯一的一行。"_s);
    EXPECT_FALSE(storage.rewriteStudentPeriod(u"005"_s, 1, {u"高一2"_s}).ok()) << "two rows hold the 学号";
}

TEST(StudentTimetableStorage, OneNoticeNamesTheStudentTimetableWithWhatTheCommitAlsoWrote)
{
    TestDb t;
    const int origin = 0;
    const StudentTimetableStorage storage(t.db, &t.notifier, &origin);
    QSignalSpy heard(&t.notifier, &ChangeNotifier::changed);

    // The extra tables join 学生课表 in one notice, which carries the origin pointer the storage was
    // built with.
    storage.announce({Tables::UnitPlan, Tables::Replies});
    ASSERT_EQ(heard.size(), 1);
    const DataChange change = heard.first().first().value<DataChange>();
    EXPECT_EQ(change.tables, (QSet<QString>{Tables::StudentTimetable, Tables::UnitPlan, Tables::Replies}));
    EXPECT_EQ(change.origin, &origin);

    storage.announce();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.last().first().value<DataChange>().tables, QSet<QString>{Tables::StudentTimetable});
}

TEST(StudentTimetableStorage, DeleteAllEmptiesOnlyTheStudentTimetable)
{
    TestDb t;
    t.exec(kInsert, {u"001"_s, u"甲"_s, u"高一1"_s, 1, u"语文"_s, QVariant()});
    // A 班级课表 row is added alongside to show that deleteAll does not reach other tables.
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一) VALUES ('高一1', 1, '语文')"_s);
    ASSERT_TRUE(StudentTimetableStorage(t.db).deleteAll().ok());
    EXPECT_TRUE(studentCells(t).isEmpty());
    EXPECT_EQ(selectRows(t.db.connection(), u"SELECT 班级 FROM 班级课表"_s)->rows.size(), 1);
}
