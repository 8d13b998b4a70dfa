#include "substitution/substitutionexport.h"
#include "timetable/lessontext.h"

#include "core/sharedstate.h"
#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace SubstitutionExport {

namespace {

QString twoDigits(const QStringList& parts, int period)
{
    const QString v = parts.value(period);
    return v.isEmpty() ? u"00"_s : v;
}

// The week table of one substitute. Thin lines round every cell but the corner; medium lines
// round the whole table, right of the bell times, under the headings and under the last
// morning period.
void writeSheet(WorkbookWriter& book, const Week& week, const QString& name, const QVector<QString>& cells,
                const QStringList& bells)
{
    book.addSheet(name.isEmpty() ? u"代课表"_s : name);
    const int lastRow = week.periods;        // rows 0..P, columns 0..D+1, from 0
    const int lastCol = week.days + 1;
    const double wide = WorkbookStandard::ColumnWidth * 1.6;
    book.setColumnWidth(0, 0, wide * 0.3);
    book.setColumnWidth(1, lastCol, wide);
    for (int r = 0; r <= lastRow; ++r)
        book.setRowHeight(r, WorkbookStandard::RowHeight * 1.3);

    const auto formatAt = [&](int r, int c) {
        CellFormat f;
        f.hAlign = CellFormat::HAlign::Center;
        f.vAlign = CellFormat::VAlign::Center;
        f.border = !(r == 0 && c == 0);
        // A long entry such as "高一1.语课/王霞" stays whole on paper in a narrow day column.
        f.shrink = r > 0 && c > 1;
        using Line = CellFormat::Line;
        if (c == 0)
            f.left = Line::Medium;
        if (c == 1 || c == lastCol)
            f.right = Line::Medium;
        if (r == 0)
            f.top = f.bottom = Line::Medium;
        if (r == week.morning || r == lastRow)
            f.bottom = Line::Medium;
        return f;
    };

    book.writeBlank(0, 0, formatAt(0, 0));
    book.writeText(0, 1, u"时  间"_s, formatAt(0, 1));
    for (int d = 1; d <= week.days; ++d)
        book.writeText(0, d + 1, LessonText::weekdayName(d), formatAt(0, d + 1));
    for (int p = 1; p <= week.periods; ++p) {
        book.writeNumber(p, 0, p, formatAt(p, 0));
        book.writeText(p, 1, bells.value(p - 1), formatAt(p, 1));
        for (int d = 1; d <= week.days; ++d)
            book.writeText(p, d + 1, cells.value(week.index(d, p)).trimmed(), formatAt(p, d + 1));
    }
}

// Print columns: every line starts at column 1 and each character takes one column. An item
// placed at column c follows blanks up to c, or starts a new line of c - 1 blanks when the line
// already reaches past c.
class ColumnText {
public:
    void at(int column, const QString& item)
    {
        const qsizetype before = column - 1;
        if (m_line.size() > before) {
            m_lines << m_line;
            m_line = QString(before, u' ');
        } else {
            m_line += QString(before - m_line.size(), u' ');
        }
        m_line += item;
    }
    void endLine()
    {
        m_lines << m_line;
        m_line.clear();
    }
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
    QString m_line;
};

} // namespace

QStringList bellTimes(const SharedState& state, int periods)
{
    QStringList out;
    for (int p = 1; p <= periods; ++p)
        out << twoDigits(state.PeriodStartHour, p) + u':' + twoDigits(state.PeriodStartMinute, p) + u'-'
                + twoDigits(state.PeriodEndHour, p) + u':' + twoDigits(state.PeriodEndMinute, p);
    return out;
}

Status writeWorkbook(const QString& path, const SubstitutionFrame& frame, const QStringList& bells)
{
    WorkbookWriter book;
    const auto& subs = frame.substitutes();
    if (subs.isEmpty())
        writeSheet(book, frame.week(), QString(), QVector<QString>(frame.week().slotCount()), bells);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        writeSheet(book, frame.week(), it->name, it->cells, bells);
    book.setActiveSheet(0);
    return book.save(path);
}

QStringList textLines(const SubstitutionFrame& frame)
{
    const Week& week = frame.week();
    ColumnText text;
    const auto block = [&](const QString& name, const QVector<QString>& cells) {
        text.endLine();
        text.at(8, name + u" 班："_s);
        text.endLine();
        text.endLine();
        text.at(1, u"\t节次"_s);
        for (int d = 1; d <= week.days; ++d)
            text.at(4 * d, u'\t' + LessonText::weekdayName(d));
        for (int p = 1; p <= week.periods; ++p) {
            text.at(5, u'\t' + QString::number(p));
            for (int d = 1; d <= week.days; ++d)
                text.at(4 * d + 5, u'\t' + cells.value(week.index(d, p)).trimmed());
        }
        text.endLine();
    };
    if (frame.substitutes().isEmpty())
        block(QString(), QVector<QString>(week.slotCount()));
    for (const auto& s : frame.substitutes())
        block(s.name, s.cells);
    return text.lines();
}

} // namespace SubstitutionExport
