#include "core/stateloader.h"
#include "scheduling/autoschedule.h"

#include "boardfixture.h"
#include "support/killedchild.h"
#include "support/scripteddialogs.h"

#include <QHash>
#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class RecordingObserver : public AutoScheduleObserver {
public:
    void status(const QString& text) override { statuses << text; }
    void progressMaximum(int maximum) override { this->maximum = maximum; }
    void progress(int value) override { values << value; }
    bool yield() override { return onYield ? onYield(++yields) : true; }
    void pause(int milliseconds) override { paused += milliseconds; }
    void lessonPlaced() override
    {
        if (onPlaced)
            onPlaced();
    }

    QStringList statuses;
    QVector<int> values;
    int maximum = 0;
    int yields = 0;
    int paused = 0;
    std::function<bool(int)> onYield;
    std::function<void()> onPlaced;
};

// Class 高一1 (语文 4 张三, 英语 3 王五, 英语听说 2 孙八) with slot 1 closed for 语文, 张三 teaching
// 高一10 on Monday period 2, and 王五 busy all of Wednesday to Friday elsewhere.
class AutoScheduleTest : public ::testing::Test {
protected:
    AutoScheduleTest() : board(f.t.db, f.state), session(board, history)
    {
        StateLoader::setBoardColours(f.state);
        f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值1) VALUES ('会', '课程', '语文', '/高一1/', 0)"_s);
        f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一10', 2, '语文', '张三')"_s);
        f.teacherRow(u"张三"_s, 2, {u"高一10.语文"_s});
        for (int p = 1; p <= 4; ++p)
            f.teacherRow(u"王五"_s, p, {QString(), QString(), u"高二1.英语"_s, u"高二1.英语"_s, u"高二1.英语"_s});
        board.load();
        session.setClass(0, *board.selectClass(u"高一1"_s));
    }
    PriorityOptions options(std::array<bool, 4> checked, std::array<QString, 4> names)
    {
        return PriorityOptions{checked, names, {u"60"_s, u"70"_s, u"60"_s, u"50"_s}};
    }
    // Slots (from 0) of a course in the class's saved week.
    QVector<int> slotsOf(const QString& course)
    {
        QVector<int> out;
        const ClassTimetable w = board.plan().classTimetable(u"高一1"_s);
        for (int i = 0; i < w.cells.size(); ++i)
            if (w.cells[i].course == course)
                out << i;
        return out;
    }
    int daysOf(const QString& course)
    {
        QSet<int> days;
        for (int i : slotsOf(course))
            days.insert(board.plan().week.dayOf(i));
        return static_cast<int>(days.size());
    }

    BoardFixture f;
    UndoHistory history;
    ClassModeBoard board;
    PlacementSession session;
    ScriptedDialogs dialogs;
    RecordingObserver observer;
};

// The pass's questions answered by scripted dialogs, as the board's window answers them.
AutoSchedule::PassQuestions through(Dialogs& d)
{
    return {[&d](const QString& q) { return d.askYesNo(q); }, [&d](const QString& p) { return d.input(p); }};
}

TEST_F(AutoScheduleTest, SeededRunPlacesWhatCanBePlacedAndKeepsEveryRule)
{
    SeededRandom random(20240901);
    const Result<QString> first = AutoSchedule::priorityPass(
        session, through(dialogs), options({true, false, false, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random,
        observer);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    // The closing message names every course of the class still open, not only the pass's own.
    EXPECT_EQ(*first, u"自动排课结束，本班以下课程尚有课时未排：\n英语：3 节\n英语听说：2 节"_s);
    EXPECT_EQ(observer.statuses.first(), u"开始排 语文......"_s);
    EXPECT_EQ(observer.paused, 1000);
    const Result<QString> second = AutoSchedule::otherPass(
        session, {u"语文"_s, u"数学"_s, u"英语听"_s, u"体育"_s}, random, observer);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, u"自动排课结束，本班以下课程尚有课时未排：\n英语：1 节"_s);

    EXPECT_EQ(slotsOf(u"语文"_s).size(), 4);
    EXPECT_FALSE(slotsOf(u"语文"_s).contains(0));          // closed by the condition
    EXPECT_FALSE(slotsOf(u"语文"_s).contains(5));          // 张三 teaches 高一10 then
    EXPECT_EQ(slotsOf(u"英语"_s).size(), 2);               // 王五 is free on two days only
    EXPECT_EQ(daysOf(u"英语"_s), 2);
    EXPECT_EQ(slotsOf(u"英语听说"_s).size(), 2);
    EXPECT_EQ(daysOf(u"英语听说"_s), 2);
    for (int i : slotsOf(u"英语"_s))
        EXPECT_LE(board.plan().week.dayOf(i), 2);
    EXPECT_EQ(session.labels()[1].caption(), u"1/英语/3/王五"_s);
    // Every teacher entry is one lesson: 张三 has 4 of 高一1 and 1 of 高一10, none sharing a slot.
    int zhang = 0;
    for (const QString& cell : board.plan().teacherTimetables.value(u"张三"_s).cells)
        zhang += cell.isEmpty() ? 0 : 1;
    EXPECT_EQ(zhang, 5);
}

// Both passes with a fixed seed place exactly these lessons, however many placements the saves
// commit at a time. The week day by day, period by period: each course's first two characters,
// ".." for a free cell.
TEST_F(AutoScheduleTest, AFixedSeedPlacesTheSameLessons)
{
    SeededRandom random(31);
    const PriorityOptions o = options({true, true, true, true}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s});
    ASSERT_TRUE(AutoSchedule::priorityPass(session, {}, o, random, observer).ok());
    ASSERT_TRUE(AutoSchedule::otherPass(session, o.names, random, observer).ok());
    const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s};
    QString week;
    for (int d = 1; d <= 5; ++d)
        for (int p = 1; p <= 4; ++p) {
            const QString text = f.rows(u"SELECT "_s + days[d - 1] + u" FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = ?"_s, {p}).value(0);
            week += text.isEmpty() || text == u"~"_s ? u".."_s : text.left(2);
        }
    EXPECT_EQ(week, u"..英语英语..语文..英语..英语..语文....语文..........语文"_s);
}

// Every stored class lesson has its teacher's entry in the same slot, and every teacher entry
// of a class with stored rows its class lesson; the cells that do not match, as "table class
// period day course teacher".
QStringList unmatchedCells(BoardFixture& f)
{
    const QStringList stored = f.rows(u"SELECT DISTINCT 班级 FROM 班级课表"_s);
    const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s};
    QHash<QString, QString> classSide, teacherSide;   // "class period day" -> "course teacher"
    for (const QString& row : f.rows(u"SELECT 班级, 节序, 周一, 周二, 周三, 周四, 周五, 师一, 师二, 师三, 师四, 师五 FROM 班级课表"_s)) {
        const QStringList c = row.split(u'|');
        for (int d = 0; d < 5; ++d)
            if (c[2 + d] != u"~"_s && !c[2 + d].isEmpty())
                classSide.insert(c[0] + u' ' + c[1] + u' ' + days[d], c[2 + d] + u' ' + c[7 + d]);
    }
    for (const QString& row : f.rows(u"SELECT 教师, 节序, 周一, 周二, 周三, 周四, 周五 FROM 教师课表"_s)) {
        const QStringList c = row.split(u'|');
        for (int d = 0; d < 5; ++d) {
            const QStringList entry = c[2 + d].split(u'.');
            if (entry.size() == 2 && stored.contains(entry[0]))
                teacherSide.insert(entry[0] + u' ' + c[1] + u' ' + days[d], entry[1] + u' ' + c[0]);
        }
    }
    QStringList unmatched;
    for (auto it = classSide.cbegin(); it != classSide.cend(); ++it)
        if (teacherSide.value(it.key()) != it.value())
            unmatched << u"班级课表 "_s + it.key() + u' ' + it.value();
    for (auto it = teacherSide.cbegin(); it != teacherSide.cend(); ++it)
        if (classSide.value(it.key()) != it.value())
            unmatched << u"教师课表 "_s + it.key() + u' ' + it.value();
    return unmatched;
}

// The storage refuses 王五's 英语 half-way: his free days were given to 高三1 behind the
// board's back. The 语文 lessons the pass placed before stay stored, in both tables.
TEST_F(AutoScheduleTest, APlacementRefusedMidPassLeavesTheEarlierOnes)
{
    f.t.exec(u"UPDATE 教师课表 SET 周一 = '高三1.英语', 周二 = '高三1.英语' WHERE 教师 = '王五'"_s);
    SeededRandom random(8);
    const Result<QString> done = AutoSchedule::priorityPass(
        session, {}, options({true, false, true, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random, observer);
    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().startsWith(u"保存失败：王五 在周"_s)) << done.error().toStdString();
    EXPECT_TRUE(done.error().contains(u"已有“高三1.英语”"_s)) << done.error().toStdString();
    const QStringList stored = f.rows(u"SELECT 周一 || 周二 || 周三 || 周四 || 周五 FROM 班级课表 WHERE 班级 = '高一1'"_s);
    EXPECT_EQ(stored.join(QString()).count(u"语文"_s), 4) << stored.join(u';').toStdString();
    EXPECT_EQ(stored.join(QString()).count(u"英语"_s), 0);
    EXPECT_EQ(f.rows(u"SELECT COUNT(*) FROM 教师课表 WHERE 教师 = '王五' AND 周一 = '高三1.英语' AND 周二 = '高三1.英语'"_s),
              QStringList{u"4"_s});
    EXPECT_EQ(unmatchedCells(f), QStringList{});
    // What the board holds is what is stored.
    EXPECT_EQ(slotsOf(u"语文"_s).size(), 4);
    EXPECT_TRUE(slotsOf(u"英语"_s).isEmpty());
}

// The program killed half-way through a pass: the lesson placed by hand before it is stored,
// the pass's own placements are gone together, and both tables agree cell by cell.
TEST_F(AutoScheduleTest, AKilledPassLosesOnlyItsOwnPlacements)
{
    session.selectLabel(2);
    const int byHand = board.plan().week.index(1, 3);
    ASSERT_EQ(session.rightClick(byHand).value(), PlacementChange::Placed);
    const QString path = f.t.db.path();
    const SharedState state = f.state;
    f.t.db.close();
    ASSERT_TRUE(runKilledChild([&] {
        Database db;
        if (!db.open(path))
            return;
        ClassModeBoard b(db, state);
        b.load();
        UndoHistory h;
        PlacementSession s(b, h);
        s.setClass(1, *b.selectClass(u"高一1"_s));
        RecordingObserver o;
        int placed = 0;
        o.onPlaced = [&placed] {
            if (++placed == 3)
                ::raise(SIGKILL);
        };
        SeededRandom random(12);
        // The child is killed at its third placement: the pass's outcome is never reached.
        static_cast<void>(AutoSchedule::priorityPass(
            s, {}, options({true, false, false, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random, o));
    }));
    ASSERT_TRUE(f.t.db.open(path).ok());

    EXPECT_EQ(unmatchedCells(f), QStringList{});
    EXPECT_EQ(f.rows(u"SELECT 周一 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 3"_s), QStringList{u"英语"_s});
    const QStringList stored = f.rows(u"SELECT 周一 || 周二 || 周三 || 周四 || 周五 FROM 班级课表 WHERE 班级 = '高一1'"_s);
    EXPECT_EQ(stored.join(QString()), u"英语"_s) << stored.join(u';').toStdString();
}

TEST_F(AutoScheduleTest, PriorityPassSpreadsOverDaysAndSteersToTheMorning)
{
    SeededRandom random(3);
    session.selectLabel(0);
    const Result<QString> done = AutoSchedule::priorityPass(
        session, through(dialogs), options({true, false, false, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random,
        observer);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(daysOf(u"语文"_s), 4);
    int morning = 0;
    for (int i : slotsOf(u"语文"_s))
        morning += board.plan().week.isAfternoon(board.plan().week.periodOf(i)) ? 0 : 1;
    EXPECT_GE(morning, 2);   // a share of 60 % keeps at least half in the morning
}

// An unchecked row and a row whose input box is cancelled or answered with an unknown course
// are dropped alone: the rows after them still run, and the bar ends at its maximum.
TEST_F(AutoScheduleTest, UncheckedCancelledAndUnmatchedRowsAreDroppedAlone)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedDialogs&)> answer;
    };
    for (const Case& c : {Case{"cancelled", [](ScriptedDialogs& d) { d.answerInputCancel(); }},
                          Case{"answered empty", [](ScriptedDialogs& d) { d.answerInput(u""_s); }},
                          Case{"answered unknown", [](ScriptedDialogs& d) { d.answerInput(u"化学"_s); }}}) {
        BoardFixture fresh;
        StateLoader::setBoardColours(fresh.state);
        UndoHistory h;
        ClassModeBoard b(fresh.t.db, fresh.state);
        b.load();
        PlacementSession s(b, h);
        s.setClass(0, *b.selectClass(u"高一1"_s));
        ScriptedDialogs d;
        c.answer(d);
        RecordingObserver o;
        SeededRandom random(1);
        const Result<QString> done = AutoSchedule::priorityPass(
            s, through(d), options({false, true, true, false}, {u"语文"_s, u"物理"_s, u"英语听说"_s, u"体育"_s}), random, o);
        ASSERT_TRUE(done.ok()) << c.what;
        EXPECT_EQ(d.texts().value(0), u"本班没有找到你钩选的 物理 课程，请在此重新收入对应课程名："_s) << c.what;
        EXPECT_EQ(s.labels()[2].caption(), u"0/英语听说/2/孙八"_s) << c.what;
        EXPECT_EQ(*done, u"自动排课结束，本班以下课程尚有课时未排：\n语文：4 节\n英语：3 节"_s) << c.what;
        EXPECT_EQ(o.maximum, 2) << c.what;
        EXPECT_EQ(o.values, (QVector<int>{1, 2})) << c.what;
    }
}

// A course the class lacks in a row after one that places lessons is asked for before the first
// placement: no question waits on the clerk while the pass's placements are held in its batch
// (ScriptedDialogs fails a question asked then). The rows run in their order all the same.
TEST_F(AutoScheduleTest, ACourseTheClassLacksIsAskedForBeforeAnyRowIsPlaced)
{
    dialogs.answerInput(u"英语听说"_s);
    observer.onPlaced = [this] { EXPECT_EQ(dialogs.asked().size(), 1); };
    SeededRandom random(3);
    const Result<QString> done = AutoSchedule::priorityPass(
        session, through(dialogs), options({true, true, false, false}, {u"语文"_s, u"物理"_s, u"英语"_s, u"体育"_s}), random,
        observer);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(dialogs.texts(), QStringList{u"本班没有找到你钩选的 物理 课程，请在此重新收入对应课程名："_s});
    EXPECT_EQ(observer.statuses.mid(0, 2), (QStringList{u"开始排 语文......"_s, u"开始排 物理......"_s}));
    EXPECT_EQ(daysOf(u"语文"_s), 4);
    EXPECT_EQ(slotsOf(u"英语听说"_s).size(), 2);
}

TEST_F(AutoScheduleTest, EveryPlacedLessonIsAnnouncedOnceTheBoardHoldsIt)
{
    QVector<int> seen;
    observer.onPlaced = [this, &seen] {
        int filled = 0;
        for (const Lesson& l : session.week().cells)
            filled += l.isFree() ? 0 : 1;
        seen << filled;
    };
    SeededRandom random(7);
    ASSERT_TRUE(AutoSchedule::otherPass(session, {}, random, observer).ok());
    int filled = 0;
    for (const Lesson& l : session.week().cells)
        filled += l.isFree() ? 0 : 1;
    ASSERT_GT(filled, 0);
    QVector<int> expected;
    for (int n = 1; n <= filled; ++n)
        expected << n;
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(observer.maximum, 3);
    EXPECT_EQ(observer.values, (QVector<int>{1, 2, 3}));
}

TEST(AutoScheduleShare, PercentTextsReadAsTheirNumber)
{
    const std::pair<const char*, double> cases[] = {
        {"60", 0.6}, {" 45 ", 0.45}, {"60%", 0.6}, {"60％", 0.6}, {"６０％", 0.6}, {"75 %", 0.75},
        {"1:1", 0.0}, {"abc", 0.0}, {"", 0.0}, {"%", 0.0}};
    for (const auto& [text, share] : cases)
        EXPECT_DOUBLE_EQ(AutoSchedule::shareOf(QString::fromUtf8(text)), share) << text;
}

TEST_F(AutoScheduleTest, FourthRowNotFoundAfterTheInputBoxEndsWithItsMessage)
{
    SeededRandom random(1);
    dialogs.answerInput(u"篮球"_s);
    const Result<QString> done = AutoSchedule::priorityPass(
        session, through(dialogs), options({false, false, false, true}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random,
        observer);
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), u"篮球仍然未找到对应体育课程!"_s);
}

TEST_F(AutoScheduleTest, SwitchingTheClassMidRunStopsThePassBeforeItWritesThere)
{
    SeededRandom random(5);
    observer.onYield = [this](int n) {
        if (n == 3)
            session.setClass(1, *board.selectClass(u"高一10"_s));
        return true;
    };
    const Result<QString> done = AutoSchedule::otherPass(session, {}, random, observer);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(board.plan().classTimetable(u"高一10"_s).cells[5].course, u"语文"_s);
    int written = 0;
    for (const Lesson& l : board.plan().classTimetable(u"高一10"_s).cells)
        written += l.isFree() ? 0 : 1;
    EXPECT_EQ(written, 1);
}

TEST_F(AutoScheduleTest, NoClassSelectedAndTheEarlyReadingQuestion)
{
    SeededRandom random(1);
    PlacementSession none(board, history);
    const Result<QString> refused = AutoSchedule::otherPass(none, {}, random, observer);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"尚未选择班级！"_s);

    EXPECT_EQ(AutoSchedule::shareOf(u"1:1"_s), 0.0);
    EXPECT_DOUBLE_EQ(AutoSchedule::shareOf(u"45"_s), 0.45);
    struct Fixed : RandomSource {
        double v;
        explicit Fixed(double x) : v(x) {}
        double next() override { return v; }
    };
    Fixed low(0.1), middle(0.5), high(0.9);
    EXPECT_EQ(AutoSchedule::rotatedNames(low), (std::array<QString, 3>{u"语文"_s, u"数学"_s, u"英语"_s}));
    EXPECT_EQ(AutoSchedule::rotatedNames(middle), (std::array<QString, 3>{u"数学"_s, u"语文"_s, u"英语"_s}));
    EXPECT_EQ(AutoSchedule::rotatedNames(high), (std::array<QString, 3>{u"英语"_s, u"语文"_s, u"数学"_s}));
}

TEST_F(AutoScheduleTest, TheEarlyReadingQuestionIsAskedOnceForSeveralEarlyReadingCourses)
{
    for (const QString& c : {u"语文早读"_s, u"英语早读"_s}) {
        f.t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c) + u" TEXT"_s);
        f.t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c + u"数"_s) + u" REAL"_s);
    }
    f.t.exec(u"UPDATE 设课表 SET 语文早读 = '张三', 语文早读数 = 2, 英语早读 = '王五', 英语早读数 = 2 "
             u"WHERE 班别 = '1'"_s);
    board.load();
    session.setClass(0, *board.selectClass(u"高一1"_s));
    SeededRandom random(1);
    dialogs.answerNo();
    const Result<QString> done = AutoSchedule::priorityPass(
        session, through(dialogs), options({false, false, false, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random,
        observer);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    const QStringList asked = dialogs.texts();
    EXPECT_EQ(asked.count(u"早读课有要求吗？如果规定早读后一节连接或不连接语文、英语课，则本系统规定语文早读和英语早读须按"
                          u"“语读”和“英读”重新设置。如果没有要求则不需要重新设置。有要求吗？"_s),
              1);

    // A batch without a window is asked nothing: the early-reading courses do not stop it.
    const Result<QString> headless = AutoSchedule::priorityPass(
        session, {}, options({true, false, false, false}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s}), random,
        observer);
    ASSERT_TRUE(headless.ok()) << headless.error().toStdString();
    EXPECT_TRUE(headless->startsWith(u"自动排课结束"_s)) << headless->toStdString();
    EXPECT_EQ(dialogs.texts(), asked);
}

} // namespace
