// Speed of the placement rules on two generated schools: 60 classes, 150 teachers, 12 courses,
// a week of 5 days by 8 periods and 20 conditions; and a large one of 115 classes, 90 teachers,
// a week of 6 days by 8 periods and about 1700 lessons. On the large one also the first fill from
// empty timetables, the whole-school board's fill of every row (its logic, and its window drawn
// off screen) and the opening of the plan's file.
#include "core/plankinds.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "benchschool.h"
#include "scheduling/autoschedule.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/ui/wholeschoolboardwindow.h"
#include "scheduling/wholeschoolbatch.h"
#include "silentdialogs.h"
#include "core/changenotifier.h"
#include "platform/fileopener.h"
#include "platform/settings.h"

#include <QAction>
#include <QApplication>
#include <array>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;

using BenchSchool::Shape;
using BenchSchool::kMedium;
using BenchSchool::kLarge;
using BenchSchool::QuietObserver;

// The generated school, loaded once into a board.
struct School {
    const Shape shape;
    QTemporaryDir dir;
    Database db;
    SharedState state;
    UndoHistory history;
    ClassModeBoard board{db, state};
    PlacementSession session{board, history};

    explicit School(const Shape& shape_) : shape(shape_)
    {
        must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
        BenchSchool::fill(db.connection(), shape);
        state.ClassCount = shape.classes;
        board.load();
    }

    void show(int cls)
    {
        const Result<ClassView> view = board.selectClass(board.contents().classEntries[cls]);
        session.setClass(cls, *view);
    }
    void clearAll()
    {
        for (const QString& entry : board.contents().classEntries)
            must(board.clear(entry) ? Status() : Status::failure(u"清除失败"_s));
    }
    void schedule(int cls, RandomSource& random) { scheduleOn(board, session, cls, random); }
    // Both automatic passes over one class, on the given board.
    static void scheduleOn(ClassModeBoard& board, PlacementSession& session, int cls, RandomSource& random)
    {
        QuietObserver observer;
        const Result<ClassView> view = board.selectClass(board.contents().classEntries[cls]);
        session.setClass(cls, *view);
        PriorityOptions options{{true, true, true, true}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s},
                                {u"60"_s, u"70"_s, u"60"_s, u"50"_s}};
        must(AutoSchedule::priorityPass(session, {}, options, random, observer));
        must(AutoSchedule::otherPass(session, options.names, random, observer));
    }
};

int placedLessons(const SchoolPlan& plan)
{
    int placed = 0;
    for (const ClassTimetable& t : plan.classTimetables)
        for (const Lesson& l : t.cells)
            placed += !l.isFree();
    return placed;
}

School& school()
{
    static School s(kMedium);
    return s;
}

School& largeSchool()
{
    static School s(kLarge);
    return s;
}

void BM_Availability(benchmark::State& st)
{
    School& s = school();
    s.show(0);
    const CourseLabel& label = s.session.labels()[1];
    for (auto _ : st)
        benchmark::DoNotOptimize(availability(s.board.plan(), {s.session.className(), label.course, label.teacher, true}));
}
BENCHMARK(BM_Availability)->Unit(benchmark::kMicrosecond);

template <School& (*which)()>
void BM_PlaceOneLessonWithSave(benchmark::State& st)
{
    School& s = which();
    s.clearAll();
    s.show(1);
    s.session.selectLabel(1);
    int slot = 0;
    while (!s.session.painting().isFree(s.session.week(), slot))
        ++slot;
    for (auto _ : st) {
        must(s.session.rightClick(slot));   // placed
        st.PauseTiming();
        must(s.session.rightClick(slot));   // taken out again
        st.ResumeTiming();
    }
}
BENCHMARK(BM_PlaceOneLessonWithSave<school>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceOneLessonWithSave<largeSchool>)->Unit(benchmark::kMicrosecond);

// The same placement as an automatic pass makes it: a savepoint of the pass's one commit.
void BM_PlaceOneLessonInAPass(benchmark::State& st)
{
    School& s = largeSchool();
    s.clearAll();
    s.board.load();
    s.show(1);
    s.session.selectLabel(1);
    int slot = 0;
    while (!s.session.painting().isFree(s.session.week(), slot))
        ++slot;
    WriteBatch batch(s.db.connection());
    s.board.setLessonsJoinBatch(true);
    for (auto _ : st) {
        must(s.session.rightClick(slot));   // placed
        st.PauseTiming();
        must(s.session.rightClick(slot));   // taken out again
        st.ResumeTiming();
    }
    s.board.setLessonsJoinBatch(false);
    must(batch.commit());
}
BENCHMARK(BM_PlaceOneLessonInAPass)->Unit(benchmark::kMicrosecond);

void BM_AutoScheduleOneClass(benchmark::State& st)
{
    School& s = school();
    SeededRandom random(1);
    for (auto _ : st) {
        st.PauseTiming();
        s.clearAll();
        s.board.load();
        st.ResumeTiming();
        s.schedule(5, random);
    }
}
BENCHMARK(BM_AutoScheduleOneClass)->Unit(benchmark::kMillisecond)->Iterations(10);

template <School& (*which)()>
void BM_AutoScheduleWholeSchool(benchmark::State& st)
{
    School& s = which();
    SeededRandom random(2);
    for (auto _ : st) {
        st.PauseTiming();
        s.clearAll();
        s.board.load();
        st.ResumeTiming();
        // As the class board runs them: each pass over a class is an action of its own, with its
        // commit and its fold of the journal.
        for (int cls = 0; cls < s.shape.classes; ++cls)
            s.schedule(cls, random);
    }
    int placed = 0;
    for (const ClassTimetable& t : s.board.plan().classTimetables)
        for (const Lesson& l : t.cells)
            placed += !l.isFree();
    st.counters["lessons"] = placed;
}
BENCHMARK(BM_AutoScheduleWholeSchool<school>)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AutoScheduleWholeSchool<largeSchool>)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times `fill(board, session)` once an iteration on a first fill, as a clerk's first run meets
// it: both timetables empty (no row of any class or teacher stored yet) and a board just opened,
// so no row is known before the placements start. "per lesson" is the processor time of one
// placed lesson.
template <typename Fill>
void timeFirstFills(benchmark::State& st, School& s, Fill fill)
{
    int placed = 0;
    for (auto _ : st) {
        st.PauseTiming();
        must(execute(s.db.connection(), u"DELETE FROM 班级课表"_s));
        must(execute(s.db.connection(), u"DELETE FROM 教师课表"_s));
        auto board = std::make_unique<ClassModeBoard>(s.db, s.state);
        board->load();
        UndoHistory history;
        PlacementSession session(*board, history);
        st.ResumeTiming();
        fill(*board, session);
        st.PauseTiming();
        placed = placedLessons(board->plan());
        board.reset();
        st.ResumeTiming();
    }
    st.counters["lessons"] = placed;
    st.counters["per lesson"] =
        benchmark::Counter(placed, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The school's own board reads the plan afresh for the benchmarks after this one.
    s.board.load();
}

// Both automatic passes over every class in turn, on a first fill, as the class board runs them
// (each pass its own commit and fold).
void BM_FirstFillWholeSchool(benchmark::State& st)
{
    School& s = largeSchool();
    SeededRandom random(5);
    timeFirstFills(st, s, [&](ClassModeBoard& board, PlacementSession& session) {
        for (int cls = 0; cls < s.shape.classes; ++cls)
            School::scheduleOn(board, session, cls, random);
    });
}
BENCHMARK(BM_FirstFillWholeSchool)->Unit(benchmark::kMillisecond)->Iterations(3);

// One placement with its save as a pass makes it, on a first fill: every lesson of every class
// right-clicked into the first free slot of its label, each class's placements one batch whose
// rows were learned when it began, committed and folded at its end, as a pass's are.
void BM_PlaceEveryLessonFirstFill(benchmark::State& st)
{
    School& s = largeSchool();
    timeFirstFills(st, s, [&](ClassModeBoard& board, PlacementSession& session) {
        for (int cls = 0; cls < s.shape.classes; ++cls) {
            session.setClass(cls, *board.selectClass(board.contents().classEntries[cls]));
            WriteBatch batch(s.db.connection());
            QSet<QString> teachers;
            for (const CourseLabel& label : session.labels())
                teachers.insert(label.teacher.trimmed());
            board.learnRows(session.className(), teachers);
            board.setLessonsJoinBatch(true);
            for (int label = 1; label <= session.labels().size(); ++label) {
                session.selectLabel(label);
                for (int slot = 0; slot < session.week().cells.size() && session.labels()[label - 1].remaining > 0; ++slot)
                    if (session.painting().isFree(session.week(), slot))
                        must(session.rightClick(slot));
            }
            board.setLessonsJoinBatch(false);
            must(batch.commit());
        }
    });
}
BENCHMARK(BM_PlaceEveryLessonFirstFill)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the whole-school window does after each row: the row drawn again from the board.
class RowPainter : public BatchPacer {
public:
    explicit RowPainter(const WholeSchoolBoard& board) : m_board(board) {}
    bool proceed() override
    {
        const int row = m_board.currentRow();
        for (int c = 0; c < m_board.columnCount(); ++c) {
            benchmark::DoNotOptimize(m_board.cell(row, c));
            benchmark::DoNotOptimize(m_board.paint(row, c));
        }
        return true;
    }
    void progress(int, int) override {}
    void saved(const QString&) override {}

private:
    const WholeSchoolBoard& m_board;
};

// "自动排课 › 全校各班" on the large school, from the click to the last row saved.
void BM_WholeSchoolFillEveryRow(benchmark::State& st)
{
    School& s = largeSchool();
    WholeSchoolBoard board(s.db, s.state);
    SeededRandom random(3);
    int placed = 0;
    for (auto _ : st) {
        st.PauseTiming();
        s.clearAll();
        if (const QString stop = board.load().stop; !stop.isEmpty())
            st.SkipWithError(qPrintable(stop));
        RowPainter painter(board);
        st.ResumeTiming();
        WholeSchoolBatch::fillAll(board, random, painter);
        st.PauseTiming();
        placed = 0;
        for (const ClassTimetable& t : board.plan().classTimetables)
            for (const Lesson& l : t.cells)
                placed += !l.isFree();
        st.ResumeTiming();
    }
    st.counters["lessons"] = placed;
}
BENCHMARK(BM_WholeSchoolFillEveryRow)->Unit(benchmark::kMillisecond)->Iterations(5);

class NoOpener : public FileOpener {
public:
    void open(const QString&, Origin) override {}
};

class LastMessage : public SilentDialogs {
public:
    QString last;

protected:
    void showMessage(const QString& text, const QString&, const QString&, const QString&) override { last = text; }
};

// "自动排课 › 全校各班" in the whole-school window, drawn off screen, on the large school with both
// timetables empty: from the click to the closing message, every row filled, saved and drawn.
void BM_WholeSchoolWindowFill(benchmark::State& st)
{
    School& s = largeSchool();
    LastMessage dialogs;
    AppSettings settings(s.dir.filePath(u"bench.ini"_s));
    NoOpener opener;
    ChangeNotifier notifier;
    SeededRandom random(6);
    for (auto _ : st) {
        st.PauseTiming();
        must(execute(s.db.connection(), u"DELETE FROM 班级课表"_s));
        must(execute(s.db.connection(), u"DELETE FROM 教师课表"_s));
        WholeSchoolBoardWindow window(AppContext{s.db, s.state, dialogs, settings, opener, notifier});
        window.setRandomSource(&random);
        window.show();
        QCoreApplication::processEvents();
        st.ResumeTiming();
        window.findChild<QAction*>(u"mnuAllB"_s)->trigger();
        st.PauseTiming();
        if (dialogs.last != u"各班待排课时均已排入。"_s)
            st.SkipWithError(qPrintable(dialogs.last));
        st.ResumeTiming();
    }
}
BENCHMARK(BM_WholeSchoolWindowFill)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Opening the large school's file as the program does at start: the checks and the schema
// brought up to date (nothing to add).
void BM_OpenExistingPlan(benchmark::State& st)
{
    School& s = largeSchool();
    const QString path = s.db.path();
    for (auto _ : st) {
        Database db;
        must(db.open(path));
        st.PauseTiming();
        db.close();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_OpenExistingPlan)->Unit(benchmark::kMillisecond);

// Closing the plan as the program exits, after the whole school was filled: the last
// connection moves what the write-ahead journal holds into the file and removes the journal.
void BM_ClosePlanAfterFill(benchmark::State& st)
{
    School& s = largeSchool();
    must(execute(s.db.connection(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s));
    QTemporaryDir dir;
    const QString copy = dir.filePath(QLatin1StringView(Database::FileName));
    SeededRandom random(4);
    for (auto _ : st) {
        st.PauseTiming();
        QFile::remove(copy);
        if (!QFile::copy(s.db.path(), copy))
            st.SkipWithError("copy failed");
        auto db = std::make_unique<Database>();
        must(db->open(copy));
        must(execute(db->connection(), u"DELETE FROM 班级课表"_s));
        must(execute(db->connection(), u"DELETE FROM 教师课表"_s));
        {
            WholeSchoolBoard board(*db, s.state);
            board.load();
            RowPainter painter(board);
            WholeSchoolBatch::fillAll(board, random, painter);
        }
        st.ResumeTiming();
        db->close();
    }
}
BENCHMARK(BM_ClosePlanAfterFill)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // A widget application, drawn off screen: the print benchmarks lay text out in real fonts and
// the whole-school window paints its grid.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every plan is opened as the program opens it: each write held to its column's kind.
    PlanKinds::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
