/*
 * Builds the administrative-class rows of the unit plan from the choice table. members() reads
 * each student that has a 导师班, along with which subject-class fields hold a value.
 * regularClasses() groups those students by class text and keeps the classes whose students all
 * share exactly three subjects. rows() turns each such class that the plan lacks into a row
 * through classRow(). refusal() checks the same classes' texts and names before a run, append()
 * writes the rows in one transaction and then announces the plan, and the remaining functions give
 * the run's fixed texts.
 */
#include "unitplan/administrativerows.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitnames.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/textrules.h"
#include "platform/database.h"
#include "platform/tables.h"
#include "selection/rosterrules.h"
#include "unitplan/planchecks.h"

#include <QMap>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kInformation = 6;   // 信息, the last subject

QString subjectName(int subject)
{
    // Subject k is entry k + 1 of electiveSubjects(), so entry 0 of that list is never used as a
    // subject here.
    return Helpers::electiveSubjects().at(subject + 1);
}

QVariantMap classRow(const QString& grade, const QString& section, const QVector<const AdministrativeRows::Member*>& students,
                     const QString& common, bool information)
{
    QString initials;
    QStringList names;
    for (const auto* s : students)
        names << s->name;
    // An initial goes into 固二 when a common subject's name starts with it right after a slash, so
    // 固二 follows subject order rather than the order of `common`.
    for (int k = 0; k < AdministrativeRows::SubjectCount; ++k)
        if (common.contains(u'/' + PlanLayout::initials().at(k)))
            initials += PlanLayout::initials().at(k);
    const int n = static_cast<int>(students.size());
    // The single row holds the whole class: 学生数 is the class size and 学生名单 is every student's name
    // joined with slashes.
    QVariantMap row{{u"年级"_s, grade},
                    {u"班别"_s, section},
                    {u"固二"_s, initials},
                    {u"走一"_s, QString(u""_s)},
                    {u"单元描述"_s, common},
                    {u"单元名称"_s, QString(u"行政班"_s + section)},
                    {u"学生数"_s, n},
                    {u"学生名单"_s, Helpers::slashList(names)}};
    // Each academic subject outside the common three gets the class size and the home class as its
    // place. 信息 is left out unless `information` is set. For example, with /物理/化学/生物/ common and
    // `information` false, three of the seven subjects get these fields.
    for (int k = 0; k < AdministrativeRows::SubjectCount; ++k) {
        if (k == kInformation && !information)
            continue;
        if (common.contains(u'/' + PlanLayout::initials().at(k)))
            continue;
        row.insert(PlanLayout::academicCountField(k), n);
        row.insert(PlanLayout::academicPlaceField(k), UnitNames::homeClass(grade, section));
    }
    return row;
}

// A class whose students all share exactly three subjects, the only kind that gets a row.
struct RegularClass {
    QString name;
    QVector<const AdministrativeRows::Member*> students;
    QString common;   // "/物理/化学/生物/"
};

// In the order of the class texts.
QVector<RegularClass> regularClasses(const QVector<AdministrativeRows::Member>& members)
{
    // The QMap orders classes by their text, which gives the order of the class texts. The
    // pointers refer into `members`, so that vector must outlive the result.
    QMap<QString, QVector<const AdministrativeRows::Member*>> classes;
    for (const AdministrativeRows::Member& m : members)
        classes[m.homeClass] << &m;
    QVector<RegularClass> out;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        const QVector<const AdministrativeRows::Member*>& students = it.value();
        QString common = u"/"_s;
        int shared = 0;
        for (int k = 0; k < AdministrativeRows::SubjectCount; ++k) {
            const auto taking = std::count_if(students.begin(), students.end(),
                                              [k](const AdministrativeRows::Member* m) { return m->inClass[k]; });
            // A subject counts as shared only when every student of the class takes it. Each class
            // has at least one student, so an empty class never reaches this check.
            if (taking == students.size()) {
                common += subjectName(k) + u'/';
                ++shared;
            }
        }
        // A class with two or four shared subjects gets no row at all.
        if (shared == 3)
            out << RegularClass{it.key(), students, common};
    }
    return out;
}

} // namespace

namespace AdministrativeRows {

QVector<Member> members(const RowSet& replies)
{
    // If the choice table has no 导师班 field, homeClass is -1 and every row is skipped, giving an
    // empty result.
    const int homeClass = replies.fieldIndex(u"导师班"_s);
    const int name = replies.fieldIndex(u"姓名"_s);
    std::array<int, SubjectCount> classField{};
    for (int k = 0; k < SubjectCount; ++k)
        classField[k] = replies.fieldIndex(subjectName(k) + u'班');
    QVector<Member> out;
    int row = 0;
    for (const QVariantList& r : replies.rows) {
        // The counter advances for skipped rows too, so m.row is always the row's place in the
        // choice table, counted from 1.
        ++row;
        const QVariant home = r.value(homeClass);
        if (homeClass < 0 || home.isNull())
            continue;
        Member m;
        m.row = row;
        m.homeClass = Helpers::valueText(home);
        m.name = Helpers::valueText(r.value(name));
        for (int k = 0; k < SubjectCount; ++k)
            m.inClass[k] = classField[k] >= 0 && !r.value(classField[k]).isNull();
        out << m;
    }
    return out;
}

Added rows(const QVector<Member>& members, const RowSet& plan, const QString& grade, bool information)
{
    // 导师班 holds the class name; an earlier import left the bare 班别, which stands as it is.
    QVector<Member> inGrade = members;
    // The grade is stripped on a copy, so the caller's members keep their full 导师班.
    for (Member& m : inGrade)
        m.homeClass = NameRules::withoutGrade(m.homeClass, grade);
    QSet<QString> held;   // sections of this grade with an administrative row
    const int gradeAt = plan.fieldIndex(u"年级"_s);
    const int sectionAt = plan.fieldIndex(u"班别"_s);
    const int nameAt = plan.fieldIndex(u"单元名称"_s);
    // Only administrative rows of this grade mark a section as held. Both sides are trimmed before
    // the comparison.
    for (const QVariantList& r : plan.rows)
        if (PlanLayout::isAdministrative(Helpers::valueText(r.value(nameAt)))
            && Helpers::valueText(r.value(gradeAt)).trimmed() == grade)
            held.insert(Helpers::valueText(r.value(sectionAt)).trimmed());

    Added out;
    for (const RegularClass& c : regularClasses(inGrade)) {
        // A class the plan already holds is reported in `present` and gets no second row.
        if (held.contains(c.name.trimmed())) {
            out.present << c.name;
            continue;
        }
        out.rows << classRow(grade, c.name, c.students, c.common, information);
        // Only the rows to be appended count toward `students`.
        out.students += static_cast<int>(c.students.size());
    }
    return out;
}

QString refusal(const QVector<Member>& members)
{
    QStringList problems;
    // Only students of classes that would get a row are checked.
    for (const RegularClass& c : regularClasses(members))
        for (const Member* m : c.students) {
            const QString at = u"选课回信第 "_s + QString::number(m->row) + u" 行 "_s;
            // A class name, or the bare class label an earlier import stored.
            const QString refused = NameRules::refusal(ValueKind::ClassLabel, m->homeClass);
            // A 导师班 is refused only when NameRules refuses it and PlanChecks refuses it as a class
            // name too, so either form passes.
            if (!refused.isEmpty() && !PlanChecks::classNameRefusal(m->homeClass).isEmpty())
                problems << at + u"导师班 "_s + refused;
            if (const std::optional<QString> problem = RosterRules::nameProblem(m->name))
                problems << at + *problem;
        }
    if (problems.isEmpty())
        return {};
    return TextRules::sheetRefusal(problems, u"请在选课回信表中修改后重试，走班单元计划表未改动。"_s);
}

Status append(const Database& db, ChangeNotifier* notifier, const QVector<QVariantMap>& rows, const void* origin)
{
    // With nothing to add, nothing is written and nothing is announced.
    if (rows.isEmpty())
        return {};
    Transaction tx(db.connection());
    if (Status s = UnitPlanStorage(db).appendUnits(rows); !s)
        return s;
    if (Status s = tx.commit(u"添加失败，走班单元计划表未改动。"_s); !s)
        return s;
    // The announcement follows a successful commit only.
    UnitPlanStorage::announce(notifier, {Tables::UnitPlan}, origin);
    return {};
}

QString totalCaption(qint64 total, qint64 added)
{
    // For example, totalCaption(1250, 85) gives "学生总数1250行政班85".
    return u"学生总数"_s + QString::number(total) + u"行政班"_s + QString::number(added);
}

QString confirmQuestion()
{
    return u"本操作将已分班的选课数据中的无走班课的常规行政班级数据添加到当前走班规划表中，确认当前规划表中无行政班数据，确实需要添加吗？"_s;
}

QString emptyRepliesMessage()
{
    return u"选课回信(学生选择结果)表不能为空!"_s;
}

QString gradePrompt()
{
    return u"已接受选课（回信）统计表文件。请输入{两字}年级名称："_s;
}

QString informationQuestion()
{
    return u"请问信息课（或称通用课、科技课）是否作为学业考试课开班？"_s;
}

QString doneMessage(const QStringList& present)
{
    const QString done = u"已完成从指定的强制分班表向当前走班单元计划表中导入常规行政班级数据。"_s;
    if (present.isEmpty())
        return done;
    return done + u"\n以下班级已有行政班数据行，未重复添加："_s + present.join(u'、');
}

} // namespace AdministrativeRows
