#include "core/statereloader.h"
#include "core/stateloader.h"
#include "division/planclear.h"
#include "division/planstatesource.h"
#include "platform/settings.h"
#include "scheduling/ui/classboardwindow.h"
#include "scheduling/ui/teacherboardwindow.h"
#include "scheduling/ui/wholeschoolboardwindow.h"

#include "boardfixture.h"
#include "support/shownnames.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QTableView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What a window shows of the plan in its lists and tables: each by its objectName, with what it holds.
QStringList shownContents(const QWidget& window)
{
    QStringList out;
    for (const QListWidget* list : window.findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i)
            out << list->objectName() + u": "_s + list->item(i)->text();
    for (const QTableView* table : window.findChildren<QTableView*>())
        if (table->model() && table->model()->rowCount() > 0)
            out << table->objectName() + u": "_s + QString::number(table->model()->rowCount()) + u" 行"_s;
    return out;
}

} // namespace

// 一键清空 replaces the plan by an empty one: every board open shows nothing of the old plan in
// its lists and tables, with a teacher chosen on the teacher board before.
TEST(BoardsAfterClear, NoOpenBoardListsOrCountsTheOldPlan)
{
    BoardFixture f;
    StateLoader::setBoardColours(f.state);
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    StateReloader reloader(std::make_unique<PlanStateSource>(f.t.db), f.state, f.t.notifier);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周三, 师一, 师三) VALUES "
             u"('高一1', '1', '英语', '语文', '王五', '张三'), ('高一10', '1', '数学', '', '李四', '')"_s);
    f.teacherRow(u"张三"_s, 1, {QString(), QString(), u"高一1.语文"_s});
    const AppContext ctx{f.t.db, f.state, dialogs, settings, opener, f.t.notifier};
    std::vector<std::unique_ptr<QWidget>> boards;
    boards.push_back(std::make_unique<ClassBoardWindow>(ctx));
    auto teacher = std::make_unique<TeacherBoardWindow>(ctx);
    auto* teachers = teacher->findChild<QListWidget*>(u"LstJS"_s);
    ASSERT_GT(teachers->count(), 0);
    teachers->setCurrentRow(0);
    teacher->selectTeacher();
    boards.push_back(std::move(teacher));
    boards.push_back(std::make_unique<WholeSchoolBoardWindow>(ctx));
    for (const auto& board : boards)
        ASSERT_FALSE(shownContents(*board).isEmpty()) << board->objectName().toStdString() << " shows the plan before";
    dialogs.clear();

    ASSERT_TRUE(PlanClear(f.t.db, f.state, &f.t.notifier).startAfresh().ok());
    for (const auto& board : boards)
        EXPECT_EQ(shownContents(*board), QStringList{}) << board->objectName().toStdString();
}

// The same with what each board had chosen of the old plan: a class on the class board, a teacher
// and one of his units on the teacher board. After the clear neither names a teacher or a class
// of the old plan, in its lists or over its weeks ("教师：张三" over an empty week).
TEST(BoardsAfterClear, NoOpenBoardNamesWhatItHadChosen)
{
    BoardFixture f;
    StateLoader::setBoardColours(f.state);
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    StateReloader reloader(std::make_unique<PlanStateSource>(f.t.db), f.state, f.t.notifier);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周三, 师一, 师三) VALUES "
             u"('高一1', '1', '英语', '语文', '王五', '张三'), ('高一10', '1', '数学', '', '李四', '')"_s);
    f.teacherRow(u"张三"_s, 1, {QString(), QString(), u"高一1.语文"_s});
    const AppContext ctx{f.t.db, f.state, dialogs, settings, opener, f.t.notifier};
    auto classBoard = std::make_unique<ClassBoardWindow>(ctx);
    auto* classes = classBoard->findChild<QListWidget*>(u"LstBJ"_s);
    ASSERT_GT(classes->count(), 1);
    classes->setCurrentRow(1);
    auto teacherBoard = std::make_unique<TeacherBoardWindow>(ctx);
    auto* teachers = teacherBoard->findChild<QListWidget*>(u"LstJS"_s);
    const QList<QListWidgetItem*> zhang = teachers->findItems(u"张三"_s, Qt::MatchExactly);
    ASSERT_EQ(zhang.size(), 1);
    teachers->setCurrentItem(zhang.first());
    teacherBoard->unitPressed(1, Qt::LeftButton);
    const QStringList oldNames{u"张三"_s, u"李四"_s, u"王五"_s, u"钱七"_s, u"高一1"_s};
    const std::pair<const char*, QWidget*> boards[] = {{"class board", classBoard.get()},
                                                       {"teacher board", teacherBoard.get()}};
    for (const auto& [name, board] : boards)
        ASSERT_FALSE(ShownNames::naming(*board, oldNames).isEmpty()) << name << " shows the plan before";
    ASSERT_TRUE(ShownNames::texts(*teacherBoard).contains(u"LblTeacher: 教师：张三"_s));
    dialogs.clear();

    ASSERT_TRUE(PlanClear(f.t.db, f.state, &f.t.notifier).startAfresh().ok());
    for (const auto& [name, board] : boards)
        EXPECT_EQ(ShownNames::naming(*board, oldNames), QStringList{}) << name;
    EXPECT_TRUE(ShownNames::texts(*teacherBoard).contains(u"LblTeacher: 未选中教师"_s));
    EXPECT_EQ(dialogs.messages(), QStringList{});
}
