/*
 * Runs the substitution window. An absent teacher is chosen and his week shown, substitutes are
 * added as tabs, and his lessons are handed to them slot by slot or all at once. The result is
 * then saved as records, exported, or listed in the records grid. The week state lives in m_frame:
 * each handler asks it to change, shows the message it returns through say(), and redraws the
 * grids from it. Notifier changes reload the records grid, refill the teacher lists, and make the
 * frame follow timetables saved elsewhere.
 */
#include "substitution/ui/substitutionwindow.h"
#include "timetable/lessontext.h"

#include "core/rowtablemodel.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "platform/tables.h"
#include "platform/textfile.h"
#include "substitution/substitutionexport.h"
#include "substitution/substitutionstorage.h"
#include "widgets/named.h"

#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Rows are periods and columns are days, headed by weekday names and period numbers. The cells are
// read-only and stretch to fill the grid.
QTableWidget* weekGrid(const Week& week, const QString& name, QWidget* parent)
{
    auto* grid = new QTableWidget(week.periods, week.days, parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList dayHeads;
    for (int d = 1; d <= week.days; ++d)
        dayHeads << LessonText::weekdayName(d);
    grid->setHorizontalHeaderLabels(dayHeads);
    QStringList periodHeads;
    for (int p = 1; p <= week.periods; ++p)
        periodHeads << u' ' + QString::number(p);
    grid->setVerticalHeaderLabels(periodHeads);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setMinimumHeight(180);
    return grid;
}

// Cell (p, d) shows cells[week.index(d, p)]. An index past the end of cells shows an empty text.
void showWeek(QTableWidget* grid, const Week& week, const QVector<QString>& cells)
{
    for (int p = 1; p <= week.periods; ++p)
        for (int d = 1; d <= week.days; ++d)
            grid->setItem(p - 1, d - 1, new QTableWidgetItem(cells.value(week.index(d, p))));
}

using Widgets::button;

// Headings for the two stale lists: one for a save that was refused, and one for hand-overs taken
// back after another window's change.
const QString kStaleSaveHeading =
    u"其他窗口保存的课表改动使以下代课不再成立（被代课人该节已无此课，或代课人该节已有课），代课记录没有保存。请重新安排后再保存："_s;
const QString kTakenBackHeading =
    u"其他窗口保存的课表改动使以下代课不再成立（被代课人该节已无此课，或代课人该节已有课），已从代课人课表中撤下："_s;

} // namespace

SubstitutionWindow::SubstitutionWindow(const AppContext& ctx, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_frame(Week{ctx.state.DaysPerWeek, ctx.state.PeriodsPerDay, ctx.state.MorningPeriods})
{
    setObjectName(u"Frame2"_s);
    setWindowTitle(u"代课"_s);
    const Week& week = m_frame.week();

    auto* layout = new QGridLayout(this);
    auto* absentLabel = new QLabel(u"被代课人："_s, this);
    absentLabel->setObjectName(u"Label2"_s);
    m_absentList = new QListWidget(this);
    m_absentList->setObjectName(u"LstJs1"_s);
    m_absentGrid = weekGrid(week, u"MSFlexGrid1"_s, this);
    m_absentName = new QLabel(this);
    m_absentName->setObjectName(u"absentName"_s);
    auto* substituteLabel = new QLabel(u"代课人："_s, this);
    substituteLabel->setObjectName(u"Label3"_s);
    m_substituteList = new QListWidget(this);
    m_substituteList->setObjectName(u"LstJs2"_s);
    for (QListWidget* list : {m_absentList, m_substituteList}) {
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);   // the lines run in columns, as many as the width holds
        list->setMaximumWidth(260);
    }
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(u"TabS1"_s);
    m_substituteGrid = weekGrid(week, u"GridDK"_s, this);

    auto* absentColumn = new QVBoxLayout;
    absentColumn->addWidget(absentLabel);
    absentColumn->addWidget(m_absentList);
    auto* substituteColumn = new QVBoxLayout;
    substituteColumn->addWidget(substituteLabel);
    substituteColumn->addWidget(m_substituteList);
    auto* substituteWeek = new QVBoxLayout;
    substituteWeek->setSpacing(0);
    substituteWeek->addWidget(m_tabs);
    substituteWeek->addWidget(m_substituteGrid);

    layout->addLayout(absentColumn, 0, 0);
    auto* absentWeek = new QVBoxLayout;
    absentWeek->setSpacing(0);
    absentWeek->addWidget(m_absentName);
    absentWeek->addWidget(m_absentGrid);
    layout->addLayout(absentWeek, 0, 1);
    layout->addWidget(buildButtons(), 1, 0, 1, 2);
    layout->addLayout(substituteColumn, 2, 0);
    layout->addLayout(substituteWeek, 2, 1);
    layout->addWidget(buildRecords(), 3, 0, 1, 3);
    layout->setRowStretch(0, 3);
    layout->setRowStretch(2, 3);
    layout->setRowStretch(3, 2);
    layout->setColumnStretch(1, 1);

    connect(m_absentList, &QListWidget::itemClicked, this, &SubstitutionWindow::chooseAbsent);
    connect(m_tabs, &QTabBar::tabBarClicked, this, &SubstitutionWindow::selectTab);
    connect(&m_ctx.notifier, &ChangeNotifier::changed, this, &SubstitutionWindow::dataChanged);
    // A plan replaced whole (cleared afresh, restored) has none of the weeks chosen here: the
    // absent teacher and his substitutes are let go, as when the frame opens.
    connect(&m_ctx.notifier, &ChangeNotifier::planReplaced, this, [this] {
        // Starts a fresh frame on the same week. The teacher lists stay as they are.
        m_frame = SubstitutionFrame(m_frame.week());
        showAbsentWeek();
        showSubstitutes();
    });

    // Runs last, once every widget it fills exists.
    openFrame();
    resize(1180, 700);
}

QWidget* SubstitutionWindow::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& text, const QString& name, void (SubstitutionWindow::*slot)()) {
        QPushButton* b = button(text, name, row);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b);
        return b;
    };
    add(u"增为代课人"_s, u"CMdADDDK"_s, &SubstitutionWindow::addSubstitute);
    add(u"重 置"_s, u"Command1"_s, &SubstitutionWindow::resetSubstitutes);
    add(u"上表全部节次代课"_s, u"Cmd2"_s, &SubstitutionWindow::assignAll);
    add(u"上表指定节次代课"_s, u"Command3"_s, &SubstitutionWindow::assignSelected);
    add(u"导出EXCEL打印"_s, u"Command4"_s, &SubstitutionWindow::exportWorkbook);
    // Drawn hidden in this window.
    add(u"导出文本打印"_s, u"Command2"_s, &SubstitutionWindow::exportText)->setVisible(false);
    layout->addStretch();
    return row;
}

QWidget* SubstitutionWindow::buildRecords()
{
    auto* box = new QWidget(this);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(u"代课信息记录："_s, box);
    label->setObjectName(u"Label4"_s);
    // A failed first load is reported, and the window still opens.
    m_recordsModel = new RowTableModel(SubstitutionStorage(m_ctx.db, &m_ctx.notifier).rows(), this);
    m_ctx.dialogs.messageIfFailed(m_recordsModel->reload());
    connect(m_recordsModel, &RowTableModel::writeFailed, this, &SubstitutionWindow::say);
    m_records = new QTableView(box);
    m_records->setObjectName(u"DataGrid4"_s);
    m_records->setModel(m_recordsModel);
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_records->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(label, 0, 0);
    // The grid spans rows 1 to 5 of column 0, and the four buttons stack in column 1 beside it.
    layout->addWidget(m_records, 1, 0, 5, 1);
    const auto add = [&](const QString& text, const QString& name, void (SubstitutionWindow::*slot)(), int at) {
        QPushButton* b = button(text, name, box);
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b, at, 1);
    };
    add(u"保存代课记录"_s, u"CmdSave"_s, &SubstitutionWindow::saveRecords, 1);
    add(u"删除所选记录"_s, u"Command6"_s, &SubstitutionWindow::deleteRecords, 2);
    add(u"添加记录"_s, u"Command14"_s, &SubstitutionWindow::addRecord, 3);
    QPushButton* exit = button(u"退  出"_s, u"Command5"_s, box);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(exit, 4, 1);
    layout->setColumnStretch(0, 1);
    return box;
}

void SubstitutionWindow::say(const QString& text)
{
    if (!text.isEmpty())
        m_ctx.dialogs.message(text);
}

void SubstitutionWindow::openFrame()
{
    fillTeacherLists();
    m_frame.clearSubstitutes();
    showAbsentWeek();
    showSubstitutes();
}

void SubstitutionWindow::fillTeacherLists()
{
    // A failed read is reported, and both lists are then left empty.
    const auto lines = readTeacherLines(m_ctx.db);
    if (!lines)
        say(lines.error());
    for (QListWidget* list : {m_absentList, m_substituteList}) {
        list->clear();
        for (const TeacherLine& line : lines ? lines.value() : QVector<TeacherLine>{}) {
            auto* item = new QListWidgetItem(line.text, list);
            // A grade's heading line is no teacher: it cannot be chosen.
            if (line.separator)
                item->setFlags(Qt::ItemIsEnabled);
        }
    }
}

void SubstitutionWindow::showAbsentWeek()
{
    m_absentName->setText(m_frame.absentTeacher());
    showWeek(m_absentGrid, m_frame.week(), m_frame.absentCells());
}

void SubstitutionWindow::showSubstitutes()
{
    // Keeps the bar's signals from reaching this window while the tabs are removed and added.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    for (const auto& s : m_frame.substitutes())
        m_tabs->addTab(s.name);
    // With no substitutes, one blank tab keeps the bar in place.
    if (m_tabs->count() == 0)
        m_tabs->addTab(QString());
    const SubstitutionFrame::Substitute* shown = m_frame.selectedSubstitute();
    if (shown) {
        // The frame numbers tabs from 1 and the bar from 0, so frame tab 2 is index 1 here.
        // selectTab adds the 1 back.
        m_tabs->setCurrentIndex(m_frame.selectedTab() - 1);
        showWeek(m_substituteGrid, m_frame.week(), shown->cells);
    }
    // Without a chosen substitute the grid is hidden rather than left showing an earlier week.
    m_substituteGrid->setVisible(shown != nullptr);
}

void SubstitutionWindow::chooseAbsent(QListWidgetItem* item)
{
    // Grade heading lines are not teachers and are ignored.
    if (!item || SubstitutionFrame::isSeparator(item->text()))
        return;
    const auto week = readTeacherWeek(m_ctx.db, m_frame.week(), item->text());
    if (!week) {
        say(week.error());
        return;
    }
    // Only a successful read replaces the absent teacher; on failure the earlier one stays.
    m_frame.chooseAbsent(item->text(), week.value());
    showAbsentWeek();
}

void SubstitutionWindow::addSubstitute()
{
    const QListWidgetItem* item = m_substituteList->currentItem();
    // An item that is current but not selected counts as no choice.
    const QString line = item && item->isSelected() ? item->text().trimmed() : QString();
    TeacherTimetable own;
    // The week is read only for a real teacher line while under the limit. Otherwise the frame
    // still receives the line with an empty timetable, and its returned message is shown.
    if (!line.isEmpty() && !SubstitutionFrame::isSeparator(line)
        && m_frame.substitutes().size() < SubstitutionFrame::MaxSubstitutes) {
        const auto week = readTeacherWeek(m_ctx.db, m_frame.week(), line);
        if (!week) {
            say(week.error());
            return;
        }
        own = week.value();
    }
    say(m_frame.addSubstitute(line, own));
    showSubstitutes();
}

void SubstitutionWindow::selectTab(int index)
{
    m_frame.selectTab(index + 1);
    showSubstitutes();
}

void SubstitutionWindow::resetSubstitutes()
{
    m_frame.clearSubstitutes();
    showSubstitutes();
}

void SubstitutionWindow::assignAll()
{
    say(m_frame.assignAll());
    showSubstitutes();
}

void SubstitutionWindow::assignSelected()
{
    const QModelIndexList chosen = m_absentGrid->selectionModel()->selectedIndexes();
    // A single selected cell is used directly. With several selected, the current cell is passed
    // along with the count of selected cells.
    const QModelIndex current = chosen.size() == 1 ? chosen.first() : m_absentGrid->currentIndex();
    // Columns are days and rows are periods, both numbered from 1. The third row of the first
    // column gives Slot{1, 3}.
    const Slot slot{current.column() + 1, current.row() + 1};
    // The count is 0 when no cell is current, and at least 1 otherwise.
    say(m_frame.assignOne(slot, current.isValid() ? std::max<int>(1, chosen.size()) : 0));
    showSubstitutes();
    // Puts the substitute grid's cursor on the same slot, so the hand-over just made is in view.
    if (m_frame.selectedSubstitute() && current.isValid())
        m_substituteGrid->setCurrentCell(current.row(), current.column());
}

void SubstitutionWindow::exportWorkbook()
{
    const QString path = m_ctx.dialogs.workbookFileName(u"导出代课表"_s, m_ctx.state.AppFolder + u"代课表.xlsx"_s);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    const Status written = SubstitutionExport::writeWorkbook(
        path, m_frame, SubstitutionExport::bellTimes(m_ctx.state, m_frame.week().periods));
    if (!written) {
        say(u"代课表没有导出："_s + written.error());
        return;
    }
    // The file is opened only after it was written without error.
    m_ctx.opener.open(path);
}

void SubstitutionWindow::exportText()
{
    const QString path = m_ctx.state.AppFolder + u"代课表.txt"_s;
    if (const Status written = TextFile::writeLines(path, SubstitutionExport::textLines(m_frame)); !written)
        say(u"代课表没有导出："_s + written.error());
}

void SubstitutionWindow::saveRecords()
{
    if (m_frame.absentTeacher().isEmpty()) {
        say(u"尚无被代课人。"_s);
        return;
    }
    const QVector<SubstitutionRecord> records =
        m_frame.records(m_ctx.today().toString(u"yyyy年MM月dd日"_s));
    // If the frame yields no records, nothing is saved and nothing is said.
    if (records.isEmpty())
        return;
    // Each record is checked against the weeks as stored now: another window may have moved a
    // lesson since the weeks shown here were read.
    const auto stored = readTeacherWeeks(m_ctx.db, m_frame.week(), m_frame.teachersShown());
    if (!stored) {
        say(stored.error());
        return;
    }
    // Any stale hand-over stops the save of every record, not only its own.
    if (const QStringList stale = m_frame.staleHandOvers(stored.value()); !stale.isEmpty()) {
        m_ctx.dialogs.listMessage(kStaleSaveHeading, stale);
        return;
    }
    const Result<QString> saved = SubstitutionStorage(m_ctx.db, &m_ctx.notifier).save(records);
    // The storage's text is shown on success as well as on failure.
    say(saved ? saved.value() : saved.error());
}

void SubstitutionWindow::deleteRecords()
{
    QList<int> rows;
    for (const QModelIndex& index : m_records->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    // The question names the number of selected record rows.
    if (!m_ctx.dialogs.askYesNo(u"确认要删除所选的  "_s + QString::number(rows.size()) + u" 行吗?"_s, u"代课记录"_s))
        return;
    if (const Status removed = m_recordsModel->removeGridRows(rows); !removed)
        say(removed.error());
}

void SubstitutionWindow::addRecord()
{
    const Status added = SubstitutionStorage(m_ctx.db, &m_ctx.notifier).addBlank();
    // The grid is reloaded even when the insert failed. The insert's error is shown in preference
    // to the reload's.
    const Status read = m_recordsModel->reload();
    if (!added)
        say(added.error());
    else if (!read)
        say(read.error());
}

void SubstitutionWindow::dataChanged(const DataChange& change)
{
    // The grid's own writes are in it already; one that cannot be read again says why.
    if (change.touches(Tables::Substitutions) && change.origin != m_recordsModel)
        m_ctx.dialogs.messageIfFailed(m_recordsModel->reload());
    // A change to the teachers table refills both lists and, below, also re-checks the weeks
    // shown.
    if (change.touches(Tables::Teachers))
        fillTeacherLists();
    if (change.touches(Tables::TeacherTimetable) || change.touches(Tables::ClassTimetable)
        || change.touches(Tables::Teachers))
        followTimetables();
}

void SubstitutionWindow::followTimetables()
{
    const QStringList shown = m_frame.teachersShown();
    // With no teacher shown there is nothing to follow, and nothing is read.
    if (shown.isEmpty())
        return;
    const auto stored = readTeacherWeeks(m_ctx.db, m_frame.week(), shown);
    if (!stored) {
        say(stored.error());
        return;
    }
    // follow() brings the frame to the stored weeks and returns the hand-overs it had to take
    // back. The grids are redrawn before those are listed.
    const QStringList taken = m_frame.follow(stored.value());
    showAbsentWeek();
    showSubstitutes();
    if (!taken.isEmpty())
        m_ctx.dialogs.listMessage(kTakenBackHeading, taken);
}
