/*
 * Builds and prints student timetables from rows of 学生课表, after checking the chosen students
 * against 选课回信. run goes through these steps in order: selection, copies, reading the rows, the
 * stale check, the layout, then splitting the students into those with rows and those without. It
 * asks before leaving any out, builds one sheet per student with sheetOf, and hands the sheets to
 * the shared printing steps. Every refusal tells a message and returns before an output is opened.
 * StudentList reads the student list and searches it as the user types.
 */
#include "printing/studenttimetableprint.h"

#include "choicetables/replystorage.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "printing/pagelayout.h"
#include "printing/printjob.h"
#include "printing/timetablegrid.h"
#include "printing/timetableprint.h"
#include "timetable/studenttimetablestorage.h"

#include <QSet>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// These are column positions in a 学生课表 row: 学号 at 0, 导师班 at 2, 节序 at 3, and the days after it.
constexpr int kNumberField = 0;
constexpr int kHomeClassField = 2;
constexpr int kPeriodField = 3;

} // namespace

namespace StudentList {

Result<QVector<ListedStudent>> read(const Database& db)
{
    const Result<QVector<ReplyRecord>> students = ReplyStorage(db).numberedStudents();
    // A failed read passes its error on unchanged.
    if (!students)
        return Result<QVector<ListedStudent>>::failure(students.error());
    QVector<ListedStudent> out;
    for (const ReplyRecord& s : *students)
        out << ListedStudent{s.number, s.name};
    return out;
}

int find(const QStringList& items, const QString& typed)
{
    if (typed.isEmpty())
        return -1;
    // Only the typed text is trimmed; items are matched as they are. Typed blanks alone trim to
    // empty, which every item contains, so they find item 0 when the list has one.
    const QString wanted = typed.trimmed();
    for (int i = 0; i < items.size(); ++i)
        if (items[i].contains(wanted))
            return i;
    return -1;
}

} // namespace StudentList

PrintTimetable StudentTimetablePrint::sheetOf(const RowSet& rows, const ListedStudent& student, const Week& week)
{
    // The student's rows laid out as the timetable tables are: owner, 节序, the days.
    RowSet own;
    QString homeClass;
    bool found = false;
    for (const QVariantList& row : rows.rows) {
        // Numbers are compared trimmed on both sides, so a stored " 2023001" matches a listed
        // "2023001".
        if (valueText(row.value(kNumberField)).trimmed() != student.number.trimmed())
            continue;
        if (!found)
            homeClass = valueText(row.value(kHomeClassField));
        found = true;
        // Columns 1 and 2 (name and home class) are dropped, and row.mid(4) keeps every day column
        // after 节序.
        own.rows << (QVariantList{student.number.trimmed(), row.value(kPeriodField)} + row.mid(kPeriodField + 1));
    }
    const QString heading =
        u"姓名/学号： "_s + student.item() + u"            导师班："_s + homeClass;
    // A student with no rows still gets a sheet, built from an empty RowSet under an empty home
    // class. run leaves such students out before calling this.
    return TimetablePrint::sheetOf(own, student.number.trimmed(), heading, week);
}

QString StudentTimetablePrint::staleStudents(const QVector<ListedStudent>& selected) const
{
    // The list is read again at press time, so a change made after the window listed the students
    // is caught.
    const Result<QVector<ListedStudent>> stored = StudentList::read(m_db);
    if (!stored)
        return stored.error();
    QStringList gone;
    for (const ListedStudent& student : selected)
        if (!stored->contains(student))
            gone << student.item();
    if (gone.isEmpty())
        return {};
    return u"以下学生在选课回信中已被改名、改号或删除，没有打印：\n"_s + gone.join(u'\n') + u"\n请在学生名单中重新选取。"_s;
}

QStringList StudentTimetablePrint::openingNotices() const
{
    QStringList notices;
    const Result<RowSet> rows = StudentTimetableStorage(m_db).studentRows();
    // A failed read is treated the same as an empty table here.
    if (!rows || rows->rows.isEmpty())
        notices << u"提示：系统尚未导出学生课表。目前无法提供打印！"_s;
    // This second notice is added every time, whatever the table holds.
    notices << u"提示：在打印学生课表之前，须在主窗口输出菜单里先进行学生课表的输出，然后才能在此打印学生课表。"
               u"（菜单“输出 › 学生课表 › 固二走一课表”）"_s;
    return notices;
}

void StudentTimetablePrint::run(const StudentPrintPress& press, const Week& week, Printer& printer,
                                const Tell& tell, const AskOverList& askLeavingOut) const
{
    if (press.selected.isEmpty()) {
        tell(u"请先指定要打印的学生！"_s);
        return;
    }
    const int copies = copiesToPrint(press.copiesText, tell);
    // Zero copies ends the run without a message from this function.
    if (copies == 0)
        return;
    const Result<RowSet> rows = StudentTimetableStorage(m_db).studentRows();
    if (!rows) {
        tell(rows.error());
        return;
    }
    if (rows->rows.isEmpty()) {
        tell(u"目前学生课表为空。"_s);
        return;
    }
    // The students are named as the list showed them: one renamed, renumbered or gone since
    // stops the run, rather than printing a timetable under a name 选课回信 no longer holds.
    if (const QString stale = staleStudents(press.selected); !stale.isEmpty()) {
        tell(stale);
        return;
    }
    const PageLayout* layout = PageLayout::find(press.options.layoutCode);
    if (!layout) {
        tell(u"打印版式无效，请在“样式”页重新选择版式。"_s);
        return;
    }
    // The set of trimmed numbers present in 学生课表 lets each selected student be checked once
    // without scanning the rows again.
    QSet<QString> numbered;
    for (const QVariantList& row : rows->rows)
        numbered.insert(valueText(row.value(kNumberField)).trimmed());
    QVector<ListedStudent> withWeek;
    QStringList withoutWeek;
    for (const ListedStudent& student : press.selected) {
        if (numbered.contains(student.number.trimmed()))
            withWeek << student;
        else
            withoutWeek << student.item();
    }
    const QString left = QString::number(withoutWeek.size());
    if (withWeek.isEmpty()) {
        tell(u"所选的 "_s + left + u" 名学生在学生课表中都没有课表（学号在输出学生课表后改动过，或没有导出其课表），"
                                   u"没有打印。请重新输出学生课表后再打印。"_s);
        return;
    }
    // The question is asked only when some students, but not all, lack rows. A no stops the run
    // before any output is opened.
    if (!withoutWeek.isEmpty()
        && !askLeavingOut(u"以下 "_s + left + u" 名学生在学生课表中没有课表（学号在输出学生课表后改动过，或没有导出其课表），"
                                                u"须重新输出学生课表才能打印。现在只打印其余 "_s
                              + QString::number(withWeek.size()) + u" 名学生的课表吗？"_s,
                          withoutWeek))
        return;
    QVector<PrintTimetable> sheets;
    for (const ListedStudent& student : std::as_const(withWeek))
        sheets << sheetOf(*rows, student, week);

    const PrintOptions& o = press.options;
    const GridText text = gridTextOf(o, layout->titleSize, layout->bodySize, press.earlyReading);

    // The output is opened only after every check has passed.
    const std::unique_ptr<PrintOutput> output = openOutput(printer, u"学生课表"_s, tell);
    if (!output)
        return;
    const Status printed = printSheets(*output, *layout, copies, sheets, week, o.fontName, text, GridStyle::student());
    // With 3 students left out, the message ends 没有课表的 3 名学生没有打印.
    const QString done = withoutWeek.isEmpty()
        ? u"已完成打印操作！"_s
        : u"已完成打印操作！没有课表的 "_s + left + u" 名学生没有打印。"_s;
    finishRun(*output, printed, done, tell);
}
