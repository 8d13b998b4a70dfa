#pragma once

#include "platform/pagesurface.h"
#include "printing/printjob.h"

#include <QSizeF>
#include <QStringList>
#include <QVector>
#include <array>

class ReplyTableModel;

// The moving-class planning table "走班规划表": every student of 选课回信 in a ruled table of 38
// rows a page, with the student's choice, home class, teaching class in each elective subject,
// fixed pair and moving-class entry. Every page carries the full ruling.
namespace PlanningTablePrint {

constexpr int RowsPerPage = 38;
constexpr int Columns = 13;
constexpr double FontSize = 11;

QString emptyMessage();            // "表内无规划内容可打印！"
QString question(int pages);       // "将要进行 共 " P " 页的走班规划表打印…"
QString doneMessage();             // "已完成走班规划表的打印！"
QString jobName();
int pageCount(int students);

// One student's printed values, column by column.
using Record = std::array<QString, Columns>;

// "/物理/化学/生物/" prints as "物/化/生", "/物理/化学/" as "物/化".
QString shortChoice(const QString& choice);
QString shortPair(const QString& pair);
// Every student in the choice table's current order.
QVector<Record> records(const ReplyTableModel& replies);

// The page's measures on a printable area of this size, in millimetres.
struct Grid {
    double width, height, x0, y0, row, unit, titleUnit;
    std::array<double, Columns + 1> bounds;   // X0 to X13
};
Grid grid(QSizeF area);

// Draws the pages of all records; the surface's first page is the first one.
void draw(PageSurface& page, const QVector<Record>& records);

// One run of one portrait document; tells the done text or why not.
void print(Printer& printer, const QVector<Record>& records, const PrintTell& tell);

} // namespace PlanningTablePrint
