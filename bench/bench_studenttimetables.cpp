// Speed of the student timetables: a plan of 2000 students in 60 units (30 moving, 30 staying)
// over 60 classes of 5 × 8 periods. The sheet is built and written, 学生课表 rebuilt from that
// file, the timetable messages made from the table, and the table checked against the week.
#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "export/storedtimetables.h"
#include "platform/database.h"
#include "studenttimetables/studentweekcheck.h"
#include "studenttimetables/timetablemessages.h"
#include "studenttimetables/unittimetableexport.h"
#include "timetable/studenttimetablestorage.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// kMorning is passed to both the sheet build and the message build along with the day and period
// counts.
constexpr int kClasses = 60;
constexpr int kUnits = 60;
constexpr int kStudents = 2000;
constexpr int kDays = 5;
constexpr int kPeriods = 8;
constexpr int kMorning = 4;

QString className(int i)
{
    return u"高一"_s + QString::number(i + 1);
}

struct School {
    QTemporaryDir dir;
    Database db;
    // Starts as a single slash; the constructor appends each class name and a slash, giving
    // /高一1/…/高一60/, which checkedUnits receives.
    QString classList = u"/"_s;

    School()
    {
        (void)db.open(dir.filePath(u"dbLumo.db"_s));
        // Class c on day d in period p gets courses[(c + p + d) % 8]; for example, c = 0, p = 1
        // and d = 0 gives 数学.
        const QStringList courses{u"语文"_s, u"数学"_s, u"英语"_s, u"物走"_s, u"化走"_s, u"业历"_s, u"体育"_s, u"自修"_s};
        Transaction tx(db.connection());
        for (int c = 0; c < kClasses; ++c) {
            classList += className(c) + u'/';
            for (int p = 1; p <= kPeriods; ++p) {
                QVariantList row{className(c), p};
                for (int d = 0; d < kDays; ++d)
                    row << courses[(c + p + d) % courses.size()];
                (void)execute(db.connection(),
                              u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五) VALUES (?, ?, ?, ?, ?, ?, ?)"_s, row);
            }
        }
        // Runs across all units, so student numbers are unique and consecutive from 100000.
        int student = 0;
        for (int u = 0; u < kUnits; ++u) {
            QStringList names;
            // 2000 / 60 is 33 with a remainder of 20, so units 0–19 get 34 students and units
            // 20–59 get 33: 680 + 1320 = 2000.
            const int count = kStudents / kUnits + (u < kStudents % kUnits ? 1 : 0);
            for (int i = 0; i < count; ++i, ++student) {
                names << u"学生"_s + QString::number(student);
                (void)execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名) VALUES (?, ?)"_s,
                              {QString::number(100000 + student), names.last()});
            }
            // Even units are 物走 held in the next class, odd units are 化走 in their own class, and
            // every unit's 业历 is held two classes on.
            const bool moving = u % 2 == 0;
            (void)execute(db.connection(),
                          u"INSERT INTO 分层计划 (年级, 班别, 走一, 上课地点, 业历地点, 学生名单) VALUES ('高一', ?, ?, ?, ?, ?)"_s,
                          {QString::number(u + 1), moving ? u"物走"_s : u"化走"_s,
                           moving ? className((u + 1) % kClasses) : className(u), className((u + 2) % kClasses),
                           QString(u'/' + names.join(u'/') + u'/')});
        }
        // The commit's result is ignored; a failed setup surfaces as a failed read in the
        // benchmarks.
        static_cast<void>(tx.commit());
    }
};

// Reads the checked units and the stored class timetables, then the unit students from both. A
// failure in any read returns a failure named read; a failed write turns a built sheet into a
// failure named write.
Result<UnitTimetableExport::BuiltSheet> buildAndWrite(const School& school, const QString& path)
{
    const auto units = UnitTimetableExport::checkedUnits(school.db, school.classList);
    const auto stored = StoredClassTimetables::read(school.db);
    if (!units || !stored)
        return Result<UnitTimetableExport::BuiltSheet>::failure(u"read"_s);
    const auto students = UnitStudents::read(school.db, *units, *stored, kDays, kPeriods);
    if (!students)
        return Result<UnitTimetableExport::BuiltSheet>::failure(u"read"_s);
    auto built = UnitTimetableExport::buildSheet(*students, *stored, kDays, kPeriods, kMorning);
    // The workbook is written only when the build succeeded; a failed build is returned as it is.
    if (built && !writeWorkbook({built->sheet->grid()}, 0, path))
        return Result<UnitTimetableExport::BuiltSheet>::failure(u"write"_s);
    return built;
}

// The sheet built, written to `path` and 学生课表 rebuilt from it, as the export leaves a plan.
bool exported(const School& school, const QString& path)
{
    const auto built = buildAndWrite(school, path);
    // The rebuild uses the blocks of the same build that wrote the file at path.
    return built && UnitTimetableExport::rebuildFromWorkbook(school.db, nullptr, path, built->blocks, kDays, kPeriods);
}

void StudentSheetOf2000Students(benchmark::State& state)
{
    School school;
    const QString path = school.dir.filePath(u"学生课表.xlsx"_s);
    // Each iteration times the reads, the build and the write together.
    for (auto _ : state)
        if (!buildAndWrite(school, path))
            state.SkipWithError("sheet failed");
}
BENCHMARK(StudentSheetOf2000Students)->Unit(benchmark::kMillisecond)->Iterations(3);

void RebuildOf2000StudentsFromTheSheet(benchmark::State& state)
{
    School school;
    const QString path = school.dir.filePath(u"学生课表.xlsx"_s);
    // The sheet is built and written once before the loop, so only the rebuild from the file is
    // timed.
    const auto built = buildAndWrite(school, path);
    if (!built) {
        state.SkipWithError("sheet failed");
        return;
    }
    for (auto _ : state)
        if (!UnitTimetableExport::rebuildFromWorkbook(school.db, nullptr, path, built->blocks, kDays, kPeriods))
            state.SkipWithError("rebuild failed");
}
BENCHMARK(RebuildOf2000StudentsFromTheSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void MessagesOf2000Students(benchmark::State& state)
{
    School school;
    const QString path = school.dir.filePath(u"学生课表.xlsx"_s);
    // Exporting first leaves 学生课表 filled from the sheet, and the messages are read from that
    // table.
    if (!exported(school, path)) {
        state.SkipWithError("rebuild failed");
        return;
    }
    const QString out = school.dir.filePath(u"短信.xlsx"_s);
    for (auto _ : state) {
        namespace M = TimetableMessages;
        const auto table = StudentTimetableStorage(school.db).studentTable();
        const auto replies = ReplyStorage(school.db).records();
        if (!table || !replies) {
            state.SkipWithError("read failed");
            return;
        }
        // The lambda passed last returns true for every string it is given.
        const M::Sheet sheet = M::build(M::studentList(*replies, M::Kind::UnitScheme), *table, kDays, kPeriods, kMorning,
                                        M::Kind::UnitScheme, [](const QString&) { return true; });
        if (!M::writeWorkbook(sheet, M::Kind::UnitScheme, out))
            state.SkipWithError("write failed");
    }
}
BENCHMARK(MessagesOf2000Students)->Unit(benchmark::kMillisecond)->Iterations(3);

// The check every roll and output of 学生课表 runs: the week as exported (Arg 0), and after a
// lesson of every class moved, every student then differing (Arg 1).
void WeekCheckOf2000Students(benchmark::State& state)
{
    School school;
    const QString path = school.dir.filePath(u"学生课表.xlsx"_s);
    if (!exported(school, path)) {
        state.SkipWithError("rebuild failed");
        return;
    }
    // With Arg 1, swapping Monday and Tuesday in period 1 of every class row makes the stored week
    // differ from what was exported.
    if (state.range(0) == 1)
        (void)execute(school.db.connection(), u"UPDATE 班级课表 SET 周一 = 周二, 周二 = 周一 WHERE 节序 = 1"_s);
    for (auto _ : state) {
        const auto checked = StudentWeekCheck::read(school.db, kDays, kPeriods);
        // current() must be true for Arg 0 and false for Arg 1; anything else skips with an error.
        if (!checked || checked->current() != (state.range(0) == 0))
            state.SkipWithError("check failed");
        benchmark::DoNotOptimize(checked);
    }
}
// Runs both cases, five iterations each.
BENCHMARK(WeekCheckOf2000Students)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
