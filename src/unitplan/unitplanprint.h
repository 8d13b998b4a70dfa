#pragma once

#include "platform/pagesurface.h"
#include "printing/printjob.h"

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class RowTableModel;

// The unit plan "教学单元计划" printed one unit to a page: its student names in lines of 24
// characters, then its class and the descriptive fields at positions 3 to 10, label beside value.
// A unit whose lines do not fit on its page continues on the next one, so nothing is cut off.
namespace UnitPlanPrint {

QString emptyMessage();              // "表内无单元计划可打印！"
QString question(int units);         // "即将打印共" n "页教学单元计划表，…"
QString doneMessage();               // "教学单元计划表打印已完成！"
QString jobName();
// The face the unit plan prints in: the class timetables' print face, a fixed face when none is set.
QString fontFor(const QString& classPrintFont);
constexpr double FontSize = 16;
constexpr int NameLineLength = 24;

// One unit: the plan's values by position (0 is 编号), as the grid holds them.
using Unit = QVariantList;

// The units to print: the selected grid rows in the order they were selected, else every row in
// the grid's order.
QVector<Unit> unitsToPrint(const RowTableModel& plan, const QList<int>& selectedRows);

// Where the page's parts stand on a printable area of this size, in millimetres.
struct Grid {
    double left, top, unit, line;
    QPointF title;
    double labelX, valueX;
    double firstY;   // the label "学生名单 :" and the first name line
    double step;     // from one line to the next
};
Grid grid(QSizeF area);

// The name lines of a 学生名单: the trimmed text in pieces of 24 characters, one more line than
// whole pieces (so an empty list gives one empty line).
QStringList nameLines(const QVariant& list);
// The nine detail lines: "导师班   :" with 年级 and 班别 joined, then each field at positions 3
// to 10 with its padded name.
QVector<std::pair<QString, QString>> detailLines(const QStringList& fields, const Unit& unit);

// Draws every unit from a new page of its own; the surface's first page is the first unit's.
void draw(PageSurface& page, const QStringList& fields, const QVector<Unit>& units, const QString& font);

// One run of one portrait document; tells the done text or why not.
void print(Printer& printer, const QStringList& fields, const QVector<Unit>& units, const QString& font,
           const PrintTell& tell);

} // namespace UnitPlanPrint
