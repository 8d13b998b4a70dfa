/*
 * Exercises student timetable printing. It covers drawTimetableGrid placing one student sheet,
 * StudentTimetablePrint::run over a test database and a recording printer, sheetOf building a
 * student's heading and cells, StudentList reading and searching the pick list, and the micro
 * timetable file being read and printed. The StudentPrintTest constructor fills 学生课表 and 选课回信 for
 * every test. run gathers messages and questions into one list and answers each question with the
 * answer field. The printer keeps every document across runs within a test, so later checks also
 * see earlier documents.
 */
#include "printing/microtimetableprint.h"
#include "printing/studenttimetableprint.h"
#include "printing/timetablegrid.h"
#include "platform/textfile.h"
#include "timetable/studenttimetablestorage.h"

#include "support/recordingprinter.h"
#include "support/testdb.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kEps = 1e-6;
// The message each successful press in these tests ends with.
const QString kDone = u"已完成打印操作！"_s;

// Returns the first text on the page equal to text, or nullptr when there is none.
const RecordedText* findText(const RecordedPage& page, const QString& text)
{
    for (const RecordedText& x : page.texts)
        if (x.text == text)
            return &x;
    return nullptr;
}

// Rectangle (10, 20, 180, 120), five days of eight periods: rows of 10 mm, columns of 30 mm. With a
// title of 22 points the cells print at 13 points, where "初一111" is 15.925 mm wide and "语" 4.55.
TEST(StudentPageRoutine, TitleAndCellsArePlacedForShortTexts)
{
    RecordingSurface s;
    PrintTimetable sheet = blankSheet(u"姓名/学号： 张伟/1001"_s);
    struct Cell {
        int day;
        QString stored;
        QString printed;
        bool shifted;
    };
    // stored is what the cell holds and printed what must appear. shifted marks the texts expected
    // one "语" width (4.55 mm) left of where the sample "初一111" would be centred.
    const Cell cells[] = {
        {0, u"语文"_s, u"语文"_s, false},
        {1, u"  英语  "_s, u"英语"_s, false},   // blanks do not count
        {2, u"物理班"_s, u"物理班"_s, true},
        {3, QString(32, u'史'), QString(32, u'史'), true},
        {4, u"体"_s, u"体"_s, false},
    };
    // Every case fills period index 1, the second period, on its own day, padded to 32 characters
    // as the sheet stores its cells.
    for (const Cell& c : cells)
        sheet.cells[1][c.day] = fixedText(c.stored, 32);
    GridText t;
    t.title = u"学生走班课程表"_s;
    t.titleSize = 22;
    t.bodySize = 12;
    t.remark = u"注：走班请提前到教室"_s;
    drawTimetableGrid(s, QRectF(10, 20, 180, 120), Week{5, 8, 4}, sheet, t, GridStyle::student());

    const RecordedText* title = findText(s.pages[0], u"学生走班课程表"_s);
    ASSERT_NE(title, nullptr);
    // The student style prints the 22-point title at 17 points and centres it on that size's
    // width.
    EXPECT_EQ(title->size, 17);
    EXPECT_NEAR(title->at.x(), 10 + (180 - RecordingSurface::widthOf(u"学生走班课程表"_s, 17)) / 2, kEps);
    // A row is 120 / (8 + 4) = 10 mm, so the title's top sits a quarter row, 2.5 mm, below the
    // rectangle.
    EXPECT_NEAR(title->at.y(), 20 + 10.0 / 4, kEps);

    for (const Cell& c : cells) {
        const RecordedText* x = findText(s.pages[0], c.printed);
        ASSERT_NE(x, nullptr) << c.printed.toStdString();
        EXPECT_EQ(x->size, 13);
        // Column 0 holds the labels, so day d starts at 10 + (d + 1) × 30: Monday at 40, Friday at
        // 160.
        const double left = 10 + (c.day + 1) * 30;
        // 7.0375 = (30 − 15.925) / 2 centres the sample. 物理班 on day 2 therefore lands at 100 +
        // 7.0375 − 4.55 = 102.4875.
        EXPECT_NEAR(x->at.x(), left + 7.0375 - (c.shifted ? 4.55 : 0), kEps) << c.printed.toStdString();
        // The second period's row starts four rows down, at 60, and the text is centred on the
        // 13-point line height.
        EXPECT_NEAR(x->at.y(), 20 + 4 * 10 + (10 - RecordingSurface::lineHeight(13)) / 2, kEps);
        // The longest cell runs no further than its column.
        EXPECT_EQ(x->clip.value_or(QRectF()), QRectF(left, 20 + 4 * 10, 30, 10));
    }
    const RecordedText* remark = findText(s.pages[0], u"注：走班请提前到教室"_s);
    ASSERT_NE(remark, nullptr);
    // The remark starts an eighth of the width in: 10 + 22.5 = 32.5.
    EXPECT_NEAR(remark->at.x(), 10 + 180.0 / 8, kEps);
}

class StudentPrintTest : public ::testing::Test {
protected:
    StudentPrintTest()
    {
        // Two students of one name; the first's rows saved out of period order.
        addRow(u"1001"_s, u"张伟"_s, u"高一1"_s, 2, {u"化学"_s});
        // The null second day stores 周二 as NULL while 周三 is filled.
        addRow(u"1001"_s, u"张伟"_s, u"高一1"_s, 1, {u"物理"_s, QVariant(), u"生物"_s});
        addRow(u"1002"_s, u"张伟"_s, u"高一2"_s, 1, {u"历史"_s});
        addRow(u"1004"_s, u"王芳"_s, u"高一3"_s, 1, {u"地理"_s});
        addRow(u"1005"_s, u"赵敏"_s, u"高一3"_s, 1, {u"政治"_s});
        addRow(u"1006"_s, u"钱坤"_s, u"高一4"_s, 1, {u"信息"_s});
    }
    // A student's rows of 学生课表, and the student in 选课回信 (the list the window picks from).
    void addRow(const QString& number, const QString& name, const QString& home, int period, const QVariantList& days)
    {
        // The pick-list row is added only for a number not yet there, so 1001's second row adds
        // just a timetable row.
        if (!t.column(u"SELECT 学号 FROM 选课回信"_s).contains(number))
            t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES (?, ?, ?)"_s, {number, name, home});
        QVariantList binds{number, name, home, period};
        // value() past the end gives a null QVariant, so days left out are stored as NULL up to
        // 周日.
        for (int d = 0; d < 7; ++d)
            binds << days.value(d);
        t.exec(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
               u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               binds);
    }
    // Copies are passed as typed text, so run has to parse them. The default js4b prints four
    // tables a page.
    StudentPrintPress press(const QVector<ListedStudent>& selected, const QString& copies = u"1"_s,
                            const QString& layout = u"js4b"_s) const
    {
        StudentPrintPress p;
        p.options.layoutCode = layout;
        p.options.title = u"学生走班课程表"_s;
        p.copiesText = copies;
        p.selected = selected;
        return p;
    }
    // What the run told, and each question over a list as its text, a line, then the list.
    QStringList run(const StudentPrintPress& p)
    {
        QStringList told;
        // Each call builds a new StudentTimetablePrint over the fixture's database. The question
        // callback returns answer as it stands at that moment.
        StudentTimetablePrint(t.db).run(p, week, printer, [&told](const QString& m) { told << m; },
                                        [&told, this](const QString& q, const QStringList& lines) {
                                            told << q + u'\n' + lines.join(u'\n');
                                            return answer;
                                        });
        return told;
    }
    // Each printed table has one "时间" header, so counting it per page gives tables per page. The
    // outer list has one entry per recorded document, in order.
    QVector<QVector<int>> tablesPerPage() const
    {
        QVector<QVector<int>> out;
        for (const RecordedDocument& doc : printer.documents) {
            QVector<int> pages;
            for (const RecordedPage& page : doc.pages)
                pages << int(std::count_if(page.texts.begin(), page.texts.end(),
                                           [](const RecordedText& x) { return x.text == u"时间"_s; }));
            out << pages;
        }
        return out;
    }

    TestDb t;
    RecordingPrinter printer;
    // Five days and eight periods, four of them in the morning.
    Week week{5, 8, 4};
    bool answer = true;   // to the question whether to print without the students who have no week
    // 1001 and 1002 share a name. No listed student has the number 1003, which a later test uses
    // for a student without rows.
    const QVector<ListedStudent> students{{u"1001"_s, u"张伟"_s}, {u"1002"_s, u"张伟"_s}, {u"1004"_s, u"王芳"_s},
                                          {u"1005"_s, u"赵敏"_s}, {u"1006"_s, u"钱坤"_s}};
};

struct StudentCase {
    QString name;
    int selected;   // the first n students
    QString copies;
    QString layout;
    QStringList told;
    // Per document, then per page, the number of tables, as tablesPerPage returns it.
    QVector<QVector<int>> pages;
};

void PrintTo(const StudentCase& c, std::ostream* out)
{
    *out << c.name.toStdString();
}

// Joins the fixture to a parameter, so each case starts from a freshly filled database and an
// empty printer.
class StudentSelections : public StudentPrintTest, public ::testing::WithParamInterface<StudentCase> {};

TEST_P(StudentSelections, PrintsTheSelectedStudentsOnTheLayoutsPages)
{
    const StudentCase& c = GetParam();
    // mid(0, n) selects the first n students in the fixture's order.
    EXPECT_EQ(run(press(students.mid(0, c.selected), c.copies, c.layout)), c.told);
    EXPECT_EQ(tablesPerPage(), c.pages);
}

const QString kCopiesWarning = u"指定的打印份数不合法或者太多，将按1份进行打印！"_s;

// Five students four-up give one document of pages {4, 1}. Two copies of three students two-up
// give two documents, one per copy, each {2, 1}. " 2" with its leading blank is told as invalid
// and printed once. No selection, zero copies and bj2b each stop with their message and no
// document.
INSTANTIATE_TEST_SUITE_P(
    Presses, StudentSelections,
    ::testing::Values(StudentCase{u"NothingSelected"_s, 0, u"1"_s, u"js4b"_s, {u"请先指定要打印的学生！"_s}, {}},
                      StudentCase{u"FiveOnFourUp"_s, 5, u"1"_s, u"js4b"_s, {kDone}, {{4, 1}}},
                      StudentCase{u"TwoCopiesTwoUp"_s, 3, u"2"_s, u"js2b"_s, {kDone}, {{2, 1}, {2, 1}}},
                      StudentCase{u"EightUp"_s, 5, u"1"_s, u"js8b"_s, {kDone}, {{5}}},
                      StudentCase{u"NoCopies"_s, 2, u"0"_s, u"js4b"_s, {u"打印份数为0，没有打印。"_s}, {}},
                      StudentCase{u"BlankCopies"_s, 1, u" 2"_s, u"js4b"_s, {kCopiesWarning, kDone}, {{1}}},
                      StudentCase{u"AnotherWindowsLayout"_s, 1, u"1"_s, u"bj2b"_s,
                                  {u"打印版式无效，请在“样式”页重新选择版式。"_s}, {}}),
    [](const ::testing::TestParamInfo<StudentCase>& info) { return info.param.name.toStdString(); });

// Students of one name each get their own timetable and home class, found by their number.
TEST_F(StudentPrintTest, StudentsOfOneNameKeepTheirOwnTimetables)
{
    // One row set serves both sheets, and each student's rows are told apart by number, not by
    // name.
    const RowSet rows = *StudentTimetableStorage(t.db).studentRows();
    const PrintTimetable first = StudentTimetablePrint::sheetOf(rows, students[0], week);
    const PrintTimetable second = StudentTimetablePrint::sheetOf(rows, students[1], week);
    // Name and number, twelve blanks, then the home class taken from that student's rows.
    EXPECT_EQ(first.title.trimmed(), u"姓名/学号： 张伟/1001            导师班：高一1"_s);
    EXPECT_EQ(second.title.trimmed(), u"姓名/学号： 张伟/1002            导师班：高一2"_s);
    EXPECT_EQ(first.cells[0][0].trimmed(), u"物理"_s);
    EXPECT_TRUE(first.cells[0][1].trimmed().isEmpty());   // a null day is empty, the next one filled
    EXPECT_EQ(first.cells[0][2].trimmed(), u"生物"_s);
    EXPECT_EQ(first.cells[1][0].trimmed(), u"化学"_s);   // by 节序, not by the order saved
    EXPECT_EQ(second.cells[0][0].trimmed(), u"历史"_s);
    EXPECT_TRUE(second.cells[1][0].trimmed().isEmpty());

    // Without rows: the heading with no home class, and no lesson of anybody else.
    const PrintTimetable none =
        StudentTimetablePrint::sheetOf(*StudentTimetableStorage(t.db).studentRows(), {u"1003"_s, u"李娜"_s}, week);
    // Without rows the heading still names the student, but nothing follows 导师班：.
    EXPECT_EQ(none.title.trimmed(), u"姓名/学号： 李娜/1003            导师班："_s);
    for (const auto& period : none.cells)
        for (const QString& cell : period)
            EXPECT_TRUE(cell.trimmed().isEmpty());

    // A long name and number cut the home class off first.
    const PrintTimetable longName = StudentTimetablePrint::sheetOf(
        *StudentTimetableStorage(t.db).studentRows(), {u"1001"_s, u"阿卜杜热合曼·买买提艾力·吐尔逊江"_s}, week);
    // The heading stays 46 characters long and no longer holds the home class.
    EXPECT_EQ(longName.title.size(), 46);
    EXPECT_FALSE(longName.title.contains(u"高一1"_s));
}

TEST_F(StudentPrintTest, TheTableIsReadAtEveryPressAndNoDateIsPrinted)
{
    // Over an empty table the run stops with its empty-table message before any question. The
    // callback fails the test if it is ever called.
    TestDb empty;
    QStringList told;
    StudentTimetablePrint(empty.db).run(press(students), week, printer, [&](const QString& m) { told << m; },
                                        [](const QString&, const QStringList&) {
                                            ADD_FAILURE() << "nothing to ask over an empty table";
                                            return false;
                                        });
    EXPECT_EQ(told, QStringList{u"目前学生课表为空。"_s});

    StudentPrintPress p = press({students[1]});
    // printDate is set, yet no printed text holds 年, so the student print leaves the date off.
    p.options.printDate = true;
    ASSERT_EQ(run(p), QStringList{kDone});
    // The change to 1002's Monday appears in the second document, so each press reads 学生课表 again
    // rather than reusing the earlier rows.
    t.exec(u"UPDATE 学生课表 SET 周一 = '自习' WHERE 学号 = '1002'"_s);
    ASSERT_EQ(run(p), QStringList{kDone});
    ASSERT_EQ(printer.documents.size(), 2);
    EXPECT_NE(findText(printer.documents[0].pages[0], u"历史"_s), nullptr);
    EXPECT_NE(findText(printer.documents[1].pages[0], u"自习"_s), nullptr);
    for (const RecordedText& x : printer.documents[1].pages[0].texts)
        EXPECT_FALSE(x.text.contains(u"年"_s)) << x.text.toStdString();
}

// A student whose number has no rows in 学生课表 (changed after the export) is named, never printed
// as an empty week; the others are printed only when the clerk says so, and the closing message
// says how many were left out.
TEST_F(StudentPrintTest, StudentsWithoutAWeekAreNamedAndNotPrinted)
{
    // Two listed students with no rows in 学生课表, so they have no week to print.
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('2001', '新号', '高一1'), ('2002', '又一', '高一2')"_s);
    const ListedStudent renumbered{u"2001"_s, u"新号"_s}, another{u"2002"_s, u"又一"_s};
    // The question counts the students without rows, names each as name/number on its own line
    // after the text, and counts those who would still print.
    const QString question = u"以下 2 名学生在学生课表中没有课表（学号在输出学生课表后改动过，或没有导出其课表），"
                             u"须重新输出学生课表才能打印。现在只打印其余 1 名学生的课表吗？\n新号/2001\n又一/2002"_s;

    // Answering no prints nothing and tells nothing further.
    answer = false;
    EXPECT_EQ(run(press({renumbered, students[2], another})), QStringList{question});
    EXPECT_TRUE(printer.documents.isEmpty());

    // Answering yes prints 王芳 alone and closes with the done message extended by the number left
    // out.
    answer = true;
    EXPECT_EQ(run(press({renumbered, students[2], another})),
              (QStringList{question, u"已完成打印操作！没有课表的 2 名学生没有打印。"_s}));
    ASSERT_EQ(tablesPerPage(), (QVector<QVector<int>>{{1}}));
    EXPECT_NE(findText(printer.documents[0].pages[0], u"地理"_s), nullptr);   // 王芳's week alone
    for (const RecordedText& x : printer.documents[0].pages[0].texts)
        EXPECT_FALSE(x.text.contains(u"新号"_s) || x.text.contains(u"又一"_s)) << x.text.toStdString();

    // When every selected student lacks rows, no question is asked. The document count stays at
    // the one printed above.
    EXPECT_EQ(run(press({renumbered})),
              QStringList{u"所选的 1 名学生在学生课表中都没有课表（学号在输出学生课表后改动过，或没有导出其课表），"
                          u"没有打印。请重新输出学生课表后再打印。"_s});
    EXPECT_EQ(printer.documents.size(), 1);
}

TEST_F(StudentPrintTest, FailuresAreToldInsteadOfCompletion)
{
    // A failed first begin replaces the completion message with the not-ready message.
    printer.failBeginAt = 0;
    EXPECT_EQ(run(press({students[0]})), QStringList{u"打印机未就绪。"_s});
    printer.failBeginAt = -1;
    // With two copies and the end failing at index 1, only the failure is told and no document
    // counts as finished.
    printer.failEndAt = 1;
    EXPECT_EQ(run(press({students[0]}, u"2"_s)), QStringList{u"打印机未就绪。"_s});
    EXPECT_EQ(printer.finished, 0);
    printer.failEndAt = -1;
    // A cancel from the printer prints nothing and tells nothing.
    printer.cancel = true;
    EXPECT_TRUE(run(press({students[0]})).isEmpty());
}

TEST(StudentList, ListsStudentsWithNumberAndName)
{
    TestDb t;
    // Rows with a NULL number or a NULL name are left out; the rest keep their order.
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '张伟'), (NULL, '无号'), ('1002', NULL), "
           u"('1003', '李娜')"_s);
    const Result<QVector<ListedStudent>> listed = StudentList::read(t.db);
    ASSERT_TRUE(listed) << listed.error().toStdString();
    EXPECT_EQ(*listed, (QVector<ListedStudent>{{u"1001"_s, u"张伟"_s}, {u"1003"_s, u"李娜"_s}}));
    // item() writes a student as name/number, the form find searches.
    EXPECT_EQ(listed->value(1).item(), u"李娜/1003"_s);
}

TEST(StudentList, FindsTheFirstItemHoldingTheTypedText)
{
    const QStringList items{u"张伟/1001"_s, u"张伟华/1002"_s, u"李娜/1003"_s};
    // The typed text is trimmed and matched anywhere in an item, and the first match wins: 伟 gives
    // 0 and 1002 gives 1. A null string gives -1, while blanks alone give 0.
    const std::pair<QString, int> cases[] = {
        {QString(), -1}, {u"伟"_s, 0}, {u"1002"_s, 1}, {u"  李娜 "_s, 2}, {u"王"_s, -1}, {u"   "_s, 0},
    };
    for (const auto& [typed, index] : cases)
        EXPECT_EQ(StudentList::find(items, typed), index) << typed.toStdString();
}

// The micro timetable file as the project's own writer writes it.
class MicroTimetableTest : public ::testing::Test {
protected:
    // Two student blocks whose names begin alike, one class block and one teacher block. Each
    // block lists periods with their day texts.
    MicroTimetable timetable() const
    {
        MicroTimetable m;
        m.date = u"2024-09-02"_s;
        m.classes = 1;
        m.teachers = 1;
        m.periods = 2;
        m.days = 2;
        m.morning = 1;
        using K = MicroTimetable::Kind;
        m.blocks = {{K::Student, u"1001"_s, u"张伟"_s, u"高一1"_s, {{1, {u"物理"_s, u" "_s}}, {2, {u"化学"_s, u"生物"_s}}}},
                    {K::Student, u"1002"_s, u"张伟华"_s, u"高一2"_s, {{1, {u"历史"_s, u"地理"_s}}}},
                    {K::Class, QString(), u"高一1"_s, QString(), {{1, {u"语文"_s, u"数学"_s}}}},
                    {K::Teacher, QString(), u"王老师"_s, QString(), {{1, {u"高一1.语文"_s, u" "_s}}}}};
        return m;
    }
    // The file lies in the test database's folder, where MicroTimetablePrint::read looks for it.
    QString path() const { return t.folder() + u"TxtWB.txt"_s; }

    TestDb t;
    RecordingPrinter printer;
};

TEST_F(MicroTimetableTest, ReadsTheFileWrittenByTheExport)
{
    // Written by MicroTimetableFile and read by MicroTimetablePrint, so both must agree on the
    // format.
    ASSERT_TRUE(MicroTimetableFile::write(path(), timetable()));
    const Result<MicroTimetableText> read = MicroTimetablePrint::read(t.folder());
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->lines, MicroTimetableFile::lines(timetable()));
    // Only the two Student blocks become students; the class and teacher blocks do not.
    ASSERT_EQ(read->students.size(), 2);
    EXPECT_EQ(read->students[1].number, u"1002"_s);
    EXPECT_EQ(read->students[1].name, u"张伟华"_s);
}

TEST_F(MicroTimetableTest, MissingOrDamagedFilesAreRefused)
{
    const Result<MicroTimetableText> missing = MicroTimetablePrint::read(t.folder());
    ASSERT_FALSE(missing);
    // The refusal names the full path of the missing file.
    EXPECT_TRUE(missing.error().contains(path())) << missing.error().toStdString();

    QStringList lines = MicroTimetableFile::lines(timetable());
    lines.removeLast();   // no "[结束]"
    ASSERT_TRUE(TextFile::writeLines(path(), lines));
    // A file without its closing line is refused as a whole.
    EXPECT_FALSE(MicroTimetablePrint::read(t.folder()));
}

// The selected student's own block is printed, not that of a student whose name begins the same.
TEST_F(MicroTimetableTest, PrintsTheSelectedStudentsBlocks)
{
    const MicroTimetable m = timetable();
    QStringList told;
    // Only block 0 prints: three heading lines, then one line per period with the days between
    // slashes and a blank day kept as a blank.
    MicroTimetablePrint::print({m.blocks[0]}, printer, [&](const QString& x) { told << x; });
    EXPECT_EQ(told, QStringList{u"打印完成。"_s});
    ASSERT_EQ(printer.documents.size(), 1);
    QStringList printed;
    for (const RecordedText& x : printer.documents[0].pages[0].texts)
        printed << x.text;
    EXPECT_EQ(printed, (QStringList{u"[学号]1001"_s, u"[姓名]张伟"_s, u"[导师班]高一1"_s, u"/1/物理/ /"_s,
                                    u"/2/化学/生物/"_s}));

    told.clear();
    // An empty selection prints nothing and asks for a row to be chosen.
    MicroTimetablePrint::print({}, printer, [&](const QString& x) { told << x; });
    EXPECT_EQ(told, QStringList{u"请先指定要打印的名单行！"_s});
}

TEST_F(MicroTimetableTest, BlocksAreNotSplitAcrossPages)
{
    QVector<MicroTimetable::Block> many;
    // Forty blocks of three periods make six lines a block: number, name, home class and three
    // period lines.
    for (int i = 0; i < 40; ++i)
        many << MicroTimetable::Block{MicroTimetable::Kind::Student, QString::number(2000 + i), u"学生"_s,
                                      u"高一1"_s, {{1, {u"语文"_s}}, {2, {u"数学"_s}}, {3, {u"英语"_s}}}};
    MicroTimetablePrint::print(many, printer, [](const QString&) {});
    ASSERT_EQ(printer.documents.size(), 1);
    const QVector<RecordedPage>& pages = printer.documents[0].pages;
    EXPECT_GT(pages.size(), 1);
    int numbers = 0;
    for (const RecordedPage& page : pages) {
        int blockLines = 0;
        for (const RecordedText& x : page.texts) {
            // No line's bottom passes 287 − 15 = 272 mm.
            EXPECT_LE(x.at.y() + RecordingSurface::lineHeight(12), 287 - 15 + kEps);
            if (x.text.startsWith(u"[学号]"_s)) {
                // A number line opens a block, so it must fall at a multiple of six lines within
                // its page.
                EXPECT_EQ(blockLines % 6, 0);
                ++numbers;
            }
            ++blockLines;
        }
        // Each page must end on a whole block.
        EXPECT_EQ(blockLines % 6, 0);
    }
    EXPECT_EQ(numbers, 40);
}

} // namespace
