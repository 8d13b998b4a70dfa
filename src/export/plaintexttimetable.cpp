/*
 * Builds the plain-text timetable through the private Columns buffer, which tracks the column
 * where the next character lands. lines() fills it in a fixed order: the class section and the
 * teacher section through writeWeeks, each fed by a lambda over classCells or teacherCells, then
 * one master table per day from writeDays. write then hands the finished lines to TextFile. Every
 * position comes from advanceTo, which pads with blanks or breaks to a new indented line, so the
 * step numbers set the layout.
 */
#include "export/plaintexttimetable.h"
#include "timetable/lessontext.h"

#include "core/helpers.h"
#include "export/storedtimetables.h"
#include "platform/textfile.h"

using namespace Qt::StringLiterals;

// Lines under construction with the print position: the column the next character takes,
// counted from 1; a TAB and a Chinese character take one column each.
class PlainTextTimetable::Columns {
public:
    void write(const QString& text) { m_line += text; }
    void endLine()
    {
        m_lines << m_line;
        m_line.clear();
    }
    // Blanks up to column n; past it, a new line indented to it.
    void advanceTo(int n)
    {
        // Each QChar counts as one column. For example, "\t节次" has size 3, so the column is 4;
        // advanceTo(4) then adds nothing and advanceTo(8) adds four blanks.
        const int column = static_cast<int>(m_line.size()) + 1;
        // Suppose the line is 10 characters long, so the column is 11. advanceTo(8) ends that line
        // and starts a new one with 7 blanks, so the next character still falls in column 8.
        if (column > n) {
            endLine();
            m_line = QString(n - 1, u' ');
        } else {
            m_line += QString(n - column, u' ');
        }
    }
    QStringList finish()
    {
        // A pending partial line is kept, but an empty one is dropped, so the text does not get an
        // extra empty line after its last endLine.
        if (!m_line.isEmpty())
            endLine();
        return m_lines;
    }

private:
    QStringList m_lines;
    QString m_line;
};

QString PlainTextTimetable::classCell(const QVariant& field)
{
    return Helpers::valueText(field);
}

QString PlainTextTimetable::teacherCell(const QVariant& field)
{
    const QString text = Helpers::valueText(field);
    const qsizetype dot = text.indexOf(u'.');
    // Keeps the dot and at most two characters after it: "ab.cdef" gives "ab.cd". If fewer
    // characters follow the dot, left returns the whole text.
    return dot < 0 ? u"0"_s : text.left(dot + 3);
}

void PlainTextTimetable::writeWeeks(Columns& out, const Weeks& weeks) const
{
    const Week& week = m_school.week;
    out.write(weeks.tag);
    out.endLine();
    for (const QString& name : weeks.names) {
        // A blank name writes nothing at all, not even its heading.
        if (name.trimmed().isEmpty())
            continue;
        out.endLine();
        // The name starts in column 8 of a new line.
        out.advanceTo(8);
        out.write(name + weeks.nameSuffix);
        out.endLine();
        out.endLine();
        out.write(u"\t节次"_s);
        for (int d = 1; d <= week.days; ++d) {
            // Day d's heading starts at column headingStep × d, so class headings fall at columns
            // 4, 8, 12 and so on.
            out.advanceTo(weeks.headingStep * d);
            out.write(u'\t' + LessonText::weekdayName(d));
        }
        for (int p = 1; p <= week.periods; ++p) {
            const std::optional<QStringList> cells = weeks.cells(name, p);
            // A period without cells writes no line, so its number is missing from that week.
            if (!cells)
                continue;
            // This ends the day-heading line, because the column is past 1 there. After a period
            // row, the line is already empty and nothing is added.
            out.advanceTo(1);
            out.write(u'\t' + QString::number(p));
            for (int d = 1; d <= week.days; ++d) {
                out.advanceTo(weeks.cellStep * d);
                // If there are fewer cells than days, value gives an empty string for the missing
                // days.
                out.write(u'\t' + cells->value(d - 1));
            }
            out.endLine();
        }
        // If no period had cells, this is what ends the heading line.
        out.endLine();
    }
}

std::optional<QStringList> PlainTextTimetable::classCells(const QString& name, int period) const
{
    const QVariantList* row = m_classes.row(name, period);
    if (!row)
        return std::nullopt;
    QStringList cells;
    for (int d = 1; d <= m_school.week.days; ++d)
        cells << classCell(StoredClassTimetables::courseField(*row, d));
    return cells;
}

std::optional<QStringList> PlainTextTimetable::teacherCells(const QString& name, int period) const
{
    const QVector<const QVariantList*> rows = m_teachers.rows(name, period);
    if (rows.isEmpty())
        return std::nullopt;
    QStringList cells;
    for (int d = 1; d <= m_school.week.days; ++d)
        cells << teacherCell(rows.first()->value(1 + d));
    return cells;
}

void PlainTextTimetable::writeDays(Columns& out) const
{
    const Week& week = m_school.week;
    for (int d = 1; d <= week.days; ++d) {
        out.write(u'\t' + LessonText::weekdayName(d) + u"总课表"_s);
        out.endLine();
        out.write(u" \t时间"_s);
        for (int p = 1; p <= week.periods; ++p)
            out.write(u'\t' + QString::number(p));
        out.endLine();
        for (const QString& name : m_school.classes) {
            out.write(u" \t"_s + name);
            // A period without a row keeps its place as an empty item, so later periods stay
            // under their own heading.
            for (int p = 1; p <= week.periods; ++p) {
                const QVariantList* row = m_classes.row(name, p);
                // courseField picks out day d of the class's row for period p, so each class line
                // runs across the periods of a single day.
                out.write(u'\t' + (row ? classCell(StoredClassTimetables::courseField(*row, d)) : QString()));
            }
            out.endLine();
        }
        out.endLine();
        // Two empty lines separate one day's table from the next.
        out.endLine();
    }
}

QStringList PlainTextTimetable::lines() const
{
    Columns out;
    // Class days every four columns, teacher days every seven in the heading and every
    // thirteen in the rows, as the file has always been laid out.
    writeWeeks(out, {u"[班级课表]"_s, m_school.classes, u" 班："_s, 4, 4,
                     [this](const QString& name, int p) { return classCells(name, p); }});
    writeWeeks(out, {u"[教师课表]"_s, m_school.teachers, u" 老师："_s, 7, 13,
                     [this](const QString& name, int p) { return teacherCells(name, p); }});
    writeDays(out);
    // finish keeps a last line that was never ended.
    return out.finish();
}

Status PlainTextTimetable::write(const QString& path) const
{
    return TextFile::writeLines(path, lines());
}
