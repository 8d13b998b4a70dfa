#pragma once

#include <QString>

class AppSettings;
struct SharedState;

// The checks the main menu makes before it opens a window, and what its exit keeps.
namespace MenuGuards {

// Empty when the entry may go on; otherwise the refusal to show.
QString classAndTeacher(const SharedState& state);
QString invigilation(const SharedState& state);

QString guideText();

// The two values the exit keeps: the head-teacher list and the other plan's path.
void saveOnExit(AppSettings& settings, const QString& headTeacherList, const QString& crossPlanPath);

}
