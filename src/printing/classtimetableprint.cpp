/*
 * Prints the chosen classes' timetables. ClassPageLayout holds the fixed layouts, found by trimmed
 * code, and turns a page size into a table size and each place's corner. run checks the copy
 * count, the selection, the stored class rows and the layout before opening output. It then draws
 * one grid per class per copy into successive places, starting a new page once a page's places are
 * used. PrintedClass reads class names and head teachers from the shared state, whose lists are
 * used from index 1.
 */
#include "printing/classtimetableprint.h"

#include "core/classorder.h"
#include "core/sharedstate.h"
#include "printing/printjob.h"
#include "printing/timetablegrid.h"
#include "printing/timetableprint.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;

const QVector<ClassPageLayout>& ClassPageLayout::all()
{
    static const QVector<ClassPageLayout> layouts{
        {u"bj1b"_s, PageOrientation::Landscape, 30, 20, 90, 95, 1},
        {u"bj2b"_s, PageOrientation::Portrait, 26, 16, 95, 45, 2},
        {u"bjkd2b"_s, PageOrientation::Landscape, 26, 16, 80, 45, 2},
        {u"bjkd4b"_s, PageOrientation::Portrait, 26, 16, 45, 45, 4},
    };
    return layouts;
}

const ClassPageLayout* ClassPageLayout::find(const QString& code)
{
    const QString trimmed = code.trimmed();
    for (const ClassPageLayout& layout : all())
        if (layout.code == trimmed)
            return &layout;
    return nullptr;
}

QSizeF ClassPageLayout::tableSize(const QSizeF& page) const
{
    return {page.width() * widthPercent / 100, page.height() * heightPercent / 100};
}

QPointF ClassPageLayout::slotOrigin(int slot, const QSizeF& page) const
{
    const QSizeF size = tableSize(page);
    const double w = size.width();
    const double h = size.height();
    const double spareWidth = page.width() - 2 * w;
    const double spareHeight = page.height() - 2 * h;
    switch (perPage) {
    case 1:
        // Two thirds of the spare width on the left, where the pages are bound.
        return {(page.width() - w) * 2 / 3, (page.height() - h) / 2};
    case 2:
        // The spare height is split a quarter above, half between and a quarter below, so with
        // bj2b (45% high) the tables start at 0.025 and 0.525 of the height.
        return {(page.width() - w) / 2, slot == 1 ? spareHeight / 4 : h + spareHeight * 3 / 4};
    // Slots 1 and 2 form the left column and odd slots are upper; the spare width is split
    // quarter, half, quarter and the height in thirds, so bjkd4b puts x at 0.025 or 0.525 of the
    // width and y at 0.033 or 0.517 of the height.
    default: {
        const bool left = slot <= 2;
        const bool upper = slot % 2 == 1;
        return {left ? spareWidth / 4 : w + spareWidth * 3 / 4, upper ? spareHeight / 3 : h + spareHeight * 2 / 3};
    }
    }
}

QString ClassPageLayout::classLine(const QString& className) const
{
    return perPage == 1 ? className : className + u"班"_s;
}

void ClassTimetablePrint::run(const ClassPrintPress& press, const Week& week, Printer& printer,
                              const Tell& tell) const
{
    // A zero count ends the run before anything else is checked.
    const int copies = copiesToPrint(press.copiesText, tell);
    if (copies == 0)
        return;
    if (press.selected.isEmpty()) {
        tell(u"请先指定要打印的班级！"_s);
        return;
    }
    const Result<RowSet> rows = TimetableStorage(m_db).classRows();
    if (!rows) {
        tell(rows.error());
        return;
    }
    if (rows->rows.isEmpty()) {
        tell(u"无班级表可打印！"_s);
        return;
    }
    const ClassPageLayout* layout = ClassPageLayout::find(press.options.layoutCode);
    if (!layout) {
        tell(u"打印版式无效，请在“样式”页重新选择版式。"_s);
        return;
    }
    const PrintOptions& o = press.options;
    GridText text = gridTextOf(o, layout->titleSize, layout->bodySize, press.earlyReading);

    const std::unique_ptr<PrintOutput> output = openOutput(printer, u"班级课表"_s, tell);
    if (!output)
        return;
    const Result<PageSurface*> surface = output->beginDocument(layout->orientation);
    if (!surface) {
        tell(surface.error());
        return;
    }
    PageSurface& page = *surface.value();
    page.setFontName(o.fontName);
    const QSizeF area = page.pageSize();
    const QSizeF size = layout->tableSize(area);
    const GridStyle style = GridStyle::classTimetable();
    // The copies follow one another on the pages, as one sequence of tables.
    int placed = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (const PrintedClass& c : press.selected) {
            const QString name = c.name.trimmed();
            // This is set per class because the head teacher differs between classes.
            text.date = o.printDate ? printDateText(press.today) : u"班主任："_s + c.headTeacher;
            const PrintTimetable sheet = TimetablePrint::sheetOf(*rows, name, layout->classLine(name), week);
            // A page is full once its places are used: with two per page, tables 0 and 1 share the
            // first page and table 2 opens the second.
            if (placed > 0 && placed % layout->perPage == 0)
                page.newPage();
            const QPointF origin = layout->slotOrigin(placed % layout->perPage + 1, area);
            drawTimetableGrid(page, QRectF(origin, size), week, sheet, text, style);
            ++placed;
        }
    }
    finishRun(*output, output->endDocument(), u"打印完成。"_s, tell);
}

QStringList PrintedClass::offered(const SharedState& state)
{
    // This takes entries 1 to ClassCount, skipping entry 0; a negative count gives an empty list
    // rather than the remainder.
    QStringList names = state.ClassNames.mid(1, std::max(state.ClassCount, 0));
    ClassOrder::sort(names);
    return names;
}

QVector<PrintedClass> PrintedClass::chosen(const SharedState& state, const QStringList& names)
{
    // Entry 0 is kept so positions here match those in HeadTeachers.
    const QStringList classes = state.ClassNames.mid(0, std::max(state.ClassCount, 0) + 1);
    QVector<PrintedClass> out;
    for (const QString& name : names) {
        // The search starts at 1, so entry 0 never matches; an empty or unknown name gets -1 and
        // an empty head teacher.
        const qsizetype at = name.isEmpty() ? -1 : classes.indexOf(name, 1);
        out << PrintedClass{name, at > 0 ? state.HeadTeachers.value(at) : QString()};
    }
    return out;
}
