/*
 * Renames a grade that the name rule refuses, together with its classes, in every table that names
 * them. rename drives the steps in order: refusalOf screens the grade, askName gets the new name,
 * and prepare reads five stores to build the old-to-new class map and refuse clashes. confirm then
 * shows that map, and write applies it inside one transaction and announces it once. Nothing is
 * written until confirm returns true.
 */
#include "scheduling/graderename.h"

#include "basicdata/basicdatastorage.h"
#include "choicetables/exclusionstorage.h"
#include "conditions/conditionstorage.h"
#include "core/helpers.h"
#include "core/sharedstate.h"
#include "core/namerules.h"
#include "division/divisionstorage.h"
#include "platform/database.h"
#include "platform/failuredetail.h"
#include "platform/tables.h"
#include "scheduling/jointteachingstorage.h"
#include "scheduling/pairsstorage.h"
#include "timetable/timetablestorage.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// Added to every refusal and failure message, because none of them leaves a committed write
// behind.
const QString kUnchanged = u"改名未进行，数据未作任何改动。"_s;

QString trimmedText(const QVariant& v)
{
    // Names read from rows are trimmed by NameRules, so they compare in the same form as the names
    // the rename builds.
    return NameRules::trimmed(valueText(v));
}

// The grade and label of each row, by the fields named.
void addClasses(const RowSet& rows, const QString& gradeField, const QString& labelField, QVector<std::pair<QString, QString>>& into)
{
    // A row set that lacks either field adds no pairs, rather than reading the wrong column.
    const int grade = rows.fieldIndex(gradeField);
    const int label = rows.fieldIndex(labelField);
    if (grade < 0 || label < 0)
        return;
    for (const QVariantList& row : rows.rows)
        into.append({trimmedText(row.value(grade)), trimmedText(row.value(label))});
}

} // namespace

struct GradeRename::Renaming {
    QString from;
    QString to;
    // Holds only classes of the old grade that have a non-empty label; each class appears once,
    // even when several tables list it.
    QHash<QString, QString> classes;   // old name → new name
    QStringList lines;                 // "七1 → 初一1", in the division's order
};

GradeRename::GradeRename(Database& db, const SharedState& state, ChangeNotifier* notifier, const void* origin)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
    , m_origin(origin)
{
}

Result<QString> GradeRename::rename(const QString& grade, const AskName& askName, const Confirm& confirm)
{
    const QString from = NameRules::trimmed(grade);
    if (const QString refused = refusalOf(from); !refused.isEmpty())
        return Result<QString>::failure(refused);
    const std::optional<QString> typed =
        askName(u"请输入年级“"_s + from + u"”的新名称（两个字，如“初一”“高二”）：该年级的班级将随之改名。"_s);
    // A cancelled prompt gives an empty successful result rather than a failure, so the caller
    // reports nothing.
    if (!typed)
        return QString();
    // Taken as every door takes it: every table the renaming writes gets its one form.
    const Result<Renaming> r = prepare(from, NameRules::taken(*typed));
    if (!r)
        return Result<QString>::failure(r.error());
    const QString count = QString::number(r->classes.size());
    const QString renaming = u"将把年级“"_s + r->from + u"”改名为“"_s + r->to + u"”"_s;
    const QString question = renaming
        + (r->classes.isEmpty()
               ? u"（该年级还没有班级）。确定改名吗？"_s
               : QString(u"，该年级的 "_s + count
                         + u" 个班级随之改名（年级名、班级表、分工表、任课表、班级课表、教师课表、排课条件、搭班、联合任教、"
                           "走班互斥中一并修改）：确定改名吗？"_s));
    // Declining is handled like a cancelled prompt: an empty success, and nothing written.
    if (!confirm(question, r->lines))
        return QString();
    if (Status s = write(*r); !s) {
        // The failure text is split so that the user-facing part reads "error, unchanged, cause",
        // and the technical detail is attached again after it.
        const auto [said, detail] = FailureDetail::parts(s.error());
        return Result<QString>::failure(FailureDetail::attach(u"改名过程出现错误，"_s + kUnchanged + said, detail));
    }
    const QString classes = r->classes.isEmpty() ? u"。"_s : QString(u"，该年级的 "_s + count + u" 个班级随之改名。"_s);
    return QString(u"已将年级“"_s + r->from + u"”改名为“"_s + r->to + u"”"_s + classes);
}

QString GradeRename::refusalOf(const QString& from) const
{
    if (from.isEmpty())
        return u"请先在年级名列表中选定要改名的年级。"_s;
    // An empty refusal means the rule accepts the grade; such a grade is turned away with an
    // explanation rather than renamed.
    if (NameRules::refusal(ValueKind::Grade, from).isEmpty())
        return u"年级名“"_s + NameRules::shown(from)
            + u"”合乎规定，不需要改名。“改 名”只修改不合规定的年级名（如只有一个字的），并连同其班级一起改名。"_s;
    return {};
}

Result<GradeRename::Renaming> GradeRename::prepare(const QString& from, const QString& to) const
{
    using Out = Result<Renaming>;
    // to already has the taken form, so an input that trims to nothing arrives here empty.
    if (to.isEmpty())
        return Out::failure(u"没有输入新的年级名，"_s + kUnchanged);
    // The new grade must itself pass the grade rule that the old one failed.
    if (const QString refused = NameRules::refusal(ValueKind::Grade, to); !refused.isEmpty())
        return Out::failure(u"新年级名不能用："_s + refused);

    const BasicDataStorage basic(m_db);
    const Result<QStringList> grades = basic.storedGradeNames();
    const Result<RowSet> division = DivisionStorage(m_db).rows();
    const Result<RowSet> headTeachers = basic.classTable();
    const Result<RowSet> timetables = TimetableStorage(m_db).classRows();
    const Result<RowSet> assignments = DivisionStorage(m_db).assignments();
    // All five reads must succeed. When any fails, the first failure in the order grades,
    // division, class table, timetables, assignments supplies the message.
    if (!grades || !division || !headTeachers || !timetables || !assignments) {
        const QString& why = !grades ? grades.error()
            : !division              ? division.error()
            : !headTeachers          ? headTeachers.error()
            : !timetables            ? timetables.error()
                                     : assignments.error();
        return Out::failure(why + kUnchanged);
    }
    QSet<QString> stored;
    for (const QString& g : *grades)
        stored.insert(NameRules::trimmed(g));
    // Stored grades are compared after trimming, so a grade removed since the list was shown is
    // refused here.
    if (!stored.contains(from))
        return Out::failure(u"年级“"_s + from + u"”已不在年级名列表中（可能已被其他操作改动），"_s + kUnchanged);

    // Every class name the plan holds, whatever grade: a new name may take none of them.
    QVector<std::pair<QString, QString>> parts;
    // The division names its fields 年级/班别 and the class table 年级名/班别; pairs from both are used
    // both to find the grade's classes and to fill the taken set.
    addClasses(*division, u"年级"_s, u"班别"_s, parts);
    addClasses(*headTeachers, u"年级名"_s, u"班别"_s, parts);
    QSet<QString> taken;
    for (const auto& [grade, label] : parts)
        taken.insert(grade + label);
    // Timetable rows carry the class name in column 0, and assignments carry it under 班级名. These
    // names only add to taken; they never yield classes to rename.
    for (const QVariantList& row : timetables->rows)
        taken.insert(trimmedText(row.value(0)));
    const int assignedClass = assignments->fieldIndex(u"班级名"_s);
    for (const QVariantList& row : assignments->rows)
        taken.insert(trimmedText(row.value(assignedClass)));

    Renaming r{from, to, {}, {}};
    // Division pairs come first, so the lines follow the division's order. For example, from "七"
    // to "初一" with label "1" gives "初一1", which is refused if any table already holds that name.
    for (const auto& [grade, label] : parts) {
        if (grade != from || label.isEmpty() || r.classes.contains(grade + label))
            continue;
        const QString renamed = to + label;
        if (taken.contains(renamed))
            return Out::failure(u"改名后的班级“"_s + renamed + u"”与已有的班级同名，"_s + kUnchanged);
        r.classes.insert(grade + label, renamed);
        r.lines << grade + label + u" → "_s + renamed;
    }
    return r;
}

Status GradeRename::write(const Renaming& r) const
{
    // Steps run in a fixed order: grades, division with the class map, timetables with the week
    // from shared state, then conditions, pairs, joint teaching and exclusions. Each step runs
    // only if every earlier one succeeded, and the first failure is returned before commit.
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status began = tx.started(u"无法开始写入数据库。"_s); !began)
        return began;
    const DivisionStorage division(m_db, m_notifier, m_origin);
    Status s = BasicDataStorage(m_db).renameGrade(r.from, r.to);
    if (s)
        s = division.renameGrade(r.from, r.to, r.classes);
    if (s)
        s = TimetableStorage(m_db).renameClasses(
            Week{m_state.DaysPerWeek, m_state.PeriodsPerDay, m_state.MorningPeriods}, r.classes);
    if (s)
        s = ConditionStorage(m_db).renameClasses(r.classes);
    if (s)
        s = PairsStorage::renameClasses(m_db, r.classes);
    if (s)
        s = JointTeachingStorage::renameClasses(m_db, r.classes);
    if (s)
        s = ExclusionStorage(m_db).renameClasses(r.classes);
    if (!s)
        return s;
    // The change is announced only after a successful commit, so windows never hear of uncommitted
    // names.
    if (Status kept = tx.commit(u"数据库未能提交。"_s); !kept)
        return kept;
    // The class lists are read again before the windows hear of the change.
    division.announce({DivisionStorage::Reshape::Classes},
                      {Tables::ClassTable, Tables::Conditions, Tables::PairedClasses, Tables::JointTeaching,
                       Tables::Exclusions});
    return {};
}
