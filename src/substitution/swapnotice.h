#pragma once

#include "platform/pagesurface.h"
#include "substitution/lessonswap.h"
#include "timetable/timetables.h"

#include <QRectF>

// The printed paper of a lesson swap: a stub, then for each of the two teachers a notice with
// both teachers' weeks side by side, the moving lesson ringed. One portrait page in millimetres.
namespace SwapNotice {

// One small timetable of the page: the line above it and the cells by Week::index.
struct Grid {
    QString title;
    QVector<QString> cells;
};

// What the print settings give the tables: title line, remark and colours (0xBBGGRR).
struct Style {
    QString title;
    QString remark;
    quint32 titleColor = 0;
    quint32 headerColor = 0;
    quint32 bodyColor = 0;
    quint32 lineColor = 0;
    bool earlyReading = false;   // the first grid row is an unnumbered early-reading period
};

// The table of a teacher: "<name>老师" over his week; without stored rows a blank table under an
// empty title.
Grid gridOf(const QString& teacher, const TeacherTimetable* week, const Week& shape);

// One ruled table into the rectangle, title line and record title above it, remark below.
// The notice sizes are fixed (title 16, body 8 points); the shared print sizes are not read.
void drawGrid(PageSurface& page, const QRectF& area, const Grid& grid, const Week& week, const Style& style);

struct Swap {
    QString className;
    QString text1, text2;   // the lesson texts
    QString start, end;     // the dates as typed
    LessonSwap::Lesson first, second;   // slots as grid rows
    Grid firstWeek, secondWeek;
};

void drawPage(PageSurface& page, const Swap& swap, const Week& week, const Style& style);

}
