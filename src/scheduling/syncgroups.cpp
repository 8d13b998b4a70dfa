#include "scheduling/syncgroups.h"

#include "choicetables/exclusionstorage.h"
#include "core/helpers.h"
#include "platform/schema.h"
#include "scheduling/classboard.h"
#include "timetable/timetablestorage.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace SyncGroups {

namespace {
const QString kNonMoving = u"非走课互斥"_s;
}

bool isCheckedRow(const ClassCoursePair& row)
{
    return !row.apart && row.course2 != kNonMoving;
}

QString kindText(const ClassCoursePair& row)
{
    if (row.apart)
        return ExclusionRow::apartMark();
    return row.course2 == kNonMoving ? kNonMoving : u"同步"_s;
}

int syncRowCount(const QVector<ClassCoursePair>& rows)
{
    return static_cast<int>(std::count_if(rows.cbegin(), rows.cend(), isCheckedRow));
}

bool isGroupRow(const ClassCoursePair& row)
{
    return !row.apart && !row.course1.isEmpty() && !row.course2.isEmpty() && !row.course1.contains(u"非走课"_s)
        && !row.course2.contains(u"非走课"_s);
}

QVector<Group> build(const QVector<ClassCoursePair>& rows)
{
    QVector<Unit> units;
    QVector<int> parent;
    auto idOf = [&](const Unit& u) {
        const qsizetype i = units.indexOf(u);
        if (i >= 0)
            return int(i);
        units << u;
        parent << int(parent.size());
        return int(units.size() - 1);
    };
    auto root = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const ClassCoursePair& r : rows) {
        if (!isGroupRow(r))
            continue;
        const int a = root(idOf({r.class1, r.course1}));
        const int b = root(idOf({r.class2, r.course2}));
        // The smaller id stays the root, so a group is known by its first unit.
        parent[std::max(a, b)] = std::min(a, b);
    }
    QVector<Group> groups;
    QHash<int, qsizetype> groupOfRoot;
    for (int i = 0; i < units.size(); ++i) {
        const int r = root(i);
        if (!groupOfRoot.contains(r)) {
            groupOfRoot.insert(r, groups.size());
            groups << Group{};
        }
        groups[groupOfRoot[r]] << units[i];
    }
    return groups;
}

QString groupText(const Group& group)
{
    QString text = u"-"_s;
    for (const Unit& u : group)
        text += u.className + u.course + u'-';
    return text;
}

QString detailLine(const Group& group, const QVector<Assignment>& assignments)
{
    QString line = u"/"_s;
    for (const Unit& u : group) {
        for (const Assignment& a : assignments) {
            if (a.className.trimmed() != u.className || a.course.trimmed() != u.course)
                continue;
            line += u.className + u.course + u':' + a.teacher.trimmed() + u':' + ClassBoard::numberText(a.periods) + u'/';
            break;
        }
    }
    return line;
}

QString clipboardText(const QStringList& groupTexts)
{
    QString text;
    for (const QString& g : groupTexts)
        text += g + u"\r\n"_s;
    return text;
}

namespace {

const QString kDays = u"一二三四五六日"_s;

QVariant cellOf(const QHash<QString, QVector<QVector<QVariant>>>& classRows, const QString& name, int p, int d)
{
    const auto it = classRows.constFind(name);
    if (it == classRows.cend() || p > it->size() || d > (*it)[p - 1].size())
        return {};
    return (*it)[p - 1][d - 1];
}

QString breachLine(const ClassCoursePair& r, int d, int p)
{
    return r.class1 + r.course1 + u'-' + r.class2 + r.course2 + u"  周"_s + kDays[d - 1] + u'第'
        + QString::number(p) + u'节';
}

QString apartLine(const ClassCoursePair& r, int d, int p)
{
    return breachLine(r, d, p) + u"  互斥的两节同时上课"_s;
}

} // namespace

QStringList breaches(const QVector<ClassCoursePair>& rows, const QHash<QString, QVector<QVector<QVariant>>>& classRows,
                     const Week& week)
{
    QStringList out;
    for (const ClassCoursePair& r : rows) {
        if (!isCheckedRow(r) && !r.apart)
            continue;
        for (int d = 1; d <= week.days && d <= 7; ++d) {
            for (int p = 1; p <= week.periods; ++p) {
                const QVariant first = cellOf(classRows, r.class1, p, d);
                const QVariant second = cellOf(classRows, r.class2, p, d);
                if (first.isNull() || second.isNull())
                    continue;
                const bool firstHas = first.toString() == r.course1;
                const bool secondHas = second.toString() == r.course2;
                if (r.apart && firstHas && secondHas)
                    out << apartLine(r, d, p);
                else if (!r.apart && firstHas != secondHas)
                    out << breachLine(r, d, p);
            }
        }
    }
    return out;
}

QString breachHeading(qsizetype breaches)
{
    return u"经查,以下 "_s + QString::number(breaches) + u" 处走班条件尚未满足（走班条件、星期、节次）："_s;
}

Result<QVector<ClassCoursePair>> rows(const Database& db)
{
    const Result<QVector<ExclusionRow>> stored = ExclusionStorage(db.connection()).rows();
    if (!stored)
        return Result<QVector<ClassCoursePair>>::failure(stored.error());
    QVector<ClassCoursePair> out;
    for (const ExclusionRow& r : *stored)
        out << ClassCoursePair{r.class1, r.course1, r.class2, r.course2, r.apart};
    return out;
}

Result<QStringList> check(const Database& db, const Week& week)
{
    const Result<QVector<ClassCoursePair>> table = rows(db);
    if (!table)
        return Result<QStringList>::failure(table.error());
    const Result<RowSet> set = TimetableStorage(db).classRows();
    if (!set)
        return Result<QStringList>::failure(set.error());
    const QStringList& dayFields = Schema::dayColumns();
    const int fClass = set->fieldIndex(u"班级"_s);
    QHash<QString, QVector<QVector<QVariant>>> classRows;
    for (const QVariantList& row : set->rows) {
        QVector<QVariant> days;
        for (const QString& f : dayFields)
            days << (set->fieldIndex(f) >= 0 ? row[set->fieldIndex(f)] : QVariant());
        classRows[valueText(row[fClass])] << days;
    }
    return breaches(*table, classRows, week);
}

} // namespace SyncGroups
