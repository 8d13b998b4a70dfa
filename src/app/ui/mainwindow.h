#pragma once

#include "app/ui/windowslot.h"
#include "core/appcontext.h"
#include "core/windowkind.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QAction;
class QLabel;
class StateReloader;
class WindowCatalog;

// The main window: an MDI frame whose menu bar is the way into every other window. It only
// builds menus, applies the guards and opens windows; the windows do the work.
class MainWindow : public QMainWindow, public WindowHost {
    Q_OBJECT
public:
    MainWindow(AppContext ctx, StateReloader& reloader, QWidget* parent = nullptr);
    ~MainWindow() override;

    // "岚舟选课排课系统 Lumo.40RT"
    static QString caption();

    // Every window and service the menus open; an entry whose slot nothing provides stays in the
    // menu, disabled.
    WindowCatalog& catalog() { return *m_catalog; }
    QMdiArea* mdiArea() const { return m_mdi; }
    AppContext& context() { return m_ctx; }

    // Reads the database into the shared state and says what it could not take; runs once when
    // the program starts. A plan whose class timetables hold a period of a class twice is then
    // held until it is mended: only the one-key backup, clear and restore and the mend window
    // ("班级课表重复节次") stay in use, the clerk is told which rows and what to do, and the mend
    // window opens. The hold ends by itself once no such period is left. What another tool made
    // in the plan's file (a trigger, a table without rowids or made a view) is asked about first,
    // before the plan is read: taken out on 是, otherwise the plan is held alike, with the one-key
    // backup, clear and restore, until its file is replaced; a way out the last start made but
    // never told of is told.
    void loadState();
    bool planHeld() const { return m_held; }
    // The plan was refused on opening: every entry that needs it stays off for this run, and the
    // clerk is told why and what to do, once in a message and for as long as the window stands
    // in its status line.
    void refusePlan(const QString& refusal);
    bool planRefused() const { return m_planRefused; }
    // Shows the window maximised the first time, afterwards as the clerk left it.
    void showAtStart();
    // The refresh the 排课 menu makes when it opens (mnuPK).
    void refreshBeforeScheduling();
    // 退出系统 (mnuExit): asks, keeps the values of this run, closes every window and quits.
    void exitProgram();
    // What ends the program; the exit calls it after closing every window. Tests replace it.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    // Moves a window of the work area (the swap frame) where it leaves `kept` (the board's week
    // grid, where the clerk marks lessons) uncovered, when the work area has room for both.
    void placeBeside(QWidget& window, const QWidget& kept);

    // Windows that open others (the board's "排课条件") emit windowRequested(kind).
    void openRequestedWindow(WindowKind kind) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void adopt(QWidget& window, bool inWorkArea) override;
    void present(QWidget& window, bool inWorkArea) override;
    void catalogueChanged() override { updateEntries(); }

private:
    // Greys out the plan's menus and shows the notice: the state of a plan not opened.
    void stopPlan();
    // Reads whether a period of a class is stored twice, and holds or releases the plan by it.
    void followPeriodsStoredTwice(bool atOpening);
    // Reads what another tool made in the file (ForeignTables), and holds or releases by it.
    void followUnguarded(bool atOpening);
    // Holds the plan while either reason stands, releases it when none does.
    void followHold();
    void holdPlan(const QString& why);
    void releasePlan();
    void followLostPlan();
    QAction* addEntry(QMenu* menu, const QString& caption, const QString& name, std::function<void()> handler,
                      bool visible = true);
    // An entry that opens the window of `slot`, enabled once the slot is provided.
    template <class W>
    QAction* addWindowEntry(QMenu* menu, const QString& caption, const QString& name, WindowSlot<W>& slot,
                            bool visible = true);
    QAction* addServiceEntry(QMenu* menu, const QString& caption, const QString& name, ServiceSlot& service,
                             bool visible = true);
    // Keeps `action` disabled until `need` is provided.
    QAction* waitFor(QAction* action, const CatalogEntry& need);
    void buildMenus();
    void buildInputMenu();
    void buildSchedulingMenus();
    void buildOutputMenu();
    void buildMessageAndPrintMenus();
    void updateEntries();
    bool guard(const QString& refusal);
    void openCombinedTimetable(bool unitMode);
    void runGuardedService(const ServiceSlot& service);
    // Offers every window its own close; false when one of them stays open.
    bool closeAllWindows();
    // Removes what is still open, without asking.
    void discardAllWindows();
    // Moves (and if need be shrinks) a window so its whole frame stands in the work area.
    // The work area's rectangle; empty before the main window is first shown.
    QRect workArea() const;
    void keepInWorkArea(QMdiSubWindow& sub) const;
    // Keeps the window's place and size in the user's settings for the next start.
    void rememberPlacement();

    AppContext m_ctx;
    StateReloader& m_reloader;
    QMdiArea* m_mdi = nullptr;
    std::unique_ptr<WindowCatalog> m_catalog;
    // Menu entries and the window or service each one needs before it can be enabled.
    QHash<QAction*, const CatalogEntry*> m_needs;
    std::function<void()> m_quit;
    bool m_exiting = false;
    bool m_planRefused = false;
    // A plan held for a mend: only these entries work.
    bool m_held = false;
    bool m_periodsTwice = false;
    bool m_unguarded = false;
    bool m_unguardedCanTakeOut = true;   // what holds it can be taken out at the next opening
    QSet<QAction*> m_usableWhileHeld;
    QAction* m_mendEntry = nullptr;
    QLabel* m_heldNotice = nullptr;
};
