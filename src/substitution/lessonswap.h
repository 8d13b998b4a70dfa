#pragma once

#include "core/rowsource.h"
#include "platform/database.h"
#include "platform/result.h"
#include "timetable/week.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ChangeNotifier;
class SchoolPlan;

// Two lessons of one class exchanged for a stated time, as the swap frame checks, stores and
// prints them. A lesson text reads "张三 星期三第2节 高一5 语文"; a stored swap text
// "互换=" + first lesson text + "<-->" + second lesson text.
namespace LessonSwap {

// One marked lesson: its cell on the board and what it holds.
struct Lesson {
    Slot slot;          // the board's grid row as period
    QString course;     // empty for a free cell
    QString teacher;
};

// The period a lesson is called by: with early reading the first grid row is unnumbered and
// the second is period 1.
int shownPeriod(int gridRow, bool earlyReading);
QString lessonText(const Lesson& lesson, const QString& className, bool earlyReading);
// The name before "星期", without blanks; the whole text when it has no "星期".
QString teacherOf(const QString& lessonText);

// Whether each lesson may move into the other's slot under the board's placement rules (the
// teacher free there, no condition or partner against it, not the same course). A free cell
// has no lesson to move.
bool canSwap(const SchoolPlan& plan, const QString& className, const Lesson& first, const Lesson& second);

// The grid cell of the first or the second lesson of a stored swap text; none when the text
// names no day and period of the week (period 0 of early reading included).
std::optional<Slot> swapSlot(const QString& swapText, bool second, const Week& week, bool earlyReading);

// "图 示" of a stored swap: the cells of its two lessons joined by a line on the board.
struct Line {
    int from = 0;   // Week::index
    int to = 0;
};
constexpr int kMaxLines = 7;

// The lines of the selected record (its text and date): the stored swaps of the same date that
// concern the class on the board, in stored order, at most kMaxLines. A row whose lessons name
// no cell of the week (period 0 of early reading, a day past the week) is passed over. Refuses a
// record of another class; a record without a date draws nothing. Reads the whole table.
Result<QVector<Line>> storedLines(const Database& db, const QString& text, const QVariant& date,
                                  const QString& className, const Week& week, bool earlyReading);

// A stored swap that names one of the two lessons, in either place: the question to ask,
// "放弃互换吗？", for each. Reads the whole table.
Result<QStringList> earlierSwapQuestions(const Database& db, const QString& text1, const QString& text2);

// Who swapped with whom and when: 换课人, 被换人, 日期 of every stored swap, in stored order.
Result<RowSet> storedPeople(const Database& db);

enum class Mode { FirstSwaps, SecondSwaps, BothSwap, BothSwapped };   // "1换2被换" .. "双方被换"

struct Record {
    QString text1, text2;   // the lesson texts
    QString start, end;     // the dates as typed
    QString verdict;        // the check's "可否互换：…"
    Mode mode = Mode::FirstSwaps;
};

// Checks the record in the clerk's order and stores it in 换课信息 with today's date; the
// refusal otherwise. Dates must read as dates ("2024-3-5", "2024/3/5", "2024.3.5",
// "2024年3月5日").
Status save(const Database& db, const Record& record, const QString& today, ChangeNotifier* notifier = nullptr);

// The rows of 换课信息 for the swap records grid; its writes are announced as changes of 换课信息.
std::unique_ptr<RowSource> records(const Database& db, ChangeNotifier* notifier);

}
