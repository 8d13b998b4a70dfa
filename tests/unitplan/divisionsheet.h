#pragma once

#include "platform/workbook.h"
#include "unitplan/divisionworkbook.h"

#include <QString>
#include <QStringList>

// A class-division sheet built in memory: the twelve headers in row 1, then student rows given
// as their subjects' initials ("物化生") and 班号.
struct DivisionSheet {
    SheetData sheet;

    DivisionSheet()
    {
        QStringList header = DivisionWorkbook::headers();
        header << QStringLiteral("性别");
        sheet.rows << header;
    }
    // A student marking "1" under each subject whose initial `subjects` holds.
    DivisionSheet& student(const QString& name, const QString& subjects, const QString& newClass,
                           const QString& number = {})
    {
        static const QString initials = QStringLiteral("物化生历地政信");
        QStringList row{number.isEmpty() ? QString::number(1000 + sheet.rows.size()) : number, name,
                        QStringLiteral("高一1")};
        for (const QChar initial : initials)
            row << (subjects.contains(initial) ? QStringLiteral("1") : QString());
        row << newClass << QStringLiteral("男");
        sheet.rows << row;
        return *this;
    }
    // `count` students of one class, named prefix1, prefix2, …
    DivisionSheet& students(const QString& prefix, int count, const QString& subjects, const QString& newClass)
    {
        for (int i = 1; i <= count; ++i)
            student(prefix + QString::number(i), subjects, newClass);
        return *this;
    }
    // Row r (1 = headers), column c (0 = A).
    DivisionSheet& set(int row, int column, const QString& text)
    {
        while (sheet.rows.size() < row)
            sheet.rows << QStringList(12, QString());
        sheet.rows[row - 1][column] = text;
        return *this;
    }
};
