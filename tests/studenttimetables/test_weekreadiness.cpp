#include <gtest/gtest.h>
#include "studenttimetables/weekreadiness.h"

#include "studentfixture.h"

using namespace Qt::StringLiterals;
using namespace StudentFixture;

namespace {

QVariantMap unit(const QString& section, const QString& fixedTwo, const QString& names)
{
    return {{u"年级"_s, u"高二"_s}, {u"班别"_s, section}, {u"走一"_s, u"无"_s}, {u"单元名称"_s, QString(u"行政班"_s + section)},
            {u"固二"_s, fixedTwo}, {u"上课地点"_s, QString(u"高二"_s + section)}, {u"学生名单"_s, names}};
}

} // namespace

// 固二 is written as names between "/" by the division's acceptance and as three initials for an
// administrative class; anything else is one name, to be named as it stands.
TEST(WeekReadiness, TheFixedSubjectsAreReadInBothForms)
{
    const struct {
        QString stored;
        QStringList subjects;
    } cases[] = {
        {u"/物理/化学/"_s, {u"物理"_s, u"化学"_s}},
        {u" / 物课 //化课/"_s, {u"物课"_s, u"化课"_s}},
        {u"物历地"_s, {u"物理"_s, u"历史"_s, u"地理"_s}},
        {u"物理化学"_s, {u"物理化学"_s}},
        {u"  "_s, {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        TimetableUnit u;
        u.fixedTwo = c.stored;
        EXPECT_EQ(u.fixedSubjects(), c.subjects) << c.stored.toStdString();
    }
}

// Each student attends his home class for his 固二 subjects: a subject without a lesson there all
// week is named per unit, and its students are counted once however many subjects they miss. A
// unit whose students would get a week without any lesson is named as such alone.
TEST(WeekReadiness, AFixedSubjectWithoutALessonInTheHomeClassIsFound)
{
    const QVector<TimetableUnit> units = timetableUnits(plan({
        unit(u"5"_s, u"/物理/化学/"_s, u"/甲/乙/"_s),   // 化学 is taught as 化课 in 高二5
        unit(u"6"_s, u"物历地"_s, u"/丙/"_s),           // no 地理 in 高二6
        unit(u"7"_s, u"/物理/化学/"_s, u"/丁/"_s),      // both taught
        unit(u"8"_s, QString(), u"/戊/"_s),             // no fixed subjects
        unit(u"9"_s, u"/物理/化学/"_s, u"/己/庚/"_s),   // 高二9's week is empty
        unit(u"10"_s, QString(), u"/辛/"_s),            // 高二10 has no rows
    }));
    const StoredClassTimetables timetables = StudentFixture::timetables({
        {u"高二5"_s, 1, {u"物理"_s, u"化课"_s}},
        {u"高二6"_s, 1, {u"物理"_s, u"历史"_s, QString()}},
        {u"高二7"_s, 1, {u"化学"_s, u"物理"_s}},
        {u"高二8"_s, 1, {u"语文"_s}},
        {u"高二9"_s, 1, {QString(), u" "_s, QString()}},
    });
    const Result<WeekReadiness::Findings> found = WeekReadiness::examine(units, timetables, {}, 3, 1);
    ASSERT_TRUE(found.ok()) << found.error().toStdString();
    EXPECT_EQ(found->lessonlessFixed,
              (QStringList{u"高二5（行政班5） 2 人：固二 化学 在导师班 高二5 的班级课表内全周没有课"_s,
                           u"高二6（行政班6） 1 人：固二 地理 在导师班 高二6 的班级课表内全周没有课"_s}));
    EXPECT_EQ(found->emptyWeeks, (QStringList{u"高二9（行政班9） 2 人：按目前的班级课表，本单元学生全周没有一节课"_s,
                                              u"高二10（行政班10） 1 人：按目前的班级课表，本单元学生全周没有一节课"_s}));
    EXPECT_EQ(found->studentsWithoutLessons, 6);
    EXPECT_FALSE(found->clear());
    EXPECT_EQ(found->heading(u"仍要导出学生课表吗？"_s),
              u"经查，按目前的班级课表：6 名学生所选科目在班级课表内全周没有课。学生无法照此上课（见下表）。仍要导出学生课表吗？"_s);
    EXPECT_EQ(found->lines().value(0), u"【导师班内全周没有课的固二科目】"_s);
    EXPECT_EQ(found->lines().value(3), u"【全周没有一节课的走班单元】"_s);
}
