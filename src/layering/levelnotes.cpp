#include "layering/levelnotes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kMoving = u"走."_s;

// The name of a name row: column 3 holds "：" and, after the first one, a name that is not
// "姓名". Empty for any other row (the "学号:" row has an ASCII colon).
QString nameOf(const QString& cell)
{
    const qsizetype at = cell.indexOf(u'：');
    if (at < 0)
        return {};
    const QString name = cell.mid(at + 1).trimmed();
    return name == u"姓名"_s ? QString() : name;
}

// The student number on the row under a name row: the text after "学号:" (or "学号：").
QString numberOf(const QString& cell)
{
    if (!cell.contains(u"学号"_s))
        return {};
    qsizetype at = cell.indexOf(u':');
    if (at < 0)
        at = cell.indexOf(u'：');
    return at < 0 ? QString() : cell.mid(at + 1).trimmed();
}

// The days of the sheet as its first block shows them ("周一" … in row r + 2), else `fallback`.
int daysOf(const SheetData& sheet, int fallback)
{
    for (int r = 0; r < sheet.rows.size(); ++r) {
        if (nameOf(sheet.cell(r, 2)).isEmpty())
            continue;
        int days = 0;
        while (days < 7 && sheet.cell(r + 2, 2 + days).startsWith(u'周'))
            ++days;
        return days > 0 ? days : fallback;
    }
    return fallback;
}

// Enough blocks for the copy to hold every row of the sheet and the note under its last name row.
int blocksFor(const SheetData& sheet, int periods)
{
    const int needed = int(sheet.rows.size()) + periods + 3;
    return (needed + 1 + periods + 4) / (periods + 5) - 1;
}

} // namespace

const SheetData& LevelNotes::timetableSheet(const WorkbookData& book)
{
    for (const SheetData& s : book.sheets)
        if (s.name == StudentTimetableSheet::sheetName())
            return s;
    return book.active();
}

LevelNotes::LevelNotes(const SheetData& timetable, const LevelNotices::Rows& notice, int days, int periods,
                       int morning)
    : m_timetable(timetable), m_notice(notice), m_periods(periods),
      m_copy(blocksFor(timetable, periods), daysOf(timetable, days), periods, morning)
{
    for (int r = 0; r < notice.size(); ++r) {
        const QStringList& cells = notice[r];
        const QString name = cells.value(1).trimmed();
        const QString number = cells.value(2).trimmed();
        if (name.isEmpty() || (cells.value(0) == u"导师班"_s && name == u"姓名"_s))
            continue;
        m_byName[name] << r;
        if (!number.isEmpty() && !m_byNumber.contains(number))
            m_byNumber.insert(number, r);
    }
    // Every cell as read; each block in the moving style when one of its lessons moves.
    const int shownDays = daysOf(timetable, days);
    for (int r = 0; r < timetable.rows.size(); ++r)
        for (int c = 0; c < timetable.rows[r].size(); ++c)
            if (!timetable.rows[r][c].isEmpty())
                m_copy.grid().setText(r + 1, c + 1, timetable.rows[r][c]);
    for (const SheetData::Range& m : timetable.merges)
        m_copy.grid().merge(m.firstRow + 1, m.firstCol + 1, m.lastRow + 1, m.lastCol + 1);
    for (int r = 0; r < timetable.rows.size(); ++r) {
        const int row = r + 1;
        if (row % (periods + 5) != 0 || nameOf(timetable.cell(r, 2)).isEmpty())
            continue;
        bool moving = false;
        for (int p = 1; p <= periods && !moving; ++p)
            for (int d = 1; d <= shownDays && !moving; ++d)
                moving = timetable.cell(r + 2 + p, d + 1).contains(kMoving);
        m_copy.format(row / (periods + 5), moving ? StudentTimetableSheet::Style::Moving
                                                  : StudentTimetableSheet::Style::Staying);
    }
}

QString LevelNotes::unknownNameQuestion(const QString& name)
{
    return u"提示：来自指定学生课表中的姓名在当前分层上课通知单中未找到： "_s + name + u" 继续吗?"_s;
}

int LevelNotes::noticeRow(const QString& name, const QString& number) const
{
    if (!number.isEmpty())
        if (const auto it = m_byNumber.constFind(number); it != m_byNumber.cend())
            return it.value();
    // By name only where the block or the notice row has no number to tell namesakes apart.
    for (int r : m_byName.value(name))
        if (number.isEmpty() || m_notice[r].value(2).trimmed().isEmpty())
            return r;
    return -1;
}

int LevelNotes::annotate(const std::function<bool(const QString&)>& ask, const std::function<void(int)>& progress)
{
    int written = 0;
    for (int r = 0; r < m_timetable.rows.size(); ++r) {
        if (r % 256 == 0)
            progress(r + 1);
        const QString name = nameOf(m_timetable.cell(r, 2));
        if (name.isEmpty())
            continue;
        const int at = noticeRow(name, numberOf(m_timetable.cell(r + 1, 2)));
        if (at < 0) {
            if (!ask(unknownNameQuestion(name)))
                break;
            continue;
        }
        const QStringList& cells = m_notice[at];
        const QString note = u"分层：语"_s + cells.value(3).trimmed() + u'数' + cells.value(4).trimmed() + u'英'
                             + cells.value(5).trimmed();
        m_copy.grid().setText(r + 1 + m_periods + 3, 5, note);
        ++written;
    }
    progress(rows());
    return written;
}

Status LevelNotes::save(const QString& path) const
{
    return writeWorkbook({m_copy.grid()}, 0, path);
}
