/*
 * Exercises the rules that merge two marked cell lists, the book that loads, combines and saves
 * unit and custom combined timetables, and the workbook that exports them. The helpers write raw
 * rows straight into the 名称/节序/weekday tables and read them back through CombinedTimetableStorage,
 * so each test checks what was stored, not only what the book holds in memory. Book tests call
 * load() before asking for names, records or sources, or before saving. Workbook tests either
 * write an xlsx and read it back, or inspect the SheetGrid list that sheets() builds, whose rows
 * and columns count from 1.
 */
#include "export/combinedtimetablebook.h"
#include "export/combinedtimetableworkbook.h"
#include "export/combinerules.h"
#include "timetable/combinedtimetablestorage.h"

#include "exportfixture.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A combined timetable's row as another writer may have left it: 名称, 节序, Monday onward.
void combinedRow(TestDb& db, const QString& table, const QString& name, const QVariant& period,
                 const QVariantList& days = {})
{
    // The name and 节序 come first, then seven day values; QVariantList::value past the end gives an
    // empty QVariant, so a short or empty days list leaves the later day columns without text.
    QVariantList binds{name, period};
    for (int d = 0; d < 7; ++d)
        binds << days.value(d);
    // The table name is spliced into the SQL and only the values are bound, in the order of the
    // column list.
    db.exec(u"INSERT INTO "_s + table + u" (名称, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            binds);
}

// The book lists unit timetables from these 单元名称 entries; a null QVariant inserts a unit without a
// name, which the book skips.
void unit(TestDb& db, const QVariant& name)
{
    db.exec(u"INSERT INTO 分层计划 (单元名称) VALUES (?)"_s, {name});
}

// 节序 and Monday… of every stored row of the name, in stored order, nulls as "null".
QStringList storedRows(const TestDb& db, CombinedTimetableStorage::Table table, const QString& name)
{
    // Column 0 is left out and the remaining fields are joined with '|'. For example, period 1 of
    // a five-day unit saved with only Monday set reads "1|化学|||||null|null".
    const Result<RowSet> rows = CombinedTimetableStorage(db.db).rows(table, name);
    EXPECT_TRUE(rows.ok());
    QStringList out;
    // On a failed read the expectation has already recorded it, and an empty vector is walked, so
    // the helper returns an empty list.
    for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{}) {
        QStringList fields;
        for (int i = 1; i < row.size(); ++i)
            fields << (row[i].isNull() ? u"null"_s : row[i].toString());
        out << fields.join(u'|');
    }
    return out;
}

CombinedTimetableBook loadedBook(ExportFixture& f)
{
    // The Week comes from the fixture's days, periods and morning periods. A failed load is
    // reported with its error, but the book is still returned.
    CombinedTimetableBook book(f.db.db, Week{f.state.DaysPerWeek, f.state.PeriodsPerDay, f.state.MorningPeriods});
    const Result<QStringList> loaded = book.load();
    EXPECT_TRUE(loaded.ok()) << qPrintable(loaded.error());
    return book;
}

} // namespace

// A '/' goes between two non-empty texts, and one non-empty text passes unchanged, even when it
// already holds a '/'.
TEST(CombineRules, JoinKeepsEachNonEmptyTextWhole)
{
    struct Case { QString left, right, joined; };
    const Case cases[] = {
        {u"A"_s, u"B"_s, u"A/B"_s}, {u"A"_s, u""_s, u"A"_s}, {u""_s, u"B"_s, u"B"_s},
        {u""_s, u""_s, u""_s},      {u"A/C"_s, u""_s, u"A/C"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineRules::join(c.left, c.right), c.joined) << c.left.toStdString() << "+" << c.right.toStdString();
}

TEST(CombineRules, EachAnswerJoinsOnlyItsOwnCell)
{
    // Three cells green on both sides; the question walks them in cell order.
    const MarkedSource left{{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}, {true, true, true, true}};
    // The right source leaves cell 0 unmarked, so only cells 1 to 3 are marked on both sides. Cell
    // 0 then takes the left text 甲, because only the left side is green there.
    const MarkedSource right{{u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {false, true, true, true}};
    const QStringList before{u"x"_s, u"y"_s, u"z"_s, u"w"_s};
    // bothMarked returns zero-based cell indices, and combine's last argument lists the indices
    // whose question was answered Yes.
    ASSERT_EQ(CombineRules::bothMarked(left, right), (QVector<int>{1, 2, 3}));
    // No, No, Yes: only the third doubly-green cell is joined.
    EXPECT_EQ(CombineRules::combine(before, left, right, {3}), (QStringList{u"甲"_s, u"b"_s, u"c"_s, u"丁/d"_s}));
    // All No: the right source wins where both are green.
    EXPECT_EQ(CombineRules::combine(before, left, right, {}), (QStringList{u"甲"_s, u"b"_s, u"c"_s, u"d"_s}));
    // A cell green on neither side keeps its text; an empty right source erases.
    const MarkedSource empty{QStringList(4), {false, false, true, false}};
    const MarkedSource none{QStringList(4), QVector<bool>(4, false)};
    // Nothing is marked on the left and only cell 2 is marked on the right, with an empty text. So
    // cell 2 becomes empty, and x, y and w come from the before list.
    EXPECT_EQ(CombineRules::combine(before, none, empty, {}), (QStringList{u"x"_s, u"y"_s, u""_s, u"w"_s}));
    // Slot{2, 3} is day 2, period 3, and the question names the period as the row and the day as
    // the column.
    EXPECT_EQ(CombineRules::samePositionQuestion(Slot{2, 3}, CombinedKind::Custom),
              u"3行2列出现同位合并，一般只接受错位合并。确认要进行同位合并吗？"_s);
}

TEST(CombineRules, HeadersSetTheirRowOrColumnFromTheFirstCell)
{
    // A 5-day, 8-period week has 40 cells.
    const Week week{5, 8, 4};
    SourceMarks marks(week);
    ASSERT_EQ(marks.all().size(), 40);
    // slotAt takes a zero-based index. Index 12 is period 3, day 3, which matches period-major
    // order: (3−1)×5 + (3−1) = 12.
    EXPECT_EQ(week.slotAt(13 - 1), (Slot{3, 3}));   // cell 13 is Wednesday, period 3
    marks.toggle(week.index(3, 2));                   // a cell of period 2 already green
    // The press looks only at the row's Monday cell. That cell is unmarked, so all five cells are
    // marked, including the Wednesday cell that was already green.
    marks.pressPeriod(2);                             // its Monday cell unmarked: the whole row marks
    for (int d = 1; d <= 5; ++d)
        EXPECT_TRUE(marks.marked(week.index(d, 2))) << d;
    // Monday is now green, so the same press clears the whole row.
    marks.pressPeriod(2);
    for (int d = 1; d <= 5; ++d)
        EXPECT_FALSE(marks.marked(week.index(d, 2))) << d;
    marks.toggle(week.index(4, 1));                   // the column's period-1 cell green
    // The column's period-1 cell is green, so pressing the day clears all eight of its cells.
    marks.pressDay(4);
    for (int p = 1; p <= 8; ++p)
        EXPECT_FALSE(marks.marked(week.index(4, p))) << p;
    marks.pressPeriod(9);                             // no period 9: nothing happens
    EXPECT_EQ(marks.all(), QVector<bool>(40, false));
}

TEST(CombineRules, ReplaceChangesOnlyWholeEqualTexts)
{
    // Only a text exactly equal to 语文 changes; the one with a leading space and the one joined
    // with '/' are kept.
    EXPECT_EQ(CombineRules::replace({u"语文"_s, u"语文/数学"_s, u" 语文"_s, u""_s}, u"语文"_s, u"历史"_s),
              (QStringList{u"历史"_s, u"语文/数学"_s, u" 语文"_s, u""_s}));
    // Each empty side has its own refusal text: first an empty new name, then an empty name to be
    // replaced.
    EXPECT_EQ(CombineRules::replaceRefusal(u""_s, u"语文"_s), u"空白课名不能替代，请在本按钮左边输入课程名。"_s);
    EXPECT_EQ(CombineRules::replaceRefusal(u"历史"_s, u""_s),
              u"未选取或编写被替代的课程名，请在本按钮的右边输入或点选被替代的课程名。"_s);
}

TEST(CombinedTimetableBook, SavingTwiceLeavesOneRowPerPeriod)
{
    // 5 days × 12 periods gives the 60-cell list below; index 0 is Monday, period 1.
    ExportFixture f(5, 12, 4, {u"高一1"_s});
    unit(f.db, u"物10"_s);
    CombinedTimetableBook book = loadedBook(f);
    QStringList texts(60);
    texts[0] = u" 物理 "_s;
    ASSERT_TRUE(book.save(CombinedKind::Unit, 0, texts).ok());
    texts[0] = u"化学"_s;
    // The second save replaces the first one's rows instead of adding to them, so the table still
    // has 12 rows, one per period.
    ASSERT_TRUE(book.save(CombinedKind::Unit, 0, texts).ok());
    const QStringList rows = storedRows(f.db, CombinedTimetableStorage::Table::Unit, u"物10"_s);
    ASSERT_EQ(rows.size(), 12);
    // On a five-day week, Monday to Friday are stored as texts (empty when blank) and Saturday and
    // Sunday as null.
    EXPECT_EQ(rows.first(), u"1|化学|||||null|null"_s);
    EXPECT_EQ(rows.last(), u"12||||||null|null"_s);
    EXPECT_EQ(book.recordTexts(CombinedKind::Unit, 0).first(), u"化学"_s);
}

TEST(CombinedTimetableBook, AnEmptiedCustomCellIsStoredNullAndReadsBackEmpty)
{
    // Two days of two periods, so the record is period-major: period 1 Monday and Tuesday, then
    // period 2 Monday and Tuesday.
    ExportFixture f(2, 2, 1, {u"高一1"_s});
    combinedRow(f.db, u"自定课表"_s, u"调课1"_s, 1, {u"语文"_s, u"数学"_s});
    combinedRow(f.db, u"自定课表"_s, u"调课1"_s, 2, {u"英语"_s});
    CombinedTimetableBook book = loadedBook(f);
    ASSERT_EQ(book.recordTexts(CombinedKind::Custom, 0), (QStringList{u"语文"_s, u"数学"_s, u"英语"_s, u""_s}));
    // Cell 1 (period 1, Tuesday) is emptied; the stored rows below show it as null, like the
    // unused days.
    ASSERT_TRUE(book.save(CombinedKind::Custom, 0, {u"语文"_s, u""_s, u"英语"_s, u""_s}).ok());
    EXPECT_EQ(storedRows(f.db, CombinedTimetableStorage::Table::Custom, u"调课1"_s),
              (QStringList{u"1|语文|null|null|null|null|null|null"_s, u"2|英语|null|null|null|null|null|null"_s}));
    // The record follows the table, so the export shows no erased lesson.
    EXPECT_EQ(book.recordTexts(CombinedKind::Custom, 0), (QStringList{u"语文"_s, u""_s, u"英语"_s, u""_s}));
    // A fresh load reads the null back as the empty text, the same as the record kept in memory.
    CombinedTimetableBook reread = loadedBook(f);
    EXPECT_EQ(reread.recordTexts(CombinedKind::Custom, 0), (QStringList{u"语文"_s, u""_s, u"英语"_s, u""_s}));
}

// Rows are placed by their 节序, whatever order they were stored in. A timetable with a row past
// the week's periods, or one whose 节序 names no period, is a faulty source: its rows are named,
// and nothing of it is shown, neither its record nor its saved rows.
TEST(CombinedTimetableBook, RowsArePlacedByTheirPeriodAndATimetableWithARowPastTheWeekIsRefusedWhole)
{
    // The rows of 物10 are inserted period 3 first. 化11 gets one row past the 12 periods and one
    // whose 节序 is no number.
    ExportFixture f(2, 12, 4, {u"高一1"_s});
    unit(f.db, u"物10"_s);
    unit(f.db, QVariant());   // a unit without a name is not listed
    unit(f.db, u"化11"_s);
    combinedRow(f.db, u"单元课表"_s, u"物10"_s, u"3"_s, {u"三"_s});
    combinedRow(f.db, u"单元课表"_s, u"物10"_s, u"1"_s, {u"一"_s});
    combinedRow(f.db, u"单元课表"_s, u"化11"_s, u"1"_s, {u"一"_s});
    combinedRow(f.db, u"单元课表"_s, u"化11"_s, 13, {u"十三"_s});
    combinedRow(f.db, u"单元课表"_s, u"化11"_s, u"x"_s, {u"坏"_s});
    // Built directly, not through loadedBook, so the fault list that load returns can be checked.
    CombinedTimetableBook book(f.db.db, Week{2, 12, 4});
    const Result<QStringList> loaded = book.load();
    ASSERT_TRUE(loaded.ok());
    const QStringList faults{u"化11 第13节"_s, u"化11 节序“x”"_s};
    // Faults are named as "name 第N节" for a period past the week and as "name 节序“text”" for a 节序
    // that is no number.
    EXPECT_EQ(*loaded, faults);
    EXPECT_EQ(book.recordFaults(CombinedKind::Unit), faults);
    EXPECT_TRUE(book.recordFaults(CombinedKind::Custom).isEmpty());
    // The names follow the 分层计划 rows as inserted, with the unnamed unit skipped.
    EXPECT_EQ(book.names(CombinedKind::Unit), (QStringList{u"物10"_s, u"化11"_s}));
    const QStringList texts = book.recordTexts(CombinedKind::Unit, 0);
    const Week week{2, 12, 4};
    // The rows are placed by 节序, not by stored order: period 1 holds 一, period 3 holds 三, and
    // period 2 stays empty.
    EXPECT_EQ(texts[week.index(1, 1)], u"一"_s);
    EXPECT_EQ(texts[week.index(1, 2)], u""_s);
    EXPECT_EQ(texts[week.index(1, 3)], u"三"_s);
    EXPECT_EQ(book.recordSource(CombinedKind::Unit, 0).texts, texts);
    EXPECT_TRUE(book.recordSource(CombinedKind::Unit, 0).faults.isEmpty());
    EXPECT_EQ(book.savedSource(CombinedKind::Unit, 0)->texts, texts);

    // A refused timetable has a record and a saved source with every one of its 24 cells empty,
    // and both carry its faults.
    const QStringList none(week.slotCount());
    EXPECT_EQ(book.recordSource(CombinedKind::Unit, 1).faults, faults);
    EXPECT_EQ(book.recordSource(CombinedKind::Unit, 1).texts, none);
    EXPECT_EQ(book.savedSource(CombinedKind::Unit, 1)->faults, faults);
    EXPECT_EQ(book.savedSource(CombinedKind::Unit, 1)->texts, none);
    EXPECT_EQ(book.faultHeading(), u"以下课表的行，节序不是本周的节次（每天 12 节），这些课表整个没有载入，不能组合、保存或导出："_s);
}

// A class or teacher source is placed by 节序 and trimmed; one with a row that is no period of
// the week is refused whole, its rows named.
TEST(CombinedTimetableBook, ClassAndTeacherSourcesByPeriodTrimmedAndRefusedWholeForAFaultyRow)
{
    // Two days of three periods, so each source has 6 cells in period-major order.
    ExportFixture f(2, 3, 2, {u"高一1"_s, u"高一2"_s}, {u"张三"_s, u"李四"_s});
    // " 语文 " on period 2, Monday lands at index (2−1)×2 + 0 = 2, and is trimmed there.
    f.classRow(u"高一1"_s, 2, {u" 语文 "_s, QVariant()}, {u"张三"_s});
    f.classRow(u"高一2"_s, 2, {u"数学"_s});
    // Period 0 is no period of the week, so the whole of 高一2 is refused, including its valid
    // period-2 row.
    f.classRow(u"高一2"_s, 0, {u"坏"_s});
    // The teacher cell for period 3, Tuesday is index (3−1)×2 + 1 = 5; the null Monday cell reads
    // as empty.
    f.teacherRow(u"张三"_s, 3, {QVariant(), u"高一3.语文 "_s});
    f.teacherRow(u"李四"_s, 1, {u"高一2.数学"_s});
    f.teacherRow(u"李四"_s, 4, {u"高一1.语文"_s});
    CombinedTimetableBook book = loadedBook(f);
    const QStringList none(6);
    const Result<CombinedTimetableBook::Source> cls = book.classSource(u"高一1"_s);
    ASSERT_TRUE(cls.ok());
    EXPECT_EQ(cls->texts, (QStringList{u""_s, u""_s, u"语文"_s, u""_s, u""_s, u""_s}));
    EXPECT_TRUE(cls->faults.isEmpty());
    const Result<CombinedTimetableBook::Source> teacher = book.teacherSource(u"张三"_s);
    ASSERT_TRUE(teacher.ok());
    EXPECT_EQ(teacher->texts, (QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u"高一3.语文"_s}));
    EXPECT_TRUE(teacher->faults.isEmpty());

    const Result<CombinedTimetableBook::Source> faultyClass = book.classSource(u"高一2"_s);
    ASSERT_TRUE(faultyClass.ok());
    EXPECT_EQ(faultyClass->faults, QStringList{u"高一2 节序“0”"_s});
    EXPECT_EQ(faultyClass->texts, none);
    const Result<CombinedTimetableBook::Source> faultyTeacher = book.teacherSource(u"李四"_s);
    ASSERT_TRUE(faultyTeacher.ok());
    // Period 4 is past the week's 3 periods, so it is named 第4节. Period 0 above was named by its
    // raw 节序 instead.
    EXPECT_EQ(faultyTeacher->faults, QStringList{u"李四 第4节"_s});
    EXPECT_EQ(faultyTeacher->texts, none);
}

TEST(CombinedTimetableBook, CustomNamesAreAddedAndDeletedWithListsAndRecordsInStep)
{
    // One day of two periods, so every custom timetable has two rows.
    ExportFixture f(1, 2, 1, {u"高一1"_s});
    combinedRow(f.db, u"自定课表"_s, u"B调课"_s, 1, {u"B1"_s});
    combinedRow(f.db, u"自定课表"_s, u"C调课"_s, 1, {u"C1"_s});
    CombinedTimetableBook book = loadedBook(f);
    EXPECT_EQ(book.addRefusal(u"B调课"_s), u"所输名称和表内同名冲突，请重输。"_s);
    // A name made only of spaces is refused.
    EXPECT_FALSE(book.addCustom(u"  "_s).ok());
    const QString quoted = u"A'代课"_s;
    ASSERT_TRUE(book.addCustom(quoted).ok());
    ASSERT_EQ(book.names(CombinedKind::Custom), (QStringList{quoted, u"B调课"_s, u"C调课"_s}));
    // Adding a name stores one row per period with every day column null.
    EXPECT_EQ(storedRows(f.db, CombinedTimetableStorage::Table::Custom, quoted),
              (QStringList{u"1|null|null|null|null|null|null|null"_s, u"2|null|null|null|null|null|null|null"_s}));
    // The record list is one longer than the name list, both here and after the removal below.
    ASSERT_EQ(book.records(CombinedKind::Custom).size(), 4);

    // Deleting B lines the lists and records up again: position 1 is now C.
    ASSERT_TRUE(book.removeCustom(1).ok());
    ASSERT_EQ(book.names(CombinedKind::Custom), (QStringList{quoted, u"C调课"_s}));
    EXPECT_EQ(book.records(CombinedKind::Custom).size(), 3);
    EXPECT_EQ(book.recordTexts(CombinedKind::Custom, 1), (QStringList{u"C1"_s, u""_s}));
    ASSERT_TRUE(book.save(CombinedKind::Custom, 1, {u"C新"_s, u""_s}).ok());
    EXPECT_TRUE(storedRows(f.db, CombinedTimetableStorage::Table::Custom, u"B调课"_s).isEmpty());
    EXPECT_EQ(storedRows(f.db, CombinedTimetableStorage::Table::Custom, u"C调课"_s).first(),
              u"1|C新|null|null|null|null|null|null"_s);

    // The name with a quote is deleted alone.
    ASSERT_TRUE(book.removeCustom(0).ok());
    EXPECT_TRUE(storedRows(f.db, CombinedTimetableStorage::Table::Custom, quoted).isEmpty());
    EXPECT_EQ(book.names(CombinedKind::Custom), QStringList{u"C调课"_s});
}

TEST(CombinedTimetableBook, AFailedSaveKeepsTheOldRowsAndSaysSo)
{
    ExportFixture f(1, 2, 1, {u"高一1"_s});
    combinedRow(f.db, u"自定课表"_s, u"调课"_s, 1, {u"旧"_s});
    CombinedTimetableBook book = loadedBook(f);
    // A trigger stands in for a disk that refuses the second row.
    f.db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 自定课表 WHEN CAST(NEW.节序 AS INTEGER) = 2 BEGIN SELECT RAISE(ABORT, 'full'); END"_s);
    const Status saved = book.save(CombinedKind::Custom, 0, {u"新"_s, u"新2"_s});
    EXPECT_FALSE(saved.ok());
    // The failed save leaves the table as it was before, with the single old row, and the record
    // keeps its old texts.
    EXPECT_EQ(storedRows(f.db, CombinedTimetableStorage::Table::Custom, u"调课"_s),
              QStringList{u"1|旧|null|null|null|null|null|null"_s});
    EXPECT_EQ(book.recordTexts(CombinedKind::Custom, 0), (QStringList{u"旧"_s, u""_s}));
    // Saving with no unit selected (position −1) has its own refusal text.
    EXPECT_EQ(CombinedTimetableBook::saveRefusal(CombinedKind::Unit, -1), u"列表内未选中单元。"_s);
}

namespace {

TimetableRecord record(const QString& name, const QString& firstLesson)
{
    TimetableRecord r;
    // The name is cut to NameWidth before use, so the long name below reaches the workbook already
    // shortened.
    r.name = name.left(CombinedTimetableBook::NameWidth);
    r.cells[1][1] = firstLesson;
    return r;
}

} // namespace

TEST(CombinedTimetableWorkbook, SheetsSummaryBlocksAndNames)
{
    // Seven days of 12 periods, 5 in the morning.
    ExportFixture f(7, 12, 5, {u"高一1"_s});
    for (QStringList* part : {&f.state.PeriodStartHour, &f.state.PeriodStartMinute, &f.state.PeriodEndHour,
                              &f.state.PeriodEndMinute})
        part->removeLast();   // period 12 has no bell time
    const Week week{7, 12, 5};
    const QString longName = u"一二三四五六七八九十一二三四五六七八"_s;
    const QVector<TimetableRecord> timetables{record(u"调课"_s, u"语文\r\n数学"_s), record(longName, u"英语"_s),
                                              record(u"同名"_s, u"甲"_s), record(u"同名"_s, u"乙"_s),
                                              record(u"课[1]:*?/\\表"_s, u"丙"_s)};
    const QString path = f.path(u"自定义课表.xlsx"_s);
    const CombinedTimetableWorkbook workbook(week, CombinedTimetableWorkbook::bellTimesOf(f.state), CombinedKind::Custom,
                                             timetables);
    ASSERT_TRUE(workbook.write(path).ok());
    const WorkbookData book = readBack(path);
    // One summary sheet plus one sheet per timetable. After the summary, the sheets come in the
    // reverse of the list order, while the summary blocks below follow the list order.
    ASSERT_EQ(book.sheets.size(), 6);
    EXPECT_EQ(book.activeSheet, 0);
    const QStringList names = sheetNames(book);
    EXPECT_EQ(names[0], u"汇总"_s);
    for (const QChar ch : u"[]:*?/\\"_s)
        EXPECT_FALSE(names[1].contains(ch)) << names[1].toStdString();
    EXPECT_TRUE(names[1].startsWith(u"课"_s));
    EXPECT_EQ(names[2], u"同名"_s);
    EXPECT_FALSE(names[3].isEmpty());
    EXPECT_NE(names[3].compare(names[2], Qt::CaseInsensitive), 0);
    EXPECT_EQ(names[4], longName.left(16));
    EXPECT_EQ(names[5], u"调课"_s);

    const SheetData& own = book.sheets[5];
    // Each own sheet has a heading row, 12 period rows and a name row, and 9 columns: 节, the bell
    // time, then seven days.
    EXPECT_EQ(own.rows.size(), 14);
    EXPECT_EQ(own.rows.value(0).size(), 9);
    EXPECT_EQ(own.cell(0, 0), u"节"_s);
    EXPECT_EQ(own.cell(0, 8), u"星期日"_s);
    // The line break inside the lesson text is dropped on the own sheet, but the summary keeps it.
    EXPECT_EQ(own.cell(1, 2), u"语文数学"_s);
    EXPECT_EQ(own.cell(12, 1), u"00:00-00:00"_s);
    EXPECT_EQ(own.cell(11, 1), u"18:00-18:45"_s);
    EXPECT_EQ(own.cell(13, 1), u"名称："_s);
    EXPECT_EQ(own.cell(13, 2), u"调课"_s);
    EXPECT_EQ(book.sheets[4].cell(13, 2), longName.left(16));

    const SheetData& summary = book.sheets[0];
    for (int k = 1; k <= 5; ++k) {
        const int top = 17 * (k - 1);   // block k starts at row 17(k − 1) + 1
        EXPECT_EQ(summary.cell(top, 0), u"节"_s) << k;
        // The summary labels each block's name 单元名称： even for a custom kind, while the custom own
        // sheet above says 名称：.
        EXPECT_EQ(summary.cell(top + 13, 1), u"单元名称："_s) << k;
        EXPECT_EQ(summary.cell(top + 13, 2), timetables[k - 1].name) << k;
    }
    EXPECT_TRUE(summary.cell(1, 2).startsWith(u"语文"_s) && summary.cell(1, 2).contains(u'\n')) << summary.cell(1, 2).toStdString();
}

TEST(CombinedTimetableWorkbook, WithoutTimetablesOnlyTheSummary)
{
    ExportFixture f(5, 8, 4, {u"高一1"_s});
    const QString path = f.path(u"单元课表.xlsx"_s);
    // Without timetables or bell times, only the summary sheet is written.
    ASSERT_TRUE(CombinedTimetableWorkbook(Week{5, 8, 4}, {}, CombinedKind::Unit, {}).write(path).ok());
    EXPECT_EQ(sheetNames(readBack(path)), QStringList{u"汇总"_s});
}

TEST(CombinedTimetableWorkbook, GridFormatsAndLines)
{
    const Week week{7, 12, 5};
    // sheets() builds the grids without writing a file, so the widths, heights, fonts and lines
    // can be read directly.
    const QVector<SheetGrid> sheets =
        CombinedTimetableWorkbook(week, {}, CombinedKind::Unit, {record(u"物10"_s, u"物理"_s)}).sheets();
    ASSERT_EQ(sheets.size(), 2);
    const SheetGrid& own = sheets[1];
    EXPECT_EQ(own.rows(), 14);
    EXPECT_EQ(own.columns(), 9);
    EXPECT_DOUBLE_EQ(own.columnFactor(1), 0.375);
    EXPECT_DOUBLE_EQ(own.columnFactor(2), 1.875);
    EXPECT_DOUBLE_EQ(own.columnFactor(9), 1.25);
    EXPECT_DOUBLE_EQ(own.rowFactor(13), 2.5);
    EXPECT_DOUBLE_EQ(own.rowFactor(14), 1);
    EXPECT_EQ(own.format(2, 3).fontSize, 24);
    EXPECT_EQ(own.format(1, 3).fontSize, 16);
    EXPECT_EQ(own.format(2, 2).fontSize, 14);
    // Grid row 1 is the heading, so row 6 is period 5, the last morning period, and its bottom
    // edge is medium.
    EXPECT_EQ(own.line(6, 4, SheetGrid::Edge::Bottom), SheetGrid::Line::Medium);   // below the morning
    EXPECT_EQ(own.line(5, 4, SheetGrid::Edge::Bottom), SheetGrid::Line::Thin);
    // The right edge of the last day column frames the table with a medium line.
    EXPECT_EQ(own.line(4, 9, SheetGrid::Edge::Right), SheetGrid::Line::Medium);
    // Grid indices count from 1: text(14, 2) is the cell read back as cell(13, 1) in the workbook
    // test.
    EXPECT_EQ(own.text(14, 2), u"单元名称："_s);
    const SheetGrid& summary = sheets[0];
    EXPECT_DOUBLE_EQ(summary.rowFactor(1) * WorkbookStandard::RowHeight, 38);
    EXPECT_DOUBLE_EQ(summary.rowFactor(14), 1);
}
