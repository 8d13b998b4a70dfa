// The class-mode board's head-teacher list outlives the board window: the text built when the
// list closes stays with the window catalogue for the rest of the run, and every board opened
// later marks the course labels by it.
#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "app/ui/windowcatalog.h"
#include "core/statereloader.h"
#include "platform/settings.h"
#include "scheduling/boardfixture.h"
#include "scheduling/ui/classboardwindow.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

TEST(HeadTeacherList, KeptByTheCatalogueWhenTheBoardCloses)
{
    BoardFixture f;
    f.t.exec(u"INSERT INTO 班级表 (年级名, 班别, 班主任) VALUES ('高一', '1', '甲')"_s);
    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    StateReloader reloader{std::make_unique<PlanStateSource>(f.t.db), f.state, f.t.notifier};
    reloader.loadAll();
    MainWindow main(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier}, reloader);
    registerWindows(main);

    QPointer<ClassBoardWindow> board = main.catalog().classBoard.open();
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->board().headTeacherList().isEmpty());   // empty until the list first closes
    QAction* list = board->findChild<QAction*>(u"mnuBZR"_s);
    ASSERT_NE(list, nullptr);
    list->trigger();   // opens the list
    list->trigger();   // closes it: the text is built
    EXPECT_EQ(main.catalog().headTeacherList, u"/高一:/高一1:甲/高一10:/"_s);

    board->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(board.isNull());
    ClassBoardWindow* again = main.catalog().classBoard.open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->board().headTeacherList(), u"/高一:/高一1:甲/高一10:/"_s);
}
