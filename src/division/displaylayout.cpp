/*
 * Pure helpers that compute widths, the range of columns to hide, line shifts and the fitted
 * height for the division grid's display commands. No state is kept between calls.
 */
#include "division/displaylayout.h"

#include "core/helpers.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DisplayLayout {

QVector<int> changedWidths(QVector<int> widths, int delta)
{
    for (int& width : widths)
        width = qMax(0, width + delta);
    return widths;
}

QVector<int> restoredWidths(QVector<int> widths)
{
    // Starts at 1 so column 0 keeps its width. If column 1 is itself hidden, every hidden column
    // gets 0 and stays hidden.
    for (int column = 1; column < widths.size(); ++column)
        if (widths[column] == 0)
            widths[column] = widths[1];
    return widths;
}

Result<QPair<int, int>> hiddenRange(const std::optional<QString>& answer, int fieldCount)
{
    using R = Result<QPair<int, int>>;
    const R refused = R::failure(u"输入不合法！"_s);
    const QString text = answer.value_or(QString());
    if (!text.contains(u'/'))
        return refused;
    // text holds a '/', so pieces has at least two entries and pieces[1] exists. Any further
    // slashes are ignored.
    const QStringList pieces = text.split(u'/');
    // Columns 0..2 and the last column stay visible; with 11 fields, lastHideable is 9.
    const int lastHideable = fieldCount - 2;
    // A fractional start hides from the next whole column on.
    const int start = pieces[0].isEmpty() ? 3 : static_cast<int>(std::ceil(Helpers::leadingNumber(pieces[0])));
    int end = lastHideable;
    if (!pieces[1].isEmpty()) {
        bool ok = false;
        const double typed = pieces[1].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(typed))
            return refused;
        // The end is rounded to the nearest column, so "3/5.6" hides columns 3 to 6.
        end = static_cast<int>(std::nearbyint(typed));
    }
    if (start < 3 || start > lastHideable || end > lastHideable || end < start)
        return refused;
    return QPair<int, int>(start, end);
}

std::optional<int> lineShift(const std::optional<QString>& answer, int rowHeight)
{
    const double rows = Helpers::leadingNumber(answer.value_or(QString()));
    if (rows <= 0)
        return std::nullopt;
    // For example, 2.5 rows at a row height of 20 gives a shift of 50.
    return static_cast<int>(std::lround(rows * rowHeight));
}

HeightFit fitHeight(int windowHeight, int boxHeight, int gridTop)
{
    const int top = windowHeight - 3 * boxHeight;
    // For example, a window of 800 with boxes of 30 and the grid at 100 gives top 710 and a grid
    // height of 410.
    return {qMax(0, top), qMax(0, top - gridTop - 200)};
}

} // namespace DisplayLayout
