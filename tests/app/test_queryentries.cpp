/*
 * Drives two query entries of the main window's menus against a fresh test database and checks
 * that they share one query window. The first entry opens it on Frame3, whose Combo2 is expected
 * to hold six items, matching the six periods per day set on the state. The second entry,
 * triggered after a teacher row goes straight into the database, brings back the same window on
 * Frame2 and hides Frame3. Neither entry may raise a dialog.
 */
#include "app/ui/mainwindow.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "app/ui/windowcatalog.h"
#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>

using namespace Qt::StringLiterals;

// The 查询 entries open the one query window and switch its frame; the frame shown reads the
// database as it stands then.
TEST(QueryEntries, OpenTheQueryWindowOnTheirFrame)
{
    TestDb t;
    SharedState state;
    state.startUp(t.folder());
    state.DaysPerWeek = 5;
    state.PeriodsPerDay = 6;
    state.MorningPeriods = 4;
    ScriptedDialogs dialogs;
    AppSettings settings(t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    MainWindow window(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, reloader);
    registerWindows(window);
    window.show();

    QAction* entry = window.findChild<QAction*>(u"mnuMDan"_s);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    QWidget* query = static_cast<QWidget*>(window.catalog().query.window());
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->findChild<QWidget*>(u"Frame3"_s)->isVisible());
    EXPECT_EQ(query->findChild<QComboBox*>(u"Combo2"_s)->count(), 6);

    // Nothing is announced through the notifier after this insert, so the list can only hold the
    // one teacher if the frame reads the table when the entry is triggered.
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三')"_s);
    window.findChild<QAction*>(u"mnuBjJs"_s)->trigger();
    EXPECT_EQ(static_cast<QWidget*>(window.catalog().query.window()), query);
    EXPECT_TRUE(query->findChild<QWidget*>(u"Frame2"_s)->isVisible());
    EXPECT_FALSE(query->findChild<QWidget*>(u"Frame3"_s)->isVisible());
    EXPECT_EQ(query->findChild<QListWidget*>(u"LstJS"_s)->count(), 1);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}
