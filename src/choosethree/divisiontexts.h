#pragma once

#include "core/helpers.h"

#include <QString>

// How the planning runs read the texts of the division table's cells.
namespace DivisionTexts {

// Containment as the division texts use it: an empty text is in every non-empty text, and an
// empty text holds nothing.
inline bool holds(const QString& text, const QString& part)
{
    if (text.isEmpty())
        return false;
    return part.isEmpty() || text.contains(part);
}

inline int wholeNumber(const QString& text)
{
    return static_cast<int>(Helpers::leadingNumber(text));
}

// The count of a merged class's part "/物理/化学/地理/*8", read after its "*"; 0 without one.
inline int partCount(const QString& part)
{
    const qsizetype star = part.indexOf(u'*');
    return star < 0 ? 0 : wholeNumber(part.mid(star + 1).trimmed());
}

} // namespace DivisionTexts
