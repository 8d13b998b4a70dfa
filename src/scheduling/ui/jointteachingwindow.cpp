/*
 * Edits the joint-teaching rows. A class, a course and a second teacher are picked from the shared
 * state's name lists and added through JointTeachingStorage. The table lists every stored row and
 * keeps each row's id beside it. Choosing a class or course shows the teacher already assigned.
 * Adding asks a question that storage prepares before anything is written, and deleting asks
 * before removing the selected rows for the given week. After each add or delete the table is read
 * again and jointTeachingChanged is emitted; storage errors are shown as messages.
 */
#include "scheduling/ui/jointteachingwindow.h"

#include "core/sharedstate.h"
#include "platform/dialogs.h"
#include "scheduling/jointteachingstorage.h"
#include "widgets/busypointer.h"
#include "widgets/named.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QComboBox* picker(const QString& name, const QStringList& names, QWidget* parent)
{
    // Editable, so a name not in the list can be typed. The first entry of names is never offered,
    // blank names are skipped, and with no current index the box starts empty.
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    for (qsizetype i = 1; i < names.size(); ++i)
        if (!names[i].trimmed().isEmpty())
            c->addItem(names[i]);
    c->setCurrentIndex(-1);
    return c;
}

using Widgets::button;

} // namespace

JointTeachingWindow::JointTeachingWindow(const AppContext& ctx, const Week& week, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx), m_week(week)
{
    setObjectName(u"frmLHRJ"_s);
    setWindowTitle(u"联合任教"_s);
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(u"框内选取后添加"_s, this);
    frame->setObjectName(u"Frame1"_s);
    auto* g = new QGridLayout(frame);
    m_class = picker(u"Combo1"_s, ctx.state.ClassNames, frame);
    m_course = picker(u"Combo2"_s, ctx.state.CourseNames, frame);
    m_teacher = picker(u"Combo3"_s, ctx.state.TeacherNames, frame);
    m_assigned = new QLineEdit(frame);
    m_assigned->setObjectName(u"Text1"_s);
    m_assigned->setReadOnly(true);
    auto* add = button(u"添加"_s, u"Command1"_s, frame);
    g->addWidget(new QLabel(u"班级："_s, frame), 0, 0);
    g->addWidget(m_class, 0, 1);
    g->addWidget(new QLabel(u"课程："_s, frame), 0, 2);
    g->addWidget(m_course, 0, 3);
    g->addWidget(new QLabel(u"联合任教（第二教师）"_s, frame), 0, 4);
    g->addWidget(m_teacher, 0, 5);
    g->addWidget(new QLabel(u"已任教师"_s, frame), 1, 0);
    g->addWidget(m_assigned, 1, 1);
    g->addWidget(add, 1, 5);
    v->addWidget(frame);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(u"DataGrid2"_s);
    m_grid->setHorizontalHeaderLabels({u"班级名"_s, u"课程名"_s, u"已任"_s, u"联合任教"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended row selection lets one delete remove several rows at once.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->addWidget(m_grid, 1);
    auto* foot = new QHBoxLayout;
    auto* del = button(u"删 除"_s, u"Command2"_s, this);
    auto* copy = button(u"保存联合任教教师课表"_s, u"Command4"_s, this);
    copy->hide();   // the copy is kept for whoever decides to offer it
    auto* close = button(u"关 闭"_s, u"Command3"_s, this);
    foot->addWidget(del);
    foot->addWidget(copy);
    foot->addWidget(close);
    v->addLayout(foot);

    // activated fires only on the user's choice, not on changes made in code, so the lookup
    // follows the clerk.
    connect(m_class, &QComboBox::activated, this, &JointTeachingWindow::showAssignedTeacher);
    connect(m_course, &QComboBox::activated, this, &JointTeachingWindow::showAssignedTeacher);
    connect(add, &QPushButton::clicked, this, &JointTeachingWindow::addJointTeacher);
    connect(del, &QPushButton::clicked, this, &JointTeachingWindow::deleteSelectedRows);
    connect(copy, &QPushButton::clicked, this, &JointTeachingWindow::copyToTeacherTimetables);
    // Close only hides the window, so it and its pickers stay alive to be shown again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    resize(560, 560);
    refreshRows();
}

void JointTeachingWindow::refreshRows()
{
    const auto rows = JointTeachingStorage::rows(m_ctx.db);
    if (!rows) {
        m_ctx.dialogs.message(rows.error());
        return;
    }
    m_grid->setRowCount(int(rows->size()));
    // m_ids runs parallel to the table: row r holds the storage id m_ids[r]. deleteSelectedRows
    // uses this to turn the selected rows into ids.
    m_ids.clear();
    for (int r = 0; r < rows->size(); ++r) {
        const JointTeaching& j = (*rows)[r].joint;
        const QStringList cells{j.className, j.course, j.assigned, j.joint};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
        m_ids << (*rows)[r].rowId;
    }
}

void JointTeachingWindow::showAssignedTeacher()
{
    const QString cls = m_class->currentText().trimmed();
    const QString course = m_course->currentText().trimmed();
    // With either box empty, the teacher shown last stays in place. Otherwise the box is cleared
    // first, so a failed lookup leaves it blank.
    if (cls.isEmpty() || course.isEmpty())
        return;
    m_assigned->clear();
    const Result<QString> teacher = JointTeachingStorage::assignedTeacher(m_ctx.db, cls, course);
    if (!teacher) {
        m_ctx.dialogs.message(teacher.error());
        return;
    }
    m_assigned->setText(*teacher);
}

void JointTeachingWindow::addJointTeacher()
{
    const JointTeachingStorage::Choice choice{m_class->currentText(), m_course->currentText(), m_teacher->currentText()};
    // Storage checks the choice before anything is asked. An error means there is nothing to
    // confirm; a text is the question put to the clerk.
    const Result<QString> question = JointTeachingStorage::prepareAdd(m_ctx.db, choice);
    if (!question) {
        m_ctx.dialogs.message(question.error());
        return;
    }
    if (!m_ctx.dialogs.askYesNo(*question))
        return;
    if (Status s = JointTeachingStorage::add(m_ctx.db, choice, &m_ctx.notifier, m_board); !s) {
        m_ctx.dialogs.message(s.error());
        return;
    }
    refreshRows();
    emit jointTeachingChanged();
}

void JointTeachingWindow::deleteSelectedRows()
{
    QVector<qint64> ids;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        if (i.row() < m_ids.size())
            ids << m_ids[i.row()];
    if (ids.isEmpty()) {
        m_ctx.dialogs.message(u"先指定表内行（高亮度显示）才能删除。"_s);
        return;
    }
    if (!m_ctx.dialogs.askYesNo(JointTeachingStorage::deleteQuestion(int(ids.size())), JointTeachingStorage::deleteTitle()))
        return;
    // An open conditions editor learns of the shortened 条件 rows from the notice and reads them again.
    if (Status s = JointTeachingStorage::remove(m_ctx.db, m_week, ids, &m_ctx.notifier); !s)
        m_ctx.dialogs.message(s.error());
    // The table is read again and the change announced even after a failed removal, so the table
    // shows what storage now holds.
    refreshRows();
    emit jointTeachingChanged();
}

void JointTeachingWindow::copyToTeacherTimetables()
{
    if (!m_ctx.dialogs.askYesNo(JointTeachingStorage::copyQuestion()))
        return;
    // The busy pointer shows while the copy runs. The returned list names the periods where the
    // teacher already had a lesson; those periods were not copied.
    const Result<QStringList> clashes = BusyPointer::during(
        [this] { return JointTeachingStorage::copyIntoTeacherTimetables(m_ctx.db, m_week, &m_ctx.notifier); });
    if (!clashes)
        m_ctx.dialogs.message(clashes.error());
    else if (!clashes->isEmpty())
        m_ctx.dialogs.message(u"以下节次该教师已有他课，未予抄录：\n"_s + clashes->join(u'\n'));
}
