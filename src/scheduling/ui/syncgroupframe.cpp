/*
 * A panel that shows the plan's exclusion pairs in a read-only table, builds sync groups from them
 * on request and copies the group lines to the clipboard. showPlan keeps its own copies of the
 * exclusions and assignments, and building uses those copies rather than the table. A later change
 * to the plan therefore reaches this panel only through another showPlan call. The close button
 * only hides the panel.
 */
#include "scheduling/ui/syncgroupframe.h"

#include "platform/dialogs.h"
#include "scheduling/syncgroups.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

SyncGroupFrame::SyncGroupFrame(Dialogs& dialogs, QWidget* parent) : QFrame(parent), m_dialogs(dialogs)
{
    setObjectName(u"Frame1"_s);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"走班条件"_s, this), 0, 0);
    auto* close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"Command2"_s);
    layout->addWidget(close, 0, 2);
    // The five columns match the five cells that showPlan writes for each pair.
    m_pairs = new QTableWidget(0, 5, this);
    m_pairs->setObjectName(u"DataGrid3"_s);
    m_pairs->setHorizontalHeaderLabels({u"班级1"_s, u"课程1"_s, u"班级2"_s, u"课程2"_s, u"类型"_s});
    m_pairs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pairs->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pairs, 1, 0, 1, 3);
    auto* build = new QPushButton(u"同步上课组"_s, this);
    build->setObjectName(u"Command1"_s);
    auto* copy = new QPushButton(u"复制内容"_s, this);
    copy->setObjectName(u"Command3"_s);
    layout->addWidget(build, 2, 1);
    layout->addWidget(copy, 2, 2);
    m_groups = new QListWidget(this);
    m_groups->setObjectName(u"List2"_s);
    m_groups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_groups, 3, 0, 1, 3);
    // A line wider than the list is read in full from the tooltip.
    connect(m_groups, &QListWidget::currentTextChanged, m_groups, &QListWidget::setToolTip);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(build, &QPushButton::clicked, this, &SyncGroupFrame::buildSyncGroups);
    connect(copy, &QPushButton::clicked, this, &SyncGroupFrame::copyGroups);
    resize(530, 385);
}

void SyncGroupFrame::showPlan(const SchoolPlan& plan)
{
    m_rows = plan.exclusions;
    m_assignments = plan.assignments;
    // The row count is set first so that every setItem call lands in an existing row. An item set
    // over an old one replaces it.
    m_pairs->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const ClassCoursePair& p = m_rows[r];
        // The type column holds a text derived from the pair itself.
        const QString cells[] = {p.class1, p.course1, p.class2, p.course2, SyncGroups::kindText(p)};
        for (int c = 0; c < 5; ++c)
            m_pairs->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

void SyncGroupFrame::buildSyncGroups()
{
    m_groups->clear();
    // Groups come from the stored pairs, not from the table's cells.
    const QVector<SyncGroups::Group> groups = SyncGroups::build(m_rows);
    for (const SyncGroups::Group& g : groups)
        m_groups->addItem(SyncGroups::detailLine(g, m_assignments));
    if (groups.isEmpty())
        m_dialogs.message(SyncGroups::noGroupsMessage());
}

void SyncGroupFrame::copyGroups()
{
    QStringList lines;
    // Every line is copied, not only the selected ones.
    for (int i = 0; i < m_groups->count(); ++i)
        lines << m_groups->item(i)->text();
    QGuiApplication::clipboard()->setText(SyncGroups::clipboardText(lines));
    // The confirmation appears even when the list is empty.
    m_dialogs.message(u"已复制同步上课组列表内容到系统剪切板。"_s);
}
