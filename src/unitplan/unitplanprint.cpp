/*
 * Prepares and draws the printed unit plan. It supplies the caption texts, picks the rows to
 * print, derives a page grid from the printable area, builds each unit's name and detail lines,
 * and draws one unit per page. LineCursor hands out line positions and starts a new page when the
 * next line would pass the page bottom. print wraps draw in a single portrait job.
 */
#include "unitplan/unitplanprint.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "core/helpers.h"
#include "core/rowtablemodel.h"

using namespace Qt::StringLiterals;

namespace UnitPlanPrint {

QString emptyMessage()
{
    return u"表内无单元计划可打印！"_s;
}

QString question(int units)
{
    return u"即将打印共 "_s + QString::number(units) + u" 页教学单元计划表，（请准备好纸张）现在继续吗？"_s;
}

QString doneMessage()
{
    return u"教学单元计划表打印已完成！"_s;
}

QString jobName()
{
    return u"教学单元计划"_s;
}

QString fontFor(const QString& classPrintFont)
{
    // A blank or whitespace-only face name falls back to the fixed face.
    return classPrintFont.trimmed().isEmpty() ? u"仿宋_GB2312"_s : classPrintFont;
}

QVector<Unit> unitsToPrint(const RowTableModel& plan, const QList<int>& selectedRows)
{
    QList<int> rows = selectedRows;
    // Uses the selected rows in the order they were selected, or every row in grid order when none
    // is selected. Out-of-range rows are skipped below.
    if (rows.isEmpty())
        for (int r = 0; r < plan.rowCount(); ++r)
            rows << r;
    QVector<Unit> units;
    for (const int r : rows) {
        if (r < 0 || r >= plan.rowCount())
            continue;
        Unit unit;
        for (const QString& field : plan.fields())
            unit << plan.value(r, field);
        units << unit;
    }
    return units;
}

Grid grid(QSizeF area)
{
    Grid g{};
    g.left = area.width() * 8 / 100;
    g.top = area.height() * 12.5 / 100;
    g.unit = area.width() * 85 / 100 / 20;
    g.line = area.height() * 80 / 100 / 25;
    g.title = {(area.width() - 5 * g.unit) / 2, 3 * g.line};
    g.labelX = g.left + g.unit;
    g.valueX = g.left + 5 * g.unit;
    g.firstY = g.top + 2 * g.line;
    g.step = g.line + 2;
    return g;
}

QStringList nameLines(const QVariant& list)
{
    // The count follows the trimmed text that is printed, so blanks around the list add no line.
    QString names = Helpers::valueText(list).trimmed();
    // A text of 30 characters gives 2 lines (24 and 6). A text of 48 gives 3, the last one empty.
    const int count = 1 + int(names.size()) / NameLineLength;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines << names.left(NameLineLength);
        names.remove(0, NameLineLength);
    }
    return lines;
}

QVector<std::pair<QString, QString>> detailLines(const QStringList& fields, const Unit& unit)
{
    const auto text = [&](int position) { return Helpers::valueText(unit.value(position)); };
    QVector<std::pair<QString, QString>> lines;
    lines.append({u"导师班   :"_s, UnitNames::homeClass(text(PlanLayout::Grade), text(PlanLayout::Section))});
    for (int p = PlanLayout::Moving; p <= PlanLayout::Periods; ++p) {
        const QString name = fields.value(p);
        // Names shorter than four characters get two spaces for each missing character; a
        // two-character name gets four.
        const int pad = 2 * std::max<int>(0, 4 - int(name.size()));
        lines.append({name + QString(pad, u' ') + u" :"_s, text(p)});
    }
    return lines;
}

namespace {

// The running line position down one unit's pages.
class LineCursor {
public:
    LineCursor(PageSurface& page, const Grid& g) : m_page(page), m_grid(g), m_y(g.firstY)
    {
        m_height = page.measure(u"语"_s).height();
    }
    // The place of the next line, on a further page when it would reach below the printable area.
    double next()
    {
        // The test skips the first line of a page, so each page takes at least one line before any
        // break.
        if (m_y > m_grid.firstY && m_y + m_height > m_page.pageSize().height()) {
            m_page.newPage();
            m_y = m_grid.firstY;
        }
        const double y = m_y;
        m_y += m_grid.step;
        return y;
    }

private:
    PageSurface& m_page;
    const Grid& m_grid;
    double m_y;
    double m_height = 0;
};

} // namespace

void draw(PageSurface& page, const QStringList& fields, const QVector<Unit>& units, const QString& font)
{
    page.setFontName(font);
    page.setFontSize(FontSize);
    const Grid g = grid(page.pageSize());
    // The first unit uses the surface's existing page; each later unit opens a new one.
    for (int u = 0; u < units.size(); ++u) {
        if (u > 0)
            page.newPage();
        page.drawText(g.title, u"教学单元计划"_s);
        // The label shares its height with the first name line, because the cursor starts at
        // firstY.
        page.drawText({g.labelX, g.firstY}, u"学生名单 :"_s);
        LineCursor cursor(page, g);
        for (const QString& line : nameLines(units[u].value(PlanLayout::StudentList)))
            page.drawText({g.valueX, cursor.next()}, line);
        for (const auto& [label, value] : detailLines(fields, units[u])) {
            const double y = cursor.next();
            page.drawText({g.labelX, y}, label);
            page.drawText({g.valueX, y}, value);
        }
    }
}

void print(Printer& printer, const QStringList& fields, const QVector<Unit>& units, const QString& font,
           const PrintTell& tell)
{
    printDocument(
        printer, jobName(), PageOrientation::Portrait, [&](PageSurface& page) { draw(page, fields, units, font); },
        doneMessage(), tell);
}

} // namespace UnitPlanPrint
