#pragma once

#include "choicetables/planlayout.h"
#include "export/storedtimetables.h"
#include "platform/database.h"

#include <QVariantMap>

// In-memory tables for the student timetable logic: plan rows by field name and class timetable
// rows, as their storages hand them out.
namespace StudentFixture {

// A 分层计划 of these units, each a map of field name to value (other fields null).
inline RowSet plan(const QVector<QVariantMap>& units)
{
    RowSet out;
    out.fields = PlanLayout::fields();
    for (const QVariantMap& unit : units) {
        QVariantList row(out.fields.size());
        for (auto it = unit.constBegin(); it != unit.constEnd(); ++it)
            row[out.fields.indexOf(it.key())] = it.value();
        out.rows << row;
    }
    return out;
}

// 班级课表 rows: a class, a period and the courses of days 1 to 7.
struct ClassPeriod {
    QString className;
    int period;
    QStringList courses;
};
inline StoredClassTimetables timetables(const QVector<ClassPeriod>& periods)
{
    RowSet rows;
    rows.fields = QStringList{QStringLiteral("班级"), QStringLiteral("节序")};
    for (const char16_t* day : {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"})
        rows.fields << QString::fromUtf16(day);
    for (const char16_t* t : {u"师一", u"师二", u"师三", u"师四", u"师五", u"师六", u"师日"})
        rows.fields << QString::fromUtf16(t);
    for (const ClassPeriod& p : periods) {
        QVariantList row{p.className, p.period};
        for (int d = 0; d < 7; ++d)
            row << (d < p.courses.size() ? QVariant(p.courses[d]) : QVariant());
        for (int d = 0; d < 7; ++d)
            row << QVariant();
        rows.rows << row;
    }
    return StoredClassTimetables(rows);
}

} // namespace StudentFixture
