#pragma once

// The fixed-two-move-one year of 600 students in 12 classes, through the logic each window calls:
// replies, division, rooms, hand-over, the courses each class needs and the conditions, then who each
// student is and what he must attend as the test reads it itself; placeWeek() places the sync
// groups with 统一课 and fills the rest.

#include "choicetables/planlayout.h"
#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/statereloader.h"
#include "division/divisionstorage.h"
#include "division/planstatesource.h"
#include "export/storedtimetables.h"
#include "platform/workbook.h"
#include "scheduling/autoschedule.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/placementsession.h"
#include "scheduling/randomsource.h"
#include "scheduling/syncgroups.h"
#include "scheduling/undohistory.h"
#include "scheduling/wholeschoolbatch.h"
#include "scheduling/wholeschoolboard.h"
#include "studenttimetables/rollcall.h"
#include "studenttimetables/studentweekcheck.h"
#include "studenttimetables/unittimetableexport.h"
#include "studenttimetables/weekreadiness.h"
#include "timetable/studenttimetablestorage.h"
#include "unitplan/classdivision.h"
#include "unitplan/divisionacceptance.h"
#include "unitplan/divisionhandover.h"
#include "unitplan/divisionrows.h"
#include "unitplan/exclusiongeneration.h"
#include "unitplan/placeprefill.h"
#include "unitplan/planchecks.h"
#include "unitplan/plancells.h"
#include "unitplan/roomacceptance.h"
#include "unitplan/roomplanner.h"

#include "support/quietobserver.h"
#include "support/testdb.h"

#include <QHash>
#include <QSet>
#include <memory>


#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace UnitPathYearFixture {

constexpr int kDays = 5;
constexpr int kPeriods = 8;
constexpr int kMorning = 4;
const QStringList kSubjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};

inline QString initialOf(const QString& subject)
{
    return subject.left(1);
}

// The subject of a moving label (生走) or an academic-test course (业生).
inline QString subjectOf(const QString& course)
{
    const QChar c = course.startsWith(u'业') ? course.at(1) : course.at(0);
    for (const QString& s : kSubjects)
        if (s.at(0) == c)
            return s;
    return {};
}

// One class of the division: its choice groups, each with its moving label and its room.
struct Group {
    QString choice;   // "/物理/化学/生物/"
    int count;
    QString moving;   // "无" or 生走 …
    QString place;    // where the group learns its moving subject (its unit's 上课地点)
};
struct ClassPlan {
    int section;
    QString fixedTwo;   // empty for a whole class
    QVector<Group> groups;
};

inline QString choice(const QString& a, const QString& b, const QString& c)
{
    QStringList s{a, b, c};
    std::sort(s.begin(), s.end(), [](const QString& x, const QString& y) { return kSubjects.indexOf(x) < kSubjects.indexOf(y); });
    return u'/' + s.join(u'/') + u'/';
}

// Twelve classes of 50: two of 物化生 and two of 历地政 whole; four pairs of classes sharing two
// subjects, each class with a unit that stays for its third subject and one that moves to the
// partner class for its own.
inline QVector<ClassPlan> yearPlan()
{
    auto cls = [](int n) -> QString { return u"高二"_s + QString::number(n); };
    QVector<ClassPlan> out;
    out << ClassPlan{1, {}, {{choice(u"物理"_s, u"化学"_s, u"生物"_s), 50, u"无"_s, cls(1)}}};
    out << ClassPlan{2, {}, {{choice(u"物理"_s, u"化学"_s, u"生物"_s), 50, u"无"_s, cls(2)}}};
    out << ClassPlan{3, {}, {{choice(u"历史"_s, u"地理"_s, u"政治"_s), 50, u"无"_s, cls(3)}}};
    out << ClassPlan{4, {}, {{choice(u"历史"_s, u"地理"_s, u"政治"_s), 50, u"无"_s, cls(4)}}};
    struct Pair {
        QString a, b, stay, move;   // fixed two; the first class's staying and moving subjects
    };
    const QVector<Pair> pairs{{u"物理"_s, u"化学"_s, u"生物"_s, u"地理"_s},
                              {u"物理"_s, u"生物"_s, u"化学"_s, u"地理"_s},
                              {u"历史"_s, u"政治"_s, u"地理"_s, u"生物"_s},
                              {u"地理"_s, u"政治"_s, u"历史"_s, u"化学"_s}};
    int n = 5;
    for (const Pair& p : pairs) {
        const QString fixed = u'/' + p.a + u'/' + p.b + u'/';
        const QString stayLabel = initialOf(p.stay) + u'走', moveLabel = initialOf(p.move) + u'走';
        out << ClassPlan{n, fixed,
                         {{choice(p.a, p.b, p.stay), 25, stayLabel, cls(n)}, {choice(p.a, p.b, p.move), 25, moveLabel, cls(n + 1)}}};
        out << ClassPlan{n + 1, fixed,
                         {{choice(p.a, p.b, p.move), 25, moveLabel, cls(n + 1)}, {choice(p.a, p.b, p.stay), 25, stayLabel, cls(n)}}};
        n += 2;
    }
    return out;
}

// Answers every question of the plan checks with Yes and keeps what was said.
class YesToAll : public PlanChecks::Questions {
public:
    void tell(const QString& message) override { told << message; }
    bool ask(const QString& question) override
    {
        asked << question;
        return true;
    }
    QStringList told, asked;
};

class NoPauses : public BatchPacer {
public:
    bool proceed() override { return true; }
    void progress(int, int) override {}
    void saved(const QString&) override {}
};

// A student as the test reads him back: home class, subjects, moving place and the places of his
// academic tests, from 选课回信 and the unit that lists him.
struct Student {
    QString number, name, home;
    QStringList subjects;             // his three
    QString movingCourse;             // 生走 …, or empty for a whole class
    QString movingPlace;
    QHash<QString, QString> academic; // 业历 → the class where he takes it
};

const QString kDayNames = u"周一,周二,周三,周四,周五"_s;

// 班级课表 as the test reads it itself: each cell's course, blanks trimmed, a Null cell, an empty
// text and a missing row all read as no lesson; and how many cells hold Null.
struct ClassWeeks {
    QHash<QString, QString> courses;   // "class|day|period" → course
    int nullCells = 0;

    static ClassWeeks read(const TestDb& t)
    {
        ClassWeeks out;
        const Result<RowSet> rows =
            selectRows(t.sql(), u"SELECT 班级, 节序, "_s + kDayNames + u" FROM 班级课表 ORDER BY rowid"_s);
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows ? rows->rows : QVector<QVariantList>{})
            for (int d = 1; d <= kDays; ++d) {
                const QVariant cell = r.value(1 + d);
                out.nullCells += cell.isNull() ? 1 : 0;
                const QString key = r.value(0).toString() + u'|' + QString::number(d) + u'|' + r.value(1).toString();
                if (!out.courses.contains(key))
                    out.courses.insert(key, cell.toString().trimmed());
            }
        return out;
    }
    QString at(const QString& cls, int day, int period) const
    {
        return courses.value(cls + u'|' + QString::number(day) + u'|' + QString::number(period));
    }
};

} // namespace UnitPathYearFixture

using namespace UnitPathYearFixture;

// The year up to its timetables: replies, division, rooms, hand-over, the courses each class
// needs by the plan with periods and a teacher of its own each, and the conditions; then who each
// student is and what he must attend, as the test reads them itself.
class UnitPathYear : public ::testing::Test {
protected:
    UnitPathYear()
    {
        state.startUp(t.folder());
        reloader = std::make_unique<StateReloader>(std::make_unique<PlanStateSource>(t.db), state, t.notifier);
    }
    void SetUp() override;
    // 选课回信 and the units listing each student.
    void readStudents();
    // What the student must attend in a slot: every class that wants him there, with the lesson.
    QVector<std::pair<QString, QString>> wanted(const Student& s, const ClassWeeks& saved, int day, int p) const;
    // Each sync group placed with 统一课 in slots of its own, then the automatic fill.
    void placeWeek();

    TestDb t;
    SharedState state;
    std::unique_ptr<StateReloader> reloader;
    const QVector<ClassPlan> plan = yearPlan();
    QVector<PlanChecks::Row> units;
    QHash<QString, QHash<QString, int>> coursesOf;   // class → course → periods
    QHash<QString, Student> students;                // by 姓名 (all distinct here)
};

inline void UnitPathYear::SetUp()
{
    t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s, {kDays, kPeriods, kMorning});
    QHash<QString, QString> placeOfUnit;   // 单元名称 → place
    int number = 0;
    for (const ClassPlan& c : plan)
        for (const Group& g : c.groups)
            for (int i = 0; i < g.count; ++i) {
                ++number;
                t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                       {QString::number(20240000 + number),
                        QString(u"生"_s + QString::number(number).rightJustified(3, u'0')), g.choice});
            }
    ASSERT_EQ(number, 600);

    // Division: the start groups the choices; the clerk divides them into the classes.
    ASSERT_TRUE(ClassDivision::start(t.db, &t.notifier, nullptr).ok());
    const Result<DivisionRows> started = DivisionRowStore::read(t.db);
    ASSERT_TRUE(started.ok());
    DivisionRows divided;
    for (const ClassPlan& c : plan)
        for (const Group& g : c.groups) {
            DivisionRow r;
            r.choice = g.choice;
            r.count = g.count;
            r.classCode = (c.groups.size() == 1 ? QString() : u"二合"_s) + QString::number(c.section);
            r.moving = g.moving;
            r.grade = u"高二"_s;
            r.section = QString::number(c.section);
            if (!c.fixedTwo.isEmpty())
                r.fixedTwo = c.fixedTwo;
            if (g.moving == u"无"_s)
                r.room = g.place;
            divided << r;
        }
    ASSERT_TRUE(DivisionRowStore::save(t.db, &t.notifier, nullptr, *started, divided).ok());
    Result<DivisionAcceptance::Inputs> inputs = DivisionAcceptance::read(t.db);
    ASSERT_TRUE(inputs.ok()) << inputs.error().toStdString();
    ASSERT_FALSE(DivisionAcceptance::refusal(inputs->rows, inputs->plan).has_value());
    const DivisionAcceptance::Changes accepted =
        DivisionAcceptance::build(inputs->rows, inputs->replies, inputs->plan, true);
    ASSERT_TRUE(DivisionAcceptance::shortUnitsMessage(accepted).isEmpty());
    ASSERT_TRUE(DivisionAcceptance::apply(t.db, &t.notifier, nullptr, accepted).ok());
    for (const ClassPlan& c : plan)
        for (const Group& g : c.groups)
            placeOfUnit.insert(g.moving + QString::number(c.section), g.place);

    // Rooms: each moving subject's proposal, corrected by the clerk to the partner classes.
    for (int subject = 1; subject <= 6; ++subject) {
        const Result<QVector<PlanRecord>> records = PlanCells::read(t.db);
        ASSERT_TRUE(records.ok());
        PlannerListing listing = RoomPlanner::movingListing(*records, subject, 55);
        if (listing.unitRows == 0)
            continue;
        for (int k = 0; k < listing.unitRows; ++k)
            listing.rows[k].place[0] = placeOfUnit.value(listing.rows[k].unit);
        const QVector<PlanCellChange> changes = RoomAcceptance::movingChanges(listing, RoomAcceptance::Plan::First, *records);
        EXPECT_EQ(RoomAcceptance::sharedRoomQuestion(changes, *records), QString()) << subject;
        ASSERT_TRUE(PlanCells::write(t.db, &t.notifier, changes, nullptr).ok());
    }
    {
        const Result<QVector<PlanRecord>> records = PlanCells::read(t.db);
        ASSERT_TRUE(records.ok());
        ASSERT_FALSE(PlacePrefill::checkFailure(*records).has_value());
        QVector<PlanRecord> after = *records;
        QVector<PlanCellChange> changes = PlacePrefill::firstPass(after);
        PlanCells::apply(after, changes);
        const QVector<PlanCellChange> fixed = PlacePrefill::fixedPass(after).changes;
        PlanCells::apply(after, fixed);
        changes += fixed;
        ASSERT_TRUE(PlanCells::write(t.db, &t.notifier, changes, nullptr).ok());
    }
    for (int subject = 1; subject <= 6; ++subject) {
        const Result<QVector<PlanRecord>> records = PlanCells::read(t.db);
        ASSERT_TRUE(records.ok());
        const PlannerListing listing = RoomPlanner::academicListing(*records, subject);
        ASSERT_TRUE(PlanCells::write(t.db, &t.notifier, RoomAcceptance::academicChanges(listing, *records).changes, nullptr).ok());
    }

    // In the order the README gives and the program advises: the hand-over, the courses it names
    // in 分工表, then the conditions, which then find every course they use.
    YesToAll handOver;
    const Result<DivisionHandOver::Outcome> handed = DivisionHandOver::run(t.db, &t.notifier, handOver, nullptr);
    ASSERT_TRUE(handed.ok()) << handed.error().toStdString();
    ASSERT_EQ(handed->end, DivisionHandOver::End::Done) << handOver.told.join(u'\n').toStdString();

    // The courses each class needs by the plan, with periods and a teacher of its own each.
    const Result<RowSet> planTable = UnitPlanStorage(t.db).table();
    ASSERT_TRUE(planTable.ok());
    units = PlanChecks::rowsOf(*planTable);
    for (const PlanChecks::Row& u : std::as_const(units)) {
        const QString home = u.className();
        for (const QString& c : {u"语文"_s, u"数学"_s, u"英语"_s})
            coursesOf[home][c] = 5;
        for (const QString& piece : u.text(PlanLayout::Description).split(u'/'))
            if (kSubjects.contains(piece))
                coursesOf[home][piece] = 4;
        const QString moving = u.trimmed(PlanLayout::Moving);
        if (moving.contains(u'走'))
            coursesOf[u.trimmed(PlanLayout::Place)][moving] = 4;
        for (int s = 0; s < PlanLayout::AcademicSubjects; ++s) {
            const QString place = u.trimmed(PlanLayout::academicCountPosition(s) + 1);
            if (!place.isEmpty())
                coursesOf[place][PlanLayout::academicPlaceField(s).left(2)] = 1;
        }
    }
    // A moving subject is taught as its label, never under its full name in the class it moves from.
    for (const PlanChecks::Row& u : std::as_const(units))
        if (const QString moving = u.trimmed(PlanLayout::Moving); moving.contains(u'走'))
            coursesOf[u.className()].remove(subjectOf(moving));
    // In name order, so every run builds the same division and the passes place the same week.
    QSet<QString> courseSet;
    for (const auto& courses : std::as_const(coursesOf))
        for (auto it = courses.cbegin(); it != courses.cend(); ++it)
            courseSet.insert(it.key());
    QStringList allCourses(courseSet.cbegin(), courseSet.cend());
    std::sort(allCourses.begin(), allCourses.end());
    const DivisionStorage division(t.db, &t.notifier);
    for (const QString& course : std::as_const(allCourses)) {
        ASSERT_TRUE(division.addCourseColumns(course).ok());
        t.exec(u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {course});
    }
    QStringList classes = coursesOf.keys();
    std::sort(classes.begin(), classes.end());
    int teacher = 0;
    for (const QString& cls : std::as_const(classes)) {
        QStringList courses = coursesOf.value(cls).keys();
        std::sort(courses.begin(), courses.end());
        for (const QString& course : std::as_const(courses))
            ASSERT_TRUE(division.setCourseOfClass(cls, course, QString(u"T"_s + QString::number(++teacher)),
                                                  coursesOf.value(cls).value(course)).ok());
    }
    YesToAll generation;
    const Result<QString> generated = ExclusionGeneration::run(t.db, &t.notifier, generation, nullptr);
    ASSERT_TRUE(generated.ok()) << generated.error().toStdString() << generation.told.join(u'\n').toStdString();
    EXPECT_TRUE(generation.told.isEmpty()) << generation.told.join(u'\n').toStdString();
    for (const QString& question : std::as_const(generation.asked))
        EXPECT_FALSE(question.contains(u"写入后不起作用"_s)) << question.toStdString();
    reloader->loadAll();
    readStudents();
}

inline void UnitPathYear::readStudents()
{
    const Result<QVector<ReplyRecord>> replies = ReplyStorage(t.db).records();
    ASSERT_TRUE(replies.ok());
    for (const ReplyRecord& r : *replies) {
        Student s{r.number, r.name, r.homeClass.trimmed(), {}, {}, {}, {}};
        for (const QString& piece : r.choice.split(u'/'))
            if (!piece.isEmpty())
                s.subjects << piece;
        students.insert(r.name, s);
    }
    for (const PlanChecks::Row& u : std::as_const(units)) {
        for (const QString& name : u.text(PlanLayout::StudentList).split(u'/')) {
            if (name.isEmpty())
                continue;
            ASSERT_TRUE(students.contains(name));
            Student& s = students[name];
            ASSERT_EQ(s.home, u.className());
            const QString moving = u.trimmed(PlanLayout::Moving);
            if (moving.contains(u'走')) {
                s.movingCourse = moving;
                s.movingPlace = u.trimmed(PlanLayout::Place);
            }
            for (int k = 0; k < PlanLayout::AcademicSubjects; ++k)
                if (const QString place = u.trimmed(PlanLayout::academicCountPosition(k) + 1); !place.isEmpty())
                    s.academic.insert(PlanLayout::academicPlaceField(k).left(2), place);
        }
    }
}

inline QVector<std::pair<QString, QString>> UnitPathYear::wanted(const Student& s, const ClassWeeks& saved, int day,
                                                          int p) const
{
    QVector<std::pair<QString, QString>> out;   // class, lesson as the timetable shows it
    const QString home = saved.at(s.home, day, p);
    const bool homeIsHis = home == u"语文"_s || home == u"数学"_s || home == u"英语"_s || s.subjects.contains(home)
                           || (home == s.movingCourse && s.movingPlace == s.home)
                           || (home.startsWith(u'业') && s.academic.value(home) == s.home);
    if (homeIsHis)
        out.append({s.home, home});
    auto away = [&](const QString& cls, const QString& course) {
        if (cls != s.home && saved.at(cls, day, p) == course)
            out.append({cls, course + u'.' + cls});
    };
    if (!s.movingCourse.isEmpty())
        away(s.movingPlace, s.movingCourse);
    for (auto it = s.academic.cbegin(); it != s.academic.cend(); ++it)
        away(it.value(), it.key());
    return out;
}

inline void UnitPathYear::placeWeek()
{
    WholeSchoolBoard board(t.db, state);
    ASSERT_TRUE(board.load().stop.isEmpty());
    const Week week{kDays, kPeriods, kMorning};
    const Result<QVector<ClassCoursePair>> syncRows = SyncGroups::rows(t.db);
    ASSERT_TRUE(syncRows.ok());
    const QVector<SyncGroups::Group> groups = SyncGroups::build(*syncRows);
    ASSERT_EQ(groups.size(), 8);   // per pair of classes: the moving subjects and the academic tests
    NoPauses pacer;
    int period = 0;
    for (const SyncGroups::Group& g : groups) {
        ++period;
        const int lessons = coursesOf.value(g.first().className).value(g.first().course);
        for (const SyncGroups::Unit& u : g) {
            int row = -1;
            for (int r = 0; r < board.rowCount(); ++r)
                if (board.rowName(r) == u.className)
                    row = r;
            ASSERT_GE(row, 0) << u.className.toStdString();
            for (int day = 1; day <= lessons; ++day) {
                const Result<QString> placed = WholeSchoolBatch::placeSlots(
                    board, {u.course, {row}, {week.index(lessons == 1 ? kDays : day, period)}}, false, pacer);
                ASSERT_TRUE(placed.ok()) << placed.error().toStdString();
                EXPECT_FALSE(placed->contains(u"若尚有"_s)) << u.className.toStdString() << u.course.toStdString();
            }
        }
    }
    SeededRandom random(7);
    const WholeSchoolBatch::FillOutcome filled = WholeSchoolBatch::fillAll(board, random, pacer);
    ASSERT_TRUE(filled.failure.isEmpty()) << filled.failure.toStdString();
    EXPECT_TRUE(filled.leftOver.isEmpty()) << filled.leftOver.join(u'\n').toStdString();
    reloader->loadAll();
}
