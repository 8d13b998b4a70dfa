#pragma once

#include "platform/workbook.h"
#include "support/xlsxparts.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <gtest/gtest.h>

// Writes a one-sheet workbook as a school's own list would be: titles in row 1, then data;
// empty texts stay empty cells. The cells are stored as Excel stores them, so a text's _xHHHH_
// stands for its character: "_x0000_" puts a NUL in a cell, which no writer of ours writes.
inline void writeSheetFile(const QString& path, const QVector<QStringList>& rows)
{
    ASSERT_TRUE(XlsxParts::write(path, {{QStringLiteral("名单"), XlsxParts::sheetXml(rows)}})) << path.toStdString();
}
