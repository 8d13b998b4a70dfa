#pragma once

#include "export/storedtimetables.h"
#include "platform/database.h"
#include "studenttimetables/rollcall.h"

#include <ostream>

// Small in-memory tables for the roll call: 学生课表 rows and 班级课表 rows with teachers.
namespace RollCall {
// Readable failure output for a roll-call row.
inline void PrintTo(const Row& r, std::ostream* os)
{
    *os << '(' << QStringList{r.homeClass, r.room, r.lesson, r.teacher, r.names}.join(u'|').toStdString() << ')';
}
} // namespace RollCall

namespace RollCallFixture {

// One student's row of 学生课表; lessons of 周一 onwards, a null QVariant for a cell without value.
struct StudentPeriod {
    QString name;
    QString homeClass;
    QVariant period;
    QVariantList lessons;
};
inline RowSet studentRows(const QVector<StudentPeriod>& rows)
{
    RowSet out;
    out.fields = QStringList{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("导师班"),
                             QStringLiteral("节序")};
    for (const char16_t* day : {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"})
        out.fields << QString::fromUtf16(day);
    int number = 1;
    for (const StudentPeriod& s : rows) {
        QVariantList row{QString::number(number++), s.name, s.homeClass, s.period};
        for (int d = 0; d < 7; ++d)
            row << s.lessons.value(d);
        out.rows << row;
    }
    return out;
}

// A class's timetable row of one period: on each day (from 周一) a course and its teacher.
struct ClassPeriod {
    QString className;
    int period;
    QVector<std::pair<QString, QString>> days;
};
inline StoredClassTimetables timetables(const QVector<ClassPeriod>& periods)
{
    RowSet rows;
    rows.fields = QStringList{QStringLiteral("班级"), QStringLiteral("节序")};
    for (const ClassPeriod& p : periods) {
        QVariantList row{p.className, QString::number(p.period)};
        for (int d = 0; d < 7; ++d)
            row << (d < p.days.size() ? QVariant(p.days[d].first) : QVariant());
        for (int d = 0; d < 7; ++d)
            row << (d < p.days.size() ? QVariant(p.days[d].second) : QVariant());
        rows.rows << row;
    }
    return StoredClassTimetables(rows);
}

} // namespace RollCallFixture
