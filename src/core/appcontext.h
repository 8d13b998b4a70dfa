#pragma once

#include "core/studentweekguard.h"

#include <QDate>
#include <QTime>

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
    // The clock, read nowhere else: today's date, for the dates a window writes into records and
    // files, and the time of day, for the stamps it writes or offers; a test hands in fixed ones.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    std::function<QTime()> timeOfDay = [] { return QTime::currentTime(); };
    // The check of student weeks (StudentWeekCheck), set by the program before any window opens;
    // every output made from 学生课表 that lives below that check runs it. Unset, it refuses.
    StudentWeekGuard studentWeek{};
};
