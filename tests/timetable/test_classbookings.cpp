// What the classes' weeks book each teacher for, read once and kept current by the writes: after
// each write it is what a fresh reading of 班级课表 gives, without that reading.
#include "timetable/timetablestorage.h"
#include "timetable/timetablestorageshared.h"

#include "support/testdb.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const Week kWeek{5, 2, 1};
const QStringList kTeachers{u"张三"_s, u"李四"_s, u"王五"_s};

// Every booking as "teacher day period: lessons", for comparing two readings.
QStringList everyBooking(const ClassBookings& bookings)
{
    QStringList out;
    for (const QString& teacher : kTeachers)
        for (int d = 1; d <= kWeek.days; ++d)
            for (int p = 1; p <= kWeek.periods; ++p)
                if (const QStringList held = bookings.lessonsOf(teacher, Slot{d, p}); !held.isEmpty())
                    out << teacher + u' ' + QString::number(d) + QString::number(p) + u": "_s + held.join(u',');
    return out;
}

ClassTimetable weekOf(const QVector<std::pair<Slot, Lesson>>& lessons)
{
    ClassTimetable t{QVector<Lesson>(kWeek.slotCount())};
    for (const auto& [slot, lesson] : lessons)
        t.cells[kWeek.index(slot)] = lesson;
    return t;
}

} // namespace

TEST(ClassBookings, TheWritesKeepThemAsAFreshReadingHasThem)
{
    TestDb t;
    const TimetableStorage storage(t.db);
    const Lesson chinese{u"语文"_s, u"张三"_s};
    const Lesson maths{u"数学"_s, u"李四"_s};
    const struct {
        const char* name;
        std::function<Status()> write;
    } writes[] = {
        {"a lesson placed", [&] { return storage.writeLesson(kWeek, u"高一1"_s, kWeek.index(2, 1), {}, chinese); }},
        {"a lesson given to another teacher",
         [&] { return storage.writeLesson(kWeek, u"高一1"_s, kWeek.index(2, 1), chinese, Lesson{u"语文"_s, u"王五"_s}); }},
        {"a class saved whole",
         [&] {
             return storage.writeClass(kWeek, u"高一2"_s, weekOf({{{1, 1}, chinese}, {{3, 2}, maths}}), {u"张三"_s, u"李四"_s}, {})
                 .ok() ? Status() : Status::failure(u"not saved"_s);
         }},
        {"a teacher's week saved with a class cell",
         [&] {
             TeacherTimetable week{QVector<QString>(kWeek.slotCount())};
             week.cells[kWeek.index(4, 1)] = u"高一1.数学"_s;
             return storage.writeTeacher(kWeek, u"李四"_s, week,
                                         {TimetableStorage::ClassCellWrite{u"高一1"_s, kWeek.index(4, 1), maths},
                                          TimetableStorage::ClassCellWrite{u"高一2"_s, kWeek.index(3, 2), Lesson{}}});
         }},
        {"a lesson taken out", [&] { return storage.writeLesson(kWeek, u"高一2"_s, kWeek.index(1, 1), chinese, {}); }},
        {"a class saved empty",
         [&] { return storage.writeClass(kWeek, u"高一1"_s, weekOf({}), {u"王五"_s, u"李四"_s}, {}).ok() ? Status() : Status::failure(u"x"_s); }},
    };
    const Result<std::shared_ptr<ClassBookings>> first = TimetableShared::bookings(t.sql());
    ASSERT_TRUE(first.ok());
    bool booked = false;
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        const Status written = w.write();
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        const Result<std::shared_ptr<ClassBookings>> kept = TimetableShared::bookings(t.sql());
        ASSERT_TRUE(kept.ok());
        // The same reading, kept current: the table was not read again.
        EXPECT_EQ(kept->get(), first->get());
        const Result<RowSet> rows = storage.classRows();
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(everyBooking(**kept), everyBooking(ClassBookings::fromRows(*rows)));
        booked = booked || !everyBooking(**kept).isEmpty();
    }
    // The comparisons were of bookings, not only of empty weeks (the last write empties them).
    EXPECT_TRUE(booked);
}

// Anything else that changes the table (a write of another owner, a rollback, another
// connection's commit) sets the reading aside: the next one reads the table again.
TEST(ClassBookings, AnyOtherChangeSetsThemAside)
{
    const struct {
        const char* name;
        std::function<void(TestDb&)> change;
    } changes[] = {
        {"a statement of its own", [](TestDb& t) { t.exec(u"UPDATE 班级课表 SET 周一 = '数学', 师一 = '李四'"_s); }},
        // The placement keeps the reading current as it writes; the rollback undoes the write.
        {"a placement rolled back with its batch",
         [](TestDb& t) {
             WriteBatch batch(t.sql());
             TimetableStorage joined(t.db);
             joined.setJoinBatch(true);
             EXPECT_TRUE(joined.writeLesson(kWeek, u"高一1"_s, kWeek.index(2, 2), {}, Lesson{u"数学"_s, u"李四"_s}).ok());
             batch.rollback();
         }},
        {"another connection",
         [](TestDb& t) { writeRawDatabase(t.db.path(), {u"UPDATE 班级课表 SET 周一 = '数学', 师一 = '李四'"_s}); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        TestDb t;
        const TimetableStorage storage(t.db);
        ASSERT_TRUE(storage.writeLesson(kWeek, u"高一1"_s, kWeek.index(1, 1), {}, Lesson{u"语文"_s, u"张三"_s}).ok());
        const Result<std::shared_ptr<ClassBookings>> before = TimetableShared::bookings(t.sql());
        ASSERT_TRUE(before.ok());
        c.change(t);
        const Result<std::shared_ptr<ClassBookings>> after = TimetableShared::bookings(t.sql());
        ASSERT_TRUE(after.ok());
        EXPECT_NE(after->get(), before->get());
        const Result<RowSet> rows = storage.classRows();
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(everyBooking(**after), everyBooking(ClassBookings::fromRows(*rows)));
    }
}
