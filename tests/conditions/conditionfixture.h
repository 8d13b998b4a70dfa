#pragma once

#include "core/sharedstate.h"
#include "conditions/condition.h"

#include "support/testdb.h"

#include <QStringList>

// A plan of five days by four periods, three classes, three courses and three teachers, with a
// few lessons already placed: enough to make every counting rule of a condition show.
class ConditionPlan : public ::testing::Test {
protected:
    ConditionPlan()
    {
        using namespace Qt::StringLiterals;
        state.startUp(t.folder());
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 4;
        state.MorningPeriods = 2;
        state.ClassCount = 3;
        state.ClassNames = {QString(), u"高一1"_s, u"高一2"_s, u"高一3"_s};
        state.CourseCount = 3;
        state.CourseNames = {QString(), u"语文"_s, u"数学"_s, u"英语"_s};
        for (const QString& name : {u"王五"_s, u"张三"_s, u"李四"_s})
            t.exec(u"INSERT INTO 教师表 (教师名) VALUES (?)"_s, {name});
        // Monday period 1: all three classes have 数学; 高一3 has two rows for period 2.
        classRow(u"高一1"_s, 1, {u"数学"_s, u"语文"_s});
        classRow(u"高一2"_s, 1, {u"数学"_s, QString()});
        classRow(u"高一3"_s, 1, {u"数学"_s, u"数学 "_s});
        classRow(u"高一3"_s, 2, {u"数学"_s});
        classRow(u"高一3"_s, 2, {u"数学"_s});
        teacherRow(u"张三"_s, 1, {u"高一1.数学"_s});
        teacherRow(u"李四"_s, 1, {u"   "_s, u"高一2.英语"_s});
        teacherRow(u"王五"_s, 3, {u"高一3.语文"_s});
        teacherRow(u"王五"_s, 3, {u"高一3.语文"_s});
    }
    void classRow(const QString& name, int period, const QStringList& days)
    {
        using namespace Qt::StringLiterals;
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES (?, ?, ?, ?)"_s,
               {name, period, days.value(0), days.size() > 1 ? QVariant(days[1]) : QVariant()});
    }
    void teacherRow(const QString& name, int period, const QStringList& days)
    {
        using namespace Qt::StringLiterals;
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二) VALUES (?, ?, ?, ?)"_s,
               {name, period, days.value(0), days.size() > 1 ? QVariant(days[1]) : QVariant()});
    }
    ConditionWeek week() const { return ConditionWeek{state.DaysPerWeek, state.PeriodsPerDay}; }
    // A draft with every cell set to `fill`.
    ConditionDraft draft(ConditionKind kind, const QStringList& range, const QString& fill,
                         std::optional<QString> course = std::nullopt) const
    {
        ConditionDraft d;
        d.kind = kind;
        d.range = range;
        d.course = std::move(course);
        d.captions = QStringList(week().cells(), fill);
        return d;
    }

    TestDb t;
    SharedState state;
};
