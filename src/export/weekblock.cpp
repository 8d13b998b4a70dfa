/*
 * Draws the week block described in the header onto a SheetGrid, and stacks such blocks into a
 * summary sheet plus one sheet per entry. draw first sets the row heights, then the period
 * numbers, bell times and day names with thin boxes, then the medium rules. summaryAndSheets
 * leaves the block's content to the StackedWeeks callbacks: setUp prepares each grid, draw fills a
 * block at an offset, and the two name functions label the summary rows and the sheets.
 */
#include "export/weekblock.h"

#include "export/exportschool.h"
#include "timetable/lessontext.h"

using namespace Qt::StringLiterals;

namespace WeekBlock {

using Edge = SheetGrid::Edge;
constexpr auto Thin = SheetGrid::Line::Thin;
constexpr auto Medium = SheetGrid::Line::Medium;

int height(const ExportSchool& school)
{
    // With 8 periods, the block takes rows offset + 1 to offset + 9: one heading row and eight
    // period rows.
    return school.week.periods + 1;
}

int width(const ExportSchool& school)
{
    // The period number and the bell time come before the days, so 5 days give 7 columns.
    return school.week.days + 2;
}

void draw(SheetGrid& sheet, int offset, const ExportSchool& school, const WeekBlockStyle& style)
{
    const int days = school.week.days;
    const int periods = school.week.periods;
    const int heading = offset + 1;
    for (int r = heading; r <= offset + periods + 1; ++r)
        sheet.setRowFactor(r, style.rowFactor);

    // Every text cell gets a thin box and its font size. The corner is set apart from this helper,
    // so it has no box.
    const auto cell = [&](int row, int col, const QString& text, double font) {
        sheet.setText(row, col, text);
        sheet.box(row, col, Thin);
        sheet.setFontSize(row, col, font);
    };
    for (int p = 1; p <= periods; ++p) {
        cell(heading + p, 1, QString(), style.numberFont);
        // The empty text gives the cell its box and font, and the period number is then set on it
        // as a number.
        sheet.setNumber(heading + p, 1, p);
    }
    if (!style.corner.isEmpty()) {
        sheet.setText(heading, 1, style.corner);
        sheet.setFontSize(heading, 1, style.cornerFont);
    }
    cell(heading, 2, u"时  间"_s, style.timeFont);
    for (int p = 1; p <= periods; ++p)
        cell(heading + p, 2, school.bellTime(p), style.bellFont);
    for (int d = 1; d <= days; ++d)
        cell(heading, d + 2, LessonText::weekdayName(d), style.dayFont);
    for (int p = 1; p <= periods; ++p)
        for (int d = 1; d <= days; ++d)
            sheet.box(heading + p, d + 2, Thin);

    // The medium rules are drawn after the thin boxes on the same edges.
    for (int r = heading; r <= offset + periods + 1; ++r) {
        sheet.rule(r, 1, Edge::Left, Medium);
        sheet.rule(r, 2, Edge::Right, Medium);
        sheet.rule(r, days + 2, Edge::Right, Medium);
    }
    for (int c = 1; c <= days + 2; ++c) {
        sheet.rule(heading, c, Edge::Top, Medium);
        sheet.rule(heading, c, Edge::Bottom, Medium);
        // A morning longer than the day has no afternoon to set apart.
        if (school.week.morning <= periods)
            sheet.rule(offset + school.week.morning + 1, c, Edge::Bottom, Medium);
        sheet.rule(offset + periods + 1, c, Edge::Bottom, Medium);
    }
}

QVector<SheetGrid> summaryAndSheets(const ExportSchool& school, const StackedWeeks& weeks)
{
    // Each entry takes P + 5 rows of the summary: the block's P + 1 and four more. With 8 periods,
    // entry 2 starts at offset 26.
    const int stride = school.week.periods + 5;
    QVector<SheetGrid> out;
    out.reserve(weeks.count + 1);
    // The summary is sized for every stride in full, count × stride rows. It is pushed first, so
    // it stays at index 0 and front() reaches it.
    out.push_back(SheetGrid(u"汇总"_s, weeks.count * stride, width(school)));
    weeks.setUp(out.front());
    for (int entry = 0; entry < weeks.count; ++entry) {
        const int offset = entry * stride;
        weeks.draw(out.front(), offset, entry);
        out.front().setText(offset + weeks.nameRow, 2, weeks.summaryName(entry));

        SheetGrid sheet(weeks.sheetName(entry), height(school), width(school));
        weeks.setUp(sheet);
        weeks.draw(sheet, 0, entry);
        out.push_back(std::move(sheet));
    }
    return out;
}

} // namespace WeekBlock
