#include "scheduling/wholeschoolbatch.h"

#include "benchschool.h"
#include "platform/failuredetail.h"
#include "wholeschoolfixture.h"

#include <QSet>
#include <limits>
#include <numeric>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const Week kWeek{5, 4, 2};

int col(int day, int period)
{
    return (period - 1) + 4 * (day - 1);
}

class NoPauses : public BatchPacer {
public:
    bool proceed() override { return ++rowsShown != stopAtRow; }
    void progress(int, int) override {}
    void saved(const QString& name) override { savedRows << name; }
    QStringList savedRows;
    int rowsShown = 0;
    int stopAtRow = 0;   // the stop button is pressed while this row (from 1) is shown; 0 never
};

// The stored lessons of a class by course.
QHash<QString, int> storedCourses(WholeSchoolFixture& f, const QString& cls)
{
    QHash<QString, int> out;
    for (int d = 1; d <= 5; ++d)
        for (int p = 1; p <= 4; ++p)
            if (const QString c = f.classCell(cls, d, p); !c.isEmpty() && c != u"~"_s)
                ++out[c];
    return out;
}

struct Loaded {
    WholeSchoolFixture& f;
    WholeSchoolBoard board{f.t.db, f.state};
    explicit Loaded(WholeSchoolFixture& fx) : f(fx) { EXPECT_TRUE(board.load().stop.isEmpty()); }
};

// Every stored lesson keeps the rules: no teacher twice in a slot, no lesson in a slot a
// condition closes for it, no class over its weekly periods of a course.
void expectRulesKept(WholeSchoolFixture& f, const QSet<QPair<QString, int>>& closed)
{
    const auto rows = selectRows(f.t.sql(), u"SELECT 班级, 节序, 周一, 周二, 周三, 周四, 周五, 师一, 师二, 师三, 师四, 师五 FROM 班级课表"_s);
    ASSERT_TRUE(rows.ok());
    QSet<QPair<QString, int>> busy;
    QHash<QString, int> perCourse;
    for (const QVariantList& r : rows->rows)
        for (int d = 1; d <= 5; ++d) {
            const QString course = r[1 + d].toString();
            const QString teacher = r[6 + d].toString();
            if (course.isEmpty())
                continue;
            const int slot = kWeek.index(d, r[1].toInt());
            EXPECT_FALSE(busy.contains({teacher, slot})) << teacher.toStdString() << " twice in slot " << slot;
            busy.insert({teacher, slot});
            EXPECT_FALSE(closed.contains({teacher, slot})) << teacher.toStdString() << " in a closed slot";
            perCourse[r[0].toString() + course] += 1;
        }
    const QHash<QString, int> set{{u"高一1语文"_s, 3}, {u"高一1数学"_s, 2}, {u"高一2语文"_s, 2},
                                  {u"高一2数学"_s, 2}, {u"高一3语文"_s, 2}, {u"高一3数学"_s, 1}};
    for (auto it = perCourse.cbegin(); it != perCourse.cend(); ++it)
        EXPECT_LE(it.value(), set.value(it.key())) << it.key().toStdString();
}

TEST(WholeSchoolFill, SeededFillKeepsEveryRuleAndReportsWhatStayedOpen)
{
    for (unsigned seed : {1u, 7u, 42u}) {
        WholeSchoolFixture f;
        // 赵六 may teach in one slot only: one of 高一3's two 语文 lessons stays open.
        QString closedColumns;
        QSet<QPair<QString, int>> closed;
        for (int i = 1; i <= 19; ++i) {
            closedColumns += u", 条件值"_s + QString::number(i);
            closed.insert({u"赵六"_s, i - 1});
        }
        f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围"_s + closedColumns + u") VALUES ('c', '教师', '', '/赵六/'"_s
                 + u", 0"_s.repeated(19) + u')');
        Loaded l(f);
        SeededRandom random(seed);
        NoPauses pacer;
        const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillAll(l.board, random, pacer);
        EXPECT_TRUE(out.failure.isEmpty()) << seed;
        EXPECT_EQ(pacer.savedRows, (QStringList{u"高一1"_s, u"高一2"_s, u"高一3"_s}));
        EXPECT_EQ(out.leftOver, QStringList{u"高一3 语文 1 节"_s}) << seed;
        EXPECT_TRUE(out.message().contains(u"高一3 语文 1 节"_s));
        EXPECT_EQ(l.board.currentRow(), 0);
        expectRulesKept(f, closed);
    }
}

// The fill of every row on a school where teachers share rows, so each draw narrows the next
// rows' cells: a fixed seed must keep placing exactly these lessons, however the run is paced
// and saved. Each class is its week day by day, period by period: the course's first character,
// "." for a free cell.
TEST(WholeSchoolFill, AFixedSeedPlacesTheSameLessons)
{
    WholeSchoolFixture f;
    f.addClass(u"高一"_s, u"4"_s, {u"张三"_s, 5, u"王五"_s, 4, u"钱七"_s, 3});
    f.addClass(u"高一"_s, u"5"_s, {u"张三"_s, 5, u"李四"_s, 5, u"钱七"_s, 4});
    f.addClass(u"高一"_s, u"6"_s, {u"赵六"_s, 6, u"王五"_s, 5, u"钱七"_s, 5});
    f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1, 条件值2, 条件值5) VALUES ('c', '教师', '', '/钱七/', 0, 0, 0)"_s);
    Loaded l(f);
    SeededRandom random(2026);
    NoPauses pacer;
    const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillAll(l.board, random, pacer);
    ASSERT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
    QStringList weeks;
    for (int row = 0; row < 6; ++row) {
        const QString name = u"高一"_s + QString::number(row + 1);
        QString week = name + u' ';
        for (int d = 1; d <= 5; ++d)
            for (int p = 1; p <= 4; ++p) {
                const QString cell = f.classCell(name, d, p);
                week += cell.isEmpty() || cell == u"~"_s ? u'.' : cell.front();
            }
        weeks << week;
    }
    EXPECT_EQ(weeks, (QStringList{u"高一1 数..........语.数.语...语"_s, u"高一2 .数...数....语.....语..."_s,
                                  u"高一3 ..........语.数..语...."_s, u"高一4 语.数英.英语数语数..数语...语.英"_s,
                                  u"高一5 .英数语.语英数英语数..英语数..语数"_s, u"高一6 .语英数.语数英数语英.语数.英.语语数"_s}))
        << weeks.join(u"\n"_s).toStdString();
    EXPECT_EQ(out.leftOver, QStringList{u"高一6 英语 1 节"_s});
}

// The stop button ends the run after the row on the screen: that row is saved whole, and the
// rows after it keep what they held.
TEST(WholeSchoolFill, AStopKeepsTheRowsDoneAndTouchesNoOther)
{
    WholeSchoolFixture f;
    f.lesson(u"高一3"_s, 5, 4, u"数学"_s, u"李四"_s);
    Loaded l(f);
    SeededRandom random(4);
    NoPauses pacer;
    pacer.stopAtRow = 2;
    const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillAll(l.board, random, pacer);
    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(out.message().startsWith(u"自动排课已停止。"_s)) << out.message().toStdString();
    EXPECT_EQ(pacer.savedRows, (QStringList{u"高一1"_s, u"高一2"_s}));
    EXPECT_EQ(storedCourses(f, u"高一2"_s), (QHash<QString, int>{{u"语文"_s, 2}, {u"数学"_s, 2}}));
    EXPECT_EQ(storedCourses(f, u"高一3"_s), (QHash<QString, int>{{u"数学"_s, 1}}));
    EXPECT_EQ(l.board.currentRow(), 0);
}

TEST(WholeSchoolFill, OneClassFillSpreadsACourseOverTheDays)
{
    const struct {
        const char* name;
        int periods;   // 语文 of 高一1
        bool distinctDays;
    } cases[] = {{"fits the week", 5, true}, {"more than the days", 7, false}};
    for (const auto& c : cases)
        for (unsigned seed : {3u, 11u}) {
            WholeSchoolFixture f;
            f.t.exec(u"UPDATE 设课表 SET 语文数 = ? WHERE 班别 = '1'"_s, {c.periods});
            f.lesson(u"高一1"_s, 1, 3, u"语文"_s, u"张三"_s);
            Loaded l(f);
            ASSERT_TRUE(l.board.selectRow(0));
            SeededRandom random(seed);
            NoPauses pacer;
            const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillRow(l.board, random, pacer);
            EXPECT_TRUE(out.leftOver.isEmpty()) << c.name << ' ' << out.leftOver.join(u';').toStdString();
            EXPECT_EQ(out.message(), u"各班待排课时均已排入。"_s) << c.name;
            QVector<int> perDay(6);
            for (int d = 1; d <= 5; ++d)
                for (int p = 1; p <= 4; ++p)
                    perDay[d] += f.classCell(u"高一1"_s, d, p) == u"语文"_s;
            int total = 0;
            for (int d = 1; d <= 5; ++d) {
                total += perDay[d];
                if (c.distinctDays)
                    EXPECT_EQ(perDay[d], 1) << c.name << " day " << d;
                else
                    EXPECT_GE(perDay[d], 1) << c.name << " day " << d;
            }
            EXPECT_EQ(total, c.periods) << c.name;
        }
}

// Hand placements not saved yet are part of the row the fill completes: they stay where the
// clerk put them, count against their units and are saved with the fill.
TEST(WholeSchoolFill, OneClassFillKeepsTheRowsUnsavedHandPlacements)
{
    for (unsigned seed : {2u, 5u}) {
        WholeSchoolFixture f;
        Loaded l(f);
        ASSERT_TRUE(l.board.selectRow(0));
        const QVector<CourseLabel>& units = l.board.units();
        const QVector<QPair<QString, int>> byHand{{u"语文"_s, col(1, 4)}, {u"语文"_s, col(3, 4)}, {u"数学"_s, col(5, 4)}};
        for (const auto& [course, column] : byHand) {
            for (int n = 0; n < units.size(); ++n)
                if (units[n].course == course)
                    l.board.chooseUnit(n);
            ASSERT_EQ(l.board.rightClickCell(0, column), PlacementChange::Placed) << course.toStdString();
        }
        SeededRandom random(seed);
        NoPauses pacer;
        const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillRow(l.board, random, pacer);
        EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
        EXPECT_EQ(f.classCell(u"高一1"_s, 1, 4), u"语文"_s) << seed;
        EXPECT_EQ(f.classCell(u"高一1"_s, 3, 4), u"语文"_s) << seed;
        EXPECT_EQ(f.classCell(u"高一1"_s, 5, 4), u"数学"_s) << seed;
        int chinese = 0, maths = 0;
        for (int d = 1; d <= 5; ++d)
            for (int p = 1; p <= 4; ++p) {
                chinese += f.classCell(u"高一1"_s, d, p) == u"语文"_s;
                maths += f.classCell(u"高一1"_s, d, p) == u"数学"_s;
            }
        EXPECT_EQ(chinese, 3) << seed;
        EXPECT_EQ(maths, 2) << seed;
        EXPECT_FALSE(l.board.hasUnsaved());
    }
}

// A save the storage refuses stops the one-class fill at that row: the message leads with what
// became of the row, then the refusal, never a word on lessons still to place, and the row stays
// current with everything it held unsaved, the clerk's own placements too. (全校各班 undoes its
// whole run instead: OneAction.ARefusedRowUndoesTheWholeRun.)
TEST(WholeSchoolFill, ARefusedSaveStopsTheRunAndKeepsTheRowUnsaved)
{
    const struct {
        const char* name;
        bool everyRow;
        bool byHand;   // 数学 placed by hand on Monday's first period before the fill
    } cases[] = {{"one class", false, false}, {"one class with a hand placement", false, true}};
    for (const auto& c : cases) {
        WholeSchoolFixture f;
        Loaded l(f);
        // Written behind the board's back after it loaded: 张三 is busy all week, so the save of
        // any 语文 lesson of 高一1 is refused.
        for (int p = 1; p <= 4; ++p)
            f.t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五) VALUES ('张三', ?, '开会', '开会', '开会', '开会', '开会')"_s,
                     {p});
        ASSERT_TRUE(l.board.selectRow(0));
        if (c.byHand) {
            for (int n = 0; n < l.board.units().size(); ++n)
                if (l.board.units()[n].course == u"数学"_s)
                    l.board.chooseUnit(n);
            ASSERT_EQ(l.board.rightClickCell(0, col(1, 1)), PlacementChange::Placed) << c.name;
        }
        SeededRandom random(3);
        NoPauses pacer;
        const WholeSchoolBatch::FillOutcome out = c.everyRow ? WholeSchoolBatch::fillAll(l.board, random, pacer)
                                                             : WholeSchoolBatch::fillRow(l.board, random, pacer);
        const QString message = out.message();
        EXPECT_TRUE(message.startsWith(u"高一1 的排课尚未保存，仍留在当前行：可调整后再保存，或关闭窗口时放弃。\n"
                                       u"保存失败，自动排课已停止：高一1：保存失败：张三 在"_s))
            << c.name << ' ' << message.toStdString();
        EXPECT_TRUE(message.endsWith(u"不能再排 高一1 的语文课。"_s)) << c.name << ' ' << message.toStdString();
        EXPECT_FALSE(message.contains(u"各班待排课时均已排入"_s)) << c.name;
        EXPECT_TRUE(pacer.savedRows.isEmpty()) << c.name;
        EXPECT_EQ(l.board.currentRow(), 0) << c.name;
        EXPECT_TRUE(l.board.hasUnsaved()) << c.name;
        QHash<QString, int> onRow;
        for (int column = 0; column < l.board.columnCount(); ++column)
            if (const QString course = l.board.cell(0, column).course; !course.isEmpty())
                ++onRow[course];
        EXPECT_EQ(onRow, (QHash<QString, int>{{u"语文"_s, 3}, {u"数学"_s, 2}})) << c.name;
        if (c.byHand) {
            EXPECT_EQ(l.board.cell(0, col(1, 1)), (Lesson{u"数学"_s, u"李四"_s})) << c.name;
        }
        EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 班级课表"_s), QStringList{u"0"_s}) << c.name;
    }
}

// 全校各班 keeps the row rule of 一个班级 at real size: on the large generated school (115 classes,
// 6 days, courses of 1 to 3 weekly periods) no class has two lessons of a course on one day, and
// every lesson is either stored or reported as left over.
TEST(WholeSchoolFill, EveryRowFillKeepsACourseToOneLessonADayOnTheLargeSchool)
{
    TestDb t;
    SharedState state;
    state.startUp(t.folder());
    BenchSchool::fill(t.sql(), BenchSchool::kLarge);
    WholeSchoolBoard board(t.db, state);
    ASSERT_TRUE(board.load().stop.isEmpty());
    SeededRandom random(8);
    NoPauses pacer;
    const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillAll(board, random, pacer);
    ASSERT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
    EXPECT_EQ(pacer.savedRows.size(), BenchSchool::kLarge.classes);

    const auto rows = selectRows(t.sql(), u"SELECT 班级, 周一, 周二, 周三, 周四, 周五, 周六 FROM 班级课表"_s);
    ASSERT_TRUE(rows.ok());
    QHash<QString, int> onOneDay;
    int stored = 0;
    for (const QVariantList& r : rows->rows)
        for (int d = 1; d <= 6; ++d)
            if (const QString course = r[d].toString(); !course.isEmpty()) {
                ++onOneDay[r[0].toString() + u' ' + QString::number(d) + u' ' + course];
                ++stored;
            }
    QStringList twice;
    for (auto it = onOneDay.cbegin(); it != onOneDay.cend(); ++it)
        if (it.value() > 1)
            twice << it.key();
    EXPECT_EQ(twice, QStringList());
    int leftOver = 0;
    for (const QString& line : out.leftOver)
        leftOver += line.section(u' ', 2, 2).toInt();
    const std::array<int, 12>& weekly = BenchSchool::kLarge.weekly;
    const int lessons = BenchSchool::kLarge.classes * std::accumulate(weekly.cbegin(), weekly.cend(), 0);
    EXPECT_EQ(stored + leftOver, lessons);
    EXPECT_GT(stored, lessons * 9 / 10) << out.leftOver.join(u'\n').toStdString();
}

TEST(WholeSchoolFill, OneClassFillNeedsARow)
{
    WholeSchoolFixture f;
    Loaded l(f);
    SeededRandom random(1);
    NoPauses pacer;
    EXPECT_EQ(WholeSchoolBatch::fillRow(l.board, random, pacer).failure, u"请先点击班级名，选定要排课的班级。"_s);
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 班级课表"_s), QStringList{u"0"_s});
}

// A refused save's driver text goes to the message's detail: every word the clerk must read
// stays in the sentence before it, what became of the clerk's row first.
TEST(WholeSchoolBatchMessages, TheDriversTextNeverHidesWhatTheClerkMustRead)
{
    const QString driver = u"database is locked"_s;
    const QString refused = u"高一2："_s + FailureDetail::attach(u"保存失败：写入数据失败。"_s, driver);
    WholeSchoolBatch::FillOutcome fill;
    fill.failure = refused;
    fill.unsavedRow = u"高一2"_s;
    WholeSchoolBatch::CopyOutcome copy;
    copy.failure = refused;
    copy.leftOut = {u"高一3 周一第1节 语文"_s};
    WholeSchoolBatch::ImportOutcome import;
    import.failure = refused;
    import.leftOut = {u"高一1 周二第1节 物理"_s};
    // 清除 › 指定节 while another program holds the database: every row's save is refused.
    WholeSchoolFixture f;
    Loaded l(f);
    for (const QString& event : {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s})
        f.t.exec(u"CREATE TRIGGER refuse_"_s + event + u" BEFORE "_s + event
                 + u" ON 班级课表 BEGIN SELECT RAISE(ABORT, 'database is locked'); END"_s);
    const Result<QStringList> cleared = l.board.clearColumn(0);
    ASSERT_FALSE(cleared.ok());

    const struct {
        const char* name;
        QString message;
        QStringList mustRead;
    } cases[] = {
        {"one class", fill.message(), {u"高一2 的排课尚未保存，仍留在当前行"_s, u"写入数据失败"_s}},
        {"copy", copy.message(), {u"抄排已停止"_s, u"写入数据失败"_s, u"高一3 周一第1节 语文"_s}},
        {"import", import.message(), {u"导入已停止"_s, u"高一1 周二第1节 物理"_s}},
        {"slot clearing", cleared.error(), {u"高一1："_s, u"高一2："_s, u"高一3："_s}},
    };
    for (const auto& c : cases) {
        const auto [sentence, detail] = FailureDetail::split(c.message);
        EXPECT_TRUE(detail.contains(driver)) << c.name << ' ' << detail.toStdString();
        EXPECT_FALSE(sentence.contains(driver)) << c.name;
        for (const QString& words : c.mustRead)
            EXPECT_TRUE(sentence.contains(words)) << c.name << ' ' << words.toStdString();
    }
    EXPECT_TRUE(fill.message().startsWith(u"高一2 的排课尚未保存，仍留在当前行"_s));
}

TEST(WholeSchoolSlots, SelectionChecks)
{
    const struct {
        QString course;
        QVector<int> rows;
        QVector<Slot> marks;
        bool doubles;
        QString message;
    } cases[] = {
        {QString(), {0}, {{1, 1}, {1, 2}}, true, u"必须选择一门课程。"_s},
        {u"数学"_s, {}, {{1, 1}, {1, 2}}, true, u"必须选择班级。"_s},
        {u"数学"_s, {0}, {{1, 1}, {1, 2}}, true, QString()},
        {u"数学"_s, {0}, {{2, 3}, {2, 2}}, true, QString()},
        {u"数学"_s, {0}, {{1, 2}, {1, 3}}, true, QString()},   // last morning and first afternoon
        {u"数学"_s, {0}, {}, true, u"所选节次不是连续的两个节次。"_s},
        {u"数学"_s, {0}, {{1, 1}}, true, u"所选节次不是连续的两个节次。"_s},
        {u"数学"_s, {0}, {{1, 1}, {1, 2}, {1, 3}}, true, u"所选节次不是连续的两个节次。"_s},
        {u"数学"_s, {0}, {{1, 1}, {2, 2}}, true, u"所选节次不是连续的两个节次。"_s},
        {u"数学"_s, {0}, {{1, 1}, {1, 3}}, true, u"所选节次不是连续的两个节次。"_s},
        {u"数学"_s, {0}, {{3, 4}}, false, QString()},
        {u"数学"_s, {0}, {{3, 4}, {3, 3}}, false, u"没有正确选取节次！"_s},
        {u"数学"_s, {0}, {}, false, u"没有正确选取节次！"_s},
    };
    for (const auto& c : cases) {
        WholeSchoolBatch::SlotBatch batch{c.course, c.rows, {}};
        for (Slot s : c.marks)
            batch.marks << kWeek.index(s);
        EXPECT_EQ(WholeSchoolBatch::refusal(batch, kWeek, c.doubles), c.message) << c.marks.size();
    }
}

TEST(WholeSchoolSlots, DoublesGoWhereTheUnitHasLessonsAndTheCellsAreFree)
{
    const struct {
        const char* name;
        QVector<int> rows;
        QString message;
    } cases[] = {
        // 高一3 has one 数学 lesson a week: no double for it.
        {"one of two served", {0, 2},
         u"已按要求完成以下所列的连堂课排课操作：高一1/。若尚有部分未进行排课的原因可能是受条件限制、指定节次已有排课、待排课程节数不够等。"_s},
        {"every selected class served", {0}, u"已按要求完成以下所列的连堂课排课操作：高一1/。"_s},
        {"none served", {2},
         u"已按要求完成以下所列的连堂课排课操作：0个班级。若尚有部分未进行排课的原因可能是受条件限制、指定节次已有排课、待排课程节数不够等。"_s},
    };
    for (const auto& c : cases) {
        WholeSchoolFixture f;
        Loaded l(f);
        NoPauses pacer;
        const WholeSchoolBatch::SlotBatch batch{u"数学"_s, c.rows, {kWeek.index(2, 1), kWeek.index(2, 2)}};
        const Result<QString> out = WholeSchoolBatch::placeSlots(l.board, batch, true, pacer);
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(*out, c.message) << c.name;
        const bool first = c.rows.contains(0);
        EXPECT_EQ(f.classCell(u"高一1"_s, 2, 1), first ? u"数学"_s : u"~"_s) << c.name;
        EXPECT_EQ(f.teacherCell(u"李四"_s, 2, 2), first ? u"高一1.数学"_s : u"~"_s) << c.name;
        EXPECT_EQ(f.classCell(u"高一3"_s, 2, 1), u"~"_s) << c.name;
    }
}

TEST(WholeSchoolSlots, SamePeriodSkipsABusyTeacher)
{
    WholeSchoolFixture f;
    f.lesson(u"高一1"_s, 4, 4, u"数学"_s, u"李四"_s);
    Loaded l(f);
    NoPauses pacer;
    const WholeSchoolBatch::SlotBatch batch{u"数学"_s, {1, 2}, {kWeek.index(4, 4)}};
    const Result<QString> out = WholeSchoolBatch::placeSlots(l.board, batch, false, pacer);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->startsWith(u"已按要求完成以下所列的统一课排课操作：高一2/。若尚有"_s)) << out->toStdString();
    EXPECT_EQ(f.classCell(u"高一2"_s, 4, 4), u"数学"_s);
    EXPECT_EQ(f.classCell(u"高一3"_s, 4, 4), u"~"_s);
}

TEST(WholeSchoolCopy, CopiesWhereTheTargetsRulesAllowAndReportsTheRest)
{
    WholeSchoolFixture f;
    f.t.exec(u"UPDATE 设课表 SET 语文 = '王五' WHERE 班别 = '3'"_s);
    f.lesson(u"高一1"_s, 1, 1, u"数学"_s, u"李四"_s);
    f.lesson(u"高一1"_s, 3, 2, u"数学"_s, u"李四"_s);
    f.lesson(u"高一1"_s, 5, 4, u"语文"_s, u"张三"_s);
    f.lesson(u"高一3"_s, 3, 2, u"语文"_s, u"王五"_s);   // 王五 teaches 数学 in 高一2 too
    Loaded l(f);
    EXPECT_EQ(WholeSchoolBatch::sourceCourses(l.board, 0), u"/数学/语文/"_s);
    NoPauses pacer;
    const WholeSchoolBatch::CopyOutcome out = WholeSchoolBatch::copyRow(l.board, 0, u"/高一2/"_s, u"/数学/"_s, pacer);
    EXPECT_TRUE(out.failure.isEmpty());
    EXPECT_EQ(out.saved, QStringList{u"高一2"_s});
    EXPECT_EQ(out.leftOut, QStringList{u"高一2 周三第2节 数学"_s});
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u"数学"_s);
    EXPECT_EQ(f.teacherCell(u"王五"_s, 1, 1), u"高一2.数学"_s);
    EXPECT_EQ(f.classCell(u"高一2"_s, 3, 2), u""_s);
    EXPECT_EQ(f.classCell(u"高一2"_s, 5, 4), u""_s) << "语文 was not chosen";
    EXPECT_EQ(f.teacherCell(u"王五"_s, 3, 2), u"高一3.语文"_s);
}

// A sheet as the master timetable lays it out: a title row, then one row per class with its
// name in column A and the 20 slots day by day from column B.
SheetData masterSheet(const QVector<QPair<QString, QHash<int, QString>>>& classes)
{
    SheetData sheet;
    sheet.rows << QStringList(21, QString());
    sheet.rows[0][0] = u"总课程表"_s;
    for (const auto& [name, cells] : classes) {
        QStringList row(21, QString());
        row[0] = name;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            row[1 + it.key()] = it.value();
        sheet.rows << row;
    }
    return sheet;
}

TEST(WholeSchoolImport, RangeMustHoldTheWeek)
{
    EXPECT_EQ(WholeSchoolBatch::rangeRefusal({2, 4, 2, 21}, kWeek), QString());
    EXPECT_EQ(WholeSchoolBatch::rangeRefusal({2, 4, 2, 20}, kWeek), u"你指定的课表列数19 与当前系统的上课一周总节数 20 不符。"_s);
    EXPECT_EQ(WholeSchoolBatch::rangeRefusal({2, 4, 2, 22}, kWeek), u"你指定的课表列数21 与当前系统的上课一周总节数 20 不符。"_s);
}

TEST(WholeSchoolImport, EveryRangeAnswerIsAWholeNumberWithinASheetBeforeItIsUsed)
{
    const struct {
        QString typed;
        bool column;
        int value;   // 0: refused
    } cases[] = {
        {u"3"_s, false, 3},
        {u" 12 "_s, true, 12},
        {u"１２"_s, true, 12},          // full-width, as an input method types it
        {u"1048576"_s, false, 1048576},
        {u"16384"_s, true, 16384},
        {u"16385"_s, true, 0},
        {u"1048577"_s, false, 0},
        {u"99999999999"_s, true, 0},   // once read as INT_MIN
        {u"-2147483609"_s, true, 0},   // with the one above, passed the width check
        {u"0"_s, false, 0},
        {u""_s, false, 0},
        {u"3abc"_s, false, 0},
        {u"2.5"_s, true, 0},
        {u"+3"_s, false, 0},
        {u"1e3"_s, false, 0},
    };
    for (const auto& c : cases) {
        const Result<int> read = WholeSchoolBatch::rangeNumber(c.typed, c.column);
        if (c.value == 0) {
            ASSERT_FALSE(read.ok()) << qPrintable(c.typed);
            EXPECT_TRUE(read.error().contains(u"“"_s + c.typed.trimmed() + u"”"_s)) << qPrintable(read.error());
            EXPECT_TRUE(read.error().contains(c.column ? u"列号须是1到16384之间的整数"_s : u"行号须是1到1048576之间的整数"_s))
                << qPrintable(read.error());
        } else {
            ASSERT_TRUE(read.ok()) << qPrintable(c.typed + u": "_s + read.error());
            EXPECT_EQ(*read, c.value) << qPrintable(c.typed);
        }
    }
    // A range built around the checks is refused by the width check itself.
    EXPECT_FALSE(WholeSchoolBatch::rangeRefusal({2, 4, std::numeric_limits<int>::min(), -2147483609}, kWeek).isEmpty());
    EXPECT_FALSE(WholeSchoolBatch::rangeRefusal({0, 4, 2, 21}, kWeek).isEmpty());
}

TEST(WholeSchoolImport, TheProposedSheetIsTheHorizontalOneWithTeachers)
{
    const auto book = [](const QStringList& names, int active) {
        WorkbookData b;
        for (const QString& n : names)
            b.sheets.append(SheetData{n, {}, {}, {}});
        b.activeSheet = active;
        return b;
    };
    EXPECT_EQ(WholeSchoolBatch::proposedSheet(book({u"纵式总任课表"_s, u"纵式总表"_s, u"总任课表"_s, u"总课程表"_s}, 0)), 2);
    EXPECT_EQ(WholeSchoolBatch::proposedSheet(book({u"Sheet1"_s, u"课表"_s}, 1)), 1);
}

TEST(WholeSchoolImport, RowsMatchByNameAndKeepOnlyWhatTheRulesAllow)
{
    WholeSchoolFixture f;
    f.lesson(u"高一3"_s, 5, 4, u"数学"_s, u"李四"_s);   // replaced by the import
    Loaded l(f);
    // In another order than the board; 高一2's 语文 on Monday's first period clashes with 高一1's
    // (both 张三); 物理 is no course of the class; an empty row between the classes is passed over.
    // 高一3 is drawn with the Kangxi radical for 高, as text copied from a PDF comes.
    const SheetData sheet = masterSheet({
        {u"\u2FBC一3"_s, {{col(1, 2), u"数学  李四"_s}}},
        {QString(), {}},
        {u"高一1"_s, {{col(1, 1), u"语文  外人"_s}, {col(2, 1), u"物理  张三"_s}}},
        {u"高一2"_s, {{col(1, 1), u"语文  张三"_s}, {col(1, 3), u"数学  王五"_s}}},
    });
    NoPauses pacer;
    const WholeSchoolBatch::ImportOutcome out = WholeSchoolBatch::importSheet(l.board, sheet, {2, 5, 2, 21}, pacer);
    EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
    EXPECT_EQ(out.saved, (QStringList{u"高一3"_s, u"高一1"_s, u"高一2"_s}));
    EXPECT_TRUE(out.faultyRows.isEmpty());
    EXPECT_EQ(out.leftOut, (QStringList{u"高一1 周二第1节 物理"_s, u"高一2 周一第1节 语文"_s}));
    EXPECT_EQ(f.classCell(u"高一3"_s, 1, 2), u"数学"_s);
    EXPECT_EQ(f.classCell(u"高一3"_s, 5, 4), u""_s);
    EXPECT_EQ(f.classCell(u"高一1"_s, 1, 1), u"语文"_s);
    EXPECT_EQ(f.teacherCell(u"张三"_s, 1, 1), u"高一1.语文"_s) << "the unit's teacher, not the sheet's";
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 1), u""_s);
    EXPECT_EQ(f.classCell(u"高一2"_s, 1, 3), u"数学"_s);
    EXPECT_TRUE(out.message().contains(u"高一1 周二第1节 物理"_s));
}

// A row naming no class of the plan, a class twice, or lessons without a class name: the sheet is
// refused whole before any class is saved, each faulty row named.
TEST(WholeSchoolImport, ASheetWithAFaultyRowSavesNothing)
{
    const QString heading = u"总课表中有 %1 行的班级名不能对应当前系统的班级，整个课表没有导入，课表未作改动。"
                            "请修改总课表或所指定的行号后再导入："_s;
    const std::pair<QString, QHash<int, QString>> first{u"高一1"_s, {{col(1, 1), u"数学  李四"_s}}};
    struct Case {
        const char* name;
        QVector<QPair<QString, QHash<int, QString>>> rows;
        QStringList faults;
    };
    const Case cases[] = {
        {"unknown class", {first, {u"高二9"_s, {{col(1, 1), u"语文  某某"_s}}}}, {u"第3行 高二9：当前系统中没有这个班级"_s}},
        {"class twice", {first, {u"高一2"_s, {}}, {u" 高一1 "_s, {{col(2, 2), u"语文"_s}}}},
         {u"第4行 高一1：与第2行是同一个班级"_s}},
        {"lessons without a class", {first, {QString(), {{col(5, 4), u"英语"_s}}}, {u"高二九班"_s, {}}},
         {u"第3行 写有课程，但班级名为空"_s, u"第4行 高二九班：当前系统中没有这个班级"_s}},
    };
    for (const Case& c : cases) {
        WholeSchoolFixture f;
        f.lesson(u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s);
        const QStringList before = f.t.column(u"SELECT 班级 || 节序 || 周一 FROM 班级课表"_s);
        const QStringList teachers = f.t.column(u"SELECT 教师 || 节序 || 周一 FROM 教师课表"_s);
        Loaded l(f);
        const SheetData sheet = masterSheet(c.rows);
        EXPECT_EQ(WholeSchoolBatch::rowFaults(l.board, sheet, {2, 5, 2, 21}), c.faults) << c.name;
        NoPauses pacer;
        const WholeSchoolBatch::ImportOutcome out = WholeSchoolBatch::importSheet(l.board, sheet, {2, 5, 2, 21}, pacer);
        EXPECT_TRUE(out.saved.isEmpty()) << c.name;
        EXPECT_EQ(out.message(), heading.arg(c.faults.size()) + u'\n' + c.faults.join(u'\n')) << c.name;
        EXPECT_EQ(f.t.column(u"SELECT 班级 || 节序 || 周一 FROM 班级课表"_s), before) << c.name;
        EXPECT_EQ(f.t.column(u"SELECT 教师 || 节序 || 周一 FROM 教师课表"_s), teachers) << c.name;
        EXPECT_EQ(f.classCell(u"高一1"_s, 1, 1), u"语文"_s) << c.name;
    }
}

TEST(WholeSchoolImport, NothingReadChangesNothing)
{
    WholeSchoolFixture f;
    f.lesson(u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s);
    Loaded l(f);
    NoPauses pacer;
    const WholeSchoolBatch::ImportOutcome out = WholeSchoolBatch::importSheet(l.board, SheetData{}, {2, 5, 2, 21}, pacer);
    EXPECT_TRUE(out.saved.isEmpty());
    EXPECT_EQ(f.classCell(u"高一1"_s, 1, 1), u"语文"_s);
}

} // namespace
