#pragma once

#include <QString>

// The board's own menu texts and the settings its view menu changes.
namespace BoardMenus {

// The operating guide shown by 操作指引.
QString guideText();

// The teacher list's text size and column count.
struct ListFont {
    int points = 9;
    int columns = 8;
};
// 教师名放大: 3 points larger, 5 columns past 12 points.
ListFont enlarge(ListFont font);
// 教师名缩小: 3 points smaller, 8 columns at 10 points or less; a size below 1 point is refused
// and the font stays as it was.
ListFont shrink(ListFont font);

} // namespace BoardMenus
