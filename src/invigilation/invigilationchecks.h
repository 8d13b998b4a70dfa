#pragma once

#include "invigilation/invigilationbasics.h"

#include <QString>
#include <QVector>

// The two checks of the 验查 menu. Both read the tables only; names are whole names.
namespace InvigilationChecks {

// "监考时间是否冲突": every exam's date and times must be well formed; then no teacher may
// stand in two rooms of one exam, nor in two exams of one date whose times overlap (touching
// times clash). The message names the first malformed exam, or every clash, one per line, or
// says that no clash was found.
struct ClashReport {
    bool clean = false;
    QString message;
};
ClashReport timeClashes(const InvigilationPlan& plan, const InvigilationBasics& basics);

// "####/##/##", "####/#/##" or "####/##/#".
bool isDate(const QString& text);
// "##:##", "##:#" or "#:##"; minutes since midnight, or -1.
int minutesOf(const QString& text);

// "监考本人任课班级情况": each place where a teacher invigilates an exam of a course he
// teaches to the room's class, as the question to ask about it.
QStringList ownClassFindings(const InvigilationPlan& plan, const InvigilationBasics& basics);

QString noTeachersMessage();
QString ownClassDoneMessage();

} // namespace InvigilationChecks
