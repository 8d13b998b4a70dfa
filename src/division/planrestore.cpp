#include "division/planrestore.h"

#include "core/helpers.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "basicdata/basicdatastorage.h"
#include "conditions/conditionstorage.h"
#include "division/backupleftout.h"
#include "division/backupreader.h"
#include "division/divisionstorage.h"
#include "division/consolidation.h"
#include "division/coursecolumns.h"
#include "division/planclear.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/keptcopies.h"
#include "platform/keptplan.h"
#include "platform/kindchecks.h"
#include "platform/schema.h"
#include "platform/textfile.h"
#include "timetable/timetablestorage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <QSqlError>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kNotCleared = u"当前排课方案数据未清空，不能进行恢复操作！（须在“开班设课”、“年级教师参数”两个输入窗口里完成清空操作。"
                            "如果完成清空后仍然出现此提示则须重新启动运行Lumo。"_s;
const QString kUnchanged = u"恢复未进行，数据未作任何改动。"_s;
const QString kRenameQuestion =
    u"备份文件中有以下名称不合现在的命名规则（多半是以前的版本录入的），恢复时将按下表改名：只去掉不能用的字符，"
    "与已有的名称相同时加数字以示区别。教师、班级和课程在分工表、课表和排课条件中一并改名，恢复后可在相应窗口再改名。"
    "按此改名并继续恢复吗？（选“否”则不恢复，数据不作任何改动）"_s;

// An empty text where the plan has nothing: the text fields are written as texts.
QVariant text(const QVariant& value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(valueText(value));
}

// The grades the file brings back as an older build stored them (高1, 七), as they are written
// and trimmed: the plan's connection takes them from this plan, as it takes what a plan held at
// opening, though the doors refuse them (the report names them for the clerk to rename).
QStringList olderGrades(const BackupPlan& plan)
{
    QStringList out;
    const auto add = [&out](const QVariant& value) {
        const QString grade = valueText(value);
        for (const QString& form : {grade, grade.trimmed()})
            if (!form.isEmpty() && NameRules::storedGradeRefusal(form).isEmpty() && !out.contains(form))
                out << form;
    };
    for (const QVariantList& row : plan.divisionRows)
        add(row.value(0));
    for (const QVariantList& row : plan.teachers)
        add(row.value(1));
    return out;
}

QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(u""_s) : QVariant(value);
}

// The names of a list, trimmed.
Result<QSet<QString>> namesIn(const Result<QStringList>& stored)
{
    if (!stored)
        return Result<QSet<QString>>::failure(stored.error());
    QSet<QString> names;
    for (const QString& name : *stored)
        names.insert(name.trimmed());
    return names;
}

// The rows of a timetable: one per period of every week that has cells, the days past the week
// left null as the boards leave them.
template <typename Weeks, typename Values>
QVector<QVariantList> timetableRows(const Weeks& weeks, const Week& week, Values values)
{
    QVector<QVariantList> rows;
    for (const auto& w : weeks) {
        if (w.cells.isEmpty())
            continue;
        for (int p = 1; p <= week.periods; ++p) {
            QVariantList row{w.name, p};
            values(row, w, p);
            rows << row;
        }
    }
    return rows;
}

} // namespace

PlanRestore::PlanRestore(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

Status PlanRestore::checkCleared() const
{
    if (m_state.ClassCount != 0 || m_state.TeacherCount != 0)
        return Status::failure(kNotCleared);
    return {};
}

Result<PlanRestore::Report> PlanRestore::restoreFile(const QString& path, const AcceptRenames& acceptRenames,
                                                     const std::function<bool()>& withTeacherTimetables)
{
    using R = Result<Report>;
    const Result<BackupReader::Reading> reading = readFile(path);
    if (!reading)
        return R::failure(reading.error() + kUnchanged);
    if (!reading->renamed.isEmpty() && !acceptRenames(kRenameQuestion, reading->renamed))
        return Report{};
    if (const Status empty = divisionEmpty(); !empty)
        return R::failure(empty.error());
    // Asked before the write, as every question is: the clerk may take his time over it, and a
    // write transaction left open meanwhile would hold the file against every other reader.
    const bool teachers = withTeacherTimetables();
    const Status restored = restore(reading->plan, teachers);
    if (!restored)
        return R::failure(restored.error());
    return report(*reading, teachers, leftOutLines());
}

QStringList PlanRestore::leftOutLines() const
{
    const QString lead = u"未恢复（一键备份文件不含）："_s;
    const Result<BackupLeftOut::Holding> now = BackupLeftOut::heldIn(m_db);
    if (!now)
        return {lead + u"未能读出排课方案中还缺哪些数据："_s + FailureDetail::split(now.error()).first};
    // Each kind the plan lacks is named with the newest copy that holds it: a clerk who cleared,
    // restored and cleared again has it only in the copy of the first clear.
    const QStringList folders = KeptCopies::newestFirst(m_db.path(), PlanClear::keptMark());
    const QString file = QFileInfo(m_db.path()).fileName();
    BackupLeftOut::Holding named = *now;   // the plan's own kinds, and those found in a copy
    QStringList lines;
    QStringList unread;
    for (const QString& folder : folders) {
        if (BackupLeftOut::namesMissingFrom(named).isEmpty())
            break;
        // A copy is only read: opened read-only, as the program reads a plan it may not change.
        Database copy;
        const Status opened = copy.openReadOnly(QDir(folder).filePath(file));
        const Result<BackupLeftOut::Holding> held =
            opened ? BackupLeftOut::heldIn(copy) : Result<BackupLeftOut::Holding>::failure(opened.error());
        if (!held) {
            unread << u"清空前留存的排课方案（文件夹“"_s + QDir::toNativeSeparators(folder) + u"”）读不出来："_s
                    + FailureDetail::split(held.error()).first;
            continue;
        }
        const BackupLeftOut::Holding found = BackupLeftOut::goneFrom(*held, named);
        if (found.isEmpty())
            continue;
        named += found;
        lines << lead + BackupLeftOut::listed(found)
                + (folder == folders.first() ? u"。它们仍完整保存在最近一次清空前留存的排课方案中（文件夹“"_s
                                             : u"。它们仍完整保存在更早一次清空前留存的排课方案中（文件夹“"_s)
                + QDir::toNativeSeparators(folder) + u"”）。"_s + KeptPlan::takeBack(folder, m_db.path());
    }
    // Every copy read: what none holds, the plan held at none of those clears. A copy that could
    // not be read may hold what the plan lacks: every kind still unnamed is named with it.
    if (!folders.isEmpty() && unread.isEmpty())
        return lines;
    const QString missing = BackupLeftOut::namesMissingFrom(named);
    if (missing.isEmpty())
        return lines;
    return lines
        << lead + missing + u"。"_s
               + (unread.isEmpty() ? u"数据文件夹中没有清空前留存的排课方案，原方案如有这些数据，请重新录入。"_s
                                   : QString(unread.join(QString()) + u"原方案如有这些数据，请重新录入。"_s));
}

PlanRestore::Report PlanRestore::report(const BackupReader::Reading& reading, bool teacherTimetables,
                                        const QStringList& leftOut)
{
    const BackupPlan& plan = reading.plan;
    const auto count = [](qsizetype n) { return QString::number(n); };
    const qsizetype scheduled = std::count_if(plan.classWeeks.cbegin(), plan.classWeeks.cend(),
                                              [](const BackupPlan::ClassWeek& w) { return !w.cells.isEmpty(); });
    Report r;
    r.text = u"已完成一键恢复！建议在开班设课窗进行【核计保存】,若有出错或异常，建议先结束本软件再重新运行。"
             "!重要建议: 一键恢复完成后 到班级排课窗口每班点击一次[保存]操作."_s;
    // The lessons a clash kept out come first: the clerk has to place each by hand.
    for (QString clash : reading.leftOut) {
        if (clash.endsWith(u'。'))
            clash.chop(1);
        r.lines << u"未恢复："_s + clash + u"，请在排课窗口另行排入。"_s;
    }
    for (const QString& renamed : reading.renamed)
        r.lines << u"已改名："_s + renamed + u"如需另取名称，请在相应窗口改名。"_s;
    for (QString phone : reading.phonesLeftOut) {
        if (phone.endsWith(u'。'))
            phone.chop(1);
        r.lines << u"未恢复："_s + phone + u"。该教师已恢复，手机号留空，请在教师表中重新输入。"_s;
    }
    r.lines << (plan.week.days > 0 ? u"作息时间：每周 "_s + count(plan.week.days) + u" 天，每天 "_s + count(plan.week.periods)
                                         + u" 节，上午 "_s + count(plan.week.morning) + u" 节。"_s
                                   : u"作息时间：备份中的方案尚未设定每周天数和每天节数。"_s)
            << u"开班设课分工表："_s + count(plan.divisionRows.size()) + u" 个班级，"_s + count(plan.courses.size())
                   + u" 门课程。"_s
            << u"教师名单：备份文件中的 "_s + count(plan.teachers.size()) + u" 位教师。"_s
            << u"班级课表："_s + count(scheduled) + u" 个班级。"_s;
    r.lines << (teacherTimetables ? u"已恢复教师课表，并已与班级课表对齐。"_s
                                  : u"教师课表未从备份文件恢复：已按班级课表重新生成各教师的课，"
                                    "备份中教师课表另写的内容（如会议、值日）未恢复。"_s)
            << u"排课条件："_s + count(plan.conditions.size()) + u" 条。"_s;
    r.lines << reading.withoutTeacher << reading.shortGrades << leftOut;
    return r;
}

Result<BackupReader::Reading> PlanRestore::readFile(const QString& path)
{
    const Result<QStringList> lines = TextFile::readLinesOfOneEncoding(path);
    if (!lines)
        return Result<BackupReader::Reading>::failure(lines.error());
    return BackupReader::read(*lines);
}

Status PlanRestore::divisionEmpty() const
{
    const Result<bool> division = DivisionStorage(m_db).hasRows();
    if (!division)
        return Status::failure(division.error() + kUnchanged);
    if (*division)
        return Status::failure(kNotCleared + u"）"_s);
    return {};
}

Status PlanRestore::restore(const BackupPlan& plan, bool withTeacherTimetables)
{
    const QSqlDatabase db = m_db.connection();
    if (Status empty = divisionEmpty(); !empty)
        return empty;

    KindChecks::admit(db, ValueKind::Grade, olderGrades(plan));
    Transaction tx(db);
    Status s = tx.started();
    if (s)
        s = writeWeek(plan);
    if (s)
        s = writeDivision(plan);
    if (s)
        s = writeTeachersAndGrades(plan);
    if (s)
        s = writeClassWeeks(plan);
    if (s)
        s = writeConditions(plan);
    if (s)
        s = writeTeacherWeeks(plan, withTeacherTimetables);
    if (s)
        s = tx.commit();
    if (!s) {
        const auto [said, detail] = FailureDetail::parts(s.error());
        return Status::failure(FailureDetail::attach(
            u"恢复过程出现错误，本次恢复已全部撤销，数据未作任何改动"_s + (said.isEmpty() ? u"。"_s : u"："_s + said),
            detail));
    }
    PlanClear::planReplaced(m_notifier);
    return {};
}

// 参数 keeps its class capacity; 作息表 holds the periods of the file and nothing else. A time
// not set is stored unset (null), and a period without any has no row, as the plan copies and a
// period added later leave it.
Status PlanRestore::writeWeek(const BackupPlan& plan) const
{
    const Week& w = plan.week;
    const auto time = [](const QString& value) { return value.isEmpty() ? QVariant() : QVariant(value); };
    QVector<QVariantList> bells;
    for (int p = 1; p <= w.periods && p <= plan.bellTimes.size(); ++p) {
        const BackupPlan::BellTime& b = plan.bellTimes[p - 1];
        if (b == BackupPlan::BellTime{})
            continue;
        bells << QVariantList{QString::number(p), time(b.startHour), time(b.startMinute), time(b.endHour),
                              time(b.endMinute)};
    }
    return BasicDataStorage(m_db).replaceWeek(w.days, w.periods, w.morning, bells);
}

// Values go to the columns of their own course, whatever order the table had its columns in;
// 任课表 and 课程表 follow from them as the check and save derives them.
Status PlanRestore::writeDivision(const BackupPlan& plan) const
{
    QVector<QVariantList> rows;
    const qsizetype width = 2 + 2 * plan.courses.size();
    for (const QVariantList& row : plan.divisionRows) {
        QVariantList values;
        for (qsizetype i = 0; i < width; ++i) {
            const QVariant v = row.value(i);
            // Hours the file leaves empty stay unset, as the plan had them (a sheet's blank cell);
            // the file's numbers are whole (the reading holds them to 0 to 99), stored as whole
            // numbers, so a column of texts gets "5", not "5.0".
            const bool hours = i >= 2 && i % 2 == 1;
            values << (!hours ? text(v) : v.isNull() ? QVariant() : QVariant(qRound64(v.toDouble())));
        }
        rows << values;
    }
    return DivisionStorage(m_db).replaceDivision(plan.courses, rows);
}

// The file's teachers with their grade, phone and invigilation limit, then the teachers the
// division names that the file lacks; the grades of the classes. A name the table already
// holds is not added again.
Status PlanRestore::writeTeachersAndGrades(const BackupPlan& plan) const
{
    const BasicDataStorage basic(m_db);
    const Result<QSet<QString>> knownTeachers = namesIn(basic.storedTeacherNames());
    const Result<QSet<QString>> knownGrades = namesIn(basic.storedGradeNames());
    if (!knownTeachers || !knownGrades)
        return Status::failure(knownTeachers ? knownGrades.error() : knownTeachers.error());
    QVector<QVariantList> teachers;
    QStringList grades;
    QSet<QString> listed = *knownTeachers;
    for (const QVariantList& row : plan.teachers) {
        const QString name = valueText(row.value(0)).trimmed();
        if (knownTeachers->contains(name))
            continue;
        listed.insert(name);
        teachers << QVariantList{text(row.value(0)), text(row.value(1)), text(row.value(2)), row.value(3)};
    }
    QSet<QString> gradeSeen = *knownGrades;
    for (const QVariantList& row : plan.divisionRows) {
        for (qsizetype k = 2; k < row.size(); k += 2) {
            const QString name = valueText(row[k]).trimmed();
            // A course without a teacher names nobody.
            if (!name.isEmpty() && !listed.contains(name)) {
                listed.insert(name);
                teachers << QVariantList{name, QVariant(), QVariant(), QVariant()};
            }
        }
        const QString grade = valueText(row.value(0)).trimmed();
        if (!grade.isEmpty() && !gradeSeen.contains(grade)) {
            gradeSeen.insert(grade);
            grades << grade;
        }
    }
    Status s = basic.addTeacherRows(teachers);
    for (const QString& grade : grades)
        if (s)
            s = basic.addGrade(grade);
    return s;
}

Status PlanRestore::writeClassWeeks(const BackupPlan& plan) const
{
    const Week& week = plan.week;
    const QVector<QVariantList> rows =
        timetableRows(plan.classWeeks, week, [&](QVariantList& row, const BackupPlan::ClassWeek& w, int p) {
            QVariantList teachers;
            for (int d = 1; d <= 7; ++d) {
                const std::optional<BackupPlan::ClassLesson> cell =
                    d <= week.days ? w.cells.value(week.index(d, p)) : std::nullopt;
                row << (d > week.days ? QVariant() : text(cell ? cell->course : QString()));
                teachers << (d > week.days ? QVariant() : text(cell ? cell->teacher : QString()));
            }
            row << teachers;
        });
    return TimetableStorage(m_db).replaceClassRows(rows);
}

Status PlanRestore::writeConditions(const BackupPlan& plan) const
{
    QVector<QVariantList> rows;
    for (const QVariantList& row : plan.conditions) {
        QVariantList values;
        for (qsizetype k = 0; k < row.size(); ++k)
            // The limits keep "nothing" as nothing: a 0 would block the slot.
            values << (k < 4 ? text(row[k]) : row[k]);
        rows << values;
    }
    return ConditionStorage(m_db).replaceRows(rows);
}

// The file's teacher timetables (or none), then every class's lessons carried into them as saving
// each class on the class-mode board would. Without the file's, the teachers' weeks are the class
// weeks' lessons alone: a teacher's week left empty would let every board book him twice.
Status PlanRestore::writeTeacherWeeks(const BackupPlan& plan, bool fromFile) const
{
    const Week& week = plan.week;
    const QVector<QVariantList> rows = !fromFile ? QVector<QVariantList>()
        : timetableRows(plan.teacherWeeks, week, [&](QVariantList& row, const BackupPlan::TeacherWeek& w, int p) {
              for (int d = 1; d <= 7; ++d)
                  row << (d > week.days ? QVariant() : text(w.cells.value(week.index(d, p))));
          });
    const TimetableStorage storage(m_db);
    if (Status s = storage.replaceTeacherRows(rows); !s)
        return s;
    QVector<TimetableStorage::ClassTeachers> classes;
    for (const QVariantList& row : plan.divisionRows) {
        if (row.value(0).isNull() || row.value(1).isNull())
            continue;
        TimetableStorage::ClassTeachers c{valueText(row[0]).trimmed() + valueText(row[1]).trimmed(), {}};
        for (qsizetype k = 2; k + 1 < row.size(); k += 2) {
            const QString teacher = valueText(row[k]).trimmed();
            if (!teacher.isEmpty() && Helpers::leadingNumber(valueText(row[k + 1])) > 0)
                c.teachers.insert(teacher);
        }
        classes << c;
    }
    return storage.alignTeachersWithClasses(week, classes);
}
