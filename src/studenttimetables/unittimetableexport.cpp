/*
 * Carries out the export steps that need no answer from the clerk: counting the plan's rows for
 * the confirmation question, reading and checking the unit plan, building each placed student's
 * block in memory, and replacing 学生课表 from the saved workbook. The message functions return fixed
 * texts, with counts spliced in by counted. buildSheet works from a UnitStudents made over the
 * checked units and refuses before writing anything when the membership is unresolved.
 * rebuildFromWorkbook reads back as many blocks as it is given, so it is called with the count
 * buildSheet wrote.
 */
#include "studenttimetables/unittimetableexport.h"

#include "choicetables/requirementstorage.h"
#include "choicetables/unitplanstorage.h"
#include "division/coursenamecheck.h"
#include "export/storedtimetables.h"
#include "platform/workbook.h"
#include "scheduling/syncgroups.h"
#include "timetable/studenttimetablestorage.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace UnitTimetableExport {

namespace {

// The requirement generator stores two section headers with the requirement lines.
constexpr int kRequirementHeaders = 2;

// A count in a message: the place of the sign, then the digits.
QString counted(int n)
{
    // Puts a space before the number, so 3 gives " 3"; each message places it straight after its
    // own text.
    return u' ' + QString::number(n);
}

} // namespace

Result<PlanCounts> planCounts(const Database& db)
{
    // Each read stops the whole count at its first failure and passes that error on unchanged.
    const Result<int> units = UnitPlanStorage(db).unitCount();
    if (!units)
        return Result<PlanCounts>::failure(units.error());
    const Result<QVector<ClassCoursePair>> exclusions = SyncGroups::rows(db);
    if (!exclusions)
        return Result<PlanCounts>::failure(exclusions.error());
    const Result<QStringList> requirements = RequirementStorage(db).courses();
    if (!requirements)
        return Result<PlanCounts>::failure(requirements.error());
    // The two header rows are taken off the stored courses: 10 stored rows show 8, and a single
    // stored row would give -1, so the count is held at 0.
    return PlanCounts{*units, SyncGroups::syncRowCount(*exclusions),
                      std::max(0, static_cast<int>(requirements->size()) - kRequirementHeaders)};
}

QString firstQuestion()
{
    return u"提示：若当前走班单元计划表内的无走班课（常规）班级的上课地点没有输入班级名称，则导出的学生课表中将遗漏这些学生名单。并且考勤表内也没有这部分学生名单，请先补填这些上课地点后再进行导出！现在导出吗？"_s;
}

QString countsQuestion(const PlanCounts& counts)
{
    return u"提示: 请确认已正确完成全部课表编排，才能导出正确的学生课表！须确认当前课表方案满足目前系统 "_s
        + counted(counts.units) + u" 个走班单元计划和 "_s + counted(counts.exclusions) + u" 个走班同步条件以及"_s
        + counted(counts.requirements) + u" 个走班开课要求.继续吗？"_s;
}

QString checkedMessage()
{
    return u"已经检查过固二走一走班单元计划表，下面开始进行学生课表输出。"_s;
}

QString lastQuestion()
{
    return u"已走完学生课表的固二走一课表EXCEL导出流程。若期间一直未提示错误则表示已正确完成。可接下来进行数据库处理。否则，须先终止输出并弃用已导出内容再排除错误后重新进行输出。现在继续输出吗？（若继续，则进行学生课表的数据库处理需要较长时间等待 直到出现OK提示前请不要做其他鼠标操作）"_s;
}

QString doneMessage()
{
    return u"OK!学生课表的导出工作顺利完成。"_s;
}

QString findingsQuestion()
{
    return u"仍要导出学生课表吗？"_s;
}

QString doneOverFindingsMessage()
{
    return u"学生课表已导出，但导出前查出的问题尚未解决，学生无法照此课表上课。请调整班级课表后重新导出。"_s;
}

QString closingMessage(bool findingsClear, int leftOut)
{
    // Success wording only when nobody was left out; with leftOut 4 and findings open, the text
    // gives the four students and then the findings sentence.
    if (leftOut == 0)
        return findingsClear ? doneMessage() : doneOverFindingsMessage();
    QString text = u"学生课表已导出，但有"_s + counted(leftOut)
        + u" 名学生没有导出学生课表（名单见导出前的提示），须改正后重新导出。"_s;
    if (!findingsClear)
        text += u"导出前查出的问题也尚未解决，学生无法照此课表上课，请调整班级课表。"_s;
    return text;
}

QString failureMessage()
{
    return u"过程中出错。"_s;
}

Result<QVector<TimetableUnit>> checkedUnits(const Database& db, const QString& classList)
{
    using Out = Result<QVector<TimetableUnit>>;
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Out::failure(plan.error());
    // An empty plan gets its own message with the plan-steps advice rather than planRefusal's.
    if (plan->rows.isEmpty())
        return Out::failure(
            u"未找到【固二走一】分层走班单元教学计划表内容，可能当前系统尚未进行选课分班，请先进行选课分班操作！"_s
            + planStepsAdvice());
    QVector<TimetableUnit> units = timetableUnits(*plan);
    if (const QString refusal = planRefusal(units, classList); !refusal.isEmpty())
        return Out::failure(refusal);
    // A 固二 subject that is no course is found in no home class's week.
    QStringList fixed;
    // The fixed subjects of all units are gathered so CourseNameCheck names every unknown one in a
    // single refusal.
    for (const TimetableUnit& u : units)
        fixed << u.fixedSubjects();
    if (const Status named = CourseNameCheck::check(db, fixed, u"学生课表没有导出，原有的学生课表保持不变。"_s); !named)
        return Out::failure(named.error());
    return units;
}

QString BuiltSheet::notes() const
{
    // With every unit placed nothing is appended to the last question.
    if (unplacedUnits.isEmpty())
        return {};
    return u"\n\n以下常规单元没有填写上课地点，其学生没有导出学生课表：\n"_s + unplacedUnits.join(u'\n');
}

QString unresolvedRefusal(const UnitStudents& students)
{
    return students.refusal(u"学生课表没有导出，原有的学生课表保持不变"_s);
}

Result<BuiltSheet> buildSheet(const UnitStudents& students, const StoredClassTimetables& timetables, int days,
                              int periods, int morning)
{
    using Out = Result<BuiltSheet>;
    // A piece that is no one student, or a student in no one unit, would be written without a
    // 学号 or under another's week: the lists are mended first.
    if (const QString refusal = unresolvedRefusal(students); !refusal.isEmpty())
        return Out::failure(refusal + u'\n' + students.membership.lines().join(u'\n'));
    // Points into `students`, which lives for the whole call, so units and lists are not copied;
    // each unit's week is built once and shared by its members.
    struct Placed {
        const TimetableUnit* unit;
        const QVector<UnitMembership::Student>* students;
        LessonGrid lessons;
    };
    QVector<Placed> placed;
    BuiltSheet out;
    int blocks = 0;
    // The first pass builds every placed unit's week before the sheet exists, so a unit whose
    // lessons fail refuses before any block is written, and the block count is known to size the
    // sheet.
    for (int i = 0; i < students.units.size(); ++i) {
        const TimetableUnit& unit = students.units[i];
        const QVector<UnitMembership::Student>& members = students.membership.students(i);
        // A unit without a 上课地点 gets no block: its label and head count (say "… 30 人") go into the
        // notes and its 30 members into leftOut.
        if (unit.place.isEmpty()) {
            out.unplacedUnits << unit.label() + counted(static_cast<int>(members.size())) + u" 人"_s;
            out.leftOut += static_cast<int>(members.size());
            continue;
        }
        Result<LessonGrid> lessons = unitLessons(unit, timetables, days, periods);
        if (!lessons)
            return Out::failure(lessons.error());
        blocks += static_cast<int>(members.size());
        placed << Placed{&unit, &members, std::move(*lessons)};
    }

    out.sheet.emplace(blocks, days, periods, morning);
    // Blocks are numbered from 1 in unit order, then in member order within a unit; k ends equal
    // to the blocks counted in the first pass.
    int k = 0;
    for (const Placed& p : std::as_const(placed)) {
        const auto style = p.unit->moving() ? StudentTimetableSheet::Style::Moving : StudentTimetableSheet::Style::Staying;
        for (const UnitMembership::Student& student : *p.students) {
            ++k;
            out.sheet->writeHeader(k, student.name, p.unit->homeClass, student.number);
            out.sheet->format(k, style);
            // Every period and day is written, empty cells included, from the unit's one grid, so
            // all members of a unit get the same week.
            for (int period = 1; period <= periods; ++period)
                for (int day = 1; day <= days; ++day)
                    out.sheet->writeLesson(k, period, day, p.lessons.at(period, day));
        }
    }
    out.blocks = k;
    return out;
}

Status rebuildFromWorkbook(const Database& db, ChangeNotifier* notifier, const QString& path, int blocks, int days,
                           int periods)
{
    const Result<WorkbookData> book = WorkbookReader::read(path);
    if (!book)
        return Status::failure(book.error());
    const auto sheet = std::find_if(book->sheets.cbegin(), book->sheets.cend(), [](const SheetData& s) {
        return s.name == StudentTimetableSheet::sheetName();
    });
    if (sheet == book->sheets.cend())
        return Status::failure(u"工作簿内没有工作表“"_s + StudentTimetableSheet::sheetName() + u"”。"_s);
    const Result<QVector<QVariantList>> rows = StudentTimetableSheet::readBlocks(*sheet, blocks, days, periods);
    if (!rows)
        return Status::failure(rows.error());
    // Reached only after every block has been read; the stored table is untouched before this
    // call.
    return StudentTimetableStorage(db, notifier).replaceStudentTable(*rows);
}

} // namespace UnitTimetableExport
