/*
 * Builds the settings frame as two halves side by side and keeps its grids in step with the
 * database. The pairs half reads 搭班 rows through PairsStorage into DGDb and keeps each row's id in
 * m_pairIds at the same index, so a selection can be turned into ids to delete. Adds go through
 * PairsStorage with the names the pickers offer, then the grid is read again and pairsChanged is
 * emitted. The sync half reads 走班互斥 rows through SyncGroups, checks them against the plan's week,
 * and builds groups: their text goes into a hidden list for copying and their detail lines into a
 * visible one. The frame's title doubles as its moving state, and a right click switches it.
 */
#include "scheduling/ui/pairedclassespanel.h"

#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/pairsstorage.h"
#include "scheduling/syncgroups.h"
#include "widgets/named.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The title text is also the frame's moving state: mousePressEvent flips between these two, and
// mouseMoveEvent moves the frame only while the title holds 停止, which only kMoving contains.
const QString kMovable = u"显示设定(鼠标右击可移动)"_s;
const QString kMoving = u"显示设定(鼠标右击停止移动)"_s;

using Widgets::button;

// Four read-only columns in the field order of ClassCoursePair; whole rows are selected, several
// at once, so deleteSelectedPairs can map each selected row to a stored id.
QTableWidget* grid(const QString& name, QWidget* parent)
{
    auto* t = new QTableWidget(0, 4, parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels({u"班级1"_s, u"课程1"_s, u"班级2"_s, u"课程2"_s});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return t;
}

// Setting the row count first drops rows left over from a longer earlier read; row r then gets
// rows[r] in the order of the headings, and any column past the fourth is left untouched.
void fill(QTableWidget* t, const QVector<ClassCoursePair>& rows)
{
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ClassCoursePair& p = rows[r];
        const QStringList cells{p.class1, p.course1, p.class2, p.course2};
        for (int c = 0; c < 4; ++c)
            t->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// A drop-down list: a pair holds only names its list offers, so the picker keeps no typed text.
QComboBox* picker(const QString& name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(false);
    return c;
}

} // namespace

// The frame is built hidden at 713 by 361, with its two halves given equal stretch; toggle is what
// shows it and reads the tables.
PairedClassesPanel::PairedClassesPanel(const AppContext& ctx, const SchoolPlan& plan, QWidget* parent)
    : QGroupBox(kMovable, parent), m_ctx(ctx), m_plan(plan)
{
    setObjectName(u"FrmDB"_s);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->addWidget(buildSyncSide(), 1);
    row->addWidget(buildPairsSide(), 1);
    // Without tracking, move events arrive only while a button is held, so the frame could not
    // follow the pointer once a right click starts moving mode.
    setMouseTracking(true);
    resize(713, 361);
    hide();
}

QWidget* PairedClassesPanel::buildSyncSide()
{
    auto* side = new QWidget(this);
    auto* v = new QVBoxLayout(side);
    auto* head = new QHBoxLayout;
    // Until refreshExclusions runs, the caption shows the counts of an empty table; each read then
    // replaces it with the counts of the rows read.
    m_caption = new QLabel(SyncGroups::tableCaption({}), side);
    m_caption->setObjectName(u"Label14"_s);
    m_caption->setWordWrap(true);
    auto* check = button(u"查验走班同步"_s, u"Command18"_s, side);
    connect(check, &QPushButton::clicked, this, &PairedClassesPanel::checkSyncGroups);
    head->addWidget(m_caption, 1);
    head->addWidget(check);
    v->addLayout(head);
    m_exclusions = grid(u"DGdZBtj"_s, side);
    v->addWidget(m_exclusions, 1);
    auto* foot = new QHBoxLayout;
    auto* copy = button(u"复制内容"_s, u"Command26"_s, side);
    auto* build = button(u"同步上课组"_s, u"Command24"_s, side);
    connect(copy, &QPushButton::clicked, this, &PairedClassesPanel::copyGroupsToClipboard);
    connect(build, &QPushButton::clicked, this, &PairedClassesPanel::buildSyncGroups);
    m_groups = new QListWidget(side);
    m_groups->setObjectName(u"List2"_s);
    m_groups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // List2 keeps the plain group texts that copyGroupsToClipboard reads; it stays hidden because
    // List3 shows the same groups with detail.
    m_groups->hide();
    m_details = new QListWidget(side);
    m_details->setObjectName(u"List3"_s);
    m_details->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_details->setMaximumHeight(60);
    // The viewport gets moves without a held button and hands them to eventFilter, which sets the
    // tooltip to the selected line's text.
    m_details->viewport()->setMouseTracking(true);
    m_details->viewport()->installEventFilter(this);
    // The casts give the initializer list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(copy), static_cast<QWidget*>(build), static_cast<QWidget*>(m_groups),
                       static_cast<QWidget*>(m_details)})
        foot->addWidget(w);
    v->addLayout(foot);
    return side;
}

QWidget* PairedClassesPanel::buildPairsSide()
{
    auto* side = new QWidget(this);
    auto* g = new QGridLayout(side);
    auto* label = new QLabel(
        u"搭班表：（亦称分层教学==两个班级的两门课程互搭排课，在下表4个栏内进行设定）"_s, side);
    label->setObjectName(u"Label7"_s);
    label->setWordWrap(true);
    g->addWidget(label, 0, 0, 1, 3);
    m_pairs = grid(u"DGDb"_s, side);
    // The grid takes column 0 over nine rows; the four pickers fill rows 1 to 4 in columns 1 and
    // 2, and the buttons fill rows 5 to 8 across both columns.
    g->addWidget(m_pairs, 1, 0, 9, 1);
    m_class1 = picker(u"CmbBJ"_s, side);
    m_class2 = picker(u"CmbBJ1"_s, side);
    m_course1 = picker(u"CmbJS"_s, side);
    m_course2 = picker(u"CmbJs1"_s, side);
    // Top to bottom as the grid reads left to right, each named by its column.
    const std::pair<QString, QComboBox*> pickers[] = {
        {u"班级1"_s, m_class1}, {u"课程1"_s, m_course1}, {u"班级2"_s, m_class2}, {u"课程2"_s, m_course2}};
    int r = 1;
    for (const auto& [caption, combo] : pickers) {
        auto* heading = new QLabel(caption, side);
        // Each heading is named after its picker with Label appended, for example CmbBJLabel, and
        // is tied to the picker as its buddy.
        heading->setObjectName(combo->objectName() + u"Label"_s);
        heading->setBuddy(combo);
        g->addWidget(heading, r, 1);
        g->addWidget(combo, r++, 2);
    }
    auto* add = button(u"添 加"_s, u"CmdADD"_s, side);
    auto* del = button(u"删 除"_s, u"CmdDEL"_s, side);
    auto* ok = button(u"确 定"_s, u"CmdOK"_s, side);
    auto* close = button(u"关 闭"_s, u"Command20"_s, side);
    connect(add, &QPushButton::clicked, this, &PairedClassesPanel::addPair);
    connect(del, &QPushButton::clicked, this, &PairedClassesPanel::deleteSelectedPairs);
    connect(ok, &QPushButton::clicked, this, &PairedClassesPanel::confirmAndClose);
    // 关 闭 only hides, while 确 定 asks first; neither one writes, because each add or delete is
    // passed to PairsStorage when its own button is clicked.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    for (QPushButton* b : {add, del, ok, close})
        g->addWidget(b, r++, 1, 1, 2);
    return side;
}

void PairedClassesPanel::setPickers(const QStringList& classes, const QStringList& courses)
{
    // m_offered changes only here, together with the picker lists, and addPair passes it to
    // PairsStorage::add with each new pair.
    m_offered = {classes, courses};
    for (QComboBox* c : {m_class1, m_class2}) {
        c->clear();
        c->addItems(classes);
        // Index -1 leaves nothing picked, so currentText stays empty until the user chooses; an
        // add made with a box left unpicked hands PairsStorage an empty name.
        c->setCurrentIndex(-1);
    }
    for (QComboBox* c : {m_course1, m_course2}) {
        c->clear();
        c->addItems(courses);
        c->setCurrentIndex(-1);
    }
}

void PairedClassesPanel::refreshPairs()
{
    const auto rows = PairsStorage::rows(m_ctx.db);
    // On a failed read, m_pairIds is left as well, so the ids still match the rows on screen.
    if (!rows)
        return;   // the grid keeps what it showed; nothing to tell the user here
    QVector<ClassCoursePair> pairs;
    // m_pairIds is rebuilt at the same indexes as the grid rows: row 2 of DGDb holds the pair
    // whose storage id is m_pairIds[2].
    m_pairIds.clear();
    for (const PairsStorage::Row& r : *rows) {
        pairs << r.pair;
        m_pairIds << r.rowId;
    }
    fill(m_pairs, pairs);
}

void PairedClassesPanel::refreshExclusions()
{
    const auto rows = SyncGroups::rows(m_ctx.db);
    // A failed read leaves the grid, the caption and the kind column as they were, and shows no
    // message.
    if (!rows)
        return;
    fill(m_exclusions, *rows);
    m_caption->setText(SyncGroups::tableCaption(SyncGroups::RowCounts::of(*rows)));
    // Each row names its kind: the sync rows this side is about, and the pairs kept apart.
    m_exclusions->setColumnCount(5);
    m_exclusions->setHorizontalHeaderItem(4, new QTableWidgetItem(u"类型"_s));
    // fill writes only the four pair columns, so the fifth is filled after it on every read, row r
    // taking the kind of the same row fill put there.
    for (int r = 0; r < rows->size(); ++r)
        m_exclusions->setItem(r, 4, new QTableWidgetItem(SyncGroups::kindText((*rows)[r])));
}

void PairedClassesPanel::toggle()
{
    // The frame is raised in either case; a hidden frame is shown first and then both tables are
    // read, so it opens with what the database holds now.
    raise();
    if (isVisible()) {
        hide();
        return;
    }
    show();
    refreshPairs();
    refreshExclusions();
}

void PairedClassesPanel::addPair()
{
    // The four picker texts go in the grid's column order; PairsStorage::add also gets the offered
    // names to check them against, and the notifier with m_board named as the writer.
    const Status s = PairsStorage::add(m_ctx.db, {m_class1->currentText(), m_course1->currentText(),
                                                m_class2->currentText(), m_course2->currentText()},
                                       m_offered, &m_ctx.notifier, m_board);
    // A refused or failed add shows its message and touches neither the grid nor pairsChanged.
    if (!s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    refreshPairs();
    emit pairsChanged();
}

void PairedClassesPanel::deleteSelectedPairs()
{
    QVector<qint64> ids;
    // Selected rows past the end of m_pairIds are skipped, so only rows read by refreshPairs can
    // be deleted; when none is left, nothing is asked.
    for (const QModelIndex& i : m_pairs->selectionModel()->selectedRows())
        if (i.row() < m_pairIds.size())
            ids << m_pairIds[i.row()];
    if (ids.isEmpty())
        return;
    if (!m_ctx.dialogs.askYesNo(PairsStorage::deleteQuestion(int(ids.size())), u"搭班"_s))
        return;
    // After a failed remove, the message is shown and the grid is read again and pairsChanged is
    // emitted all the same, so the screen shows whatever is stored.
    if (Status s = PairsStorage::remove(m_ctx.db, ids, &m_ctx.notifier, m_board); !s)
        m_ctx.dialogs.message(s.error());
    refreshPairs();
    emit pairsChanged();
}

void PairedClassesPanel::confirmAndClose()
{
    // The frame only asks here: No leaves it open and Yes hides it.
    if (m_ctx.dialogs.askYesNo(u"已保存搭班设定，关闭设定窗口吗？"_s))
        hide();
}

void PairedClassesPanel::checkSyncGroups()
{
    // There are three outcomes: a failed check shows its error, breaches are listed under a
    // heading with their count, and a check with no breaches shows the report's done message.
    const Result<SyncGroups::Report> report = SyncGroups::check(m_ctx.db, m_plan.week);
    if (!report) {
        m_ctx.dialogs.message(report.error());
        return;
    }
    if (!report->breaches.isEmpty()) {
        m_ctx.dialogs.listMessage(SyncGroups::breachHeading(report->breaches.size()), report->breaches);
        return;
    }
    m_ctx.dialogs.message(report->doneMessage());
}

void PairedClassesPanel::buildSyncGroups()
{
    const auto rows = SyncGroups::rows(m_ctx.db);
    if (!rows) {
        m_ctx.dialogs.message(rows.error());
        return;
    }
    // Groups are built from rows read fresh, not from the grid, so they follow the database even
    // when the grid's last read failed.
    const QVector<SyncGroups::Group> groups = SyncGroups::build(*rows);
    m_groups->clear();
    m_details->clear();
    // Both lists get one line per group at the same index: List2 gets the group text, and List3
    // gets the detail line built from the plan's assignments.
    for (const SyncGroups::Group& g : groups) {
        m_groups->addItem(SyncGroups::groupText(g));
        m_details->addItem(SyncGroups::detailLine(g, m_plan.assignments));
    }
    m_groups->hide();
    m_details->show();
    // An empty result still clears both lists before the no-groups message appears.
    if (groups.isEmpty())
        m_ctx.dialogs.message(SyncGroups::noGroupsMessage());
}

void PairedClassesPanel::copyGroupsToClipboard()
{
    QStringList lines;
    // This reads the hidden List2, so it copies what the last 同步上课组 built; before any build, or
    // when no group was found, the clipboard is only cleared, yet the message still says it was
    // copied.
    for (int i = 0; i < m_groups->count(); ++i)
        lines << m_groups->item(i)->text();
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    if (!lines.isEmpty())
        clip->setText(SyncGroups::clipboardText(lines));
    m_ctx.dialogs.message(u"已复制同步上课组列表内容到系统剪切板。"_s);
}

void PairedClassesPanel::mousePressEvent(QMouseEvent* event)
{
    // Only the right button flips the title; every press still reaches QGroupBox.
    if (event->button() == Qt::RightButton)
        setTitle(title() == kMovable ? kMoving : kMovable);
    QGroupBox::mousePressEvent(event);
}

void PairedClassesPanel::mouseMoveEvent(QMouseEvent* event)
{
    // The frame shifts by the pointer's position within it on each move event; with tracking on,
    // no button needs to be held.
    if (title().contains(u"停止"_s))
        move(pos() + event->position().toPoint());
    QGroupBox::mouseMoveEvent(event);
}

bool PairedClassesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only moves over List3's viewport are handled. The tooltip is the current item's text when
    // that item is also selected, and empty otherwise; the event is never consumed.
    if (watched == m_details->viewport() && event->type() == QEvent::MouseMove) {
        const QListWidgetItem* item = m_details->currentItem();
        m_details->setToolTip(item && item->isSelected() ? item->text() : QString());
    }
    return QGroupBox::eventFilter(watched, event);
}
