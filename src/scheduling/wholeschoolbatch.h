#pragma once

#include "platform/result.h"
#include "platform/workbook.h"
#include "scheduling/randomsource.h"
#include "scheduling/wholeschoolboard.h"

#include <QStringList>
#include <QVector>

// The progress, stop button and save notices of a long batch run. A run never waits: after
// each row it lets the window show that row and take a click on its stop button.
class BatchPacer {
public:
    virtual ~BatchPacer() = default;
    // The window shows what the board holds now; false when the user stopped the run.
    virtual bool proceed() = 0;
    virtual void progress(int done, int total) = 0;
    // A row was saved (the window shows "已保存 … 班。" when the prompt is on).
    virtual void saved(const QString& className) = 0;
};

// The batch tools of the whole-school board. Every lesson goes through the board's own
// placement (WholeSchoolBoard::rightClickCell after the shared availability), so a batch obeys
// exactly the rules of a hand placement; each row is saved by the board's save.
namespace WholeSchoolBatch {

// ---- random fill ("自动排课 › 一个班级 / 全校各班")
struct FillOutcome {
    QStringList leftOver;   // "班级 课程 N 节" of every unit with lessons still to place
    // The boards' words for each class whose 分工表 row gives a course periods but no teacher:
    // those lessons were not placed either (SchoolPlan::teacherMissingText).
    QStringList teacherMissing;
    QString failure;        // why the run did not begin, or the save that failed and stopped it
    QString unsavedRow;     // the row whose save failed: it stays current with its lessons unsaved
    // A fill of every row that failed: nothing it placed was kept (one transaction), or, when
    // another window's save committed part of it early (`partlyKept`), only what came after.
    bool undone = false;
    bool partlyKept = false;
    bool stopped = false;
    QString message() const;
};
// Both fills keep one row rule: each course at most once a day while its weekly periods fit the
// days, and a course with more lessons than days prefers the days still without it.
// The current row. A refused save leaves the row current with what it held and what the fill
// placed, unsaved.
FillOutcome fillRow(WholeSchoolBoard& board, RandomSource& random, BatchPacer& pacer);
// Every row in turn, as one transaction: the rows are saved into it one by one and committed
// together at the end (or at a stop, with what was placed), so a kill or a failed save leaves
// every timetable as it was before the run; the board then shows what is stored. The first row
// is current afterwards.
FillOutcome fillAll(WholeSchoolBoard& board, RandomSource& random, BatchPacer& pacer);

// ---- "连堂课" and "统一课": one course into marked slots (day-first slots of the week)
struct SlotBatch {
    QString course;
    QVector<int> rows;    // the selected classes' rows
    QVector<int> marks;   // marked slots, Week::index numbering
};
// Checks the selection; the message when it is not usable.
QString refusal(const SlotBatch& batch, const Week& week, bool doubles);
// Places the double (two adjacent marked periods) or the single lesson into every selected
// class whose unit has enough lessons left and whose cells are free for it; each served class
// is saved. Returns the closing message.
Result<QString> placeSlots(WholeSchoolBoard& board, const SlotBatch& batch, bool doubles, BatchPacer& pacer);

// ---- "抄排": a source class's lessons into target classes where their rules allow
// "/" then each course of the source row once, in day and period order, each followed by "/".
QString sourceCourses(const WholeSchoolBoard& board, int sourceRow);
struct CopyOutcome {
    QStringList saved;
    QStringList leftOut;   // "班级 周X第N节 课程" of every source lesson not copied
    QString failure;
    QString message() const;
};
// targets and courses are slash lists as the clerk edited them.
CopyOutcome copyRow(WholeSchoolBoard& board, int sourceRow, const QString& targets, const QString& courses,
                    BatchPacer& pacer);

// ---- "逆向导入外部总课表": a master timetable sheet back onto the board
struct ImportRange {
    int firstRow = 0;     // sheet rows and columns from 1
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};
// The sheet proposed for the import: our own master workbook's "总任课表" when the workbook has
// one (its front sheet is the vertical form, which the import cannot read), else the front sheet.
int proposedSheet(const WorkbookData& book);
// One answer to the range questions read as a sheet row (or column, with `column`): a whole
// number within a sheet's bounds, or a refusal naming what was typed. Nothing is computed from
// an answer before it passes.
Result<int> rangeNumber(const QString& answer, bool column);
// The column count check; empty when the range fits the week.
QString rangeRefusal(const ImportRange& range, const Week& week);
// The rows of the range that name no class of the board, or a class an earlier row named, each
// naming its sheet row; a row empty in every cell of the range is passed over. A sheet with any
// of them is refused whole: its rows would fill no class, or one class twice.
QStringList rowFaults(const WholeSchoolBoard& board, const SheetData& sheet, const ImportRange& range);
QString rowFaultHeading(int faults);
struct ImportOutcome {
    QStringList saved;
    QStringList faultyRows;    // rowFaults of a refused sheet: when any, nothing was saved
    QStringList leftOut;       // lessons not kept, with the reason
    QString failure;
    bool stopped = false;
    QString message() const;
};
// Matches sheet rows by the class name in the sheet's first column, keeps every lesson the
// class's units and the shared rules allow (teacher from the unit), and saves each class. A sheet
// with a faulty row saves nothing.
ImportOutcome importSheet(WholeSchoolBoard& board, const SheetData& sheet, const ImportRange& range,
                          BatchPacer& pacer);

} // namespace WholeSchoolBatch
