/*
 * Runs the two 学生课表 outputs as a chain of questions, reads and checks; any failed read or check
 * shows its message and stops, so nothing is written until every earlier step has passed.
 * unitTimetable counts the plan, checks its units against the class list, reads the stored class
 * timetables and matches each unit's students to the replies, then examines the week, builds the
 * sheet, writes and opens the workbook, and on a last Yes rebuilds 学生课表 from that file. messages
 * refuses when 学生课表 is empty or no longer matches the class timetables, then builds and writes the
 * message workbook.
 */
#include "studenttimetables/ui/studenttimetableactions.h"

#include "core/sharedstate.h"
#include "export/storedtimetables.h"
#include "platform/dialogs.h"
#include "platform/fileopener.h"
#include "studenttimetables/unittimetableexport.h"
#include "studenttimetables/studentweekcheck.h"
#include "studenttimetables/weekreadiness.h"
#include "timetable/studenttimetablestorage.h"
#include "widgets/busypointer.h"

#include <QApplication>
#include <QCursor>

using namespace Qt::StringLiterals;

void StudentTimetableActions::unitTimetable()
{
    namespace Export = UnitTimetableExport;
    Dialogs& dialogs = m_ctx.dialogs;
    const SharedState& state = m_ctx.state;
    if (!dialogs.askYesNo(Export::firstQuestion()))
        return;
    const Result<Export::PlanCounts> counts = Export::planCounts(m_ctx.db);
    if (!counts) {
        dialogs.message(counts.error());
        return;
    }
    if (!dialogs.askYesNo(Export::countsQuestion(*counts)))
        return;
    // The units are checked against the shared class list; a failure carries its own text, which
    // is shown as it stands.
    const Result<QVector<TimetableUnit>> units = Export::checkedUnits(m_ctx.db, state.ClassList);
    if (!units) {
        dialogs.message(units.error());
        return;
    }
    dialogs.message(Export::checkedMessage());

    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(m_ctx.db);
    if (!timetables) {
        dialogs.message(Export::failureMessage() + u'\n' + timetables.error());
        return;
    }
    // Students are matched using the same timetables read just above, so the sheet built later and
    // the membership come from one reading of the class timetables.
    const Result<UnitStudents> students =
        UnitStudents::read(m_ctx.db, *units, *timetables, state.DaysPerWeek, state.PeriodsPerDay);
    if (!students) {
        dialogs.message(Export::failureMessage() + u'\n' + students.error());
        return;
    }
    // Every list and student is named before anything is written.
    if (const QString refusal = Export::unresolvedRefusal(*students); !refusal.isEmpty()) {
        dialogs.listMessage(refusal, students->membership.lines());
        return;
    }
    const Result<WeekReadiness::Findings> findings =
        WeekReadiness::examine(m_ctx.db, state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods);
    if (!findings) {
        dialogs.message(findings.error());
        return;
    }
    // Findings do not stop the export by themselves: the clerk may go on over them, and
    // findings->clear() is asked again at the end to choose the closing message.
    if (!findings->clear()
        && !dialogs.askYesNoOverList(findings->heading(Export::findingsQuestion()), findings->lines()))
        return;
    Result<Export::BuiltSheet> built = Export::buildSheet(*students, *timetables, state.DaysPerWeek,
                                                          state.PeriodsPerDay, state.MorningPeriods);
    if (!built) {
        dialogs.message(built.error());
        return;
    }
    const QString path = dialogs.workbookFileName(u"输出固二走一学生课表"_s, state.AppFolder + u"固二走一学生课表.xlsx"_s);
    // An empty path means the clerk cancelled the file dialog; nothing has been written at that
    // point.
    if (path.isEmpty())
        return;
    {
        const BusyPointer busy;
        if (const Status written = writeWorkbook({built->sheet->grid()}, 0, path); !written) {
            dialogs.message(Export::failureMessage() + u'\n' + written.error()
                            + u"\n请确认该文件没有在其他程序中打开，并且所在位置可以写入。"_s);
            return;
        }
    }
    m_ctx.opener.open(path);
    // The workbook is already open, so the clerk can look at it or edit it before answering; the
    // rebuild reads the file at path as it is saved when Yes is given.
    if (!dialogs.askYesNo(Export::lastQuestion() + built->notes()))
        return;
    Status rebuilt;
    {
        const BusyPointer busy;
        // built->blocks comes from the same build that wrote the workbook, so the rebuild is
        // handed the blocks of that exact sheet.
        rebuilt = Export::rebuildFromWorkbook(m_ctx.db, &m_ctx.notifier, path, built->blocks, state.DaysPerWeek,
                                              state.PeriodsPerDay);
    }
    if (!rebuilt) {
        // A failed rebuild is reported with the note that 学生课表 is left as it was.
        dialogs.message(Export::failureMessage() + u'\n' + rebuilt.error() + u"\n学生课表保持原样。"_s);
        return;
    }
    dialogs.message(Export::closingMessage(findings->clear(), built->leftOut));
}

void StudentTimetableActions::messages(TimetableMessages::Kind kind)
{
    namespace M = TimetableMessages;
    Dialogs& dialogs = m_ctx.dialogs;
    const SharedState& state = m_ctx.state;
    const Result<RowSet> table = StudentTimetableStorage(m_ctx.db).studentTable();
    // A failed read is treated like an empty table: both end with the same message.
    if (!table || table->rows.isEmpty()) {
        dialogs.message(M::emptyTableMessage());
        return;
    }
    // A sheet of the old week would send each student lessons he no longer has.
    if (const auto stale =
            StudentWeekCheck::refusal(m_ctx.db, state.DaysPerWeek, state.PeriodsPerDay, u"学生课表短信未导出"_s)) {
        // A refusal with no listed slots is shown as plain text; otherwise the differing slots go
        // out as a list.
        stale->lines.isEmpty() ? dialogs.message(stale->text) : dialogs.listMessage(stale->text, stale->lines);
        return;
    }
    if (!dialogs.askYesNo(M::countQuestion(table->rows.size())))
        return;
    const Result<QVector<M::Student>> read = M::readStudents(m_ctx.db, kind, state.DaysPerWeek, state.PeriodsPerDay);
    // A failed read becomes an empty list, so it is reported as a grouping failure just as finding
    // no students is.
    const QVector<M::Student> students = read ? *read : QVector<M::Student>{};
    if (students.isEmpty()) {
        dialogs.message(M::groupingFailedMessage());
        return;
    }
    if (kind == M::Kind::UnitScheme)
        dialogs.message(M::numberCountMessage(students.size()));
    const QString path = dialogs.workbookFileName(u"输出学生课表短信"_s, state.AppFolder + u"全面走班学生课表短信.xlsx"_s);
    if (path.isEmpty())
        return;
    // The build may put questions to the clerk through the lambda; the workbook is still written
    // afterwards whether or not sheet.stopped is set.
    const M::Sheet sheet = M::build(students, *table, state.DaysPerWeek, state.PeriodsPerDay, state.MorningPeriods, kind,
                                    [&dialogs](const QString& question) { return dialogs.askYesNo(question); });
    if (const Status written = M::writeWorkbook(sheet, kind, path); !written) {
        dialogs.message(written.error() + u"\n工作簿没有写出。请确认该文件没有在其他程序中打开，并且所在位置可以写入。"_s);
        return;
    }
    m_ctx.opener.open(path);
    // The closing count of passed-over students is shown only for the unit scheme, and only when
    // the build ran to its end.
    if (!sheet.stopped && kind == M::Kind::UnitScheme)
        dialogs.message(M::closingMessage(sheet.passedOver.size()));
}
