/*
 * Lays out and reads back a sheet of per-student timetable blocks on a SheetGrid. The constructor
 * sizes the grid for every block. Each block is then filled through writeHeader, format and
 * writeLesson, with blockRow giving its first row. readBlocks walks a loaded sheet at the same
 * offsets, one row per period, and stops at the first block that breaks the layout.
 */
#include "studenttimetables/studenttimetablesheet.h"
#include "timetable/lessontext.h"

#include "core/helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// writeHeader prefixes these to the cell texts; readBlocks finds the number and home class again
// by the colon at each mark's end.
const QString kNameMark = u"姓名："_s;
const QString kHomeMark = u"导师班："_s;
const QString kNumberMark = u"学号:"_s;

// The widened width of every column, and the period and corner columns narrowed from it.
constexpr double kWidened = 1.3;
// Multiplied by kWidened, column 1 ends at 0.39 of a plain column and column 2 at 0.78.
constexpr double kFirstColumn = 0.3;
constexpr double kPeriodColumn = 0.6;

} // namespace

const QString& StudentTimetableSheet::sheetName()
{
    static const QString name = u"固二走一学生课表"_s;
    return name;
}

StudentTimetableSheet::StudentTimetableSheet(int blocks, int days, int periods, int morning)
    : m_days(days), m_periods(periods), m_morning(morning),
      m_grid(sheetName(), (periods + 5) * (blocks + 1) - 1, std::max(5, days + 2))
{
    m_grid.setCommonColumnFactor(kWidened);
    m_grid.setColumnFactor(1, kWidened * kFirstColumn);
    m_grid.setColumnFactor(2, kWidened * kPeriodColumn);
    m_grid.setCentred(true);
}

void StudentTimetableSheet::writeHeader(int block, const QString& name, const QString& homeClass, const QString& number)
{
    const int r = blockRow(block);
    m_grid.setText(r, 3, kNameMark + name);
    m_grid.setText(r, 5, kHomeMark + homeClass);
    m_grid.setText(r + 1, 3, kNumberMark + number);
    for (int d = 1; d <= m_days; ++d)
        m_grid.setText(r + 2, d + 2, u'周' + LessonText::dayName(d));
    for (int p = 1; p <= m_periods; ++p)
        m_grid.setText(r + 2 + p, 2, QString::number(p));
}

void StudentTimetableSheet::format(int block, Style style)
{
    using Edge = SheetGrid::Edge;
    using Line = SheetGrid::Line;
    // top is the day-name row and bottom the last period's row, so the ruled area covers the day
    // names and every lesson cell.
    const int top = blockRow(block) + 2;
    const int bottom = top + m_periods;
    const int left = 2;
    const int right = m_days + 2;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            m_grid.box(row, col, Line::Thin);
    const auto underRow = [&](int row) {
        if (row >= top && row <= bottom)
            for (int col = left; col <= right; ++col)
                m_grid.rule(row, col, Edge::Bottom, Line::Medium);
    };
    // The staying style turns every line thin again, outline included: only the noon line stays.
    if (style == Style::Moving) {
        for (int col = left; col <= right; ++col) {
            m_grid.rule(top, col, Edge::Top, Line::Medium);
            m_grid.rule(bottom, col, Edge::Bottom, Line::Medium);
        }
        for (int row = top; row <= bottom; ++row) {
            m_grid.rule(row, left, Edge::Left, Line::Medium);
            m_grid.rule(row, right, Edge::Right, Line::Medium);
        }
        underRow(top);
    }
    // Draws the noon line under the last morning period: with morning = 4 it falls under period
    // 4's row. When morning exceeds the period count, underRow draws nothing.
    underRow(top + m_morning);
}

void StudentTimetableSheet::writeLesson(int block, int period, int day, const QString& lesson)
{
    if (!lesson.isEmpty())
        m_grid.setText(blockRow(block) + 2 + period, day + 2, lesson);
}

namespace {

// The text after the first mark; the whole text when there is none.
QString afterMark(const QString& text, QChar mark)
{
    const qsizetype at = text.indexOf(mark);
    // Only the first mark counts, so any later colon stays in the returned text.
    return at < 0 ? text : text.mid(at + 1);
}

} // namespace

Result<QVector<QVariantList>> StudentTimetableSheet::readBlocks(const SheetData& sheet, int blocks, int days,
                                                               int periods)
{
    using Out = Result<QVector<QVariantList>>;
    // Sheet rows and columns start from 0, while these block offsets start from 1 as the writer's
    // do.
    const auto cell = [&sheet](int row, int col) { return sheet.cell(row - 1, col - 1); };
    QVector<QVariantList> rows;
    rows.reserve(blocks * periods);
    for (int k = 1; k <= blocks; ++k) {
        const int r = (periods + 5) * k;
        const QString where = u"第 "_s + QString::number(k) + u" 个学生块（第 "_s + QString::number(r) + u" 行）"_s;
        const QString nameCell = cell(r, 3);
        const qsizetype nameAt = nameCell.indexOf(u"姓名"_s);
        // Skips "姓名" and the single character after it, which is where writeHeader puts the colon.
        const QString name = nameAt < 0 ? QString() : nameCell.mid(nameAt + 3);
        if (nameAt < 0 || name.trimmed().isEmpty())
            return Out::failure(where + u"没有“姓名：”和学生的姓名。"_s);
        // Matches the ASCII colon of kNumberMark; the home class uses the full-width one of
        // kHomeMark.
        const QString number = afterMark(cell(r + 1, 3), u':');
        const QString homeClass = afterMark(cell(r, 5), u'：');
        for (int p = 1; p <= periods; ++p) {
            const QString periodText = cell(r + 2 + p, 2).trimmed();
            const std::optional<double> period = Helpers::typedNumber(periodText);
            // A label such as "3.0" passes only if typedNumber reads it as exactly 3; a blank
            // label or a skipped number rejects the whole read.
            if (periodText.isEmpty() || !period || *period != p)
                return Out::failure(where + u"第 "_s + QString::number(r + 2 + p) + u" 行的节序应为 "_s
                                    + QString::number(p) + u"，现为“"_s + periodText + u"”。"_s);
            QVariantList row{number, name, homeClass, p};
            for (int d = 1; d <= 7; ++d)
                row << (d <= days ? cell(r + 2 + p, d + 2) : QString());
            rows << row;
        }
    }
    return rows;
}
