/*
 * Holds the fixed multi-table page layouts and places each numbered table: slotOrigin turns a
 * place number into a column and row, and placeAlong turns each into a distance along the page.
 */
#include "printing/pagelayout.h"

using namespace Qt::StringLiterals;

namespace {

// Where place `index` (1-based) of `count` places of `size` lies along a side of `space`.
double placeAlong(int index, int count, double space, double size)
{
    if (count == 1)
        return (space - size) / 2;
    if (count == 2) {
        // On a 100 mm side with 45 mm tables the places start at 2.5 and 52.5 mm.
        const double gap = (space - 2 * size) / 4;
        return index == 1 ? gap : size + 3 * gap;
    }
    // Gaps are equal, margins included: four 24 mm places on 100 mm give 0.8 mm gaps, and place 3
    // starts at 50.4 mm.
    const double gap = (space - count * size) / (count + 1);
    return index * gap + (index - 1) * size;
}

} // namespace

const QVector<PageLayout>& PageLayout::all()
{
    static const QVector<PageLayout> layouts{
        {u"js2b"_s, PageOrientation::Portrait, 22, 12, 90, 45, 2, 1, 2},
        {u"js4b"_s, PageOrientation::Landscape, 18, 10, 45, 45, 4, 2, 2},
        {u"js8b"_s, PageOrientation::Portrait, 16, 8, 45, 20, 8, 2, 4},
        {u"jskd4b"_s, PageOrientation::Portrait, 18, 10, 45, 40, 4, 2, 2},
        {u"jskd16b"_s, PageOrientation::Portrait, 15, 8, 24, 20, 16, 4, 4},
    };
    return layouts;
}

const PageLayout* PageLayout::find(const QString& code)
{
    const QString trimmed = code.trimmed();
    for (const PageLayout& layout : all())
        if (layout.code == trimmed)
            return &layout;
    return nullptr;
}

QSizeF PageLayout::tableSize(const QSizeF& page) const
{
    return {page.width() * widthPercent / 100, page.height() * heightPercent / 100};
}

QPointF PageLayout::slotOrigin(int slot, const QSizeF& page) const
{
    int column = 1;
    int row = slot;
    if (columns > 1) {
        // Blocks of two columns, each filled row by row before the next block starts.
        const int index = slot - 1;
        const int block = index / (2 * rows);
        const int within = index % (2 * rows);
        // With 4 rows, slot 9 has index 8, block 1 and within 0, so it lands in column 3, row 1;
        // the first eight slots alternate between columns 1 and 2.
        column = block * 2 + within % 2 + 1;
        row = within / 2 + 1;
    }
    const QSizeF size = tableSize(page);
    return {placeAlong(column, columns, page.width(), size.width()),
            placeAlong(row, rows, page.height(), size.height())};
}
