/*
 * Drives JointTeachingWindow over a fixture database, with scripted dialog answers, a settings
 * file in the fixture folder and a recording opener. Each scripted answer is queued before the
 * call that asks its question. The first test walks the window's whole cycle: filling the pickers,
 * looking up the assigned teacher, adding a joint teacher only after a yes, and refusing a delete
 * until a row is selected. The second test checks that deleting a row also removes the joint
 * teaching's own condition and that a ConditionsWindow under the same host stays open and reloads.
 */
#include "platform/settings.h"
#include "conditions/ui/conditionswindow.h"
#include "scheduling/ui/jointteachingwindow.h"
#include "timetable/lessontext.h"

#include "boardfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

TEST(JointTeachingWindow, ShowsTheAssignedTeacherAddsAfterYesAndRefusesDeletingNothing)
{
    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    f.state.TeacherNames = {QString(), u"张三"_s, u"李四"_s, u" "_s};
    f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数) VALUES ('张三', '高一1', '语文', 4)"_s);
    JointTeachingWindow window(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier}, Week{5, 4, 2});
    auto combo = [&](const QString& name) { return window.findChild<QComboBox*>(name); };
    EXPECT_EQ(combo(u"Combo3"_s)->count(), 2);   // blank names are skipped
    combo(u"Combo1"_s)->setCurrentText(u"高一1"_s);
    // With only the class picked, the lookup leaves Text1 empty. Once the course is also set, it
    // finds the 张三 row inserted into 任课表.
    window.showAssignedTeacher();
    EXPECT_TRUE(window.findChild<QLineEdit*>(u"Text1"_s)->text().isEmpty());
    combo(u"Combo2"_s)->setCurrentText(u"语文"_s);
    window.showAssignedTeacher();
    EXPECT_EQ(window.findChild<QLineEdit*>(u"Text1"_s)->text(), u"张三"_s);

    combo(u"Combo3"_s)->setCurrentText(u"李四"_s);
    // A no answer leaves the grid empty. The later yes is what stores the row.
    dialogs.answerNo();
    window.addJointTeacher();
    EXPECT_EQ(window.findChild<QTableWidget*>(u"DataGrid2"_s)->rowCount(), 0);
    dialogs.answerYes();
    window.addJointTeacher();
    // f.rows joins each row's columns with '|'. The stored row therefore reads class, course, the
    // teacher already assigned, then the joint teacher.
    EXPECT_EQ(f.rows(u"SELECT 班级名, 课程名, 已任, 联合任教 FROM 联合任教"_s), QStringList{u"高一1|语文|张三|李四"_s});
    EXPECT_EQ(window.findChild<QTableWidget*>(u"DataGrid2"_s)->rowCount(), 1);

    // With no grid row selected, the delete only shows its message and asks nothing.
    window.deleteSelectedRows();
    EXPECT_EQ(dialogs.lastText(), u"先指定表内行（高亮度显示）才能删除。"_s);
    window.findChild<QTableWidget*>(u"DataGrid2"_s)->selectRow(0);
    dialogs.answerYes();
    window.deleteSelectedRows();
    EXPECT_EQ(dialogs.asked().last().title, u"输入编辑"_s);
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 联合任教"_s), QStringList{u"0"_s});
}

TEST(JointTeachingWindow, DeletingIsFollowedByAnOpenConditionsEditor)
{
    BoardFixture f;
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    f.t.exec(u"INSERT INTO 联合任教 (班级名, 课程名, 已任, 联合任教) VALUES ('高一1', '语文', '张三', '李四')"_s);
    // The joint teaching's own condition, which the delete takes with it, and one it leaves.
    f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值2) VALUES (?, '教师', '语文', '/张三/李四/', 0)"_s,
             {QVariant(u"联合任教/"_s + LessonText::teacherEntry(u"高一1"_s, u"语文"_s) + u"/"_s)});
    f.t.exec(u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, 条件值2) VALUES ('会', '课程', '语文', '/高一1/', 0)"_s);
    QWidget host;   // stands for the main window holding the board and the conditions editor
    const AppContext ctx{f.t.db, f.state, dialogs, settings, opener, f.t.notifier};
    // QPointer turns null if the editor is destroyed, so the check after the delete can tell
    // whether it survived.
    QPointer<QWidget> editor = new ConditionsWindow(ctx, &host);
    auto* grid = editor->findChild<QTableView*>(u"DataGrid1"_s);
    ASSERT_NE(grid, nullptr);
    // Both conditions are listed before the delete, so the drop to one below shows that the editor
    // reloaded.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    auto* window = new JointTeachingWindow(ctx, Week{5, 4, 2}, &host);
    window->findChild<QTableWidget*>(u"DataGrid2"_s)->selectRow(0);
    dialogs.answerYes();
    window->deleteSelectedRows();
    // This runs any pending deleteLater now, so a widget scheduled for deletion is really gone
    // before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The editor stays and lists what 条件 holds now, so a save from it meets the rows as stored.
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(f.rows(u"SELECT 条件名 FROM 条件"_s), QStringList{u"会"_s});
    EXPECT_EQ(grid->model()->rowCount(), 1);
}

} // namespace
