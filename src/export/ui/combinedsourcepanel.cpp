/*
 * Builds one source panel of the combined-timetable window: four lists of possible sources and a
 * week grid that shows the picked source and carries the marks. A click in a list asks the
 * CombinedTimetableBook for that source and shows it through show(). A press in the grid changes
 * SourceMarks and then repaints the cell colours through paintMarks(). marked() hands the grid's
 * current texts together with the marks to the combining code, so the marks always go with
 * whatever source is shown at that moment.
 */
#include "export/ui/combinedsourcepanel.h"

#include "platform/dialogs.h"
#include "widgets/weekgridwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

// This entry is appended as the last class entry, and a click on it shows the book's empty source
// instead of a class.
const QString kEmptyTimetable = u"空表"_s;

WeekGridWidget::Look sourceLook()
{
    WeekGridWidget::Look look;
    look.cell = QSize(62, 19);
    look.columnPitch = 72;
    look.numberWidth = 24;
    look.afternoonGap = 7;
    look.smallestRows = 0.6;
    return look;
}

void refill(QListWidget& list, const QStringList& entries)
{
    list.clear();
    list.addItems(entries);
}

} // namespace

QListWidget* columnList(const QString& name, int columns, int width, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFixedWidth(width);
    // A one-column list keeps the default flow. With several columns, entries flow top to bottom
    // and wrap into cells of (width - 6) / columns pixels by 18. For example, 330 wide with 6
    // columns gives cells 54 pixels wide.
    if (columns > 1) {
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(QSize((width - 6) / columns, 18));
    }
    return list;
}

CombinedSourcePanel::CombinedSourcePanel(const Names& names, const CombinedTimetableBook& book, Dialogs& dialogs,
                                         quint32 freeColour, quint32 markColour, QWidget* parent)
    : QWidget(parent)
    , m_book(book)
    , m_dialogs(dialogs)
    , m_free(freeColour)
    , m_mark(markColour)
    , m_marks(book.week())
{
    setObjectName(names.frame);
    m_grid = new WeekGridWidget(sourceLook(), this);
    m_grid->setObjectName(names.grid);
    m_grid->setWeek(book.week(), m_free);
    m_classes = columnList(names.classes, 1, 76, this);
    m_units = columnList(names.units, 1, 76, this);
    m_teachers = columnList(names.teachers, 6, 330, this);
    m_customs = columnList(names.customs, 2, 170, this);
    m_teachers->setFixedHeight(62);
    m_customs->setFixedHeight(62);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_classes, 0, 0);
    layout->addWidget(m_units, 1, 0);
    layout->addWidget(m_grid, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_teachers);
    lower->addWidget(m_customs);
    lower->addStretch();
    layout->addLayout(lower, 1, 1);
    layout->setRowStretch(0, 1);

    connect(m_classes, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A class that happens to carry the empty entry's name is still a class; only the last row
        // counts as the empty timetable.
        show(item->text() == kEmptyTimetable && m_classes->row(item) == m_classes->count() - 1
                 ? Result<CombinedTimetableBook::Source>(m_book.emptySource())
                 : m_book.classSource(item->text()),
             m_classes);
    });
    connect(m_teachers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { show(m_book.teacherSource(item->text()), m_teachers); });
    connect(m_units, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Units and custom timetables are looked up by row position, not by text, so the list must
        // be in the order of the book's names, as refreshBookLists fills it.
        show(m_book.recordSource(CombinedKind::Unit, m_units->row(item)), m_units);
    });
    connect(m_customs, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        show(m_book.recordSource(CombinedKind::Custom, m_customs->row(item)), m_customs);
    });
    connect(m_grid, &WeekGridWidget::cellPressed, this, [this](int index) {
        // Each grid press changes the marks first and then repaints every cell from them.
        m_marks.toggle(index);
        paintMarks();
    });
    connect(m_grid, &WeekGridWidget::dayHeaderPressed, this, [this](int day) {
        m_marks.pressDay(day);
        paintMarks();
    });
    connect(m_grid, &WeekGridWidget::periodHeaderPressed, this, [this](int period) {
        m_marks.pressPeriod(period);
        paintMarks();
    });
}

void CombinedSourcePanel::setClassesAndTeachers(const QStringList& classes, const QStringList& teachers)
{
    QStringList entries;
    for (const QString& name : classes)
        if (!name.trimmed().isEmpty())
            entries << name;
    // The << appends the empty entry to entries itself before refill copies the list, which is why
    // entries is cleared before it collects the teachers.
    refill(*m_classes, entries << kEmptyTimetable);
    entries.clear();
    for (const QString& name : teachers)
        if (!name.trimmed().isEmpty())
            entries << name;
    refill(*m_teachers, entries);
}

void CombinedSourcePanel::refreshBookLists()
{
    // Both lists are read from the book on each call, so they show the book's records as they are
    // at the time of the call.
    refill(*m_units, m_book.names(CombinedKind::Unit));
    refill(*m_customs, m_book.names(CombinedKind::Custom));
}

MarkedSource CombinedSourcePanel::marked() const
{
    return MarkedSource{m_grid->model().texts(), m_marks.all()};
}

void CombinedSourcePanel::show(const Result<CombinedTimetableBook::Source>& source, QListWidget* list)
{
    if (!source) {
        m_dialogs.message(source.error());
        return;
    }
    // The grid is emptied before the new texts go in, so cells past the source's text count end up
    // blank.
    m_grid->clearTexts();
    for (int i = 0; i < source->texts.size(); ++i)
        m_grid->setCellText(i, source->texts[i]);
    // When the source has faults its texts are already in the grid. The list's pick is then
    // cleared so no entry stays selected, and the faults are listed under the book's fault
    // heading.
    if (source->faults.isEmpty())
        return;
    list->setCurrentRow(-1);
    m_dialogs.listMessage(m_book.faultHeading(), source->faults);
}

void CombinedSourcePanel::paintMarks()
{
    // Goes over every mark slot and gives each cell the mark colour or the free colour, both of
    // which were fixed at construction.
    for (int i = 0; i < m_marks.all().size(); ++i)
        m_grid->setCellColour(i, m_marks.marked(i) ? m_mark : m_free);
}
