/*
 * Tests LevelNotices and LevelNotes. LevelNotices turns students' levels and the level roster rows
 * into three sheets (a per-student notice, statistics and attendance). It also names students
 * whose level the rosters no longer follow. LevelNotes writes each student's notice labels under
 * that student's block in a student timetable sheet. The timetables are written to a real xlsx
 * file and read back, so LevelNotes sees a sheet as the workbook reader gives it.
 */
#include "layering/levelnotes.h"
#include "layering/levelnotices.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// The levels are 语文, 数学 and 英语 in that order; nullopt stands for a Null level.
NoticeStudent student(const QString& name, const QString& number, std::optional<QString> chinese = u"A"_s,
                      std::optional<QString> maths = u"B"_s, std::optional<QString> english = u"C"_s)
{
    return {u"高二1"_s, name, number, {chinese, maths, english}};
}

// The class-lists text goes last and the home-class text third; the other fields are left empty
// unless given.
LevelRosterRow roster(const QString& level, const QString& lists, const QString& homes = {}, const QString& total = {})
{
    return {level, total, homes, {}, lists};
}

// A class piece such as "高二3班55" yields the label "高二3": the letter of the level followed by the
// piece up to 班.
const QVector<LevelRosterRow> kRosters{
    roster(u"语文层A"_s, u"/高二3班55/-甲-乙-/"_s),
    roster(u"数学层B"_s, u"/高二5班50/-丙-甲-/"_s),
    roster(u"英语层C"_s, u"/高二1班40/-甲-"_s),   // a list closed by "-" alone reads the same
};

// The cells of row `row` (from 1), padded to six columns.
QStringList row(const LevelNotices::Rows& rows, int r)
{
    // value() returns an empty list past the end, so a row beyond the sheet compares as six blank
    // cells.
    QStringList cells = rows.value(r - 1);
    while (cells.size() < 6)
        cells << QString();
    return cells;
}

} // namespace

// Each listed student gets a block of four rows: a title row, a data row and two blank rows. 丁 is
// left out entirely because one level is Null. 乙's " A " is trimmed. An empty level and level D,
// which has no roster row, give empty cells. The last block drops its blank rows, so two students
// make six rows.
TEST(LevelNotices, NoticeNamesTheClassOfEachLevelForEachFullyLayeredStudent)
{
    const QVector<NoticeStudent> students{
        student(u"甲"_s, u"1001"_s),
        student(u"丁"_s, u"1002"_s, u"A"_s, std::nullopt),   // one Null level: left off
        student(u"乙"_s, u"1003"_s, u" A "_s, u""_s, u"D"_s),  // no row for 数学层 or 英语层D
    };
    const LevelNotices::Sheets sheets = LevelNotices::build(students, kRosters);
    const QStringList header{u"导师班"_s, u"姓名"_s, u"学号"_s, u"语文上课"_s, u"数学上课"_s, u"英语上课"_s};
    EXPECT_EQ(row(sheets.notice, 1), header);
    EXPECT_EQ(row(sheets.notice, 2),
              (QStringList{u"高二1"_s, u"甲"_s, u"1001"_s, u"A高二3"_s, u"B高二5"_s, u"C高二1"_s}));
    EXPECT_EQ(row(sheets.notice, 3), QStringList(6));
    EXPECT_EQ(row(sheets.notice, 5), header);
    EXPECT_EQ(row(sheets.notice, 6), (QStringList{u"高二1"_s, u"乙"_s, u"1003"_s, u"A高二3"_s, {}, {}}));
    EXPECT_EQ(sheets.notice.size(), 6);
}

// The name must be a whole entry between dashes: 李 is not found inside 李明, the name is trimmed,
// and an entry closed by a slash still counts.
TEST(LevelNotices, ANameIsFoundWholeNotByItsBeginning)
{
    const QString lists = u"/高二3班1/-李明/高二4班1/-李-"_s;
    EXPECT_EQ(LevelNotices::classLabel(u"A"_s, lists, u"李"_s), u"A高二4"_s);
    EXPECT_EQ(LevelNotices::classLabel(u"A"_s, lists, u"李明"_s), u"A高二3"_s);
    EXPECT_EQ(LevelNotices::classLabel(u"C"_s, u"/高二6班55/-甲/"_s, u" 甲 "_s), u"C高二6"_s);
}

// A level changed after the rows were built (A → B) is found both ways: the new level's list lacks
// the student, or the old level still lists him in his home class; a namesake of another class
// in the old level is no finding, nor a level without a row or a student the notice leaves out.
TEST(LevelNotices, StudentsWhoseLevelTheRowsNoLongerFollowAreNamed)
{
    const QVector<LevelRosterRow> rosters{
        roster(u"语文层A"_s, u"/高二3班55/-甲-乙-/"_s, u"/高二1班/2人-甲-乙-/高二2班/1人-丁-/"_s),
        roster(u"语文层B"_s, u"/高二4班50/-丙-丁-/"_s, u"/高二1班/1人-丙-/高二2班/1人-丁-/"_s),
    };
    const struct {
        NoticeStudent student;
        QStringList lines;
    } cases[] = {
        {student(u"甲"_s, u"1"_s, u"A"_s), {}},
        {student(u"丙"_s, u"3"_s, u" B "_s), {}},
        {student(u"甲"_s, u"1"_s, u"B"_s), {u"高二1 甲：语文层B 的上课名单内没有该生"_s}},
        {student(u"乙"_s, u"2"_s, u"C"_s), {}},   // no row of 语文层C: the notice leaves it empty
        // B's list names a 丁; A still lists 丁 of 高二2 in his class, never 丁 of 高二1.
        {{u"高二1"_s, u"丁"_s, u"4"_s, {u"B"_s, u"B"_s, u"C"_s}}, {}},
        {{u"高二2"_s, u"丁"_s, u"4"_s, {u"B"_s, u"B"_s, u"C"_s}},
         {u"高二2 丁：现为语文层B，仍列在 语文层A 的名单内"_s}},
        {student(u"甲"_s, u"1"_s, std::nullopt), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelNotices::disagreeing({c.student}, rosters), c.lines)
            << c.student.name.toStdString() << c.student.levels[0].value_or(u"null"_s).toStdString();
}

// A roster whose text is just "/" has no class piece and yields no rows. For every other roster,
// each class piece gets its own row, with the level and total only on the first.
TEST(LevelNotices, StatisticsAndAttendanceListEachClassWithTheLevelOnItsFirstRow)
{
    const QVector<LevelRosterRow> rosters{
        {u"语文层A"_s, u"3"_s, u"/高二1班/2人-甲-乙/高二3班/1人-丙/"_s, {}, u"/高二1班2/-甲-乙/高二3班1/-丙-"_s},
        {u"语文层B"_s, u"0"_s, u"/"_s, {}, u"/"_s},   // no class piece: no row
        {u"语文层C"_s, u"1"_s, u"/高二2班/1人-丁/"_s, {}, u"/高二2班1/-丁-"_s},
    };
    const LevelNotices::Sheets sheets = LevelNotices::build({}, rosters);
    EXPECT_TRUE(sheets.notice.isEmpty());
    // Statistics split the home-class text, keeping the "N人" prefix with the names.
    const LevelNotices::Rows statistics{
        {u"分层"_s, u"总人数"_s, u"来自班级"_s, u"名单"_s},
        {u"语文层A"_s, u"3"_s, u"高二1班"_s, u"2人-甲-乙"_s},
        {{}, {}, u"高二3班"_s, u"1人-丙"_s},
        {u"语文层C"_s, u"1"_s, u"高二2班"_s, u"1人-丁"_s},
    };
    EXPECT_EQ(sheets.statistics, statistics);
    // Attendance splits the class-lists text and keeps each name list exactly as written between
    // slashes, dashes included.
    const LevelNotices::Rows attendance{
        {u"分层"_s, u"总人数"_s, u"上课班级及人数"_s, u"名单"_s},
        {u"语文层A"_s, u"3"_s, u"高二1班2"_s, u"-甲-乙"_s},
        {{}, {}, u"高二3班1"_s, u"-丙-"_s},
        {u"语文层C"_s, u"1"_s, u"高二2班1"_s, u"-丁-"_s},
    };
    EXPECT_EQ(sheets.attendance, attendance);

    TestDb t;
    const QString path = t.folder() + u"分层.xlsx"_s;
    ASSERT_TRUE(LevelNotices::write(sheets, path).ok());
    // The workbook is read back to check the sheet order (attendance, statistics, notice) and that
    // the attendance sheet is the active one.
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    ASSERT_EQ(book->sheets.size(), 3);
    EXPECT_EQ(book->sheets[0].name, u"语数英分层学生上课考勤表"_s);
    EXPECT_EQ(book->sheets[1].name, u"语数英分层学生统计表"_s);
    EXPECT_EQ(book->sheets[2].name, u"语数英分层上课通知单"_s);
    EXPECT_EQ(book->activeSheet, 0);
    // cell() counts from 0, so this is the 高二3班 row's 名单 cell of the statistics sheet.
    EXPECT_EQ(book->sheets[1].cell(2, 3), u"1人-丙"_s);
}

namespace {

// A student timetable workbook as the block writer makes it: P = 8, five days.
SheetData timetable(const QVector<std::pair<QString, QString>>& students, const QString& movingLesson = {})
{
    StudentTimetableSheet sheet(int(students.size()), 5, 8, 4);
    for (int k = 1; k <= students.size(); ++k) {
        sheet.writeHeader(k, students[k - 1].first, u"高二1"_s, students[k - 1].second);
        // Only the first block gets the moving lesson when one is given; every other block has 语文
        // in the first lesson.
        sheet.writeLesson(k, 1, 1, k == 1 && !movingLesson.isEmpty() ? movingLesson : u"语文"_s);
    }
    // The TestDb only supplies a folder for the workbook; the sheet returned is already read into
    // memory.
    TestDb t;
    const QString path = t.folder() + u"课表.xlsx"_s;
    EXPECT_TRUE(writeWorkbook({sheet.grid()}, 0, path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    EXPECT_TRUE(book.ok());
    return LevelNotes::timetableSheet(book.value());
}

// A notice with one row per student: name, number and the three labels.
LevelNotices::Rows notice(const QVector<QStringList>& students)
{
    LevelNotices::Rows out;
    for (const QStringList& s : students) {
        out << QStringList{u"导师班"_s, u"姓名"_s, u"学号"_s, u"语文上课"_s, u"数学上课"_s, u"英语上课"_s};
        out << (QStringList{u"高二1"_s} + s) << QStringList() << QStringList();
    }
    return out;
}

// Fails the test if LevelNotes asks anything; the true return value would let the scan continue.
const auto kNoQuestion = [](const QString& q) {
    ADD_FAILURE() << "unexpected question " << q.toStdString();
    return true;
};
const auto kNoProgress = [](int) {};

} // namespace

// Blocks here are 13 rows apart and each note goes to row 13k+11, column 5, so it lands on row 24
// and row 37. Each subject's initial is followed by its label, or stands alone when the label is
// empty. annotate returns how many notes it wrote.
TEST(LevelNotes, EachBlockGetsItsStudentsNoteUnderItsGrid)
{
    const SheetData sheet = timetable({{u"甲"_s, u"1"_s}, {u"乙"_s, u"2"_s}});
    const LevelNotices::Rows rows = notice({{u"甲"_s, u"1"_s, u"A高二3"_s, u"B高二5"_s, u"C高二1"_s},
                                            {u"乙"_s, u"2"_s, {}, {}, {}}});
    LevelNotes notes(sheet, rows, 5, 8, 4);
    EXPECT_EQ(notes.annotate(kNoQuestion, kNoProgress), 2);
    EXPECT_EQ(notes.copy().text(24, 5), u"分层：语A高二3数B高二5英C高二1"_s);
    EXPECT_EQ(notes.copy().text(37, 5), u"分层：语数英"_s);
    // Every other cell as read.
    for (int r = 1; r <= sheet.rows.size(); ++r)
        for (int c = 1; c <= sheet.rows[r - 1].size(); ++c)
            if (r != 24 && r != 37) {
                // copy() counts rows and columns from 1, while sheet.cell counts from 0.
                EXPECT_EQ(notes.copy().text(r, c), sheet.cell(r - 1, c - 1)) << r << "," << c;
            }
}

TEST(LevelNotes, NamesakesAreToldApartByNumber)
{
    // The timetable order differs from the notice order, and each 张 gets the label of the notice
    // row with its own number. 王 has no number in the timetable but still gets the notice's 王 row.
    const SheetData sheet = timetable({{u"张"_s, u"2"_s}, {u"张"_s, u"1"_s}, {u"王"_s, u""_s}});
    const LevelNotices::Rows rows = notice({{u"张"_s, u"1"_s, u"A高二1"_s, {}, {}},
                                            {u"张"_s, u"2"_s, u"B高二2"_s, {}, {}},
                                            {u"王"_s, u"3"_s, u"C高二3"_s, {}, {}}});
    LevelNotes notes(sheet, rows, 5, 8, 4);
    EXPECT_EQ(notes.annotate(kNoQuestion, kNoProgress), 3);
    EXPECT_EQ(notes.copy().text(24, 5), u"分层：语B高二2数英"_s);
    EXPECT_EQ(notes.copy().text(37, 5), u"分层：语A高二1数英"_s);
    EXPECT_EQ(notes.copy().text(50, 5), u"分层：语C高二3数英"_s);
}

TEST(LevelNotes, AStudentMissingFromTheNoticeIsAskedAboutAndNoEndsTheScan)
{
    const SheetData sheet = timetable({{u"甲"_s, u"1"_s}, {u"丙"_s, u"3"_s}, {u"乙"_s, u"2"_s}});
    const LevelNotices::Rows rows = notice({{u"甲"_s, u"1"_s, u"A高二3"_s, {}, {}}, {u"乙"_s, u"2"_s, u"A高二3"_s, {}, {}}});
    // 丙 is missing from the notice and is asked about once. A no answer ends the scan, leaving 乙's
    // block (row 50) without a note. A yes answer skips 丙 and continues. Either way 丙's own block
    // stays empty.
    for (bool goOn : {false, true}) {
        QStringList asked;
        LevelNotes notes(sheet, rows, 5, 8, 4);
        const int written = notes.annotate(
            [&](const QString& q) {
                asked << q;
                return goOn;
            },
            kNoProgress);
        EXPECT_EQ(asked, QStringList{u"提示：来自指定学生课表中的姓名在当前分层上课通知单中未找到： 丙 继续吗?"_s});
        EXPECT_EQ(written, goOn ? 2 : 1);
        EXPECT_EQ(notes.copy().text(50, 5).isEmpty(), !goOn);
        EXPECT_TRUE(notes.copy().text(37, 5).isEmpty());
    }
}

// 2600 blocks of 13 rows pass 32767 rows. The last progress value equals the sheet's row count,
// and the last note sits at row 13·2600+11.
TEST(LevelNotes, TheWholeSheetIsScannedAndBlocksKeepTheirStyle)
{
    // Past 32767 rows: 2600 blocks of P = 8.
    QVector<std::pair<QString, QString>> many;
    QVector<QStringList> students;
    for (int i = 0; i < 2600; ++i) {
        many << std::pair{u"生"_s + QString::number(i), QString::number(i)};
        students << QStringList{many.last().first, many.last().second, u"A高二1"_s, {}, {}};
    }
    const SheetData sheet = timetable(many, u"物走.高二3"_s);
    const LevelNotices::Rows rows = notice(students);
    LevelNotes notes(sheet, rows, 5, 8, 4);
    int lastProgress = 0;
    EXPECT_EQ(notes.annotate(kNoQuestion, [&](int r) { lastProgress = r; }), 2600);
    EXPECT_EQ(lastProgress, notes.rows());
    EXPECT_EQ(notes.copy().text(13 * 2600 + 11, 5), u"分层：语A高二1数英"_s);
    // Block 1 holds a moving lesson, block 2 none: the outline of the grid tells them apart.
    using Edge = SheetGrid::Edge;
    // Row 15 in block 1 and row 28 in block 2 are 13 rows apart. The different top edges show that
    // a block's borders survive in the copy.
    EXPECT_EQ(notes.copy().line(15, 3, Edge::Top), SheetGrid::Line::Medium);
    EXPECT_EQ(notes.copy().line(28, 3, Edge::Top), SheetGrid::Line::Thin);
}
