#pragma once

#include "core/sharedstate.h"
#include "timetable/week.h"

#include <QRectF>
#include <QString>
#include <optional>

class PageSurface;

// What a print run prints around every timetable: the texts, the sizes of its layout and the
// colours (plain colours). An empty text is not printed.
struct GridText {
    QString title;
    QString date;
    QString remark;
    double titleSize = 0;
    int bodySize = 0;
    quint32 titleColor = 0;
    quint32 headerColor = 0;
    quint32 bodyColor = 0;
    quint32 lineColor = 0;
    bool earlyReading = false;   // the first period row is the unnumbered early-reading row
};

// How one kind of printed timetable differs from the ordinary one. The ordinary timetable has
// a title, the name line with the date, the ruled grid with its headers, period numbers and
// morning/afternoon labels, one line of text in the middle of each cell, and a remark broken
// into at most two lines.
struct GridStyle {
    enum class CellLine { Middle, FirstOfTwo, SecondOfTwo };

    // The grid drawn for this week whatever the school's; the cell texts still follow the school's.
    std::optional<Week> fixedWeek;
    bool frame = true;               // rules, title, date, headers, labels and remark
    bool nameLine = true;
    bool earlyReadingLabels = false; // follow GridText::earlyReading when numbering the periods
    int titleLowered = 0;            // points the title prints below GridText::titleSize
    double titleTopRows = 0.5;       // the title's top, in rows below the rectangle's top
    int cellFontBelowTitle = 9;      // the cell font starts this many points below the title size
    bool fitCellFont = true;         // shrink the cell font until the sample fits a column
    int cellFontLowered = 0;         // points taken off after the fitting
    int cellCharacters = 0;          // only the first ones of a cell are printed; 0 prints all
    bool shiftLongCells = false;     // a text of three or more characters starts one "语" further left
    CellLine cellLine = CellLine::Middle;
    QString placementSample = QStringLiteral("初一11.语文");   // cell texts start where it is centred
    QString labelSample = QStringLiteral("Hs");              // period numbers start where it is centred
    bool numberSignBlank = true;     // period numbers carry a blank in the sign's place
    // "上午" centred in the morning block, "下午" only where there is an afternoon; else both at
    // fixed heights.
    bool centredDayHalves = false;
    double remarkIndent = 10;        // first remark line at x + w / remarkIndent
    bool remarkBroken = true;        // else printed whole on one line

    static GridStyle teacher();
    static GridStyle combined();
    // A student's timetable: a smaller, higher title; cells placed for short course texts.
    static GridStyle student();
    // A class's timetable: the first two characters of a cell in a large font, centred.
    static GridStyle classTimetable();
    // The whole timetable on a grid of five days, seven periods and four morning periods.
    static GridStyle fixedWeekGrid();
    // Two text lines a cell: the whole grid with the first lines, no name line ...
    static GridStyle firstLines();
    // ... and only the name line and the second lines, over a grid drawn before.
    static GridStyle secondLines();
};

// The cell font never shrinks below this: a column narrower than the sample at this size gets
// its texts clipped at the column's rules instead.
constexpr double CellFontFloor = 5;

// Draws one timetable into `rect` (millimetres) of the current page. The surface's font name
// is the caller's; the routine sets colours, widths and sizes and leaves them as it last set them.
void drawTimetableGrid(PageSurface& surface, const QRectF& rect, const Week& week, const PrintTimetable& sheet,
                       const GridText& text, const GridStyle& style);
