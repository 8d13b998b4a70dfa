#pragma once

#include "platform/workbook.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

// Writes a one-sheet workbook as a school's own list would be: titles in row 1, then data;
// empty texts stay empty cells.
inline void writeSheetFile(const QString& path, const QVector<QStringList>& rows)
{
    WorkbookWriter w;
    w.addSheet(QStringLiteral("名单"));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                w.writeText(r, c, rows[r][c]);
    const Status s = w.save(path);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
}
