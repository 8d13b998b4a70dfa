// The menu bar of the division editor. Entries whose commands are not part of this window yet
// stand in place, disabled, so the bar reads as the clerk knows it.
#include "division/ui/divisioneditorwindow.h"

#include "division/editlock.h"
#include "division/ui/divisioneditorhintpanels.h"
#include "division/ui/divisioneditorlines.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Adds one menu entry and returns its action, so callers can adjust it further.
QAction* DivisionEditorWindow::entry(QMenu* menu, const QString& caption, const QString& name, void (DivisionEditorWindow::*handler)(),
                          const QKeySequence& key)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The action is also added to the window itself, so its shortcut works with the menu
        // closed. The context keeps it to keys pressed while focus is in this window or its
        // children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // A null handler leaves the entry disabled. Callers that wire it up themselves, such as 年级分隔线,
    // 增加分隔线 and 走班开课要求, enable it again.
    if (handler)
        connect(a, &QAction::triggered, this, handler);
    else
        a->setEnabled(false);
    return a;
}

void DivisionEditorWindow::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(u"menuBar"_s);
    // Needs the window's layout to exist before this runs.
    layout()->setMenuBar(m_menuBar);
    // The name is set on both the menu and its bar action, so either can be found by object name.
    const auto menu = [this](QMenu* parent, const QString& caption, const QString& name) {
        QMenu* m = parent ? parent->addMenu(caption) : m_menuBar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        return m;
    };
    const auto topEntry = [this](const QString& caption, const QString& name) {
        QAction* a = m_menuBar->addAction(caption);
        a->setObjectName(name);
        return a;
    };

    QMenu* ed = menu(nullptr, u"编辑"_s, u"mnuEd"_s);
    // F9 reaches addRow from anywhere in the window, as do the other keyed entries.
    entry(ed, u" 添加行"_s, u"mnuAdd"_s, &DivisionEditorWindow::addRow, Qt::Key_F9);
    ed->addSeparator();
    entry(ed, u" 删除行"_s, u"mnudel"_s, &DivisionEditorWindow::deleteRow);
    ed->addSeparator();
    entry(ed, u" 行上移"_s, u"mnuUP"_s, &DivisionEditorWindow::moveRowUp, Qt::Key_F3);
    ed->addSeparator();
    entry(ed, u" 行下移"_s, u"mnuDow"_s, &DivisionEditorWindow::moveRowDown, Qt::Key_F5);
    ed->addSeparator();
    entry(ed, u" 添加列"_s, u"mnuAddLie"_s, &DivisionEditorWindow::addCourseColumn, Qt::Key_F6);
    ed->addSeparator();
    entry(ed, u" 删除两列:任课名及其节数"_s, u"mnuDelLie"_s, &DivisionEditorWindow::deleteCourseColumns);
    ed->addSeparator();
    entry(ed, u" 增列宽"_s, u"mnuLieKuan1"_s, &DivisionEditorWindow::widenColumns, Qt::Key_F2);
    entry(ed, u" 减列宽"_s, u"mnuLieKuan2"_s, &DivisionEditorWindow::narrowColumns, Qt::Key_F1);
    ed->addSeparator();
    entry(ed, u"上移显示"_s, u"mnuADDHg"_s, &DivisionEditorWindow::scrollUp, Qt::Key_F11);
    entry(ed, u"下移显示"_s, u"mnuDelHg"_s, &DivisionEditorWindow::scrollDown, Qt::Key_F12);
    ed->addSeparator();
    entry(ed, u"左移显示"_s, u"mnuLshow"_s, &DivisionEditorWindow::scrollLeft, Qt::Key_F8);
    entry(ed, u"右移显示"_s, u"mnuRshow"_s, &DivisionEditorWindow::scrollRight, Qt::Key_F7);
    ed->addSeparator();
    entry(ed, u"列隐藏"_s, u"mnuLYCang"_s, &DivisionEditorWindow::hideColumn);
    entry(ed, u"取消列隐藏"_s, u"mnuShowAll"_s, &DivisionEditorWindow::showAllColumns);
    entry(ed, u"高度调试"_s, u"mnuH"_s, &DivisionEditorWindow::fitHeight, Qt::Key_F4);

    QMenu* files = menu(nullptr, u"外部文件"_s, u"mnufg"_s);
    QMenu* text = menu(files, u"TXT文本"_s, u"mnuText"_s);
    entry(text, u"导入"_s, u"mnuTin"_s, &DivisionEditorWindow::importTextFromMenu);
    entry(text, u"导出"_s, u"mnuTout"_s, &DivisionEditorWindow::exportText);
    QMenu* excel = menu(files, u"EXCEL"_s, u"mnuDao"_s);
    entry(excel, u"导入"_s, u"mnuEin"_s, &DivisionEditorWindow::showWorkbookImport);
    entry(excel, u"补充导入"_s, u"mnuBAdd"_s, &DivisionEditorWindow::showSupplementImport);
    entry(excel, u"导出"_s, u"mnuEout"_s, &DivisionEditorWindow::exportWorkbook);
    files->addSeparator();
    entry(files, u"按外部文件抄排课表..."_s, u"mnuChaoPai"_s, &DivisionEditorWindow::externalImportRequested);

    QMenu* clear = menu(nullptr, u"清空"_s, u"mnuQh"_s);
    entry(clear, u"清空内容"_s, u"mnuKONG"_s, &DivisionEditorWindow::clearContents);
    entry(clear, u"完全清空（分工导入前使用）"_s, u"mnuWKONG"_s, &DivisionEditorWindow::clearCompletely);

    QMenu* view = menu(nullptr, u" 查看"_s, u"mnuBiaoJi"_s);
    m_markMenu = view;
    entry(view, u"总节数"_s, u"mnuZJS"_s, &DivisionEditorWindow::toggleWeeklyTotals);
    view->addSeparator();
    entry(view, u"标记个人"_s, u"mnuBji"_s, &DivisionEditorWindow::markTeacher);
    entry(view, u"取消标记"_s, u"mnuHidbj"_s, &DivisionEditorWindow::clearMarks);
    view->addSeparator();
    entry(view, u"统计个人"_s, u"mnuTjG"_s, &DivisionEditorWindow::showTeacherStats);
    entry(view, u"隐藏统计"_s, u"mnuHidetj"_s, &DivisionEditorWindow::hideTeacherStats);
    view->addSeparator();
    entry(view, u"教师名单"_s, u"mnuMDan"_s, &DivisionEditorWindow::showTeacherNames, QKeySequence(u"Ctrl+N"_s));
    // This entry is built without a handler and so starts disabled. It is enabled and made
    // checkable here, and starts checked, so new lines show at once.
    QAction* gradeLines = entry(view, u"年级分隔线"_s, u"mnunjL"_s);
    gradeLines->setEnabled(true);
    gradeLines->setCheckable(true);
    gradeLines->setChecked(true);
    // The lines helper is built here because it needs the grade switch action, and it reads that
    // check state on every toggle and resize.
    m_lines = new DivisionEditorLines(this, m_grid, m_ctx.dialogs, gradeLines);
    // triggered fires after the check has flipped, which toggleGradeLines relies on.
    connect(gradeLines, &QAction::triggered, m_lines, &DivisionEditorLines::toggleGradeLines);
    QAction* addLine = entry(view, u"增加分隔线"_s, u"mnuAddL"_s, nullptr, QKeySequence(u"Ctrl+Q"_s));
    addLine->setEnabled(true);
    connect(addLine, &QAction::triggered, m_lines, &DivisionEditorLines::addLine);
    view->addSeparator();
    QAction* requirements = entry(view, u"走班开课要求"_s, u"mnuZKK"_s);
    requirements->setEnabled(true);
    // m_hints must already exist here. With a null receiver the connection fails, and the entry
    // does nothing.
    connect(requirements, &QAction::triggered, m_hints, &DivisionEditorHintPanels::showRequirements);

    // The name list's own menu stays off the bar.
    QMenu* names = menu(nullptr, u"姓名表"_s, u"mnuCCpy"_s);
    // Hiding the bar action keeps 姓名表 off the bar, while its entries and their shortcuts stay
    // reachable through the menu object.
    names->menuAction()->setVisible(false);
    entry(names, u"复制"_s, u"mnuccp"_s, &DivisionEditorWindow::copyTeacherName);
    // No handler, so 移动 stays disabled.
    entry(names, u"移动"_s, u"mnuMo"_s);
    entry(names, u"关闭"_s, u"mnuClo"_s, &DivisionEditorWindow::hideTeacherNames);

    // 值操作 joins the bar at its first pop-up over a selected column and stays there.
    m_columnMenu = menu(nullptr, u"值操作"_s, u"mnuOP"_s);
    // Starts hidden on the bar.
    m_columnMenu->menuAction()->setVisible(false);
    entry(m_columnMenu, u"列值全置空"_s, u"mnuAllK"_s, &DivisionEditorWindow::emptyColumn);
    entry(m_columnMenu, u"列值全置零"_s, u"mnuALL0"_s, &DivisionEditorWindow::zeroColumn);
    entry(m_columnMenu, u"指定列值"_s, u"mnuValue"_s, &DivisionEditorWindow::setColumnValue);
    QMenu* copy = menu(m_columnMenu, u"列值复制"_s, u"mnuLieCopy"_s);
    entry(copy, u"全列"_s, u"mnuCOPYL"_s, &DivisionEditorWindow::copyColumn);
    entry(copy, u"指定行"_s, u"mnuShang"_s, &DivisionEditorWindow::copyFromRow);
    QMenu* paste = menu(m_columnMenu, u"列值粘贴"_s, u"mnuPaste"_s);
    entry(paste, u"到全列"_s, u"mnuAlllie"_s, &DivisionEditorWindow::pasteToColumn);
    entry(paste, u"到指定行起"_s, u"mnuSomeHang"_s, &DivisionEditorWindow::pasteFromRow);

    // The caption starts from EditLock; toggleLock handles each click.
    m_lockEntry = topEntry(EditLock::initialCaption(), u"mnuUnlock"_s);
    connect(m_lockEntry, &QAction::triggered, this, &DivisionEditorWindow::toggleLock);
    connect(topEntry(u" 核计保存"_s, u"mnuHeji"_s), &QAction::triggered, this, &DivisionEditorWindow::checkAndSave);

    QMenu* update = menu(nullptr, u" 更新"_s, u"mnuUPdate"_s);
    entry(update, u"单元格内容"_s, u"mnuUDcell"_s, &DivisionEditorWindow::updateCell, QKeySequence(u"Ctrl+L"_s));
    entry(update, u"删除班级"_s, u"mnuDELB"_s, &DivisionEditorWindow::deleteClass, QKeySequence(u"Ctrl+B"_s));
    entry(update, u"添加班级"_s, u"mnuADDB"_s, &DivisionEditorWindow::addClass, QKeySequence(u"Ctrl+V"_s));
    entry(update, u"刷新任教"_s, u"mnuRJBiao"_s, &DivisionEditorWindow::refreshAssignments);
    entry(update, u"突显更新工具框"_s, u"mnuShowX"_s, &DivisionEditorWindow::highlightToolbox);

    connect(topEntry(u" 操作指引"_s, u"mnuTip"_s), &QAction::triggered, this, &DivisionEditorWindow::showGuide);
    // 返回 is a bare bar action with no menu, like 核计保存 and 操作指引.
    connect(topEntry(u" 返回"_s, u"mnuexit"_s), &QAction::triggered, this, &DivisionEditorWindow::returnToMain);
}
