// Speed of the day-block timetable text import: a generated text of 150 classes, 7 days of 12
// periods, every period filled (12,600 lessons, 12 courses, 300 teachers), from reading the file
// to the committed write of the plan and both timetables. Then a text of 30 classes into a plan
// holding 60,000 students and into one holding none, as the window imports it, and the opening of
// such a plan as the program opens it: the checks of kinds cost a write, not the plan; a first
// write to a student's row; and the copy a clear keeps of it.
#include "benchschool.h"
#include "freshplans.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "masterimport/dayblocktextimport.h"
#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "platform/database.h"
#include "platform/keptplan.h"
#include "platform/textfile.h"
#include "timetable/lessontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kClasses = 150;
constexpr int kDays = 7;
constexpr int kPeriods = 12;
constexpr int kCourses = 12;

using BenchSchool::must;

// Class i has course (slot + i) mod 12 in each slot, taught by one of 25 teachers of that course.
QString writeDayBlockText(const QString& path, int classes = kClasses)
{
    const QStringList courses = MasterPlan::presetCourses().mid(0, kCourses);
    QStringList lines{u"某校总课表"_s};
    for (int d = 1; d <= kDays; ++d) {
        if (d > 1)
            lines << QString();
        QStringList header{u"班级"_s};
        for (int p = 1; p <= kPeriods; ++p)
            header << LessonText::weekdayName(d) + u'第' + QString::number(p) + u'节';
        lines << header.join(u'\t');
        for (int i = 0; i < classes; ++i) {
            QStringList row{BenchSchool::gradeName(i / 50 + 1) + u'班' + QString::number(i % 50 + 1)};
            for (int p = 1; p <= kPeriods; ++p) {
                const int k = ((d - 1) * kPeriods + p + i) % kCourses;
                row << courses[k] + u"  师"_s + QChar(u'A' + k) + QString::number(i % 25);
            }
            lines << row.join(u'\t');
        }
    }
    lines << u"[结束]"_s;
    must(TextFile::writeLines(path, lines));
    return path;
}

// Every value as read, a morning of four periods, Yes to everything.
class AcceptingQuestions : public ImportQuestions {
public:
    bool confirm(const QString&) override { return true; }
    std::optional<QString> ask(const QString&) override { return u"4"_s; }
    void tell(const QString&) override {}
};

void BM_DayBlockTextImport(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeDayBlockText(dir.path() + u"/课表.txt"_s);
    BenchSchool::importIntoFreshPlans(
        state, dir.path(),
        [&path](Database& db, SharedState& shared) {
            AcceptingQuestions questions;
            return DayBlockTextImport(db, shared, nullptr).run(path, questions);
        },
        [](const QString&) { return true; });
    state.counters["per_lesson"] = benchmark::Counter(kClasses * kDays * kPeriods,
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DayBlockTextImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// `students` students, each in the roster (学生) and among the replies (选课回信), one commit.
void fillStudents(const QSqlDatabase& c, int students)
{
    const QStringView family = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗";
    const QStringView given = u"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红建文辉力";
    Transaction tx(c);
    for (int n = 0; n < students; ++n) {
        const qsizetype names = family.size() * given.size() * given.size();
        const QString name = family.mid(n % family.size(), 1) + given.mid(n / family.size() % given.size(), 1)
            + given.mid(n / family.size() / given.size() % given.size(), 1)
            + (n >= names ? QString::number(n / names + 1) : QString());
        const QString grade = BenchSchool::gradeName(n % 3 + 1);
        const QString label = QString::number(n / 3 % 30 + 1);
        const QString phone = QString::number(13900000000LL + n);
        must(execute(c, u"INSERT INTO 学生 (年级, 行政班号, 姓名, 性别, 手机号) VALUES (?, ?, ?, '男', ?)"_s, {grade, label, name, phone}));
        must(execute(c, u"INSERT INTO 选课回信 (学号, 班级, 姓名, 导师班, 回信号码) VALUES (?, ?, ?, ?, ?)"_s,
                     {QString::number(20260000 + n), QString(grade + label), name, QString(grade + label), phone}));
    }
    must(tx.commit());
}

// A plan file holding `students` students, made once for each count.
QString studentPlan(int students)
{
    static QTemporaryDir root;
    static QHash<int, QString> made;
    if (const auto it = made.constFind(students); it != made.cend())
        return *it;
    const QString folder = root.path() + u"/students"_s + QString::number(students) + u'/';
    QDir().mkpath(folder);
    Database db;
    must(db.open(folder + QLatin1StringView(Database::FileName)));
    fillStudents(db.connection(), students);
    db.close();
    made.insert(students, folder + QLatin1StringView(Database::FileName));
    return made.value(students);
}

// A plan opened as the program opens it: the file, then the shared state read and its notices.
struct OpenedPlan {
    Database db;
    SharedState shared;
    ChangeNotifier notifier;
    std::unique_ptr<StateReloader> reloader;

    explicit OpenedPlan(const QString& path)
    {
        must(db.open(path));
        shared.startUp(QFileInfo(path).absolutePath() + u'/');
        reloader = std::make_unique<StateReloader>(std::make_unique<PlanStateSource>(db), shared, notifier);
        reloader->loadAll();
    }
};

QString copyOf(const QString& path, const QString& folder)
{
    QDir().mkpath(folder);
    const QString copy = folder + QLatin1StringView(Database::FileName);
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        qFatal("the plan was not copied");
    return copy;
}

// A 30-class text into a plan of `students` students, as the window imports it: the import, its
// announcement and the shared state read again from it. Opening and closing are not timed.
void BM_DayBlockImportBesideStudents(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString text = writeDayBlockText(dir.path() + u"/课表.txt"_s, 30);
    const QString plan = studentPlan(int(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = std::make_unique<OpenedPlan>(copyOf(plan, dir.path() + u"/run"_s + QString::number(run++) + u'/'));
        AcceptingQuestions questions;
        state.ResumeTiming();
        const Result<QString> done = DayBlockTextImport(opened->db, opened->shared, &opened->notifier).run(text, questions);
        if (!done)
            qFatal("%s", qPrintable(done.error()));
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DayBlockImportBesideStudents)->Arg(0)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening a plan of `students` students as the program opens it: the file, the shared state and
// the notice of what the plan holds outside its kinds.
void BM_OpenPlanOfStudents(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString plan = studentPlan(int(state.range(0)));
    for (auto _ : state) {
        auto opened = std::make_unique<OpenedPlan>(plan);
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlanOfStudents)->Arg(2000)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first write to a table of a row per student in a plan of `students` students, setting a
// column no rule reads (a reply's 标记) as the choose-three windows do: the checks read what the
// statement's columns need, not every student table's values. Opening is not timed.
void BM_FirstStudentWriteOfAFreeColumn(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString plan = studentPlan(int(state.range(0)));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = std::make_unique<OpenedPlan>(copyOf(plan, dir.path() + u"/run"_s + QString::number(run++) + u'/'));
        state.ResumeTiming();
        must(execute(opened->db.connection(), u"UPDATE 选课回信 SET 标记 = ? WHERE rowid = 1"_s, {u"1"_s}));
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStudentWriteOfAFreeColumn)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first write to a table of a row per student setting a column a rule reads (a reply's 姓名,
// argument 0) or its key (学号, argument 1): both read the names of the students' tables; only
// the key's write counts every 学号 of the table. Opening is not timed.
void BM_FirstStudentWriteOfANamedColumn(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString plan = studentPlan(int(state.range(0)));
    const QString sql = state.range(1) != 0 ? u"UPDATE 选课回信 SET 学号 = ? WHERE rowid = 1"_s : u"UPDATE 选课回信 SET 姓名 = ? WHERE rowid = 1"_s;
    const QString value = state.range(1) != 0 ? u"20269999999"_s : u"王芳"_s;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = std::make_unique<OpenedPlan>(copyOf(plan, dir.path() + u"/run"_s + QString::number(run++) + u'/'));
        state.ResumeTiming();
        must(execute(opened->db.connection(), sql, {value}));
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStudentWriteOfANamedColumn)->Args({60000, 0})->Args({60000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

// The copy every clear makes of a plan of `students` students before it empties anything: the
// fold, the copy read back and synced, and the copy opened on its own and counted table by table.
void BM_ClearsCopyOfStudents(benchmark::State& state)
{
    QTemporaryDir dir;
    OpenedPlan opened(copyOf(studentPlan(int(state.range(0))), dir.path() + u"/plan/"_s));
    for (auto _ : state) {
        const Result<QString> kept = KeptPlan::keep(opened.db, u"清空前"_s, u"清空内容"_s);
        if (!kept)
            qFatal("%s", qPrintable(kept.error()));
        state.PauseTiming();
        QDir(*kept).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(opened.db.path()).size());
}
BENCHMARK(BM_ClearsCopyOfStudents)->Arg(0)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
