#pragma once

#include "invigilation/invigilatorplacement.h"

#include <QString>
#include <QStringList>

class RandomSource;

// "自动编排": fills every room cell of every exam of every grade with invigilators drawn from a
// shuffled list of the teachers who may invigilate. A ticked rule is never broken, no teacher
// goes past his limit, and no teacher is given two exams whose times overlap on one date (exams
// of several grades are often held at once): when nobody fits, the cell stays (partly) empty
// and is reported.
namespace InvigilatorAssignment {

// At most this many teachers of a grade take part when each grade draws only its own teachers.
constexpr int GradeListSize = 60;

struct Outcome {
    // Nobody may invigilate at all: nothing was changed.
    bool noCandidates = false;
    // Exams without a date or times, named as untimedExams names them: nothing was changed.
    QStringList untimed;
    // "高一 语文 第3试室" for every cell left short of invigilators.
    QStringList shortCells;
};

// The teachers that take part: a limit above 0 (empty is no limit) and a grade of the school,
// his own or, without one, a grade he teaches in.
QStringList candidates(const InvigilationBasics& basics, const QString& grade = {});
// Why nobody takes part, for the clerk: no teacher, every limit 0, or nobody of a grade.
QString noCandidatesMessage(const InvigilationBasics& basics);

// The exams the run would fill without knowing when they are held ("高一 物理"): it could not keep
// a teacher out of two rooms at once, and their notices would carry no time.
QStringList untimedExams(const InvigilationPlan& plan);
// The refusal over their list (shown as a scrolling list: a fresh table holds every exam);
// empty when every exam has a well-formed date, start and end.
QString untimedRefusal(const QStringList& untimed);

Outcome run(InvigilationPlan& plan, const InvigilationBasics& basics, const InvigilationOptions& options,
            RandomSource& random);

// The closing message of a run, naming the cells left short.
QString closingMessage(const Outcome& outcome, const InvigilationOptions& options);

} // namespace InvigilatorAssignment
