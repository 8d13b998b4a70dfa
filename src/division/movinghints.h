#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

struct SharedState;

// What the moving-class hint panels of the division editor show: the hint label's tool tip, the
// teaching-unit plan and the choose-three division, the teachers the students prefer, and the
// course requirements. Everything here only reads; moves keep the panels inside the window.
namespace MovingHints {

QString hintToolTip(const SharedState& state);

// Every field of every row, as the panel's grids show them.
Result<RowSet> unitPlan(const Database& db);        // 分层计划
Result<RowSet> choiceDivision(const Database& db);  // 选课分班
// 开课 of every 开课要求 row, in record order.
Result<QStringList> courseRequirements(const Database& db);

// The class box of the third tab: every named class in order, then "全校".
QStringList classChoices(const SharedState& state);
QString wholeSchool();

struct Subject {
    QString teacherField;      // 语教
    QString scoreField;        // 语文分
    QString coefficientField;  // 语教心仪系数
};
// The ten subjects of the result grids, by grid index.
const QVector<Subject>& subjects();

struct PreferredTeacher {
    QString teacher;
    double coefficient = 0;
};
struct SubjectPreferences {
    Subject subject;
    QVector<PreferredTeacher> teachers; // a class's highest first; the whole school in reply order
};
// The ten result lists for the class box's text: "全校" counts every reply, a class counts the
// replies of its own students only, the rows of 选课回信 its units' lists name as UnitMembership
// reads them. An empty text or one that names no class queries nothing and
// gives no lists, so the grids keep what they show.
Result<QVector<SubjectPreferences>> preferredTeachers(const Database& db, const SharedState& state,
                                                      const QString& classText);

// The settings panel follows the pointer while its caption says so; a right press toggles it.
QString panelCaption();
QString toggledCaption(const QString& caption);
bool followsPointer(const QString& caption);
// The panel's new corner when it follows a pointer at this offset from its own corner.
QPoint followedPosition(const QRect& panel, const QPoint& pointer, const QSize& window);

// The requirement panel's arrow buttons "左", "右", "下", "上" (indexes 0 to 3), one step each.
enum class Step { Left = 0, Right = 1, Down = 2, Up = 3 };
constexpr int PanelStep = 300;
constexpr int RightPressStep = 2300; // a right press on "右"
QPoint steppedPosition(const QRect& panel, Step step, const QSize& window);
QPoint rightPressPosition(const QRect& panel, const QSize& window);
// A corner that keeps the whole panel inside the window when it fits, at least 20 from the top
// and left edges otherwise.
QPoint keptInside(const QPoint& corner, const QSize& panel, const QSize& window);

// "扩展显示" / "收缩显示": column widths of the plan and division grids, never below 0.
constexpr int PanelColumnStep = 100;
QVector<int> widenedColumns(const QVector<int>& widths);
QVector<int> narrowedColumns(const QVector<int>& widths);

} // namespace MovingHints
