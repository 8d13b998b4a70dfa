#pragma once

#include "platform/pagesurface.h"

#include <QString>
#include <QVector>

// One of the five page layouts the timetable print windows offer: the paper's orientation, the
// font sizes, the size of every timetable as a share of the printable area and how many share
// a page. Several timetables fill a page row by row, two to a row; the sixteen-up page fills
// its left half before its right half.
struct PageLayout {
    QString code;
    PageOrientation orientation = PageOrientation::Portrait;
    double titleSize = 0;   // points
    int bodySize = 0;       // points
    double widthPercent = 0;
    double heightPercent = 0;
    int perPage = 0;
    int columns = 0;        // places across the page: 1, 2 or 4
    int rows = 0;           // places down the page: 2 or 4

    // The layout of a code ("js4b"), blanks ignored; nullptr for any other code.
    static const PageLayout* find(const QString& code);
    static const QVector<PageLayout>& all();

    // Size of one timetable on a page of the given printable size.
    QSizeF tableSize(const QSizeF& page) const;
    // Top-left corner of place `slot` (1 to perPage) on the page.
    QPointF slotOrigin(int slot, const QSizeF& page) const;
};
