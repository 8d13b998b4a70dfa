/*
 * Builds the 走班互斥 conditions and each listed student's moving place from the unit-plan rows, then
 * writes both in one transaction. run reads the plan and refuses bad places before any question is
 * asked. It then runs PlanChecks, the plan-row check and the read of 选课回信. generate gathers
 * academic, moving and non-moving rows in that order, passes them through cleanUp, and pairs the
 * lists with the replies in rosterChanges. mismatchQuestion is put to the clerk before apply
 * writes anything; a declined question or a check that has already spoken ends the run with an
 * empty failure message.
 */
#include "unitplan/exclusiongeneration.h"

#include "choicetables/homeclasses.h"
#include "choicetables/planlayout.h"
#include "choicetables/replystorage.h"
#include "choicetables/unitmembership.h"
#include "choicetables/unitnames.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/helpers.h"
#include "division/divisionstorage.h"
#include "unitplan/divisionhandover.h"
#include "platform/database.h"
#include "platform/tables.h"
#include "unitplan/planediting.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace PlanLayout;
using PlanChecks::Checked;
using PlanChecks::Row;

namespace ExclusionGeneration {

QString fullSubjectName(const QString& label)
{
    static const QString second = u"理学物史理治息"_s;
    if (label.isEmpty())
        return {};
    // The label's first character is looked up in initials(), and the same position in `second`
    // gives the name's second character, so the result is that first character plus one more. A
    // label whose first character is not in initials() gives the empty text, which cleanUp later
    // drops as an empty field.
    const qsizetype at = initials().indexOf(label.front());
    return at < 0 ? QString() : QString(label.front()) + second.at(at);
}

QString nonMovingMarker()
{
    return u"非走课互斥"_s;
}

// Per subject, the head count sits at academicCountPosition(s) and its place in the next column. A
// count of 12 with an empty place refuses the row with "不能为空"; a place with count 0 refuses it
// with "不能为0". Only the first failing row and column is reported.
QString planRowRefusal(const QVector<Row>& rows, int subjects)
{
    for (const Row& r : rows) {
        if (r.trimmed(Grade).isEmpty() || r.trimmed(Section).isEmpty())
            return u"年级 班别 均不能为空！请检查改正单元计划表里这两列（"_s + r.shown() + u" 行）。"_s;
        for (int s = 0; s < subjects; ++s) {
            const int countAt = academicCountPosition(s);
            // leadingNumber reads the number a cell starts with, so a text cell with no leading
            // digits counts as 0.
            const qint64 count = static_cast<qint64>(Helpers::leadingNumber(r.text(countAt)));
            const bool placed = !r.trimmed(countAt + 1).isEmpty();
            if (count > 0 && !placed)
                return field(countAt + 1) + u" 列的 "_s + r.shown() + u" 行 不能为空！"_s;
            if (placed && count == 0)
                return field(countAt) + u" 列的 "_s + r.shown() + u" 行 不能为0！"_s;
        }
    }
    return {};
}

namespace {

// The plan's units of each class, in stored order.
QHash<QString, QVector<int>> unitsByClass(const QVector<Row>& rows)
{
    // The indices keep stored order, so unit[0] is always the earlier row of a class.
    QHash<QString, QVector<int>> out;
    for (int i = 0; i < rows.size(); ++i)
        out[rows[i].className()] << i;
    return out;
}

// The course a unit gives beside a class: the full subject name beside an administrative class,
// the unit's label elsewhere.
QString courseBeside(const Row& unit, const QString& className, const Checked& checked)
{
    if (checked.isAdministrative(className) && !unit.isNull(Moving))
        return fullSubjectName(unit.trimmed(Moving));
    return unit.trimmed(Moving);
}

// The classes a run visits, each once, in the order the checks gathered them.
QStringList visitedClasses(const Checked& checked)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& name : checked.locations)
        if (!seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    return out;
}

// Side one takes the first subject whose academic place differs between the two units; each later
// differing subject overwrites side two. With a single differing subject, side two stays empty,
// and cleanUp drops the row. For example, if only subject 2 differs, with places "" and "高二3", the
// row gets class1 = "高二3" and course1 = the first two characters of that column's field name.
ExclusionRow academicRow(const Row& a, const Row& b, int subjects)
{
    ExclusionRow row;
    for (int s = 0; s < subjects; ++s) {
        const int at = academicCountPosition(s) + 1;
        const QString first = a.trimmed(at), second = b.trimmed(at);
        if (first == second)
            continue;
        // When both places are set and differ, the first unit's place is the one kept.
        const QString place = first.isEmpty() ? second : first;
        const QString course = field(at).left(2);
        if (row.class1.isEmpty()) {
            row.class1 = place;
            row.course1 = course;
        } else {
            row.class2 = place;
            row.course2 = course;
        }
    }
    return row;
}

// A unit without a place or pair writes the empty text into the roster, never a missing value.
QString emptyIfNull(const QString& text)
{
    return text.isNull() ? u""_s : text;
}

} // namespace

QVector<ExclusionRow> academicRows(const QVector<Row>& rows, const Checked& checked, QStringList* unexpressed)
{
    const QHash<QString, QVector<int>> units = unitsByClass(rows);
    QVector<ExclusionRow> out;
    for (const QString& name : visitedClasses(checked)) {
        const QVector<int> unit = units.value(name);
        // Classes with a single unit produce nothing here, and classes of three or more produce
        // only the report, and only when `unexpressed` is given.
        if (unit.size() == 2) {
            out << academicRow(rows[unit[0]], rows[unit[1]], checked.subjects);
        } else if (unit.size() > 2 && unexpressed) {
            bool apart = false;
            for (int s = 0; s < checked.subjects && !apart; ++s) {
                const int at = academicCountPosition(s) + 1;
                for (int k = 1; k < unit.size() && !apart; ++k)
                    apart = rows[unit[k]].trimmed(at) != rows[unit[0]].trimmed(at);
            }
            if (apart)
                *unexpressed << name;
        }
    }
    return out;
}

QVector<ExclusionRow> movingRows(const QVector<Row>& rows, const Checked& checked, QStringList* unexpressed)
{
    const QHash<QString, QVector<int>> units = unitsByClass(rows);
    QVector<ExclusionRow> out;
    for (const QString& name : visitedClasses(checked)) {
        const QVector<int> unit = units.value(name);
        // Only two-unit classes are reported as unexpressed here; three or more units always yield
        // pair rows.
        if (unit.size() == 2) {
            // Only a class whose larger unit stays and whose smaller one moves is clear: with both
            // units in the class, or neither, no row says which lessons meet.
            const bool firstStays = rows[unit[0]].trimmed(Place) == name;
            const bool secondStays = rows[unit[1]].trimmed(Place) == name;
            if (firstStays == secondStays) {
                if (unexpressed)
                    *unexpressed << name;
                continue;
            }
            const Row& staying = rows[firstStays ? unit[0] : unit[1]];
            const Row& moving = rows[firstStays ? unit[1] : unit[0]];
            const QString place = moving.trimmed(Place);
            // A name or place shorter than three characters gives no row and no report.
            if (name.size() >= 3 && place.size() >= 3)
                out << ExclusionRow{name, courseBeside(staying, name, checked), place,
                                    courseBeside(moving, place, checked)};
        } else if (unit.size() > 2) {
            // Every pair of units becomes one row, so a class of 3 units gives 3 rows and a class
            // of 4 gives 6.
            for (int i = 0; i + 1 < unit.size(); ++i)
                for (int j = i + 1; j < unit.size(); ++j) {
                    const Row& a = rows[unit[i]];
                    const Row& b = rows[unit[j]];
                    const QString placeA = a.trimmed(Place), placeB = b.trimmed(Place);
                    out << ExclusionRow{placeA, courseBeside(a, placeA, checked), placeB,
                                        courseBeside(b, placeB, checked)};
                }
        }
    }
    return out;
}

QVector<ExclusionRow> nonMovingRows(const QVector<Row>& rows, const Checked& checked)
{
    QVector<ExclusionRow> out;
    for (const Row& r : rows) {
        const QString place = r.trimmed(Place);
        const QString label = r.trimmed(Moving);
        // Rows taught in their own class, with no place, or labelled 无 carry no non-moving
        // condition.
        if (place.isEmpty() || place == r.className() || label.isEmpty() || label == u"无"_s)
            continue;
        out << ExclusionRow{place, courseBeside(r, place, checked), r.className(), nonMovingMarker()};
    }
    return out;
}

QVector<ExclusionRow> cleanUp(const QVector<ExclusionRow>& rows)
{
    // Walked from the end: a row goes when a later row repeats or mirrors it, so the last stays.
    QSet<std::pair<QString, QString>> later;
    QVector<bool> keep(rows.size(), false);
    // keep starts false, so a row with an empty field is never kept. Only (first, second) is
    // inserted, but both orders are checked, which makes a mirror count as a repeat. For example,
    // with A-B at index 0 and B-A at index 3, index 3 is kept and index 0 is dropped; out keeps
    // the table order of the rows that survive.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const ExclusionRow& r = rows[i];
        if (r.class1.isEmpty() || r.course1.isEmpty() || r.class2.isEmpty() || r.course2.isEmpty())
            continue;
        const QString first = r.class1 + r.course1, second = r.class2 + r.course2;
        keep[i] = !later.contains({first, second}) && !later.contains({second, first});
        later.insert({first, second});
    }
    QVector<ExclusionRow> out;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (keep[i])
            out << rows[i];
    return out;
}

RosterChanges rosterChanges(const QVector<Row>& rows, const QVector<ReplyRecord>& replies)
{
    using Finding = UnitMembership::Finding;
    QVector<UnitMembership::Listing> listings;
    // Listings are built in row order, so membership.listed(i) refers to rows[i]. Each unit is
    // named from its gridRow, the name UnitMembership uses in its lines.
    for (const Row& r : rows)
        listings << UnitMembership::Listing{r.className(), r.text(StudentList),
                                            UnitNames::within(r.text(UnitName), r.gridRow)};
    const UnitMembership membership(listings, replies);
    RosterChanges out;
    out.unresolved = membership.lines({Finding::NotOfClass, Finding::Namesakes, Finding::ListedTwice});
    for (int i = 0; i < rows.size(); ++i) {
        // Each listed student gets the unit's place and fixed pair. A null text is written as the
        // empty text.
        const QString place = emptyIfNull(rows[i].trimmed(Place)), fixedTwo = emptyIfNull(rows[i].trimmed(FixedTwo));
        for (const UnitMembership::Student& s : membership.listed(i))
            out.writes << PlaceWrite{s.reply, place, fixedTwo};
    }
    return out;
}

Generated generate(const QVector<Row>& rows, const Checked& checked, const QVector<ReplyRecord>& replies)
{
    Generated out;
    QVector<ExclusionRow> all = academicRows(rows, checked, &out.unexpressedAcademic);
    all += movingRows(rows, checked, &out.unexpressedClasses);
    all += nonMovingRows(rows, checked);
    // Because cleanUp keeps the last of a repeated pair, a non-moving row that repeats an earlier
    // academic or moving row is the one that stays.
    out.conditions = cleanUp(all);
    out.roster = rosterChanges(rows, replies);
    return out;
}

QString mismatchQuestion(const Generated& generated, const QStringList& divisionCourses)
{
    QStringList missing, examples;
    int affected = 0;
    for (const ExclusionRow& r : generated.conditions) {
        bool lacks = false;
        // The non-moving marker is no course of 设课表, so it never counts as missing.
        for (const QString& course : {r.course1, r.course2}) {
            if (course == nonMovingMarker() || divisionCourses.contains(course))
                continue;
            lacks = true;
            if (!missing.contains(course))
                missing << course;
        }
        // Every lacking row is counted, but only the first three are quoted as examples.
        if (lacks && ++affected <= 3)
            examples << r.class1 + r.course1 + u'-' + r.class2 + r.course2;
    }
    QStringList parts;
    if (!missing.isEmpty())
        parts << u"以下课程名在设课表内没有，用到它们的 "_s + QString::number(affected) + u" 行走班条件（如 "_s
                + examples.join(u"、"_s) + u"）写入后不起作用："_s + missing.join(u"、"_s) + u"。设课表现有课程："_s
                + (divisionCourses.isEmpty() ? u"（无）"_s : divisionCourses.join(u"、"_s))
                + u"。走班条件用到的课程名须是设课表（开班设课分工表）中的课程名：请先【更新到分工表】，"
                  u"在开班设课分工表内添加这些课程并输入任课教师和节数，再生成走班条件。"_s;
    if (!generated.roster.unresolved.isEmpty())
        parts << u"以下学生名单中的姓名与选课回信对不上，其走班和固二不会写入（请在走班单元计划或选课回信中改正）："_s
                + generated.roster.unresolved.join(u"；"_s) + u'。';
    if (!generated.unexpressedClasses.isEmpty())
        parts << u"以下班级的两个走班单元都在本班上课或都不在本班上课，无法写成走班同步条件，须另行安排上课地点："_s
                + generated.unexpressedClasses.join(u"、"_s) + u'。';
    if (!generated.unexpressedAcademic.isEmpty())
        parts << u"以下班级有三个以上单元且学业课上课地点不同，其学业课走班同步条件无法自动生成，须手工添加："_s
                + generated.unexpressedAcademic.join(u"、"_s) + u'。';
    if (parts.isEmpty())
        return {};
    return u"生成走班条件前的检查：\n"_s + parts.join(u'\n') + u"\n仍要写入走班条件吗？"_s;
}

Status apply(const Database& db, ChangeNotifier* notifier, const Generated& generated, const void* origin)
{
    Transaction tx(db.connection());
    // Every write happens inside the transaction; the first failing step returns its status
    // without reaching the commit.
    if (Status s = tx.started(u"无法开始写入走班条件，走班互斥和选课回信均未改动。"_s); !s)
        return s;
    if (Status s = ExclusionStorage(db).replaceRows(generated.conditions); !s)
        return s;
    const ReplyStorage replies(db);
    for (const PlaceWrite& w : generated.roster.writes)
        if (Status s = replies.writeMovingPlace(w.id, w.place, w.fixedTwo); !s)
            return s;
    if (Status s = tx.commit(u"走班条件没有保存成功，走班互斥和选课回信均未改动。"_s); !s)
        return s;
    // The announcement comes only after the commit succeeds. The replies table is named only when
    // there were roster writes.
    ExclusionStorage::announceCommitted(notifier, origin,
                                        generated.roster.writes.isEmpty() ? QSet<QString>{} : QSet<QString>{Tables::Replies});
    return {};
}

Result<QString> run(const Database& db, ChangeNotifier* notifier, PlanChecks::Questions& questions, const void* origin)
{
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Result<QString>::failure(u"读取分层计划失败："_s + plan.error());
    const QVector<Row> rows = PlanChecks::rowsOf(*plan);
    // A place that is no class name is refused before any question, as the hand-over refuses it;
    // the academic-test places become classes of the conditions as much as 上课地点 does.
    for (const QString& refused : {PlanChecks::placesRefusal(rows), PlanChecks::academicPlacesRefusal(rows)})
        if (!refused.isEmpty())
            return Result<QString>::failure(refused);
    const std::optional<Checked> checked = PlanChecks::run(rows, questions);
    if (!checked)
        return Result<QString>::failure(QString());
    // This check needs checked->subjects, so it can only run after the checks.
    if (const QString refusal = planRowRefusal(rows, checked->subjects); !refusal.isEmpty())
        return Result<QString>::failure(refusal);
    const Result<QVector<ReplyRecord>> replies = HomeClasses::records(db);
    if (!replies)
        return Result<QString>::failure(u"读取选课回信失败："_s + replies.error());
    const Generated generated = generate(rows, *checked, *replies);
    // Declining the question stops the run before apply, so nothing is written.
    if (const QString question = mismatchQuestion(generated, DivisionHandOver::divisionCourses(DivisionStorage(db)));
        !question.isEmpty() && !questions.ask(question))
        return Result<QString>::failure(QString());
    if (Status s = apply(db, notifier, generated, origin); !s)
        return Result<QString>::failure(s.error());
    return finalMessage(int(generated.conditions.size()));
}

QString finalMessage(int count)
{
    return u"祝贺！已成功按照现有单元计划进行保存并生成了排课条件，条件数为"_s + PlanEditing::numberText(count)
        + u" （如果计划表有变，须重做走班条件生成后才能进行排课！）\r\n"_s
        + u" 提示：此次生成条件操作若对任教分工 走班单元计划等做过改动，则方案（若有已排的包括 班级课表 教师课表 学生课表 考勤表等）"
          u"将不可再用。 须全部重新进行课表编排和导出等操作！注意：上表内的大于2的多单元配班情况的选课走班和学业课走班条件尚没添入条件表，"
          u"请手工酌情添加！"_s;
}

} // namespace ExclusionGeneration
