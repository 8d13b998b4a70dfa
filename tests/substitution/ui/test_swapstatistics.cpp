/*
 * Tests SwapStatistics, which counts substitution and swap records per teacher into the 代换课统计
 * table, then summarizes, checks typed date ranges and writes workbooks, and also tests the window
 * that runs these through menu actions. StatisticsFixture seeds records in the forms the frames
 * store: swap names with a trailing blank, two names joined by a slash, a missing date, and a
 * longer name that begins with a listed one. summary() turns the summary rows into
 * "name|kind|count" strings for comparison. Counting fills the statistics table, and summary and
 * the workbooks read from it, so each check of those follows a count.
 */
#include "substitution/swapstatistics.h"
#include "substitution/ui/swapstatisticswindow.h"

#include "platform/settings.h"
#include "platform/workbook.h"
#include "substitutionfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The first name has blanks on both sides, yet the summary lists it bare, so names are matched
// without their surrounding blanks.
const QStringList kTeachers{u" 张三 "_s, u"李四"_s, u"王五"_s};

// Records of a few weeks; names as the frames store them, a swap's with a blank after it.
struct StatisticsFixture : SubstitutionFixture {
    StatisticsFixture()
    {
        const QString sub = u"INSERT INTO 代课信息 (日期, 代课人, 被代人, 代课信息) VALUES (?, ?, ?, '')"_s;
        t.exec(sub, {u"2024年03月05日"_s, u"李四"_s, u"张三"_s});
        t.exec(sub, {u"2024年03月10日"_s, u"李四"_s, u"张三"_s});
        t.exec(sub, {QVariant(), u"王五"_s, u"张三"_s});
        const QString swap = u"INSERT INTO 换课信息 (日期, 换课人, 被换人, 换课信息) VALUES (?, ?, ?, '')"_s;
        t.exec(swap, {u"2024年03月05日"_s, u"张三 "_s, u"李四 "_s});
        // A record holding two names joined by a slash counts once for each of them.
        t.exec(swap, {u"2024年03月10日"_s, u"张三 /李四 "_s, QVariant()});
        t.exec(swap, {u"2024年03月07日"_s, QVariant(), u"王五 /张三 "_s});
        // The longer name starts with the first teacher's name but is not that name, so this swap
        // counts only for the teacher swapped away.
        t.exec(swap, {u"2024年03月07日"_s, u"张三丰 "_s, u"王五 "_s});
    }
    QStringList summary()
    {
        QStringList out;
        const Result<RowSet> made = SwapStatistics::summary(t.db);
        EXPECT_TRUE(made.ok());
        // When the summary fails, the EXPECT above reports it and the loop runs over an empty
        // list, so the comparison fails instead of crashing.
        for (const QVariantList& row : made ? made->rows : QVector<QVariantList>{})
            out << row.value(0).toString() + u'|' + row.value(1).toString() + u'|' + row.value(2).toString();
        return out;
    }
};

TEST(SwapStatistics, EveryRecordCountsOnceForEachWholeNameItHolds)
{
    StatisticsFixture f;
    for (int run = 0; run < 2; ++run) {   // a second run starts from an empty table
        const auto counted = SwapStatistics::count(f.t.db, kTeachers);
        ASSERT_TRUE(counted.ok()) << counted.error().toStdString();
        // 13 = 6 from the three substitution records (one per name on each side) plus 7 from the
        // swaps: 2 + 2 + 2 + 1, with the longer name skipped.
        EXPECT_EQ(counted.value(), 13);
    }
    EXPECT_EQ(f.summary(), (QStringList{u"张三|换课|2"_s, u"张三|被代|3"_s, u"张三|被换|1"_s, u"李四|代课|2"_s,
                                       u"李四|换课|1"_s, u"李四|被换|1"_s, u"王五|代课|1"_s, u"王五|被换|2"_s}));
    // The record without a date is counted with an empty date.
    EXPECT_TRUE(f.t.column(u"SELECT 日期 FROM 代换课统计 WHERE 姓名 = '王五' AND 代换课 = '代课'"_s)
                    == QStringList{QString()});
}

TEST(SwapStatistics, ARangeCountsBothItsFirstAndItsLastDay)
{
    StatisticsFixture f;
    // The range holds the records of 03-05 and 03-07; the record without a date and those of 03-10
    // drop out, leaving 7 counts.
    const auto counted = SwapStatistics::count(f.t.db, kTeachers, SwapStatistics::DateRange{u"2024年03月05日"_s, u"2024年03月07日"_s});
    ASSERT_TRUE(counted.ok());
    EXPECT_EQ(f.summary(), (QStringList{u"张三|换课|1"_s, u"张三|被代|1"_s, u"张三|被换|1"_s, u"李四|代课|1"_s,
                                       u"李四|被换|1"_s, u"王五|被换|2"_s}));
    // A one-day range still counts its day, here one substitution and one two-name swap.
    ASSERT_TRUE(SwapStatistics::count(f.t.db, kTeachers, SwapStatistics::DateRange{u"2024年03月10日"_s, u"2024年03月10日"_s}).ok());
    EXPECT_EQ(f.summary(), (QStringList{u"张三|换课|1"_s, u"张三|被代|1"_s, u"李四|代课|1"_s, u"李四|换课|1"_s}));
}

struct RangeCase {
    QStringList boxes;
    // The start and end fields are compared only when the message is empty.
    QString message;   // empty: accepted
    QString start, end;
};

class DateBoxes : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DateBoxes, AreCheckedInOrder)
{
    const RangeCase& c = GetParam();
    const auto range = SwapStatistics::parseRange(c.boxes);
    if (c.message.isEmpty()) {
        ASSERT_TRUE(range.ok()) << range.error().toStdString();
        EXPECT_EQ(range->start, c.start);
        EXPECT_EQ(range->end, c.end);
    } else {
        ASSERT_FALSE(range.ok());
        EXPECT_EQ(range.error(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateBoxes,
    ::testing::Values(
        RangeCase{{u"2024"_s, u"3"_s, u"5"_s, u"2024"_s, u"12"_s, u"31"_s}, {}, u"2024年03月05日"_s, u"2024年12月31日"_s},
        RangeCase{{u"2024"_s, u"2"_s, u"31"_s, u"2024"_s, u"03"_s, u"1"_s}, {}, u"2024年02月31日"_s, u"2024年03月01日"_s},
        RangeCase{{u"2024"_s, u"3"_s, u""_s, u"2024"_s, u"3"_s, u"6"_s}, u"请输入时间段的起止值。"_s, {}, {}},
        RangeCase{{u"24"_s, u"3"_s, u"5"_s, u"2024"_s, u"3"_s, u"6"_s}, u"年份格式不对。"_s, {}, {}},
        RangeCase{{u"2024"_s, u" 3"_s, u"5"_s, u"2024"_s, u"3"_s, u"6"_s}, u"起点月份输入不对。"_s, {}, {}},
        RangeCase{{u"2024"_s, u"3"_s, u"5"_s, u"2024"_s, u"三"_s, u"6"_s}, u"终点月份输入不对。"_s, {}, {}},
        RangeCase{{u"2024"_s, u"3"_s, u"005"_s, u"2024"_s, u"3"_s, u"6"_s}, u"起点日子输入不对。"_s, {}, {}},
        RangeCase{{u"2024"_s, u"3"_s, u"5"_s, u"2024"_s, u"3"_s, u"6日"_s}, u"终点日子输入不对。"_s, {}, {}},
        RangeCase{{u"2024"_s, u"13"_s, u"5"_s, u"2024"_s, u"3"_s, u"6"_s}, u"月份值不对！"_s, {}, {}},
        RangeCase{{u"2024"_s, u"00"_s, u"5"_s, u"2024"_s, u"3"_s, u"6"_s}, u"月份值不对！"_s, {}, {}},
        RangeCase{{u"2024"_s, u"3"_s, u"32"_s, u"2024"_s, u"3"_s, u"6"_s}, u"日值不对！"_s, {}, {}},
        RangeCase{{u"2024"_s, u"3"_s, u"5"_s, u"2024"_s, u"3"_s, u"0"_s}, u"日值不对！"_s, {}, {}},
        RangeCase{{u"2024"_s, u"3"_s, u"7"_s, u"2024"_s, u"3"_s, u"6"_s}, u"起始日期不能晚于终止日期。"_s, {}, {}}));

TEST(SwapStatistics, WorkbooksReadBack)
{
    StatisticsFixture f;
    ASSERT_TRUE(SwapStatistics::count(f.t.db, kTeachers).ok());
    const QString path = f.t.folder() + u"s.xlsx"_s;
    ASSERT_TRUE(SwapStatistics::writeWorkbook(path, u"代换课节数汇总表"_s, SwapStatistics::summary(f.t.db).value()).ok());
    const auto book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    // The workbook holds one sheet named by the caller.
    ASSERT_EQ(book->sheets.size(), 1);
    const SheetData& s = book->sheets[0];
    EXPECT_EQ(s.name, u"代换课节数汇总表"_s);
    EXPECT_EQ(s.rows.value(0), (QStringList{u"姓名"_s, u"代换课"_s, u"节数"_s}));
    EXPECT_EQ(s.rows.value(2), (QStringList{u"张三"_s, u"被代"_s, u"3"_s}));
    // 9 rows = the header plus the 8 summary rows counted over all records.
    EXPECT_EQ(s.rows.size(), 9);

    // An empty row set sent to a folder that does not exist still fails, so the failure comes from
    // the path.
    EXPECT_FALSE(SwapStatistics::writeWorkbook(f.t.folder() + u"no/such/x.xlsx"_s, u"a"_s, {}).ok());
}

TEST(SwapStatisticsWindow, CountsSummarizesAndExports)
{
    StatisticsFixture f;
    // A leftover row is inserted before the window is built.
    f.t.exec(u"INSERT INTO 代换课统计 (姓名, 代换课) VALUES ('旧', '代课')"_s);
    // The name list starts with an empty entry, and TeacherCount covers the three names after it.
    f.state.TeacherNames = QStringList{QString()} + kTeachers;
    f.state.TeacherCount = 3;
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    SwapStatisticsWindow w(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
    // The statistics table is empty right after the window is built, so the leftover row is gone.
    EXPECT_EQ(f.t.column(u"SELECT count(*) FROM 代换课统计"_s), QStringList{u"0"_s});
    const auto trigger = [&](const QString& name) { w.findChild<QAction*>(name)->trigger(); };

    // Exporting the summary before anything has been summarized shows a message instead of writing
    // a file.
    trigger(u"mnujb"_s);
    EXPECT_EQ(dialogs.lastText(), u"没有汇总记录。"_s);

    const QStringList typed{u"2024"_s, u"3"_s, u"5"_s, u"2024"_s, u"3"_s, u"7"_s};
    for (int i = 0; i < 6; ++i)
        w.findChild<QLineEdit*>(u"Text"_s + QString::number(i + 1))->setText(typed[i]);
    trigger(u"mnuDate"_s);
    // The check writes the padded month back into its box.
    EXPECT_EQ(w.findChild<QLineEdit*>(u"Text2"_s)->text(), u"03"_s);
    // The 03-05 to 03-07 range gives 7 counts, as in the range test.
    EXPECT_EQ(w.findChild<QTableWidget*>(u"DataGrid1"_s)->rowCount(), 7);
    trigger(u"mnuAll"_s);
    EXPECT_EQ(w.findChild<QTableWidget*>(u"DataGrid1"_s)->rowCount(), 13);
    trigger(u"mnuZong"_s);
    EXPECT_EQ(w.findChild<QTableWidget*>(u"DataGrid2"_s)->rowCount(), 8);

    // The answer has no extension; the summary is written with ".xlsx" added and then opened.
    dialogs.answerFile(f.t.folder() + u"汇总"_s);
    trigger(u"mnujb"_s);
    EXPECT_EQ(opener.opened, QStringList{f.t.folder() + u"汇总.xlsx"_s});
    dialogs.answerFile(f.t.folder() + u"统计.xlsx"_s);
    trigger(u"mnuexcel1"_s);
    const auto book = WorkbookReader::read(f.t.folder() + u"统计.xlsx"_s);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book->sheets[0].name, u"代课统计表"_s);
    EXPECT_EQ(book->sheets[0].rows.value(0), (QStringList{u"姓名"_s, u"代换课"_s, u"日期"_s}));
    // 14 rows = the header plus the 13 counts of the whole-period run.
    EXPECT_EQ(book->sheets[0].rows.size(), 14);

    // With a count of zero the window refuses before counting and tells the user why.
    f.state.TeacherCount = 0;
    trigger(u"mnuAll"_s);
    EXPECT_EQ(dialogs.lastText(), u"系统内没有可统计的教师。请确认已完成输入。"_s);
}

} // namespace
