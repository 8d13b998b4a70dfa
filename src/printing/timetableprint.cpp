/*
 * Prints teacher, unit or custom timetables for one press of a print button. TimetablePrint::run
 * checks the copies, reads the chosen table's rows, and refuses an empty table, an empty selection
 * or an unknown layout. It then builds one PrintTimetable per selected name with sheetOf.
 * printSheets prints each copy as its own document, placing the sheets into the layout's slots and
 * drawing each with drawTimetableGrid. Every refusal and failure goes to the user through the tell
 * callback.
 */
#include "printing/timetableprint.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/pagesurface.h"
#include "printing/pagelayout.h"
#include "printing/printjob.h"
#include "timetable/combinedtimetablestorage.h"
#include "timetable/timetablestorage.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

constexpr int kTitleLength = 46;
constexpr int kCellLength = 32;
// Rows are laid out as 名称, 节序, then the days, so day d's text sits in field 2 + d.
constexpr int kFirstDayField = 2;

} // namespace

GridText gridTextOf(const PrintOptions& o, double titleSize, int bodySize, bool earlyReading)
{
    GridText t;
    // An unticked title or remark becomes an empty text, which the grid then leaves out.
    t.title = o.printTitle ? o.title.trimmed() : QString();
    t.remark = o.printRemark ? o.remark.trimmed() : QString();
    t.titleSize = titleSize;
    t.bodySize = bodySize;
    t.titleColor = printedColor(o.colors[PrintOptions::TitleColor]);
    t.headerColor = printedColor(o.colors[PrintOptions::HeaderColor]);
    t.bodyColor = printedColor(o.colors[PrintOptions::BodyColor]);
    t.lineColor = printedColor(o.colors[PrintOptions::LineColor]);
    t.earlyReading = earlyReading;
    return t;
}

int copiesToPrint(const QString& copiesText, const std::function<void(const QString&)>& tell)
{
    // If the text does not parse, the user is told and one copy is printed, so the zero message
    // below cannot also appear. A valid 0 is told and returned, and run stops on it.
    const std::optional<int> typed = parseCopies(copiesText);
    if (!typed)
        tell(u"指定的打印份数不合法或者太多，将按1份进行打印！"_s);
    const int copies = typed.value_or(1);
    if (copies == 0)
        tell(u"打印份数为0，没有打印。"_s);
    return copies;
}

PrintTimetable TimetablePrint::sheetOf(const RowSet& rows, const QString& name, const QString& title,
                                       const Week& week)
{
    PrintTimetable sheet;
    // The title and every cell are passed through fixedText with the fixed lengths kTitleLength
    // and kCellLength.
    sheet.title = fixedText(title, kTitleLength);
    // Every cell starts as the blank cell text, so periods with no row and days beyond the week
    // print blank.
    for (auto& period : sheet.cells)
        period.fill(fixedText(QString(), kCellLength));
    // The week is clamped to at most 7 days and 12 periods; for example, a week of 15 periods
    // fills only 12. Period numbers 1 to 12 index the 13-entry filled array directly.
    const int days = std::clamp(week.days, 0, 7);
    const int periods = std::clamp(week.periods, 0, 12);
    std::array<bool, 13> filled{};
    for (const QVariantList& row : rows.rows) {
        // Field 0 is compared after trimming, and run trims the selected name too, so stray blanks
        // on either side still match.
        if (valueText(row.value(0)).trimmed() != name)
            continue;
        const int period = PeriodNumber::periodOf(row.value(1));
        // A period outside 1..periods, or one already taken, is skipped, so the first row wins.
        // For example, with two rows whose 节序 is 3, only the first row's cells are used.
        if (period < 1 || period > periods || filled[period])
            continue;
        filled[period] = true;
        for (int d = 0; d < days; ++d)
            sheet.cells[period - 1][d] = fixedText(valueText(row.value(kFirstDayField + d)), kCellLength);
    }
    return sheet;
}

Result<RowSet> TimetablePrint::readRows() const
{
    const TimetableStorage storage(m_db);
    // Customs breaks out of the switch and, like any value outside the enum, falls through to the
    // custom table after it.
    switch (m_table) {
    case PrintedTable::Teachers:
        return storage.teacherRows();
    case PrintedTable::Units:
        return CombinedTimetableStorage(m_db).rows(CombinedTimetableStorage::Table::Unit);
    case PrintedTable::Customs:
        break;
    }
    return CombinedTimetableStorage(m_db).rows(CombinedTimetableStorage::Table::Custom);
}

QString TimetablePrint::jobName() const
{
    // The same name titles the print job and appears inside the refusal messages.
    return m_table == PrintedTable::Teachers ? u"教师课表"_s : m_table == PrintedTable::Units ? u"单元课表"_s
                                                                                             : u"自定义课表"_s;
}

QString TimetablePrint::emptyTableMessage() const
{
    return u"目前"_s + jobName() + u"为空。"_s;
}

QString TimetablePrint::nothingSelectedMessage() const
{
    return m_table == PrintedTable::Teachers ? u"请先指定要打印的教师！"_s
                                             : u"请先指定要打印的"_s + jobName() + u"！"_s;
}

void TimetablePrint::run(const PrintPress& press, const Week& week, Printer& printer, const Tell& tell) const
{
    // Copies are checked first, so asking for 0 copies reads nothing. The output is opened only
    // after every check has passed and every sheet has been built.
    const int copies = copiesToPrint(press.copiesText, tell);
    if (copies == 0)
        return;
    const Result<RowSet> rows = readRows();
    if (!rows) {
        tell(rows.error());
        return;
    }
    if (rows->rows.isEmpty()) {
        tell(emptyTableMessage());
        return;
    }
    if (press.selected.isEmpty()) {
        tell(nothingSelectedMessage());
        return;
    }
    // A null result means the layout code stored in the options matches no known layout.
    const PageLayout* layout = PageLayout::find(press.options.layoutCode);
    if (!layout) {
        tell(u"打印版式无效，请在“样式”页重新选择版式。"_s);
        return;
    }
    QVector<PrintTimetable> sheets;
    for (const QString& selected : press.selected) {
        const QString name = selected.trimmed();
        // A teacher's timetable is headed "…老师", except on the two-up page, which has the room
        // for a title of its own.
        const bool addressed = m_table == PrintedTable::Teachers && layout->code != u"js2b"_s;
        // A selected name that has no rows still gets a sheet, with every cell blank.
        sheets << sheetOf(*rows, name, addressed ? name + u"老师"_s : name, week);
    }
    const std::unique_ptr<PrintOutput> output = openOutput(printer, jobName(), tell);
    if (!output)
        return;
    // Teachers print in the teacher style; unit and custom timetables share the combined style.
    const GridStyle style = m_table == PrintedTable::Teachers ? GridStyle::teacher() : GridStyle::combined();
    GridText text = gridTextOf(press.options, layout->titleSize, layout->bodySize, press.earlyReading);
    // The date is set here because gridTextOf leaves it out; it stays empty when printDate is
    // unticked.
    text.date = press.options.printDate ? printDateText(press.today) : QString();
    finishRun(*output, printSheets(*output, *layout, copies, sheets, week, press.options.fontName, text, style),
              u"打印完成。"_s, tell);
}

Status printSheets(PrintOutput& output, const PageLayout& layout, int copies, const QVector<PrintTimetable>& sheets,
                   const Week& week, const QString& fontName, const GridText& text, const GridStyle& style)
{
    // Each copy is a complete document: it is begun, every sheet is drawn, and it is ended. The
    // first failure of beginDocument or endDocument returns at once, so later copies are not
    // printed.
    for (int copy = 0; copy < copies; ++copy) {
        const Result<PageSurface*> surface = output.beginDocument(layout.orientation);
        if (!surface)
            return Status::failure(surface.error());
        PageSurface& page = *surface.value();
        // The font name is set once per document; drawTimetableGrid sets only colours, widths and
        // sizes.
        page.setFontName(fontName);
        const QSizeF area = page.pageSize();
        const QSizeF size = layout.tableSize(area);
        for (int k = 0; k < sheets.size(); ++k) {
            // A new page starts before each sheet whose index is a multiple of perPage, except the
            // first. Slots are numbered from 1. For example, with perPage 2, five sheets fill
            // slots 1,2 | 1,2 | 1 on three pages.
            if (k > 0 && k % layout.perPage == 0)
                page.newPage();
            const QPointF origin = layout.slotOrigin(k % layout.perPage + 1, area);
            drawTimetableGrid(page, QRectF(origin, size), week, sheets[k], text, style);
        }
        const Status ended = output.endDocument();
        if (!ended)
            return ended;
    }
    return {};
}
