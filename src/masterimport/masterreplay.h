#pragma once

#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "platform/result.h"

#include <QString>
#include <QVector>

class ClassModeBoard;

// Every lesson of an imported plan placed on the class-mode board as a clerk places it by hand:
// the class selected, its course's label selected, then a right click on the free cell, so the
// board's availability rules decide and its saves write the class and teacher timetables. A
// cell that already holds a lesson is never clicked, so nothing already there is taken out.
namespace MasterReplay {

// A lesson the board did not take, and why.
struct LeftOut {
    QString className;
    int day = 0;
    int period = 0;
    QString course;
    QString reason;
};

struct Outcome {
    int classes = 0;   // the classes of the timetable
    int lessons = 0;   // the lessons of the timetable
    int placed = 0;    // placed now, or found in their cell already
    QVector<LeftOut> leftOut;
};

// The board is loaded afresh first. Every placement is a savepoint of the caller's transaction
// (the import's, which also holds the plan tables), so nothing here commits on its own; the
// board should announce nothing, since the import announces the whole plan once.
Result<Outcome> run(ClassModeBoard& board, const MasterPlan& plan, ImportQuestions* progress = nullptr);

// What the clerk is told at the end: the classes and lessons read, and that every lesson was
// placed, or how many were and the lessons left out class by class with the reason.
QString summary(const Outcome& outcome);

} // namespace MasterReplay
