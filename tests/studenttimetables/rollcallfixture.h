#pragma once

#include "choicetables/replystorage.h"
#include "export/storedtimetables.h"
#include "platform/database.h"
#include "studenttimetables/rollcall.h"

#include <optional>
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

// A student's 学号 in these tables: his class's label, then the place of his name's first
// character in 甲乙丙丁… (two digits; its code otherwise), so 高一2's 丁 is 204 and namesakes of two
// classes are two students.
inline QString numberOf(const QString& name, const QString& homeClass)
{
    static const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    qsizetype label = homeClass.size();
    while (label > 0 && homeClass.at(label - 1).isDigit())
        --label;
    const qsizetype at = name.isEmpty() ? -1 : stems.indexOf(name.at(0));
    return homeClass.mid(label)
        + (at < 0 ? QString::number(name.isEmpty() ? 0 : name.at(0).unicode()) : QString::number(at + 1).rightJustified(2, u'0'));
}

// 选课回信 of these students (name, home class), each with his numberOf and a row id in order.
inline QVector<ReplyRecord> replies(const QVector<std::pair<QString, QString>>& students)
{
    QVector<ReplyRecord> out;
    for (const auto& [name, homeClass] : students) {
        out << ReplyRecord{numberOf(name, homeClass), name, homeClass, {}};
        out.last().id = out.size();
    }
    return out;
}

// One student's row of 学生课表; lessons of 周一 onwards, a null QVariant for a cell without value.
// The 学号 is numberOf the name and class unless one is given.
struct StudentPeriod {
    QString name;
    QString homeClass;
    QVariant period;
    QVariantList lessons;
    std::optional<QString> number = {};
};
inline RowSet studentRows(const QVector<StudentPeriod>& rows)
{
    RowSet out;
    out.fields = QStringList{QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("导师班"),
                             QStringLiteral("节序")};
    for (const char16_t* day : {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"})
        out.fields << QString::fromUtf16(day);
    for (const StudentPeriod& s : rows) {
        QVariantList row{s.number.value_or(numberOf(s.name, s.homeClass)), s.name, s.homeClass, s.period};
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
