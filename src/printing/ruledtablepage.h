#pragma once

#include "platform/pagesurface.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A table ruled on pages: a header row, then one row per entry, every cell framed. Used by the
// lists printed row by row (roll-call books, unit plans).
struct RuledTable {
    QString title;              // above the table on every page; empty for none
    QStringList headers;        // one per column
    QVector<double> widths;     // column widths in millimetres; empty shares the page width evenly
    QVector<QStringList> rows;  // cells past the headers are not printed
};

struct RuledTableStyle {
    QString fontName;
    double fontSize = 10.5;       // points, for the header and the rows
    double titleSize = 16;        // points
    double margin = 15;           // millimetres around the table
    double rowSpacing = 1.6;      // row height as a multiple of the font's line height
    double padding = 1;           // millimetres between a cell's left rule and its text
};

// Draws the table from the top margin down. Columns wider together than the page between its
// margins are narrowed in proportion. A row that would reach into the bottom margin starts a new
// page, which begins with the title and the header row again; every page's frame closes under its
// last row. A cell's text starts after the padding, centred in the row's height, and is clipped
// to its cell. The outer frame and the rule under the header are drawn thicker. Returns the
// number of pages drawn.
int drawRuledTable(PageSurface& page, const RuledTable& table, const RuledTableStyle& style);
