/*
 * Builds a small school on a fresh TestDb for export tests. The constructor fills the shared state
 * with the week, the bell times and 1-based class and teacher lists. classRow and teacherRow
 * insert timetable rows, and the free functions read a written workbook back for checking. A test
 * builds the fixture, stores rows, writes a workbook under out, then reads it back through
 * readBack.
 */
#pragma once

#include "core/sharedstate.h"
#include "platform/workbook.h"
#include "support/testdb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>

// A small school on a fresh database: the week, the class and teacher lists and the bell times
// in the shared state, and helpers to store timetable rows.
struct ExportFixture {
    TestDb db;
    SharedState state;
    QTemporaryDir out;

    ExportFixture(int days, int periods, int morning, const QStringList& classes, const QStringList& teachers = {})
    {
        state.startUp(db.folder());
        state.DaysPerWeek = days;
        state.PeriodsPerDay = periods;
        state.MorningPeriods = morning;
        state.ClassCount = static_cast<int>(classes.size());
        // Index 0 is an empty placeholder so that class n sits at ClassNames[n]; ClassCount holds
        // the real count.
        state.ClassNames = QStringList{QString()} + classes;
        state.TeacherCount = static_cast<int>(teachers.size());
        state.TeacherNames = QStringList{QString()} + teachers;
        // Each time list starts with one empty entry so that period p sits at index p. Period p
        // runs from 7+p o'clock to 45 past, so period 1 is 08:00-08:45 and period 8 is
        // 15:00-15:45.
        state.PeriodStartHour = state.PeriodStartMinute = state.PeriodEndHour = state.PeriodEndMinute = {QString()};
        for (int p = 1; p <= periods; ++p) {
            state.PeriodStartHour << QString::number(7 + p).rightJustified(2, QLatin1Char('0'));
            state.PeriodStartMinute << QStringLiteral("00");
            state.PeriodEndHour << QString::number(7 + p).rightJustified(2, QLatin1Char('0'));
            state.PeriodEndMinute << QStringLiteral("45");
        }
    }

    // One 班级课表 row: courses and teachers of days 1 to 7 (missing days null).
    void classRow(const QString& name, const QVariant& period, const QVariantList& courses,
                  const QVariantList& teachers = {})
    {
        // value(d) gives a null QVariant past the end of the list, so a short course or teacher
        // list leaves the later days null.
        QVariantList binds{name, period};
        for (int d = 0; d < 7; ++d)
            binds << courses.value(d);
        for (int d = 0; d < 7; ++d)
            binds << teachers.value(d);
        db.exec(QStringLiteral("INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日, "
                               "师一, 师二, 师三, 师四, 师五, 师六, 师日) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                binds);
    }

    void teacherRow(const QString& teacher, const QVariant& period, const QVariantList& lessons)
    {
        QVariantList binds{teacher, period};
        for (int d = 0; d < 7; ++d)
            binds << lessons.value(d);
        db.exec(QStringLiteral("INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五, 周六, 周日) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                binds);
    }

    QString path(const QString& name) const { return out.filePath(name); }
};

inline WorkbookData readBack(const QString& path)
{
    const Result<WorkbookData> book = WorkbookReader::read(path);
    // A failed read counts as a test failure, and an empty workbook lets the test go on to its own
    // failing checks.
    EXPECT_TRUE(book.ok()) << qPrintable(book.error());
    return book ? *book : WorkbookData{};
}

inline QStringList sheetNames(const WorkbookData& book)
{
    QStringList names;
    for (const SheetData& s : book.sheets)
        names << s.name;
    return names;
}

// Merged ranges counted from 1, as "r1c1:r2c2", sorted.
inline QStringList mergeTexts(const QVector<SheetData::Range>& ranges, int base)
{
    QStringList out;
    // base shifts the 0-based indices: with base 1, rows 0-1 and columns 2-3 read "1,3:2,4".
    // Sorting makes the result independent of the order the ranges were stored in.
    for (const SheetData::Range& r : ranges)
        out << QStringLiteral("%1,%2:%3,%4")
                   .arg(r.firstRow + base)
                   .arg(r.firstCol + base)
                   .arg(r.lastRow + base)
                   .arg(r.lastCol + base);
    std::sort(out.begin(), out.end());
    return out;
}
