#pragma once

#include "platform/result.h"

#include <QString>
#include <optional>

class BasicDataStorage;

// What the clerk typed for the week and the class capacity. The week itself is saved only
// while it is open (every picker enabled); otherwise only the capacity is.
struct WeekInput {
    QString days;
    QString periods;
    QString morning;
    QString capacity;
    bool weekOpen = true;
};

// Values that passed every check, ready to be stored.
struct WeekValues {
    int days = 0;
    int periods = 0;
    int morning = 0;
    int capacity = 0;
    bool withWeek = true;
};

// The 参数 row as stored, position by position; an empty position is nullopt.
struct StoredWeek {
    std::optional<QString> days;
    std::optional<QString> periods;
    std::optional<QString> morning;
    std::optional<QString> capacity;
    QString refusal;   // why the stored values were not taken into the shared week; empty when taken
    // The three values of the week are stored, each above 0, and within the week's limits: the
    // week is set. A row holding only 班容量 (what a clear of the whole plan leaves) sets none.
    bool weekSet = false;
};

// The one row of 参数: the week that shapes every timetable, and the class capacity.
namespace WeekParameters {

// Every check of the save, in the order the clerk meets them; the first refusal is returned.
Result<WeekValues> check(const WeekInput& input);
// The question put before the week is stored for good.
QString confirmation(const WeekValues& values);
// Writes the row in one transaction: all four fields, or 班容量 alone when the week is closed.
Status store(const BasicDataStorage& storage, const WeekValues& values);
// The stored row; a value out of the week's limits gives the refusal that says why the week is
// not taken. A failed read is a failure, never an empty week.
Result<StoredWeek> load(const BasicDataStorage& storage);

}
