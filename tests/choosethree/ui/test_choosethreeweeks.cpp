#include "choosethree/ui/choosethreewindow.h"
#include "choosethree/ui/exclusionframe.h"

#include "choosethree/handovercheck.h"
#include "core/stateloader.h"
#include "division/divisionstorage.h"
#include "division/divisiontable.h"
#include "division/planstatesource.h"
#include "platform/schema.h"
#include "scheduling/autoschedule.h"
#include "scheduling/classboard.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/randomsource.h"
#include "scheduling/undohistory.h"
#include "scheduling/wholeschoolbatch.h"

#include "yearwindowfixture.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QStringList kCommon{u"语文"_s, u"数学"_s, u"英语"_s};
const QStringList kElectives{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
// A week with Saturday lessons and nine periods a day: a subject class that students from several
// home classes attend needs slots where all of those classes are idle (the conditions pair every
// course of a student's home class with each of his subject classes), and on five days of eight
// periods the class-by-class random fill runs out of them.
constexpr int kDays = 6;
constexpr int kPeriods = 9;
constexpr int kCommonPeriods = 5;
constexpr int kElectivePeriods = 4;

class SilentRun : public AutoScheduleObserver, public BatchPacer {
public:
    void status(const QString&) override {}
    void progressMaximum(int) override {}
    void progress(int) override {}
    bool yield() override { return true; }
    void pause(int) override {}
    bool proceed() override { return true; }
    void progress(int, int) override {}
    void saved(const QString&) override {}
};

// What a week check finds over every student's own week.
struct WeekFindings {
    int clashing = 0;        // students needed in two places in one slot
    int missingSubject = 0;  // students with a chosen subject that has no lesson all week
    QSet<QString> shortClasses;  // classes with fewer lessons of a student's course than they set
    QStringList examples;        // the first few clashes, named
};

// A year of 600 students in 18 combinations skewed toward four (the window divides it into 13
// home classes of at most 50 and a reinforcement class), taken from the choice replies through
// the choose-three window to timetables made by the automatic passes: the week each student has
// to follow is checked here, one student at a time, from his home class, his subject classes and
// the class timetables.
class ChooseThreeWeeksTest : public YearWindowFixture {
protected:
    ChooseThreeWeeksTest()
    {
        state.startUp(t.folder());
        StateLoader::setBoardColours(state);
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (?, ?, 4, 50)"_s, {kDays, kPeriods});
        state.ClassCapacity = 50;
        state.CourseNames = QStringList{QString()} + kCommon + kElectives;
        // The school's division of labour already holds another grade's class.
        QVariantList other{u"高二"_s, u"1"_s};
        for (const QString& c : kCommon + kElectives) {
            const bool taught = kCommon.contains(c) || c == u"物理"_s || c == u"化学"_s || c == u"生物"_s;
            other << (taught ? QVariant(u"高二"_s + c) : QVariant()) << (taught ? 4 : 0);
        }
        EXPECT_TRUE(DivisionStorage(t.db).replaceDivision(kCommon + kElectives, {other}).ok());
        const QVector<std::pair<QString, int>> groups{
            {u"物理化学生物"_s, 150}, {u"历史地理政治"_s, 100}, {u"物理化学地理"_s, 50}, {u"物理生物地理"_s, 50},
            {u"物理化学政治"_s, 30},  {u"化学生物地理"_s, 25},  {u"生物历史地理"_s, 24}, {u"物理历史地理"_s, 22},
            {u"化学生物政治"_s, 20},  {u"物理生物政治"_s, 20},  {u"生物历史政治"_s, 18}, {u"物理历史政治"_s, 16},
            {u"生物地理政治"_s, 15},  {u"化学历史地理"_s, 14},  {u"物理地理政治"_s, 12}, {u"化学地理政治"_s, 12},
            {u"化学历史政治"_s, 12},  {u"物理化学历史"_s, 10}};
        int n = 0;
        for (const auto& [subjects, count] : groups) {
            const QString choice = u'/' + subjects.left(2) + u'/' + subjects.mid(2, 2) + u'/' + subjects.mid(4) + u'/';
            for (int i = 0; i < count; ++i, ++n)
                t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                       {QVariant(QString::number(20000 + n)), QVariant(u"生"_s + QString::number(n)), QVariant(choice)});
        }
    }

    // Statistics, 1.初始化, 2.取整班, 一键配班, seat accounting, 规划刷新 and 生 成, every
    // question answered Yes.
    void planTheYear()
    {
        ChooseThreeWindow w(ctx, ChooseThreeForm::Six);
        w.show();
        const ChooseThreeControls& k = w.controls();
        k.countCombinations->click();
        yes(1);
        k.initialise->click();
        k.wholeClasses->click();
        k.oneKeyMerge->click();
        finishByHand();
        dialogs.clear();
        k.seatBalance->click();
        if (std::any_of(k.balanceBoxes.cbegin(), k.balanceBoxes.cend(),
                        [](const QLineEdit* box) { return box->text().startsWith(u'-'); })) {
            for (QLineEdit* box : k.balanceBoxes)
                if (box->text().trimmed().isEmpty())
                    box->setText(u"0"_s);
            yes(1);
            k.reinforcement->click();
            finishByHand();
        }
        // The plan asks whether to go on after each class it fills whole (eight with this year).
        yes(8);
        w.findChild<QPushButton*>(u"CmdNewPlan"_s)->click();
        dialogs.clear();
        w.findChild<QPushButton*>(u"Command8"_s)->click();
        auto* frame = qobject_cast<ExclusionFrame*>(k.exclusionFrame);
        ASSERT_NE(frame, nullptr);
        frame->generateButton()->click();
        ASSERT_FALSE(dialogs.messages().isEmpty());
        ASSERT_TRUE(dialogs.messages().last().startsWith(u"操作过程完成！"_s)) << dialogs.texts().join(u'\n').toStdString();
        dialogs.clear();
        // The frame's grid names each row's kind.
        const QAbstractItemModel* grid = k.exclusionGrid->model();
        const int last = grid->columnCount() - 1;
        ASSERT_GT(grid->rowCount(), 0);
        EXPECT_EQ(grid->headerData(last, Qt::Horizontal).toString(), u"类型"_s);
        EXPECT_EQ(grid->index(0, last).data().toString(), u"互斥"_s);
    }

    // 班号 → class name, and the classes that are some student's home class.
    QHash<QString, QString> classNames() const
    {
        QHash<QString, QString> out;
        for (const ChoiceDivisionRow& r : division())
            out.insert(r.numberText, r.grade + r.label);
        return out;
    }
    QSet<QString> homeClasses() const
    {
        const QHash<QString, QString> names = classNames();
        QSet<QString> out;
        for (const QString& number : t.column(u"SELECT DISTINCT 导师班 FROM 选课回信"_s))
            out.insert(names.value(number));
        return out;
    }

    // 双表校核 adds the teaching classes to 设课表; then each class course gets its own teacher
    // and periods through the division's owner: 语数英 in home classes, the electives a class offers.
    void handOverAndStaff()
    {
        const HandOverCheck::Talk talk{[](const QString&) { return true; }, [](const QString&) {}};
        ASSERT_TRUE(HandOverCheck::run(t.db, &t.notifier, false, talk, this));
        QHash<QString, QString> offered;
        for (const ChoiceDivisionRow& r : division())
            offered.insert(r.grade + r.label, r.offered);
        const QSet<QString> homes = homeClasses();
        const DivisionStorage storage(t.db, &t.notifier);
        const Result<RowSet> rows = storage.rows();
        ASSERT_TRUE(rows.ok());
        Transaction tx(t.sql());
        int staffed = 0;
        for (const QVariantList& row : rows->rows) {
            const QString name = row[DivisionTable::GradeColumn].toString() + row[DivisionTable::LabelColumn].toString();
            if (!offered.contains(name))
                continue;
            QStringList fields;
            QVariantList values;
            for (const QString& c : kCommon + kElectives) {
                const bool taught = kCommon.contains(c) ? homes.contains(name) : offered.value(name).contains(c);
                fields << c << c + u"数"_s;
                values << (taught ? QVariant(u"师"_s + name.mid(2) + c.left(1)) : QVariant())
                       << (taught ? (kCommon.contains(c) ? kCommonPeriods : kElectivePeriods) : 0);
            }
            ASSERT_TRUE(storage.setCells(row[0].toLongLong(), fields, values).ok());
            ++staffed;
        }
        ASSERT_TRUE(tx.commit());
        EXPECT_EQ(staffed, offered.size()) << "双表校核 gave every teaching class its row";
        ASSERT_TRUE(storage.refreshAssignments().ok());
        storage.announce({DivisionStorage::Reshape::Classes});
        StateLoader::load(PlanStateSource(t.db), state);
    }

    // The class board's 自动排 over every class in the list, as the clerk runs it class by class.
    // Returns the classes whose closing message says lessons are left.
    QSet<QString> classModeRun(unsigned seed)
    {
        QSet<QString> reported;
        ClassModeBoard board(t.db, state);
        EXPECT_EQ(board.load(), QString());
        UndoHistory history;
        PlacementSession session(board, history);
        SeededRandom random(seed);
        SilentRun observer;
        const PriorityOptions options{{true, true, true, false}, {u"语文"_s, u"数学"_s, u"英语"_s, QString()}, {}};
        const QStringList entries = board.contents().classEntries;
        for (int i = 0; i < entries.size(); ++i) {
            const QString name = ClassBoard::classNameOf(entries[i]);
            if (name.isEmpty())
                continue;
            const Result<ClassView> view = board.selectClass(entries[i]);
            EXPECT_TRUE(view.ok()) << view.error().toStdString();
            if (!view)
                return reported;
            session.setClass(i, *view);
            EXPECT_TRUE(AutoSchedule::priorityPass(session, {}, options, random, observer).ok());
            const Result<QString> done = AutoSchedule::otherPass(session, options.names, random, observer);
            EXPECT_TRUE(done.ok());
            if (done && *done != u"自动排课结束，所排课程的课时已全部排完。"_s)
                reported.insert(name);
        }
        return reported;
    }

    // The whole-school board's 自动排课 › 全校各班 on fresh timetables. Returns the classes its
    // closing list names as left with lessons to place.
    QSet<QString> wholeSchoolRun(unsigned seed)
    {
        QSet<QString> reported;
        t.exec(u"DELETE FROM 班级课表"_s);
        t.exec(u"DELETE FROM 教师课表"_s);
        WholeSchoolBoard board(t.db, state);
        EXPECT_EQ(board.load().stop, QString());
        SeededRandom random(seed);
        SilentRun pacer;
        const WholeSchoolBatch::FillOutcome out = WholeSchoolBatch::fillAll(board, random, pacer);
        EXPECT_TRUE(out.failure.isEmpty()) << out.failure.toStdString();
        for (const QString& left : out.leftOver)
            reported.insert(left.section(u' ', 0, 0));
        return reported;
    }

    // Each class's saved week: slot (day-first) → course.
    QHash<QString, QVector<QString>> classWeeks() const
    {
        QHash<QString, QVector<QString>> out;
        const QStringList days = Schema::dayColumns().mid(0, kDays);
        const Result<RowSet> set =
            selectRows(t.sql(), u"SELECT 班级, 节序, "_s + days.join(u", "_s) + u" FROM 班级课表"_s);
        EXPECT_TRUE(set.ok());
        if (!set)
            return out;
        for (const QVariantList& r : set->rows) {
            QVector<QString>& week = out[r[0].toString()];
            week.resize(kDays * kPeriods);
            const int period = r[1].toInt();
            for (int d = 0; d < kDays && period >= 1 && period <= kPeriods; ++d)
                week[d * kPeriods + period - 1] = r[2 + d].toString().trimmed();
        }
        return out;
    }

    // Every student's own week: the common courses of his home class and, for each chosen
    // subject, the lessons of that subject in the class the plan put him in.
    WeekFindings checkWeeks() const
    {
        WeekFindings f;
        const QHash<QString, QString> names = classNames();
        const QHash<QString, QVector<QString>> weeks = classWeeks();
        const Result<RowSet> set = selectRows(
            t.sql(), u"SELECT 姓名, 导师班, 选课回信, 物理班, 化学班, 生物班, 历史班, 地理班, 政治班 FROM 选课回信"_s);
        EXPECT_TRUE(set.ok());
        if (!set)
            return f;
        for (const QVariantList& s : set->rows) {
            QVector<QStringList> at(kDays * kPeriods);
            bool missing = false;
            const auto take = [&](const QString& cls, const QString& course, int periods) {
                const QVector<QString> week = weeks.value(cls);
                int n = 0;
                for (int slot = 0; slot < week.size(); ++slot)
                    if (week[slot] == course) {
                        at[slot] << cls + course;
                        ++n;
                    }
                missing = missing || n == 0;
                if (n < periods)
                    f.shortClasses.insert(cls);
            };
            const QString home = names.value(s[1].toString());
            for (const QString& c : kCommon)
                take(home, c, kCommonPeriods);
            for (int e = 0; e < kElectives.size(); ++e)
                if (s[2].toString().contains(kElectives[e]))
                    take(names.value(s[3 + e].toString()), kElectives[e], kElectivePeriods);
            const auto clash = std::find_if(at.cbegin(), at.cend(), [](const QStringList& l) { return l.size() > 1; });
            if (clash != at.cend()) {
                ++f.clashing;
                if (f.examples.size() < 5)
                    f.examples << s[0].toString() + u" 第"_s + QString::number(clash - at.cbegin() + 1) + u"格："_s
                                      + clash->join(u'+');
            }
            f.missingSubject += missing ? 1 : 0;
        }
        return f;
    }
    // No student is needed in two places at once, every student has lessons of each subject he
    // chose, and a class left short of lessons is one the run said so of.
    void expectEveryWeekFollowable(const char* run, const QSet<QString>& reportedShort) const
    {
        const WeekFindings f = checkWeeks();
        EXPECT_EQ(f.clashing, 0) << run << ": " << f.examples.join(u"; "_s).toStdString();
        EXPECT_EQ(f.missingSubject, 0) << run;
        EXPECT_TRUE(reportedShort.contains(f.shortClasses)) << run;
    }

};

} // namespace

TEST_F(ChooseThreeWeeksTest, EveryStudentCanFollowTheWeekTheAutomaticPassesMake)
{
    planTheYear();
    EXPECT_EQ(t.column(u"SELECT COUNT(*) FROM 走班互斥 WHERE 类型 IS NOT '互斥'"_s), QStringList{u"0"_s});
    handOverAndStaff();

    const QSet<QString> classMode = classModeRun(76);
    expectEveryWeekFollowable("class mode", classMode);
    const QSet<QString> wholeSchool = wholeSchoolRun(76);
    expectEveryWeekFollowable("全校各班", wholeSchool);
}
