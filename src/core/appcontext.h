#pragma once

#include <QDate>

#include <functional>

class AppSettings;
class ChangeNotifier;
class Database;
class Dialogs;
class FileOpener;
struct SharedState;

// What every window is handed: the plan's database, the shared state, the platform doors and
// the notifier that tells every window what the others committed.
struct AppContext {
    Database& db;
    const SharedState& state;
    Dialogs& dialogs;
    AppSettings& settings;
    FileOpener& opener;
    ChangeNotifier& notifier;
    // Today's date, for the dates a window writes into records and files; a test hands in a fixed day.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};
