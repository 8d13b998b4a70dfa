#pragma once

#include "core/appcontext.h"
#include "core/windowkind.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMenu;
class QAction;

// The main window: an MDI frame whose menu bar is the way into every other window. It only
// builds menus, applies the guards and opens windows; the windows do the work.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using WindowFactory = std::function<QWidget*(MainWindow&)>;

    explicit MainWindow(AppContext ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // "岚舟选课排课系统 Lumo.40RT"
    static QString caption();

    // A window opened from the menu. `child` windows live in the MDI area; others stand alone.
    // An entry whose window has no factory stays in the menu, disabled.
    void registerWindow(const QString& name, WindowFactory factory, bool child = true);
    // A menu entry that runs a service of another area rather than opening a window.
    void registerAction(const QString& entryName, std::function<void()> handler);

    // Opens (creating once) the named window; `beforeShow` sets its mode before it is shown.
    QWidget* openWindow(const QString& name, const std::function<void(QWidget*)>& beforeShow = {});
    QWidget* findWindow(const QString& name) const;
    QMdiArea* mdiArea() const { return m_mdi; }
    AppContext& context() { return m_ctx; }

    // Reads the database into the shared state and says what it could not take; runs once when
    // the program starts.
    void loadState();
    // Shows the window maximised the first time, afterwards as the clerk left it.
    void showAtStart();
    // The refresh the 排课 menu makes when it opens.
    void mnuPK_Open();
    void mnuExit_Click();
    // What ends the program; the exit calls it after closing every window. Tests replace it.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

public slots:
    // Windows that open others (the board's "排课条件") emit windowRequested(kind).
    void openRequestedWindow(WindowKind kind);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addEntry(QMenu* menu, const QString& caption, const QString& name, std::function<void()> handler,
                      bool visible = true);
    QAction* addWindowEntry(QMenu* menu, const QString& caption, const QString& name, const QString& window,
                            bool visible = true);
    QAction* addServiceEntry(QMenu* menu, const QString& caption, const QString& name, bool visible = true);
    void buildMenus();
    void buildInputMenu();
    void buildSchedulingMenus();
    void buildOutputMenu();
    void buildMessageAndPrintMenus();
    void updateEntries();
    bool guard(const QString& refusal);
    void openQueryFrame(const QString& frame);
    void openCombined(bool unitMode);
    void runGuardedService(const QString& name);
    // Offers every window its own close; false when one of them stays open.
    bool closeAllWindows();
    // Removes what is still open, without asking.
    void discardAllWindows();
    // Keeps the window's place and size in the user's settings for the next start.
    void rememberPlacement();

    AppContext m_ctx;
    QMdiArea* m_mdi = nullptr;
    struct WindowEntry {
        WindowFactory factory;
        bool child = true;
        QPointer<QWidget> widget;
    };
    QHash<QString, WindowEntry> m_windows;
    QHash<QString, std::function<void()>> m_services;
    // Menu entries and the window or service each one needs before it can be enabled.
    QHash<QAction*, QString> m_needs;
    std::function<void()> m_quit;
    bool m_exiting = false;
};
