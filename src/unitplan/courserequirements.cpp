#include "unitplan/courserequirements.h"

#include "choicetables/planlayout.h"
#include "choicetables/requirementstorage.h"
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/tables.h"
#include "unitplan/exclusiongeneration.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace PlanLayout;
using PlanChecks::Checked;
using PlanChecks::Row;

namespace CourseRequirements {

QString electiveHeading()
{
    return u"---选考科目的开课信息:"_s;
}

QString academicHeading()
{
    return u"---学业考科目的开课要求:"_s;
}

QString fixedCourseMark()
{
    return u"（固定课)"_s;
}

namespace {

// The plan's classes and the accepted places, each once, in the order the checks gathered them.
// A blank place the clerk let pass names no room and gets no line.
QStringList locationsOnce(const Checked& checked)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& name : checked.locations)
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            out << name;
        }
    return out;
}

// A unit that moves: its trimmed 走一 names a subject, not "无".
bool moves(const Row& r)
{
    const QString label = r.trimmed(Moving);
    return !label.isEmpty() && label != u"无"_s;
}

// The labels placed in each location, each once, in the order the plan first places them.
QHash<QString, QStringList> labelsByPlace(const QVector<Row>& rows)
{
    QHash<QString, QStringList> out;
    for (const Row& r : rows) {
        if (!moves(r))
            continue;
        QStringList& labels = out[r.trimmed(Place)];
        if (!labels.contains(r.trimmed(Moving)))
            labels << r.trimmed(Moving);
    }
    return out;
}

// Whether the class's own first unit (in plan order) is marked "无": its lessons stay at home,
// so what it hosts is a fixed course of its own timetable.
QSet<QString> classesFirstStaying(const QVector<Row>& rows)
{
    QSet<QString> seen, out;
    for (const Row& r : rows) {
        const QString name = r.className();
        if (seen.contains(name))
            continue;
        seen.insert(name);
        if (!r.isNull(Moving) && r.text(Moving) == u"无"_s)
            out.insert(name);
    }
    return out;
}

QString electiveLine(const QString& location, const QStringList& labels, bool fixed, const Checked& checked)
{
    if (checked.isAdministrative(location)) {
        // Beside an administrative class a course bears the full subject name.
        const QString subject = ExclusionGeneration::fullSubjectName(labels.first());
        return subject.isEmpty() ? QString() : location + u':' + subject;
    }
    QString line = location + u'/';
    const QString after = fixed ? fixedCourseMark() + u"/ "_s : u"/"_s;
    for (const QString& label : labels)
        line += label + after;
    return line;
}

// The academic-test groups (业物 …) placed in each place as written, each once, in the order met.
QHash<QString, QStringList> groupsByPlace(const QVector<Row>& rows, int subjects)
{
    QHash<QString, QStringList> out;
    for (const Row& r : rows)
        for (int s = 0; s < subjects; ++s) {
            const int at = academicCountPosition(s) + 1;
            if (r.isNull(at))
                continue;
            QStringList& groups = out[r.text(at)];
            const QString group = field(at).left(2);
            if (!groups.contains(group))
                groups << group;
        }
    return out;
}

} // namespace

QStringList lines(const QVector<Row>& rows, const Checked& checked)
{
    const QStringList locations = locationsOnce(checked);
    QStringList out{electiveHeading()};
    const QHash<QString, QStringList> labels = labelsByPlace(rows);
    const QSet<QString> staying = classesFirstStaying(rows);
    for (const QString& location : locations) {
        const auto placed = labels.constFind(location);
        if (placed == labels.cend())
            continue;
        if (const QString line = electiveLine(location, *placed, staying.contains(location), checked); !line.isEmpty())
            out << line;
    }
    out << academicHeading();
    const QHash<QString, QStringList> groups = groupsByPlace(rows, checked.subjects);
    for (const QString& location : locations)
        if (const auto placed = groups.constFind(location); placed != groups.cend())
            out << location + u'/' + placed->join(u'/') + u'/';
    return out;
}

Status apply(const Database& db, ChangeNotifier* notifier, const QStringList& lines, const void* origin)
{
    Transaction tx(db.connection());
    if (Status s = tx.started(u"无法开始写入开课要求，开课要求未改动。"_s); !s)
        return s;
    if (Status s = RequirementStorage(db).replaceCourses(lines); !s)
        return Status::failure(u"开课要求没有写入成功，开课要求未改动："_s + s.error());
    if (Status s = tx.commit(u"开课要求没有保存成功，开课要求未改动。"_s); !s)
        return s;
    RequirementStorage::announceCommitted(notifier, origin);
    return {};
}

Status clear(const Database& db, ChangeNotifier* notifier, const void* origin)
{
    if (Status s = RequirementStorage(db).removeAll(); !s)
        return Status::failure(u"开课要求没有清空："_s + s.error());
    RequirementStorage::announceCommitted(notifier, origin);
    return {};
}

Result<QStringList> run(const Database& db, ChangeNotifier* notifier, PlanChecks::Questions& questions,
                        const void* origin)
{
    const Result<RowSet> plan = UnitPlanStorage(db).table();
    if (!plan)
        return Result<QStringList>::failure(u"读取分层计划失败："_s + plan.error());
    const QVector<Row> rows = PlanChecks::rowsOf(*plan);
    const std::optional<Checked> checked = PlanChecks::run(rows, questions);
    if (!checked)
        return Result<QStringList>::failure(QString());
    const QStringList made = lines(rows, *checked);
    if (Status s = apply(db, notifier, made, origin); !s)
        return Result<QStringList>::failure(s.error());
    return made;
}

} // namespace CourseRequirements
