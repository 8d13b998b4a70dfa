/*
 * Lays combined timetables into SheetGrid sheets. writeBlock draws one timetable's block from a
 * given top row. timetableSheet puts a block at row 0 of its own sheet, and summarySheet stacks
 * every block periods + 5 rows apart. sheets() returns the summary first and then the timetables
 * in reverse list order, and write() hands them to writeWorkbook.
 */
#include "export/combinedtimetableworkbook.h"

#include "export/exportschool.h"
#include "timetable/lessontext.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Edge = SheetGrid::Edge;
using Line = SheetGrid::Line;

QString twoDigits(const QString& part)
{
    // A blank part becomes "00"; any other part is only trimmed, not padded, so "8" stays "8".
    return part.trimmed().isEmpty() ? u"00"_s : part.trimmed();
}

} // namespace

CombinedTimetableWorkbook::CombinedTimetableWorkbook(const Week& week, QStringList bellTimes, CombinedKind kind,
                                                     QVector<TimetableRecord> timetables)
    : m_week{std::clamp(week.days, 0, 7), std::clamp(week.periods, 0, 12), std::clamp(week.morning, 0, 12)}
    , m_bellTimes(std::move(bellTimes))
    , m_kind(kind)
    , m_timetables(std::move(timetables))
{
}

QStringList CombinedTimetableWorkbook::bellTimesOf(const SharedState& state)
{
    QStringList times;
    // Each list is read at index p, so its index 0 is never used. With hour "8", minute blank and
    // end "8" and "45", the time reads "8:00-8:45".
    for (int p = 1; p <= std::clamp(state.PeriodsPerDay, 0, 12); ++p)
        times << twoDigits(state.PeriodStartHour.value(p)) + u':' + twoDigits(state.PeriodStartMinute.value(p)) + u'-'
                + twoDigits(state.PeriodEndHour.value(p)) + u':' + twoDigits(state.PeriodEndMinute.value(p));
    return times;
}

void CombinedTimetableWorkbook::setColumns(SheetGrid& sheet) const
{
    sheet.setCentred(true);
    sheet.setCommonColumnFactor(1.25);
    sheet.setColumnFactor(1, 1.25 * 0.3);
    sheet.setColumnFactor(2, 1.25 * 1.5);
}

void CombinedTimetableWorkbook::writeBlock(SheetGrid& sheet, int top, const TimetableRecord& record,
                                           bool ownSheet) const
{
    // Layout from top: the heading is at row top + 1, period p at row top + p + 1 and the name
    // line at row top + periods + 2. Column 1 holds the period, column 2 the bell time, and day d
    // sits at column d + 2.
    const int periods = m_week.periods;
    const int days = m_week.days;
    const int lastColumn = days + 2;
    sheet.setText(top + 1, 1, u"节"_s);
    sheet.setFontSize(top + 1, 1, 18);
    sheet.setText(top + 1, 2, u"时  间"_s);
    sheet.setFontSize(top + 1, 2, 18);
    sheet.box(top + 1, 2, Line::Thin);
    for (int d = 1; d <= days; ++d) {
        sheet.setText(top + 1, d + 2, LessonText::weekdayName(d));
        sheet.setFontSize(top + 1, d + 2, 16);
        sheet.box(top + 1, d + 2, Line::Thin);
    }
    // Line breaks are stripped only on a custom timetable's own sheet.
    const bool stripBreaks = ownSheet && m_kind == CombinedKind::Custom;
    for (int p = 1; p <= periods; ++p) {
        const int row = top + p + 1;
        sheet.setNumber(row, 1, p);
        sheet.setFontSize(row, 1, 18);
        sheet.box(row, 1, Line::Thin);
        // Bell times start with period 1 at index 0. A missing one reads "00:00-00:00".
        const QString bell = m_bellTimes.value(p - 1);
        sheet.setText(row, 2, bell.isEmpty() ? u"00:00-00:00"_s : bell);
        sheet.setFontSize(row, 2, 14);
        sheet.box(row, 2, Line::Thin);
        for (int d = 1; d <= days; ++d) {
            QString text = record.cells[p][d].trimmed();
            if (stripBreaks)
                text.remove(u'\r').remove(u'\n');
            // An empty lesson cell still gets its font size and thin box.
            if (!text.isEmpty())
                sheet.setText(row, d + 2, text);
            sheet.setFontSize(row, d + 2, 24);
            sheet.box(row, d + 2, Line::Thin);
        }
    }
    // The summary labels every block "单元名称：", even for custom timetables. Only a custom
    // timetable's own sheet says "名称：".
    const bool unitLabel = m_kind == CombinedKind::Unit || !ownSheet;
    sheet.setText(top + periods + 2, 2, unitLabel ? u"单元名称："_s : u"名称："_s);
    if (const QString name = record.name.trimmed(); !name.isEmpty())
        sheet.setText(top + periods + 2, 3, name);

    // Medium rules run down the left edge, right of the time column and down the right edge.
    // Across the grid they go above and below the heading, under the morning's last period and
    // under the last period. With morning 4, the line falls under row top + 5.
    for (int r = top + 1; r <= top + periods + 1; ++r) {
        sheet.rule(r, 1, Edge::Left, Line::Medium);
        sheet.rule(r, 2, Edge::Right, Line::Medium);
        sheet.rule(r, lastColumn, Edge::Right, Line::Medium);
    }
    for (int c = 1; c <= lastColumn; ++c) {
        sheet.rule(top + 1, c, Edge::Top, Line::Medium);
        sheet.rule(top + 1, c, Edge::Bottom, Line::Medium);
        if (m_week.morning >= 1 && m_week.morning <= periods)
            sheet.rule(top + m_week.morning + 1, c, Edge::Bottom, Line::Medium);
        sheet.rule(top + periods + 1, c, Edge::Bottom, Line::Medium);
    }
}

SheetGrid CombinedTimetableWorkbook::timetableSheet(const TimetableRecord& record) const
{
    // The sheet is periods + 2 rows by days + 2 columns. Only the heading and period rows are made
    // 2.5 times the standard height.
    SheetGrid sheet(record.name.trimmed(), m_week.periods + 2, m_week.days + 2);
    setColumns(sheet);
    for (int r = 1; r <= m_week.periods + 1; ++r)
        sheet.setRowFactor(r, 2.5);
    writeBlock(sheet, 0, record, true);
    return sheet;
}

SheetGrid CombinedTimetableWorkbook::summarySheet() const
{
    // A block uses periods + 2 rows, so each block is followed by three blank rows. The sheet
    // keeps at least one row when there are no timetables.
    const int step = m_week.periods + 5;
    const int count = static_cast<int>(m_timetables.size());
    SheetGrid sheet(u"汇总"_s, std::max(1, count * step), m_week.days + 2);
    setColumns(sheet);
    // The block rows take 2.5 standard rows, brought to whole points (a half to the even one).
    const double rowPoints = std::nearbyint(WorkbookStandard::RowHeight * 2.5);
    for (int k = 0; k < count; ++k) {
        const int top = k * step;
        for (int r = top + 1; r <= top + m_week.periods + 1; ++r)
            sheet.setRowFactor(r, rowPoints / WorkbookStandard::RowHeight);
        writeBlock(sheet, top, m_timetables[k], false);
    }
    return sheet;
}

QVector<SheetGrid> CombinedTimetableWorkbook::sheets() const
{
    QVector<SheetGrid> sheets{summarySheet()};
    // The loop counts down, so the sheet after the summary belongs to the last timetable in the
    // list.
    for (qsizetype k = m_timetables.size(); k > 0; --k)
        sheets << timetableSheet(m_timetables[k - 1]);
    return sheets;
}

Status CombinedTimetableWorkbook::write(const QString& path) const
{
    return writeWorkbook(sheets(), 0, path);
}
