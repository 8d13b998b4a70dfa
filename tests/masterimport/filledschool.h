#pragma once

#include "export/exportschool.h"
#include "export/mastertimetableworkbook.h"
#include "export/storedtimetables.h"
#include "masterimport/masterplan.h"
#include "timetable/lessontext.h"

#include "support/testdb.h"

#include <QSet>

// A school whose timetables are filled and clash-free, written into a plan's 班级课表 and
// 教师课表: class i has course (slot + i) mod 13 in each slot of 5 days of 8 periods (the
// thirteenth residue a free period), and a course's teacher takes it in thirteen classes in a
// row, which never want it in one slot.
struct FilledSchool {
    static constexpr int Courses = 12;
    static constexpr int Cycle = Courses + 1;
    Week week{5, 8, 4};
    QStringList classes;

    explicit FilledSchool(int count)
    {
        const QStringList grades{QStringLiteral("高一"), QStringLiteral("高二"), QStringLiteral("高三")};
        const int perGrade = (count + 2) / 3;
        for (int i = 0; i < count; ++i)
            classes << grades[i / perGrade] + QString::number(i % perGrade + 1);
    }

    static QString course(int k) { return MasterPlan::presetCourses()[k]; }
    // The teacher of course k in class i: the course's first character, "师" and the block.
    static QString teacher(int k, int i) { return course(k).left(1) + QStringLiteral("师") + QString::number(i / Cycle); }
    // The course of class i at slot s (from 0, day-major), -1 for a free period.
    int courseAt(int i, int s) const
    {
        const int k = (s + i) % Cycle;
        return k == Courses ? -1 : k;
    }

    void write(TestDb& db) const
    {
        static const QStringList days{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                      QStringLiteral("周四"), QStringLiteral("周五")};
        static const QStringList teacherDays{QStringLiteral("师一"), QStringLiteral("师二"), QStringLiteral("师三"),
                                             QStringLiteral("师四"), QStringLiteral("师五")};
        QHash<QString, QVector<QStringList>> teacherWeeks;   // teacher -> period -> day cells
        for (int i = 0; i < classes.size(); ++i)
            for (int p = 0; p < week.periods; ++p) {
                QVariantList courses;
                QVariantList teachers;
                for (int d = 0; d < week.days; ++d) {
                    const int k = courseAt(i, d * week.periods + p);
                    courses << (k < 0 ? QVariant() : QVariant(course(k)));
                    teachers << (k < 0 ? QVariant() : QVariant(teacher(k, i)));
                    if (k < 0)
                        continue;
                    QVector<QStringList>& tw = teacherWeeks[teacher(k, i)];
                    tw.resize(week.periods, QStringList(week.days, QString()));
                    tw[p][d] = LessonText::teacherEntry(classes[i], course(k));
                }
                db.exec(QStringLiteral("INSERT INTO 班级课表 (班级, 节序, ") + days.join(QStringLiteral(", ")) + QStringLiteral(", ")
                            + teacherDays.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        QVariantList{classes[i], p + 1} + courses + teachers);
            }
        for (auto it = teacherWeeks.cbegin(); it != teacherWeeks.cend(); ++it)
            for (int p = 0; p < week.periods; ++p) {
                QVariantList row{it.key(), p + 1};
                for (const QString& cell : it.value()[p])
                    row << (cell.isEmpty() ? QVariant() : QVariant(cell));
                db.exec(QStringLiteral("INSERT INTO 教师课表 (教师, 节序, ") + days.join(QStringLiteral(", "))
                            + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        row);
            }
    }

    // The lessons of all its classes.
    int lessonCount() const
    {
        int n = 0;
        for (int i = 0; i < classes.size(); ++i)
            for (int s = 0; s < week.days * week.periods; ++s)
                n += courseAt(i, s) < 0 ? 0 : 1;
        return n;
    }

    // Our own master workbook of the school written from `source` (filled by write()), as the
    // export writes it.
    QString writeWorkbook(const TestDb& source, const QString& path) const
    {
        ExportSchool school;
        school.week = week;
        school.classes = classes;
        const Result<StoredClassTimetables> stored = StoredClassTimetables::read(source.db);
        EXPECT_TRUE(stored.ok());
        const Status written = MasterTimetableWorkbook(school, *stored).write(path);
        EXPECT_TRUE(written.ok()) << written.error().toStdString();
        return path;
    }
};

// Every lesson of a plan's timetables, one text each, sorted: the class's cells as
// "班级|节序|day|course|teacher" and the teachers' as "教师|节序|day|text".
inline QStringList timetableCells(const QSqlDatabase& sql)
{
    QStringList out;
    const QStringList days{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
                           QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
    const QStringList teacherDays{QStringLiteral("师一"), QStringLiteral("师二"), QStringLiteral("师三"), QStringLiteral("师四"),
                                  QStringLiteral("师五"), QStringLiteral("师六"), QStringLiteral("师日")};
    for (int d = 0; d < days.size(); ++d) {
        const Result<RowSet> classRows = selectRows(
            sql, QStringLiteral("SELECT 班级, 节序, ") + days[d] + QStringLiteral(", ") + teacherDays[d] + QStringLiteral(" FROM 班级课表 WHERE coalesce(")
                     + days[d] + QStringLiteral(", '') <> '' OR coalesce(") + teacherDays[d] + QStringLiteral(", '') <> ''"));
        const Result<RowSet> teacherRows = selectRows(sql, QStringLiteral("SELECT 教师, 节序, ") + days[d]
                                                               + QStringLiteral(" FROM 教师课表 WHERE coalesce(") + days[d]
                                                               + QStringLiteral(", '') <> ''"));
        EXPECT_TRUE(classRows.ok() && teacherRows.ok());
        if (!classRows || !teacherRows)
            return out;
        for (const QVariantList& r : classRows->rows)
            out << QStringLiteral("班|") + r[0].toString() + u'|' + r[1].toString() + u'|' + days[d] + u'|' + r[2].toString()
                       + u'|' + r[3].toString();
        for (const QVariantList& r : teacherRows->rows)
            out << QStringLiteral("师|") + r[0].toString() + u'|' + r[1].toString() + u'|' + days[d] + u'|' + r[2].toString();
    }
    out.sort();
    return out;
}
