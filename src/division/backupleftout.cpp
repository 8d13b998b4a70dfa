/*
 * Counts how much of each left-out kind a plan holds, and turns those counts into the sentences
 * that the backup, clear and restore messages use. heldIn fetches every table's row count once and
 * passes it to countOf. countOf works out the partial kinds from their own tables. The comparing
 * functions match holdings by Kind pointer, so every Held must point into the one list kinds()
 * returns.
 */
#include "division/backupleftout.h"

#include "basicdata/basicdatastorage.h"
#include "core/helpers.h"
#include "division/divisionstorage.h"
#include "division/planclear.h"
#include "platform/database.h"
#include "platform/tables.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace BackupLeftOut {

// Every table of the plan is here or in the file's blocks (参数 but its class capacity, 作息表,
// 年级表 but a grade without classes, 教师表, 设课表, 课程表 and 任课表 from the division, 班级表
// but its head teachers, 班级课表, 教师课表, 条件).
const QVector<Kind>& kinds()
{
    // Built on first call and never changed, so its addresses stay fixed for the pointer
    // comparisons below. Its order is the order of every listing, and only 班容量 is kept by a clear.
    static const QVector<Kind> all{
        {u"班容量"_s, QString(), Part::ClassCapacity, {}, true},
        {u"班主任"_s, u"个班"_s, Part::HeadTeachers, {}},
        {u"尚未开班的年级名"_s, u"个"_s, Part::GradesWithoutClasses, {}},
        {u"搭班"_s, u"条"_s, Part::Tables, {Tables::PairedClasses}},
        {u"联合任教"_s, u"条"_s, Part::Tables, {Tables::JointTeaching}},
        {u"代课记录"_s, u"条"_s, Part::Tables, {Tables::Substitutions}},
        {u"换课记录"_s, u"条"_s, Part::Tables, {Tables::Swaps}},
        {u"代课换课统计"_s, u"条"_s, Part::Tables, {Tables::SwapStatistics}},
        {u"组合课表（教学单元）"_s, u"行"_s, Part::Tables, {Tables::UnitTimetable}},
        {u"自定义课表"_s, u"行"_s, Part::Tables, {Tables::CustomTimetable}},
        {u"选课学生名单"_s, u"人"_s, Part::Tables, {Tables::Students}},
        {u"选课回信"_s, u"条"_s, Part::Tables, {Tables::Replies}},
        {u"学生选课志愿变更表"_s, u"条"_s, Part::Tables, {Tables::Adjustments}},
        {u"走班单元计划"_s, u"个单元"_s, Part::Tables, {Tables::UnitPlan}},
        {u"走班分班过程"_s, u"行"_s, Part::Tables, {Tables::DivisionProcess}},
        {u"走班互斥"_s, u"条"_s, Part::Tables, {Tables::Exclusions}},
        {u"走班开课要求"_s, u"条"_s, Part::Tables, {Tables::Requirements}},
        {u"语数英分层班级名单"_s, u"行"_s, Part::Tables, {Tables::LevelRosters}},
        {u"6选3/7选3选课分班"_s, u"行"_s, Part::Tables, {Tables::ChoiceDivision}},
        {u"学生课表"_s, u"行"_s, Part::Tables, {Tables::StudentTimetable}},
        {u"监考考场"_s, u"个"_s, Part::Tables, {Tables::ExamRooms}},
        {u"短信信箱"_s, u"条"_s, Part::Tables, {Tables::Mailbox}},
        {u"短信草稿箱"_s, u"条"_s, Part::Tables, {Tables::Drafts}},
        {u"旧版的教师条件名和课程条件名"_s, u"行"_s, Part::Tables, {Tables::TeacherConditions, Tables::CourseConditions}},
    };
    return all;
}

namespace {

Result<qint64> headTeachers(const Database& db)
{
    const Result<RowSet> classes = BasicDataStorage(db).classTable();
    if (!classes)
        return Result<qint64>::failure(classes.error());
    // Without a 班主任 column this is -1, so no row counts and the result is 0.
    const int at = classes->fieldIndex(u"班主任"_s);
    qint64 n = 0;
    for (const QVariantList& row : classes->rows)
        if (at >= 0 && !Helpers::valueText(row.value(at)).trimmed().isEmpty())
            ++n;
    return n;
}

// The restore makes 年级表 of the division's grades alone.
Result<qint64> gradesWithoutClasses(const Database& db)
{
    const Result<QStringList> grades = BasicDataStorage(db).storedGradeNames();
    const Result<RowSet> division = DivisionStorage(db).rows();
    if (!grades || !division)
        return Result<qint64>::failure(grades ? division.error() : grades.error());
    QSet<QString> taught;
    const int at = division->fieldIndex(u"年级"_s);
    for (const QVariantList& row : division->rows)
        taught.insert(Helpers::valueText(row.value(at)).trimmed());
    QSet<QString> left;
    // Names are compared trimmed, and the set merges duplicates. With 高一, " 高一" and 高二 stored and
    // only 高一 taught, the count is 1.
    for (const QString& grade : *grades)
        if (!grade.trimmed().isEmpty() && !taught.contains(grade.trimmed()))
            left.insert(grade.trimmed());
    return qint64(left.size());
}

Result<qint64> countOf(const Kind& kind, const Database& db, const QHash<QString, qint64>& rows)
{
    switch (kind.part) {
    // The capacity is a single value: it counts as 1 when set and 0 when null, and listed then
    // shows its name without a number.
    case Part::ClassCapacity: return qint64(BasicDataStorage(db).classCapacity().isNull() ? 0 : 1);
    case Part::HeadTeachers: return headTeachers(db);
    case Part::GradesWithoutClasses: return gradesWithoutClasses(db);
    case Part::Tables: break;
    }
    qint64 n = 0;
    // A kind spanning two tables, such as the old condition names, sums their row counts. A table
    // missing from the counts adds 0.
    for (const QString& table : kind.tables)
        n += rows.value(table);
    return n;
}

} // namespace

Result<Holding> heldIn(const Database& db)
{
    const Result<QHash<QString, qint64>> rows = db.wholePlanRowCounts();
    if (!rows)
        return Result<Holding>::failure(rows.error());
    Holding held;
    for (const Kind& kind : kinds()) {
        const Result<qint64> count = countOf(kind, db, *rows);
        // The first failing count fails the whole holding rather than quietly leaving a kind out.
        if (!count)
            return Result<Holding>::failure(count.error());
        if (*count > 0)
            held << Held{&kind, *count};
    }
    return held;
}

Holding emptiedByClear(const Holding& held)
{
    Holding out;
    for (const Held& h : held)
        if (!h.kind->keptByClear)
            out << h;
    return out;
}

Holding goneFrom(const Holding& before, const Holding& now)
{
    QSet<const Kind*> present;
    for (const Held& h : now)
        present.insert(h.kind);
    Holding out;
    for (const Held& h : before)
        if (!present.contains(h.kind))
            out << h;
    return out;
}

QString listed(const Holding& held)
{
    QStringList parts;
    // 选课回信 with count 600 and unit 条 gives "选课回信 600 条"; 班容量 has no unit and shows its name alone.
    for (const Held& h : held)
        parts << (h.kind->unit.isEmpty() ? h.kind->name
                                         : h.kind->name + u' ' + QString::number(h.count) + u' ' + h.kind->unit);
    return parts.join(u'、');
}

QString namesMissingFrom(const Holding& now)
{
    QSet<const Kind*> present;
    for (const Held& h : now)
        present.insert(h.kind);
    QStringList names;
    // With an empty holding, as guideNote passes, every kind is named.
    for (const Kind& kind : kinds())
        if (!present.contains(&kind))
            names << kind.name;
    return names.join(u'、');
}

QString backupSentence(const Holding& held)
{
    // Holding none of the kinds yields no sentence at all.
    if (held.isEmpty())
        return {};
    return u"本方案中以下数据不在一键备份文件中，一键恢复时不能恢复："_s + listed(held)
        + u"。一键清空时，本系统先把整个排课方案复制一份留存在数据文件夹中，这些数据在其中完整保留。"_s;
}

QString guideNote()
{
    // The kept folder's name is shown as the database file name, a dash, PlanClear's mark and a
    // dash, followed by a number.
    return u"一键备份文件不含："_s + namesMissingFrom({})
        + u"。一键清空时，本系统先把整个排课方案复制一份留存在数据文件夹中（文件夹名为“"_s
        + QLatin1StringView(Database::FileName) + u'-' + PlanClear::keptMark() + u"-”加编号），这些数据在其中完整保留。"_s;
}

} // namespace BackupLeftOut
