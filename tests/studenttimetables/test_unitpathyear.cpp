// The fixed-two-move-one path end to end, through the logic each window calls, on a year of
// 600 students in 12 classes: division, rooms, hand-over, courses, conditions, then either the
// sync groups placed with 统一课 and the whole-school fill, the student timetables and the roll
// calls, or the class-mode passes alone and the checks that name what they leave unmet. The
// weeks are checked with the test's own reading of the class timetables.

#include "unitpathyear.h"

TEST_F(UnitPathYear, EveryStudentFollowsAClashFreeWeekWithHisSubjectsAndTheRollCallsMatch)
{
    placeWeek();
    if (HasFatalFailure())
        return;

    // 固二走一课表: the week check finds nothing, the sheet is written and stored.
    const Result<WeekReadiness::Findings> findings = WeekReadiness::examine(t.db, kDays, kPeriods, kMorning);
    ASSERT_TRUE(findings.ok());
    EXPECT_TRUE(findings->clear()) << findings->lines().join(u'\n').toStdString();
    const Result<QVector<TimetableUnit>> checked = UnitTimetableExport::checkedUnits(t.db, state.ClassList);
    ASSERT_TRUE(checked.ok()) << checked.error().toStdString();
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(t.db);
    ASSERT_TRUE(timetables.ok());
    const Result<UnitStudents> given = UnitStudents::read(t.db, *checked, *timetables, kDays, kPeriods);
    ASSERT_TRUE(given.ok()) << given.error().toStdString();
    ASSERT_TRUE(given->membership.resolved()) << given->membership.lines().join(u'\n').toStdString();
    const Result<UnitTimetableExport::BuiltSheet> built =
        UnitTimetableExport::buildSheet(*given, *timetables, kDays, kPeriods, kMorning);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    ASSERT_EQ(built->blocks, 600);
    const QString path = t.folder() + u"固二走一学生课表.xlsx"_s;
    ASSERT_TRUE(writeWorkbook({built->sheet->grid()}, 0, path).ok());
    ASSERT_TRUE(UnitTimetableExport::rebuildFromWorkbook(t.db, nullptr, path, built->blocks, kDays, kPeriods).ok());

    const ClassWeeks saved = ClassWeeks::read(t);

    // Every student: no slot wanting him twice, every subject of his in his week, and his
    // 学生课表 week exactly what he attends.
    const Result<RowSet> studentRows = StudentTimetableStorage(t.db).studentRows();
    ASSERT_TRUE(studentRows.ok());
    QHash<QString, QHash<int, QStringList>> storedWeek;   // 学号 → period → 周一…
    for (const QVariantList& r : studentRows->rows) {
        QStringList days;
        for (int d = 0; d < kDays; ++d)
            days << r.value(4 + d).toString().trimmed();
        storedWeek[r.value(0).toString()][r.value(3).toString().toInt()] = days;
    }
    int clashes = 0, missing = 0, differing = 0;
    for (const Student& s : std::as_const(students)) {
        QSet<QString> met;
        for (int day = 1; day <= kDays; ++day)
            for (int p = 1; p <= kPeriods; ++p) {
                const auto want = wanted(s, saved, day, p);
                if (want.size() > 1 && ++clashes <= 5)
                    ADD_FAILURE() << s.name.toStdString() << " wanted twice on day " << day << " period " << p;
                const QString lesson = want.isEmpty() ? QString() : want.first().second;
                if (!want.isEmpty()) {
                    const QString course = lesson.section(u'.', 0, 0);
                    met.insert(course.contains(u'走') ? subjectOf(course) : course);
                }
                if (storedWeek.value(s.number).value(p).value(day - 1) != lesson && ++differing <= 5)
                    ADD_FAILURE() << s.name.toStdString() << " day " << day << " period " << p << ": stored "
                                  << storedWeek.value(s.number).value(p).value(day - 1).toStdString() << ", attends "
                                  << lesson.toStdString();
            }
        for (const QString& subject : s.subjects)
            if (!met.contains(subject) && ++missing <= 5)
                ADD_FAILURE() << s.name.toStdString() << " has no lesson of " << subject.toStdString();
    }
    EXPECT_EQ(clashes, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(differing, 0);

    // The roll call of every slot lists exactly the students who attend each lesson.
    const Result<RollCall::Data> data = RollCall::Data::read(t.db);
    ASSERT_TRUE(data.ok());
    const RollCall::Classes classes = RollCall::loadClasses(t.db);
    ASSERT_TRUE(classes.message.isEmpty());
    const QStringList dayNames = RollCall::dayNames(kDays);
    int rollCallErrors = 0;
    for (int day = 1; day <= kDays; ++day)
        for (int p = 1; p <= kPeriods; ++p) {
            const Result<QVector<RollCall::Row>> rows =
                RollCall::call(*data, classes.names, dayNames[day - 1], QString::number(p), kPeriods);
            ASSERT_TRUE(rows.ok());
            QHash<QString, QSet<QString>> expected;   // home class + lesson → names
            for (const Student& s : std::as_const(students)) {
                const auto want = wanted(s, saved, day, p);
                expected[s.home + u'|' + (want.isEmpty() ? u"无课"_s : want.first().second)].insert(s.name);
            }
            QHash<QString, QSet<QString>> listed;
            for (const RollCall::Row& r : *rows) {
                const QStringList names = r.names.section(u':', 1).split(u'/', Qt::SkipEmptyParts);
                listed[r.homeClass + u'|' + r.lesson] = QSet<QString>(names.cbegin(), names.cend());
            }
            if (listed != expected && ++rollCallErrors <= 3)
                ADD_FAILURE() << "roll call of day " << day << " period " << p << " differs";
        }
    EXPECT_EQ(rollCallErrors, 0);

    // The table just exported is the week: the check the rolls and sheets run passes it.
    const Result<StudentWeekCheck::Outcome> fresh = StudentWeekCheck::read(t.db, kDays, kPeriods);
    ASSERT_TRUE(fresh.ok()) << fresh.error().toStdString();
    EXPECT_TRUE(fresh->current()) << fresh->lines().join(u'\n').toStdString();

    // Then the class timetables change after the export, one change at a time: the check finds
    // 学生课表 stale in exactly the slots where the test's own reading of the new week differs
    // from what the table says, for as many students, both ways.
    struct Cell {
        QString cls;
        int day = 0;
        int period = 0;
        QString course;
    };
    const auto first = [&saved](const QString& cls, const QString& course, int skipDay = 0) {
        for (int day = 1; day <= kDays; ++day)
            for (int p = 1; p <= kPeriods; ++p)
                if (day != skipDay && saved.at(cls, day, p) == course)
                    return std::optional<Cell>(Cell{cls, day, p, course});
        return std::optional<Cell>();
    };
    const std::optional<Cell> moving = first(u"高二5"_s, u"生走"_s), emptyOfFive = first(u"高二5"_s, QString());
    const std::optional<Cell> chinese = first(u"高二1"_s, u"语文"_s);
    const std::optional<Cell> maths = chinese ? first(u"高二1"_s, u"数学"_s, chinese->day) : std::nullopt;
    const std::optional<Cell> emptyOfThree = first(u"高二3"_s, QString()), english = first(u"高二2"_s, u"英语"_s);
    ASSERT_TRUE(moving && emptyOfFive && chinese && maths && emptyOfThree && english);
    const auto at = [](const Cell& c, const QString& course) { return Cell{c.cls, c.day, c.period, course}; };
    const struct {
        const char* change;
        QVector<Cell> cells;
    } changes[] = {
        {"a moving lesson moved into an empty slot", {at(*emptyOfFive, u"生走"_s), at(*moving, QString())}},
        {"two lessons exchanged", {at(*chinese, u"数学"_s), at(*maths, u"语文"_s)}},
        {"a lesson placed new", {at(*emptyOfThree, u"数学"_s)}},
        {"a lesson removed", {at(*english, QString())}},
    };
    const auto write = [this](const Cell& c) {
        t.exec(u"UPDATE 班级课表 SET "_s + kDayNames.split(u',')[c.day - 1] + u" = ? WHERE 班级 = ? AND 节序 = ?"_s,
               {c.course, c.cls, c.period});
    };
    for (const auto& c : changes) {
        for (const Cell& cell : c.cells)
            write(cell);
        const ClassWeeks now = ClassWeeks::read(t);
        QStringList staleSlots;
        int differing = 0;
        for (int day = 1; day <= kDays; ++day)
            for (int p = 1; p <= kPeriods; ++p)
                for (const Student& s : std::as_const(students)) {
                    const auto want = wanted(s, now, day, p);
                    const QString stored = storedWeek.value(s.number).value(p).value(day - 1);
                    QStringList attends;
                    for (const auto& w : want)
                        attends << w.second;
                    QStringList listed = stored.startsWith(u"冲突:"_s) ? stored.mid(3).split(u'+') : QStringList{stored};
                    listed.removeAll(QString());
                    attends.sort();
                    listed.sort();
                    if (attends == listed)
                        continue;
                    ++differing;
                    if (const QString slot = dayNames[day - 1] + u'第' + QString::number(p) + u'节'; !staleSlots.contains(slot))
                        staleSlots << slot;
                }
        ASSERT_GT(differing, 0) << c.change;
        const Result<StudentWeekCheck::Outcome> stale = StudentWeekCheck::read(t.db, kDays, kPeriods);
        ASSERT_TRUE(stale.ok()) << stale.error().toStdString();
        EXPECT_EQ(stale->slotNames(), staleSlots) << c.change;
        int counted = 0;
        for (const StudentWeekCheck::Difference& d : stale->differences)
            counted += d.students;
        EXPECT_EQ(counted, differing) << c.change;
        EXPECT_TRUE(stale->unplanned.isEmpty()) << c.change;
        EXPECT_TRUE(stale->refusal(QString()).contains(QString::number(staleSlots.size()) + u" 节课与目前的班级课表不符"_s));
        for (const Cell& cell : c.cells)
            write(at(cell, saved.at(cell.cls, cell.day, cell.period)));
    }
    const Result<StudentWeekCheck::Outcome> restored = StudentWeekCheck::read(t.db, kDays, kPeriods);
    ASSERT_TRUE(restored.ok());
    EXPECT_TRUE(restored->current()) << restored->lines().join(u'\n').toStdString();
}

// The class-mode passes alone over 高二1–12, without 统一课, leave sync rows unmet and students
// wanted in two places. 查验走班同步 names every slot of every sync row where one unit has its
// lesson and the other has not, and the week check the export and the roll call run counts every
// student wanted twice, both as the test reads 班级课表 itself: with the empty cells as the passes
// write them (empty texts), again with them Null, as a restored or older plan holds them, and
// with one class's rows stored out of the order of their periods.
TEST_F(UnitPathYear, ClassModePassesAloneLeaveUnmetSlotsThatEveryCheckNames)
{
    ClassModeBoard board(t.db, state);
    ASSERT_TRUE(board.load().isEmpty());
    UndoHistory history;
    PlacementSession session(board, history);
    SeededRandom random(11);
    QuietObserver observer;
    const PriorityOptions options{{true, true, true, true}, {u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s},
                                  {u"60"_s, u"70"_s, u"60"_s, u"50"_s}};
    const QStringList entries = board.contents().classEntries;
    ASSERT_EQ(entries.size(), 12);
    for (int cls = 0; cls < entries.size(); ++cls) {
        const Result<ClassView> view = board.selectClass(entries[cls]);
        ASSERT_TRUE(view.ok()) << view.error().toStdString();
        session.setClass(cls, *view);
        ASSERT_TRUE(AutoSchedule::priorityPass(session, {}, options, random, observer).ok());
        ASSERT_TRUE(AutoSchedule::otherPass(session, options.names, random, observer).ok());
    }

    const Result<QVector<ClassCoursePair>> rows = SyncGroups::rows(t.db);
    ASSERT_TRUE(rows.ok());
    const QString days = u"一二三四五"_s;
    const auto expectEveryUnmetSlotNamed = [&](const char* cells) {
        const ClassWeeks saved = ClassWeeks::read(t);
        // The test's own reading of the sync rows against the week.
        QStringList unmet;
        QSet<int> unmetRows;
        int facingEmpty = 0;
        for (int r = 0; r < rows->size(); ++r) {
            const ClassCoursePair& row = rows->at(r);
            if (!SyncGroups::isCheckedRow(row))
                continue;
            for (int d = 1; d <= kDays; ++d)
                for (int p = 1; p <= kPeriods; ++p) {
                    const bool first = saved.at(row.class1, d, p) == row.course1;
                    const bool second = saved.at(row.class2, d, p) == row.course2;
                    if (first == second)
                        continue;
                    unmet << row.class1 + row.course1 + u'-' + row.class2 + row.course2 + u"  周"_s + days.at(d - 1)
                            + u'第' + QString::number(p) + u'节';
                    unmetRows.insert(r);
                    facingEmpty += saved.at(first ? row.class2 : row.class1, d, p).isEmpty() ? 1 : 0;
                }
        }
        // The fault this guards against: slots whose partner cell is empty were passed over.
        EXPECT_GT(facingEmpty, 0) << cells;
        EXPECT_GT(unmetRows.size(), 1) << cells;

        const Result<SyncGroups::Report> report = SyncGroups::check(t.db, Week{kDays, kPeriods, kMorning});
        ASSERT_TRUE(report.ok()) << report.error().toStdString();
        EXPECT_EQ(report->breaches.join(u'\n'), unmet.join(u'\n')) << cells;

        // Who is wanted in two places, and how often, by the test's own reading.
        int inTwoPlaces = 0, clashPeriods = 0;
        for (const Student& s : std::as_const(students)) {
            int twice = 0;
            for (int d = 1; d <= kDays; ++d)
                for (int p = 1; p <= kPeriods; ++p)
                    twice += wanted(s, saved, d, p).size() > 1 ? 1 : 0;
            inTwoPlaces += twice > 0 ? 1 : 0;
            clashPeriods += twice;
        }
        EXPECT_GT(inTwoPlaces, 0) << cells;
        const Result<WeekReadiness::Findings> findings = WeekReadiness::examine(t.db, kDays, kPeriods, kMorning);
        ASSERT_TRUE(findings.ok()) << findings.error().toStdString();
        EXPECT_EQ(findings->unmetSync.join(u'\n'), unmet.join(u'\n')) << cells;
        EXPECT_EQ(findings->studentsInTwoPlaces, inTwoPlaces) << cells;
        EXPECT_EQ(findings->clashPeriods, clashPeriods) << cells;
        EXPECT_TRUE(findings->heading(QString()).contains(QString::number(unmet.size()) + u" 处走班条件尚未满足"_s))
            << cells;
    };

    ASSERT_EQ(ClassWeeks::read(t).nullCells, 0);
    expectEveryUnmetSlotNamed("empty cells empty texts");
    for (const QString& day : kDayNames.split(u','))
        t.exec(u"UPDATE 班级课表 SET "_s + day + u" = NULL WHERE "_s + day + u" = ''"_s);
    ASSERT_GT(ClassWeeks::read(t).nullCells, 0);
    expectEveryUnmetSlotNamed("empty cells Null");
    // 高二11's rows stored in the order 2, 3, 4, 5, 1, 6, 7, 8: every check reads a row at its 节序.
    t.exec(u"CREATE TEMP TABLE 高二11行 AS SELECT * FROM 班级课表 WHERE 班级 = '高二11'"_s);
    t.exec(u"DELETE FROM 班级课表 WHERE 班级 = '高二11'"_s);
    t.exec(u"INSERT INTO 班级课表 SELECT * FROM 高二11行 ORDER BY CASE 节序 WHEN 1 THEN 5.5 ELSE 节序 END"_s);
    expectEveryUnmetSlotNamed("rows of 高二11 out of period order");
}
