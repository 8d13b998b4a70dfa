/*
 * Collects one course, the selected classes and the marked slots, and passes them with the chosen
 * mode to the run the caller handed in, then shows the run's message. The grid lays out periods by
 * days, and a right click on a cell toggles its slot in m_marks together with its background
 * colour. setMode decides which of the two run buttons is shown and sets the title and hint.
 */
#include "scheduling/ui/slotbatchdialog.h"
#include "timetable/lessontext.h"

#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

SlotBatchDialog::SlotBatchDialog(Dialogs& dialogs, const Week& week, const QStringList& classes,
                                 const QStringList& courses, quint32 markColour, Run run, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_week(week), m_markColour(markColour), m_run(std::move(run))
{
    setObjectName(u"FrmLPK"_s);
    setWindowTitle(u"连堂排课"_s);
    auto* layout = new QGridLayout(this);
    m_classes = new QListWidget(this);
    m_classes->setObjectName(u"LstBJ"_s);
    m_classes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_classes->addItems(classes);
    m_courses = new QListWidget(this);
    m_courses->setObjectName(u"Lstkc"_s);
    m_courses->addItems(courses);
    // Rows are periods and columns are days, so the cell at row p, column d is period p+1 of day
    // d+1.
    m_grid = new QTableWidget(week.periods, week.days, this);
    m_grid->setObjectName(u"PK"_s);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    for (int d = 0; d < week.days; ++d)
        m_grid->setHorizontalHeaderItem(d, new QTableWidgetItem(u"周  "_s + LessonText::dayName(d + 1)));
    for (int p = 0; p < week.periods; ++p)
        for (int d = 0; d < week.days; ++d)
            m_grid->setItem(p, d, new QTableWidgetItem());
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    keepHeadingsWhole();
    m_grid->viewport()->installEventFilter(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(u"Label1"_s);
    m_hint->setWordWrap(true);
    m_double = new QPushButton(u"排连堂课"_s, this);
    m_double->setObjectName(u"Command1"_s);
    m_single = new QPushButton(u"排统一课"_s, this);
    m_single->setObjectName(u"Command2"_s);
    auto* close = new QPushButton(u"关 闭"_s, this);
    close->setObjectName(u"Command3"_s);
    layout->addWidget(m_classes, 0, 0, 3, 1);
    layout->addWidget(m_courses, 0, 1, 3, 1);
    layout->addWidget(m_grid, 0, 2, 1, 3);
    layout->addWidget(m_hint, 1, 2, 1, 3);
    layout->addWidget(m_double, 2, 2);
    layout->addWidget(m_single, 2, 3);
    layout->addWidget(close, 2, 4);
    connect(m_double, &QPushButton::clicked, this, &SlotBatchDialog::placeDoubleLessons);
    connect(m_single, &QPushButton::clicked, this, &SlotBatchDialog::placeSamePeriodLessons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // With the policy below set to CustomContextMenu, a right click arrives as this request; the
    // cell's column and row become the 1-based day and period.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (const QTableWidgetItem* item = m_grid->itemAt(at))
            toggleMark(item->column() + 1, item->row() + 1);
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    resize(760, 420);
}

void SlotBatchDialog::keepHeadingsWhole()
{
    // Each day's heading stays whole and apart from the next ("周  一周  二" ran together when
    // the layout squeezed the grid): no day column narrower than its heading, nor the grid than
    // its columns.
    QHeaderView* header = m_grid->horizontalHeader();
    int widest = 0;
    for (int d = 0; d < m_grid->columnCount(); ++d)
        widest = std::max(widest, header->fontMetrics().horizontalAdvance(m_grid->horizontalHeaderItem(d)->text()));
    // The section width is the widest heading plus the style's header margin on both sides plus 12
    // px: a 40 px heading with a 4 px margin gives 60.
    const int section = widest + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 12;
    header->setMinimumSectionSize(section);
    // The grid's minimum width is the row-heading width, plus every column at that minimum, plus
    // both frame edges and 2 px; for example, 5 days at 60 px add 300.
    m_grid->setMinimumWidth(m_grid->verticalHeader()->sizeHint().width() + m_grid->columnCount() * section
                            + 2 * m_grid->frameWidth() + 2);
}

void SlotBatchDialog::setMode(bool doubles)
{
    m_double->setVisible(doubles);
    m_single->setVisible(!doubles);
    m_hint->setVisible(true);
    setWindowTitle(doubles ? u"连堂课"_s : u"统一课"_s);
    // Double-lesson mode shows an empty hint; only same-period mode explains what to choose.
    m_hint->setText(doubles ? QString()
                            : u"本窗口可以分次批量形式自动完成指定的多班统一课,每次排课前须选定1门（不可多门）课程,多个班级,并指定节次排课位置(用鼠标右击单元格改变颜色使其变绿);完成上述三要素后点击【排统一课】可自动进行。"_s);
}

void SlotBatchDialog::toggleMark(int day, int period)
{
    // day and period are 1-based, so the matching grid cell sits at row period-1, column day-1.
    const int slot = m_week.index(day, period);
    QTableWidgetItem* item = m_grid->item(period - 1, day - 1);
    // removeOne reports whether the slot was already marked, so a second right click clears both
    // the mark and the colour.
    if (m_marks.removeOne(slot)) {
        item->setBackground(QBrush());
        return;
    }
    m_marks << slot;
    // The colour holds red in its lowest byte, green in the next and blue in the third; for
    // example, 0x0000FF gives pure red.
    item->setBackground(QColor(int(m_markColour & 0xFF), int((m_markColour >> 8) & 0xFF), int((m_markColour >> 16) & 0xFF)));
}

WholeSchoolBatch::SlotBatch SlotBatchDialog::selection() const
{
    WholeSchoolBatch::SlotBatch batch;
    // A course counts only when the current item is also selected; otherwise course stays empty
    // and the run decides what that means.
    if (const QListWidgetItem* c = m_courses->currentItem(); c && c->isSelected())
        batch.course = c->text();
    // Classes are passed as their indexes in the list, in list order, not as names.
    for (int i = 0; i < m_classes->count(); ++i)
        if (m_classes->item(i)->isSelected())
            batch.rows << i;
    // Marks are passed in the order they were made.
    batch.marks = m_marks;
    return batch;
}

void SlotBatchDialog::placeDoubleLessons()
{
    runBatch(true);
}

void SlotBatchDialog::placeSamePeriodLessons()
{
    runBatch(false);
}

void SlotBatchDialog::runBatch(bool doubles)
{
    // The run's message is shown whether it succeeded or failed, and the dialog stays open for
    // another batch.
    const Result<QString> outcome = m_run(selection(), doubles);
    m_dialogs.message(outcome ? *outcome : outcome.error());
}
