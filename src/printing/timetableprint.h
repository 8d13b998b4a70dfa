#pragma once

#include "core/sharedstate.h"
#include "platform/database.h"
#include "printing/printoptions.h"
#include "printing/timetablegrid.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>

class PrintOutput;
class Printer;
struct PageLayout;

// The timetables a print window prints: teachers' from 教师课表, or the combined unit and custom
// timetables from 单元课表 and 自定课表, all laid out as 名称, 节序, 周一…周日.
enum class PrintedTable { Teachers, Units, Customs };

// What a window hands over when the user presses its print button.
struct PrintPress {
    PrintOptions options;
    QString copiesText;
    QStringList selected;     // the selected names, in list order
    bool earlyReading = false;
    QDate today;
};

// One press of a print button: checks the press, reads the timetables as they stand now, and
// prints every copy as a document of its own, the timetables filling the pages of the layout.
// Every refusal and failure is told; "打印完成。" only after every document went out.
class TimetablePrint {
public:
    using Tell = std::function<void(const QString& message)>;

    TimetablePrint(const Database& db, PrintedTable table) : m_db(db), m_table(table) {}

    void run(const PrintPress& press, const Week& week, Printer& printer, const Tell& tell) const;

    // The timetable of one name from the table's rows: a period's cells come from the first row
    // whose 节序 is that period; days beyond the week and missing periods stay blank.
    static PrintTimetable sheetOf(const RowSet& rows, const QString& name, const QString& title, const Week& week);

private:
    Result<RowSet> readRows() const;
    QString jobName() const;
    QString emptyTableMessage() const;
    QString nothingSelectedMessage() const;

    const Database& m_db;
    PrintedTable m_table;
};

// The texts, sizes and plain colours a press prints with, all but the date line.
GridText gridTextOf(const PrintOptions& options, double titleSize, int bodySize, bool earlyReading);

// The copies a press asks for: a text that is not one digit is told and gives one copy; no copies
// at all are told and give 0, so nothing is printed.
int copiesToPrint(const QString& copiesText, const std::function<void(const QString&)>& tell);

// Prints `copies` documents of the sheets, `layout.perPage` to a page, in the given font.
Status printSheets(PrintOutput& output, const PageLayout& layout, int copies, const QVector<PrintTimetable>& sheets,
                   const Week& week, const QString& fontName, const GridText& text, const GridStyle& style);
