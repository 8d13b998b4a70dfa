#pragma once

#include "scheduling/placementsession.h"
#include "scheduling/randomsource.h"

#include <array>
#include <functional>
#include <optional>

// "排优先课" and "排非优先课": the automatic passes over the class on the board. Each lesson is
// placed through the board's right click, so it is checked, saved and recorded like one by
// hand. The passes report progress and yield through an observer, and stop when it says so or
// when the board's class changes under them.

// The four priority rows of the options frame as the user left them.
struct PriorityOptions {
    std::array<bool, 4> checked{true, true, true, true};
    std::array<QString, 4> names;
    std::array<QString, 4> shares;   // morning share in percent, as typed
};

class AutoScheduleObserver {
public:
    virtual ~AutoScheduleObserver() = default;
    virtual void status(const QString& text) = 0;
    virtual void progressMaximum(int maximum) = 0;
    virtual void progress(int value) = 0;
    // Lets the window repaint; false stops the pass.
    virtual bool yield() = 0;
    virtual void pause(int milliseconds) = 0;
    // A lesson has just been placed and saved: the board shows it at once.
    virtual void lessonPlaced() {}
};

namespace AutoSchedule {

// The three fixed priority names in the order the frame shows them: one drawn first, the other
// two after it in their own order.
std::array<QString, 3> rotatedNames(RandomSource& random);

// A share text as a fraction: a number in percent, a percent sign after it allowed ("60%",
// "６０％"); any other text gives 0.
double shareOf(const QString& text);

// The questions the priority pass asks on its way, answered by the window through its dialogs;
// an empty function answers no, or nothing, as a batch without a window would.
struct PassQuestions {
    // Asked once when the class has early-reading courses; true ends the pass before it places anything.
    std::function<bool(const QString& question)> stopAtEarlyReading;
    // A checked course the class lacks: the name to look for instead; nothing, or a blank, drops the row.
    std::function<std::optional<QString>(const QString& prompt)> courseName;
};

// The priority pass. A checked row whose course the class lacks, even after the input box, is
// dropped alone; the fourth row then ends the pass with its message. The closing message names
// every course of the class with lessons left open; empty when the user chose to stop at the
// early-reading question. The progress bar counts the checked rows.
Result<QString> priorityPass(PlacementSession& session, const PassQuestions& questions,
                             const PriorityOptions& options, RandomSource& random, AutoScheduleObserver& observer);

// The pass over every course not named among the priority names; the progress bar counts the
// course labels.
Result<QString> otherPass(PlacementSession& session, const std::array<QString, 4>& priorityNames,
                          RandomSource& random, AutoScheduleObserver& observer);

} // namespace AutoSchedule
