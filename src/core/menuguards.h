#pragma once

#include <QString>

class AppSettings;
struct SharedState;

// The checks the main menu makes before it opens a window, and what its exit keeps.
namespace MenuGuards {

// Empty when the entry may go on; otherwise the refusal to show.
QString classAndTeacher(const SharedState& state);
QString invigilation(const SharedState& state);

// The guide of 总指引; `afterBackup`, when given, is a paragraph of its own after the one about
// 一键备份 (what the file leaves out, which core does not know).
QString guideText(const QString& afterBackup = {});

// A plan refused at the start (another program's file, damaged, locked …): the program runs
// without one, every menu that needs it off. What the clerk is told once: the refusal, then what
// is off and what to do.
QString noPlan(const QString& refusal);
// The line the main window keeps in view meanwhile; `dataFolder` is where the plan was looked for.
QString noPlanNotice(const QString& dataFolder);

// The two values the exit keeps: the head-teacher list and the other plan's path.
void saveOnExit(AppSettings& settings, const QString& headTeacherList, const QString& crossPlanPath);

}
