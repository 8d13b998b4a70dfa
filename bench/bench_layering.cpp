// Speed of the layering window's two heavy steps on a school of 2000 students: the level import
// (the workbook read, checked, matched and written in one transaction) and the level statistics
// over 150 classes (the students read, the nine rows built and written); then the allocation of
// every level, the three layered sheets and the level notes on a copy of 2000 student timetables.
#include "choicetables/levelrosterstorage.h"
#include "choicetables/replystorage.h"
#include "layering/levelallocation.h"
#include "layering/levelimport.h"
#include "layering/levelnotes.h"
#include "layering/levelnotices.h"
#include "layering/levelstatistics.h"
#include "platform/database.h"
#include "platform/workbook.h"
#include "studenttimetables/studenttimetablesheet.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// The number of reply rows that fillStudents inserts; the import and the timetable notes each
// expect exactly this many writes.
constexpr int kStudents = 2000;
// className wraps every index at this count, so 2000 students fall into 150 home classes: 50
// classes get 14 students and 100 get 13.
constexpr int kClasses = 150;

// Index 0 gives 高一1 and index 151 gives 高一2.
QString className(int i)
{
    return u"高一"_s + QString::number(i % kClasses + 1);
}

// Picks A, B or C for subject 0, 1 or 2 by dividing the index by subject + 1 before taking it
// modulo 3, so each subject's levels change at a different rate; for example, i = 7 gives B, A and
// C.
QString level(int i, int subject)
{
    return QString(QChar(u'A' + (i / (subject + 1)) % 3));
}

// Inserts 学生0 to 学生1999 with numbers 100000 upwards and the three levels in the 语文层, 数学层 and 英语层
// columns, all inside one transaction.
void fillStudents(const Database& db)
{
    Transaction tx(db.connection());
    for (int i = 0; i < kStudents; ++i)
        (void)execute(db.connection(),
                      u"INSERT INTO 选课回信 (姓名, 学号, 导师班, 语文层, 数学层, 英语层) VALUES (?, ?, ?, ?, ?, ?)"_s,
                      {QString(u"学生"_s + QString::number(i)), QString::number(100000 + i), className(i), level(i, 0), level(i, 1),
                       level(i, 2)});
    static_cast<void>(tx.commit());
}

// The levels here come from index i + 1 rather than i, so they are shifted one place from the
// database's. 学生0 is A/A/A in the database, but the file gives it /B/A/A/.
QString writeResultBook(const QString& folder)
{
    WorkbookWriter book;
    book.addSheet(u"分层"_s);
    book.writeText(0, 0, u"姓名"_s);
    book.writeText(0, 1, u"学号"_s);
    book.writeText(0, 2, u"分层结果"_s);
    for (int i = 0; i < kStudents; ++i) {
        book.writeText(i + 1, 0, u"学生"_s + QString::number(i));
        book.writeText(i + 1, 1, QString::number(100000 + i));
        book.writeText(i + 1, 2, QString(u"/"_s + level(i + 1, 0) + u'/' + level(i + 1, 1) + u'/' + level(i + 1, 2) + u'/'));
    }
    const QString path = folder + u"/分层结果.xlsx"_s;
    (void)book.save(path);
    return path;
}

// The workbook is written once. Each iteration builds and fills a fresh database with the clock
// paused, so only the read, check, match and write are timed, and every import starts from the
// levels fillStudents gave.
void ImportLevelsOfTwoThousandStudents(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeResultBook(dir.path());
    for (auto _ : state) {
        state.PauseTiming();
        // The directory is created per iteration and removed when the iteration's scope ends,
        // after the database is closed.
        QTemporaryDir dbDir;
        Database db;
        (void)db.open(dbDir.filePath(u"dbLumo.db"_s));
        fillStudents(db);
        state.ResumeTiming();
        const Result<WorkbookData> book = WorkbookReader::read(path);
        if (!book)
            state.SkipWithError("workbook unreadable");
        const LevelImport::Check check = LevelImport::check(book->active());
        const auto students = ReplyLevels::students(db);
        const Result<LevelImport::Plan> plan = LevelImport::match(check.rows, students.value());
        // A run counts as good only if there is one write per student and the write succeeds.
        if (!plan || plan->writes.size() != kStudents || !ReplyLevels::write(db.connection(), plan->writes, nullptr, nullptr))
            state.SkipWithError("import failed");
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(ImportLevelsOfTwoThousandStudents)->Unit(benchmark::kMillisecond)->Iterations(5);

// Like the import, each iteration times the work on a freshly filled database. It times the level
// counts, the student read, the build of the rows over the 150 class names and their append to the
// roster table.
void LevelStatisticsOverHundredFiftyClasses(benchmark::State& state)
{
    QStringList classes;
    for (int i = 0; i < kClasses; ++i)
        classes << className(i);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dbDir;
        Database db;
        (void)db.open(dbDir.filePath(u"dbLumo.db"_s));
        fillStudents(db);
        state.ResumeTiming();
        const auto counts = ReplyLevels::counts(db.connection());
        const auto students = ReplyLevels::students(db);
        const LevelStatistics::Rows rows = LevelStatistics::build(students.value(), classes, 50);
        if (!counts || !LevelRosterStorage(db).append(rows.rows))
            state.SkipWithError("statistics failed");
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}
BENCHMARK(LevelStatisticsOverHundredFiftyClasses)->Unit(benchmark::kMillisecond)->Iterations(5);

// The nine rows of the statistics with every level dealt into its teaching classes.
QVector<LevelRosterRow> allocatedRosters(const QVector<LevelStudent>& students)
{
    QStringList classes;
    for (int i = 0; i < kClasses; ++i)
        classes << className(i);
    QVector<LevelRosterRow> rows = LevelStatistics::build(students, classes, 50).rows;
    QVector<LevelAllocation::Row> plans;
    // Joins the classes with slashes at both ends, as in /高一1/高一2/…/高一150/.
    QString classList = u"/"_s + classes.join(u'/') + u'/';
    for (const LevelRosterRow& r : rows)
        plans << LevelAllocation::Row{r.levelName, r.total, r.homeClasses, r.teachingPlan};
    // The callback answers yes to every question the allocation asks.
    const LevelAllocation::Run run =
        LevelAllocation::run(plans, classList, LevelAllocation::Variant::SeatsFirst, [](const QString&) { return true; });
    // QVector::value returns an empty list for an index past the end, so a row without an
    // allocated list keeps empty class lists.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].classLists = run.lists.value(i);
    return rows;
}

// The students by 导师班, as the window's sorted list hands them to the notice.
QVector<NoticeStudent> noticeStudents(QVector<LevelStudent> students)
{
    // The sort is stable, so students keep their read order within a class. QString comparison
    // puts 高一10 before 高一2.
    std::stable_sort(students.begin(), students.end(),
                     [](const LevelStudent& a, const LevelStudent& b) { return a.homeClass < b.homeClass; });
    QVector<NoticeStudent> out;
    for (const LevelStudent& s : students)
        out << NoticeStudent{s.homeClass, s.name, s.number, {s.levels[0], s.levels[1], s.levels[2]}};
    return out;
}

// The database and student read are outside the loop; each iteration times both the statistics
// build and the allocation inside allocatedRosters.
void AllocationOfTwoThousandStudents(benchmark::State& state)
{
    QTemporaryDir dbDir;
    Database db;
    (void)db.open(dbDir.filePath(u"dbLumo.db"_s));
    fillStudents(db);
    const auto students = ReplyLevels::students(db);
    for (auto _ : state)
        if (allocatedRosters(students.value()).value(0).classLists.isEmpty())
            state.SkipWithError("allocation refused");
}
BENCHMARK(AllocationOfTwoThousandStudents)->Unit(benchmark::kMillisecond)->Iterations(5);

void LayeredSheetsOfTwoThousandStudents(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    (void)db.open(dir.filePath(u"dbLumo.db"_s));
    fillStudents(db);
    const auto students = ReplyLevels::students(db);
    const QVector<LevelRosterRow> rosters = allocatedRosters(students.value());
    const QVector<NoticeStudent> notice = noticeStudents(students.value());
    for (auto _ : state) {
        const LevelNotices::Sheets sheets = LevelNotices::build(notice, rosters);
        // Every iteration rebuilds the sheets and overwrites the same file; fewer than 4 × 2000 −
        // 3 = 7997 notice entries counts as a failure.
        if (sheets.notice.size() < 4 * kStudents - 3 || !LevelNotices::write(sheets, dir.filePath(u"分层.xlsx"_s)))
            state.SkipWithError("sheets failed");
    }
}
BENCHMARK(LayeredSheetsOfTwoThousandStudents)->Unit(benchmark::kMillisecond)->Iterations(5);

void LevelNotesOfTwoThousandTimetables(benchmark::State& state)
{
    QTemporaryDir dir;
    Database db;
    (void)db.open(dir.filePath(u"dbLumo.db"_s));
    fillStudents(db);
    const auto students = ReplyLevels::students(db);
    const LevelNotices::Sheets sheets = LevelNotices::build(noticeStudents(students.value()),
                                                            allocatedRosters(students.value()));
    // The student timetable workbook as the block writer makes it: P = 8, five days, 2000 blocks.
    constexpr int kPeriods = 8;
    StudentTimetableSheet timetable(kStudents, 5, kPeriods, 4);
    for (int k = 1; k <= kStudents; ++k) {
        // Block k holds the student at index k − 1 of the read order.
        const LevelStudent& s = students->at(k - 1);
        timetable.writeHeader(k, s.name, s.homeClass, s.number);
        for (int p = 1; p <= kPeriods; ++p)
            for (int d = 1; d <= 5; ++d)
                timetable.writeLesson(k, p, d, (p + d + k) % 7 == 0 ? u"物走.高一3"_s : u"语文"_s);
        timetable.format(k, StudentTimetableSheet::Style::Staying);
    }
    const QString source = dir.filePath(u"学生课表.xlsx"_s);
    (void)writeWorkbook({timetable.grid()}, 0, source);
    for (auto _ : state) {
        // Each iteration reads the timetable file afresh; the break ends the loop after an
        // unreadable file instead of going on with no data.
        const Result<WorkbookData> book = WorkbookReader::read(source);
        if (!book) {
            state.SkipWithError("timetable unreadable");
            break;
        }
        // Passes the same 5 days, kPeriods and 4 that built the timetable sheet.
        LevelNotes notes(LevelNotes::timetableSheet(book.value()), sheets.notice, 5, kPeriods, 4);
        // Every question is answered yes and progress is ignored. Success needs one annotated
        // block per student and a saved copy.
        const int written = notes.annotate([](const QString&) { return true; }, [](int) {});
        if (written != kStudents || !notes.save(dir.filePath(u"学生课表（分层）.xlsx"_s)))
            state.SkipWithError("notes failed");
    }
}
BENCHMARK(LevelNotesOfTwoThousandTimetables)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
