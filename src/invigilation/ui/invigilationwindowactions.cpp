// The handlers of the invigilation window's buttons and menus: each asks its questions, makes
// one call into the invigilation logic and shows what came back.
#include "invigilation/gradetablemodel.h"
#include "invigilation/invigilationchecks.h"
#include "invigilation/invigilationcounts.h"
#include "invigilation/invigilationnotice.h"
#include "invigilation/invigilationworkbook.h"
#include "invigilation/invigilatorassignment.h"
#include "invigilation/ui/limitsframe.h"
#include "invigilation/ui/invigilationwindow.h"
#include "core/sharedstate.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "sms/draftstorage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

// Walks the whole tree depth first and keeps every node tagged TeacherNode, so leaves added under
// “其他” are included and grade and course nodes are skipped.
QList<QTreeWidgetItem*> InvigilationWindow::teacherLeaves() const
{
    QList<QTreeWidgetItem*> leaves;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, KindRole).toInt() == TeacherNode)
            leaves << *it;
    return leaves;
}

void InvigilationWindow::chooseNode(QTreeWidgetItem* item)
{
    // Cleared before the node is looked at, so each early return below leaves the note, the label
    // and the current teacher all empty.
    m_note->clear();
    m_currentTeacher.clear();
    m_teacherLabel->clear();
    // Only a teacher can invigilate: a grade, a course or "其他" leaves no current teacher.
    if (!item || item->data(0, KindRole).toInt() != TeacherNode)
        return;
    // The name is read from NameRole, not from the text, because showCounts may have appended a
    // count to the leaf's text.
    const QString name = item->data(0, NameRole).toString();
    m_currentTeacher = name;
    m_teacherLabel->setText(m_currentTeacher);
    m_limits->narrowTo(name);
    // A name the basics do not know gets no warning; a known teacher who may not invigilate is
    // warned about but is still made current.
    if (const InvigilationTeacher* t = m_basics.teacher(name); t && !t->mayInvigilate())
        say(name + u" 不能参加监考，已受限！"_s);
    // With automatic marking on, choosing a teacher replaces the marks in every grade with his
    // cells from the first exam column on.
    if (m_autoMark->isChecked())
        markIn(name, GradeTable::FirstExamColumn);
}

void InvigilationWindow::placeCurrentTeacher()
{
    // Needs a current table, a current cell and a current teacher; when one is missing nothing is
    // asked or said.
    GradeTableModel* m = currentModel();
    const QModelIndex at = m ? grid(currentGrade())->currentIndex() : QModelIndex();
    if (!at.isValid() || m_currentTeacher.isEmpty())
        return;
    const int row = GradeTableModel::tableRow(at);
    // Rows above FirstRoomRow hold the exam date and times, so a cell there places nobody.
    if (row < GradeTable::FirstRoomRow)
        return;
    QString refused;
    // The lambda ignores the table it is handed and places through m_plan and the grade index; it
    // reports success only when place returned no refusal text, and that text is shown afterwards.
    m->edit([&](GradeTable&) {
        refused = InvigilatorPlacement::place(m_plan, currentGrade(), row, GradeTableModel::tableColumn(at),
                                              m_currentTeacher, m_basics, options());
        return refused.isEmpty();
    });
    if (!refused.isEmpty())
        say(refused);
}

void InvigilationWindow::withdrawInvigilator()
{
    // Withdrawing needs no current teacher, and the cell's row and column go to withdraw as they
    // are; the lambda always reports success.
    GradeTableModel* m = currentModel();
    const QModelIndex at = m ? grid(currentGrade())->currentIndex() : QModelIndex();
    if (!at.isValid())
        return;
    m->edit([&at](GradeTable& t) {
        InvigilatorPlacement::withdraw(t, GradeTableModel::tableRow(at), GradeTableModel::tableColumn(at));
        return true;
    });
}

void InvigilationWindow::addOtherTeacher()
{
    // The name is trimmed first, so surrounding spaces are dropped while an inner space is refused
    // below.
    const QString name = m_otherName->text().trimmed();
    if (name.isEmpty()) {
        say(u"先要输入可选做监考的其他教师名称！"_s);
        return;
    }
    if (name.contains(u' ')) {
        say(u"教师名称中不能有空格。"_s);
        return;
    }
    // A non-empty text from removedRefusal refuses the name and is shown as it is.
    if (const QString gone = m_basics.removedRefusal({name}, u"没有添加"_s); !gone.isEmpty()) {
        say(gone);
        return;
    }
    // Duplicates are checked only against names added here before, not against the teachers in the
    // grade and course branches.
    if (m_otherTeachers.contains(name)) {
        say(u"“其他”中已有该教师：" + name);
        return;
    }
    m_otherTeachers << name;
    // The new leaf goes under the last top-level node, taken to be “其他”, and gets the same kind
    // and name roles as a teacher leaf, so chooseNode and the count display treat it as one.
    QTreeWidgetItem* other = m_tree->topLevelItem(m_tree->topLevelItemCount() - 1);
    auto* item = new QTreeWidgetItem(other, {name});
    item->setData(0, KindRole, TeacherNode);
    item->setData(0, NameRole, name);
    other->setExpanded(true);
}

std::pair<int, int> InvigilationWindow::selectedColumns() const
{
    // Takes the smallest and largest table column over all selected cells, so cells in columns 3
    // and 5 give {3, 5} even when column 4 holds none; with no selection the current cell's column
    // is used, and with neither the result is {INT_MAX, -1}, which callers read as nothing chosen.
    QTableView* g = grid(currentGrade());
    int first = INT_MAX, last = -1;
    for (const QModelIndex& i : g->selectionModel()->selectedIndexes()) {
        first = std::min(first, GradeTableModel::tableColumn(i));
        last = std::max(last, GradeTableModel::tableColumn(i));
    }
    if (last < 0 && g->currentIndex().isValid())
        first = last = GradeTableModel::tableColumn(g->currentIndex());
    return {first, last};
}

bool InvigilationWindow::wholeColumnsSelected() const
{
    // Every column from first to last must be fully selected, so a gap or a partly selected column
    // fails; the view column is the table column minus one, so table columns 2 to 3 are checked as
    // view columns 1 and 2.
    QTableView* g = grid(currentGrade());
    const auto [first, last] = selectedColumns();
    if (last < 0)
        return false;
    for (int c = first; c <= last; ++c)
        if (!g->selectionModel()->isColumnSelected(c - 1, {}))
            return false;
    return true;
}

void InvigilationWindow::addRoom()
{
    GradeTableModel* m = currentModel();
    if (!m)
        return;
    // The prompt names the last labelled room, found by scanning down from FirstRoomRow and
    // stopping at the first empty label: for labels A, B, empty, C it shows B. Cancelling adds
    // nothing, and the trimmed answer is passed on as it is.
    const GradeTable& t = m->table();
    QString lastNamed;
    for (int r = GradeTable::FirstRoomRow; r < t.rowCount() && !t.text(r, GradeTable::LabelColumn).isEmpty(); ++r)
        lastNamed = t.text(r, GradeTable::LabelColumn);
    const std::optional<QString> label =
        m_ctx.dialogs.input(u"指定表最后一个不为空的试室名称为："_s + lastNamed + u"  请输入新增的 试室名："_s);
    if (!label)
        return;
    m->edit([&label](GradeTable& t) {
        t.addRoom(label->trimmed());
        return true;
    });
}

void InvigilationWindow::deleteRows()
{
    GradeTableModel* m = currentModel();
    if (!m)
        return;
    // A set, so several selected cells in one row count once; with no selection the current cell's
    // row is used.
    QSet<int> chosen;
    for (const QModelIndex& i : grid(currentGrade())->selectionModel()->selectedIndexes())
        chosen << GradeTableModel::tableRow(i);
    if (chosen.isEmpty() && grid(currentGrade())->currentIndex().isValid())
        chosen << GradeTableModel::tableRow(grid(currentGrade())->currentIndex());
    QList<int> rows(chosen.begin(), chosen.end());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty())
        return;
    // After sorting, the first row is the smallest, so a single date or time row in the selection
    // refuses the whole deletion.
    if (rows.first() < GradeTable::FirstRoomRow) {
        say(u"考试日期、开考时间和终考时间三行不能删除，只能删除试室行。"_s);
        return;
    }
    QStringList numbers;
    for (int r : rows)
        numbers << QString::number(r);
    const QString question = rows.size() == 1 ? u"真的要删除第 "_s + numbers.first() + u" 行吗？"_s
                                              : u"真的要删除选定的第 "_s + numbers.join(u"、"_s) + u" 行吗？"_s;
    if (!m_ctx.dialogs.askYesNo(question))
        return;
    // Rows are removed from the bottom up so each removal leaves the numbers of the rows still to
    // go unchanged: for rows 5 and 7, row 7 goes first, then row 5.
    m->edit([&rows](GradeTable& t) {
        for (auto r = rows.crbegin(); r != rows.crend(); ++r)
            t.removeRoomRows(*r, *r);
        return true;
    });
    // Shows the room count left after the deletion.
    say(QString::number(m->table().roomCount()));
}

void InvigilationWindow::addColumn()
{
    if (GradeTableModel* m = currentModel())
        m->edit([](GradeTable& t) {
            t.appendColumn();
            return true;
        });
}

void InvigilationWindow::deleteColumns()
{
    GradeTableModel* m = currentModel();
    if (!m)
        return;
    // The hint is shown every time, before the selection is looked at.
    say(u"提示：如果先选取需要删除的列，就可以进行单列或多个整列的删除。"_s);
    const auto [first, last] = selectedColumns();
    if (last < 0)
        return;
    // The last column goes when merely chosen; others only when chosen whole.
    if (!(first == last && last == m->table().columnCount() - 1) && !wholeColumnsSelected()) {
        say(u"没有整列选择，可选一列或多列 但必须整列选取。"_s);
        return;
    }
    m->edit([first, last](GradeTable& t) {
        t.removeColumns(first, last);
        return true;
    });
}

void InvigilationWindow::copyExamTimes()
{
    GradeTableModel* m = currentModel();
    // Without a current table the pair {0, -1} stands for no selection, so m is only used once a
    // column is known.
    const auto [first, last] = m ? selectedColumns() : std::pair<int, int>{0, -1};
    if (last < 0)
        return;
    // Only a single column can be copied; a wider selection is refused with a prompt.
    if (first != last) {
        say(u"请先点选要复制的一列。"_s);
        return;
    }
    // The column's exam times go to the system clipboard, where pasteExamTimes reads them back,
    // and are also shown.
    const QString text = examTimesText(m->table(), first);
    QApplication::clipboard()->setText(text);
    say(u"已完成第 "_s + QString::number(first) + u" 列的复制。"_s);
    say(text);
}

void InvigilationWindow::pasteExamTimes()
{
    GradeTableModel* m = currentModel();
    const auto [first, last] = m ? selectedColumns() : std::pair<int, int>{0, -1};
    if (last < 0)
        return;
    if (first != last) {
        say(u"请先点选要粘贴的一列。"_s);
        return;
    }
    const QString text = QApplication::clipboard()->text();
    // The global ::pasteExamTimes is named with the scope operator because this member has the
    // same name; its result is what the lambda reports to edit.
    m->edit([first, &text](GradeTable& t) { return ::pasteExamTimes(t, first, text); });
}

void InvigilationWindow::assignAutomatically()
{
    // Refused before anything is asked: the clerk fills in the times first.
    if (const QStringList untimed = InvigilatorAssignment::untimedExams(m_plan); !untimed.isEmpty()) {
        m_ctx.dialogs.listMessage(InvigilatorAssignment::untimedRefusal(untimed), untimed);
        return;
    }
    if (!m_ctx.dialogs.askYesNo(
            u"提示：编排之前请使用【监考场数】菜单，指定某些教师只担任有限场次的监考，有些不参加监考的老师名单（尤其要排除掉那些虚拟姓名 默认用100表示不受限制，请根据需要输入0或其他正整数代替100）。现在开始编排吗？"_s))
        return;
    // True as soon as any grade table has an invigilator, whether placed by hand or by an earlier
    // run.
    const bool handWork = std::any_of(m_plan.grades.cbegin(), m_plan.grades.cend(),
                                      [](const GradeTable& t) { return t.hasAssignments(); });
    if (handWork
        && !m_ctx.dialogs.askYesNo(u"监考表中已有监考人（包括手工填写的），自动编排将把各考试的试室单元格全部重新填写。继续吗？"_s))
        return;
    // Teachers are read again so the run sees the current teachers and limits; a failed read stops
    // before run is called.
    if (const Status s = m_basics.readTeachers(m_ctx.db); !s) {
        say(s.error());
        return;
    }
    // run writes into m_plan directly and draws from the window's random source, so refreshAll is
    // needed afterwards for the views to show the result.
    const InvigilatorAssignment::Outcome outcome =
        InvigilatorAssignment::run(m_plan, m_basics, options(), *m_random);
    if (outcome.noCandidates) {
        say(InvigilatorAssignment::noCandidatesMessage(m_basics));
        return;
    }
    // The run can itself report untimed exams; they are listed the same way as before the
    // questions.
    if (!outcome.untimed.isEmpty()) {
        m_ctx.dialogs.listMessage(InvigilatorAssignment::untimedRefusal(outcome.untimed), outcome.untimed);
        return;
    }
    refreshAll();
    say(InvigilatorAssignment::closingMessage(outcome, options()));
}

void InvigilationWindow::showCounts()
{
    // The flag keeps a count from being added to a text that already carries one; each leaf's text
    // is rebuilt from its plain name.
    if (m_countsShown)
        return;
    for (QTreeWidgetItem* leaf : teacherLeaves()) {
        const QString name = leaf->data(0, NameRole).toString();
        leaf->setText(0, InvigilationCounts::leafWithCount(name, InvigilationCounts::examCount(m_plan, name)));
    }
    m_countsShown = true;
}

void InvigilationWindow::hideCounts()
{
    if (!m_countsShown)
        return;
    for (QTreeWidgetItem* leaf : teacherLeaves())
        leaf->setText(0, leaf->data(0, NameRole).toString());
    m_countsShown = false;
}

void InvigilationWindow::markIn(const QString& name, int fromColumn)
{
    // Grade g's model is paired with m_plan.grades[g], so both lists must keep the same order and
    // size; each call replaces the marks in every grade.
    for (int g = 0; g < m_models.size(); ++g)
        m_models[g]->setMarked(InvigilationCounts::cellsHolding(m_plan.grades[g], name, fromColumn));
}

void InvigilationWindow::markCurrentTeacher()
{
    if (m_currentTeacher.isEmpty()) {
        say(u"未选定当前教师，请在左侧任教树中选定。"_s);
        return;
    }
    // Marks from column 1, while chooseNode marks from GradeTable::FirstExamColumn.
    markIn(m_currentTeacher, 1);
}

void InvigilationWindow::clearMarks()
{
    for (GradeTableModel* m : std::as_const(m_models))
        m->setMarked({});
}

void InvigilationWindow::checkTimes()
{
    // Teachers are read afresh before the check, and a read failure is shown instead of a result.
    if (const Status s = m_basics.readTeachers(m_ctx.db); !s) {
        say(s.error());
        return;
    }
    say(InvigilationChecks::timeClashes(m_plan, m_basics).message);
}

void InvigilationWindow::checkOwnClasses()
{
    if (const Status s = m_basics.readTeachers(m_ctx.db); !s) {
        say(s.error());
        return;
    }
    if (m_basics.teachers.isEmpty()) {
        say(InvigilationChecks::noTeachersMessage());
        return;
    }
    // Each finding is put as a yes/no question; answering No stops the rest and skips the closing
    // message.
    for (const QString& finding : InvigilationChecks::ownClassFindings(m_plan, m_basics))
        if (!m_ctx.dialogs.askYesNo(finding))
            return;
    say(InvigilationChecks::ownClassDoneMessage());
}

void InvigilationWindow::exportWorkbook()
{
    say(InvigilationWorkbook::reminder());
    const QString path = m_ctx.dialogs.workbookFileName(u"导出监考表"_s, m_ctx.state.AppFolder + u"监考表.xlsx"_s);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The two-per-room checkbox goes to the writer as it stands at export time.
    if (const Status s = InvigilationWorkbook::write(m_plan, m_twoPerRoom->isChecked(), path); !s) {
        say(u"监考表没有导出。"_s + s.error() + u"\n请确认该文件没有在其他程序中打开，并且所在位置可以写入。"_s);
        return;
    }
    // Only a successful write clears modified, so closing the window after a failed export still
    // asks first.
    m_plan.modified = false;
    m_ctx.opener.open(path);
}

void InvigilationWindow::exportNotices()
{
    say(InvigilationNotice::reminder());
    // A cancelled title is an empty title, kept as a text so the batch can be found by it.
    const QString title = m_ctx.dialogs.input(InvigilationNotice::titlePrompt(), u"短信标题"_s).value_or(u""_s);
    // Names are taken from index 1 up to TeacherCount and never past the list's end, index 0
    // skipped: with TeacherCount 3 and four names, indices 1 to 3 are used; with three names, 1
    // and 2.
    QStringList teachers;
    for (int t = 1; t <= m_ctx.state.TeacherCount && t < m_ctx.state.TeacherNames.size(); ++t)
        teachers << m_ctx.state.TeacherNames[t];
    const QVector<InvigilationNotice::Notice> notices = InvigilationNotice::notices(m_plan, teachers);
    if (notices.isEmpty()) {
        say(u"监考表中没有任何教师的监考安排，没有生成监考通知短信。"_s);
        return;
    }
    DraftStorage store(m_ctx.db, &m_ctx.notifier);
    const Result<bool> taken = InvigilationNotice::titleTaken(store, title);
    if (!taken) {
        say(taken.error());
        return;
    }
    // A title already among the drafts is replaced only when the clerk agrees; otherwise the
    // drafts are written without replacing.
    const bool replace = *taken && m_ctx.dialogs.askYesNo(InvigilationNotice::replaceQuestion(title));
    if (const Status s = InvigilationNotice::writeDrafts(store, notices, title, replace); !s) {
        say(s.error());
        return;
    }
    // The plan counts as sent once the drafts are stored, so the close question no longer comes
    // up; the length warning after it does not undo the drafts.
    m_plan.modified = false;
    if (const QString warning = InvigilationNotice::lengthWarning(notices); !warning.isEmpty())
        say(warning);
    // The notice window is opened by whoever receives windowRequested.
    if (m_ctx.dialogs.askYesNo(InvigilationNotice::openDraftsQuestion()))
        emit windowRequested(WindowKind::InvigilationNotice);
}
