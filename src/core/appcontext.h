#pragma once

class AppSettings;
class Database;
class Dialogs;
class FileOpener;
struct SharedState;

// What every window is handed: the plan's database, the shared state and the platform doors.
struct AppContext {
    Database& db;
    SharedState& state;
    Dialogs& dialogs;
    AppSettings& settings;
    FileOpener& opener;
};
