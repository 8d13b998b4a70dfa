#include "division/clearedrows.h"

#include "basicdata/basicdatastorage.h"
#include "division/backupleftout.h"
#include "platform/database.h"
#include "platform/tables.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ClearedRows {

namespace {

const QString kWeekName = u"作息时间参数"_s;

// The week of 参数 (每周天数, 每天节数, 上午节数): a whole-plan clear deletes it and carries the
// class capacity alone into the emptied plan, so 参数 counts as deleted only where it holds a week.
Result<qint64> weekHeld(const Database& db)
{
    const Result<QVariantList> stored = BasicDataStorage(db).parameters();
    if (!stored)
        return Result<qint64>::failure(stored.error());
    for (int i = 0; i < 3; ++i)
        if (!stored->value(i).isNull() && !stored->value(i).toString().trimmed().isEmpty())
            return qint64(1);
    return qint64(0);
}

} // namespace

const Parts& catalogue()
{
    static const Parts all = [] {
        // What the backup carries, in the clerk's words, the conditions and the assignments first:
        // they are what a clear of the division takes with it unseen.
        Parts parts{
            {u"排课条件"_s, u"条"_s, {Tables::Conditions}},
            {u"任课表"_s, u"行"_s, {Tables::Assignments}},
            {u"设课表"_s, u"行"_s, {Tables::Division}},
            {u"班级课表"_s, u"行"_s, {Tables::ClassTimetable}},
            {u"教师课表"_s, u"行"_s, {Tables::TeacherTimetable}},
            {u"课程名"_s, u"门"_s, {Tables::Courses}},
            {u"教师名单"_s, u"人"_s, {Tables::Teachers}},
            {u"年级名"_s, u"个"_s, {Tables::Grades}},
            {u"班级表"_s, u"行"_s, {Tables::ClassTable}},
            {u"作息时间表"_s, u"行"_s, {Tables::BellTimes}},
            {kWeekName, QString(), {Tables::Parameters}},
        };
        // What no backup holds, in the words the backup's and the restore's messages use.
        for (const BackupLeftOut::Kind& kind : BackupLeftOut::kinds())
            if (kind.part == BackupLeftOut::Part::Tables)
                parts << Part{kind.name, kind.unit, kind.tables};
        return parts;
    }();
    return all;
}

const QStringList& contentsTables()
{
    static const QStringList tables{Tables::Conditions, Tables::Assignments, Tables::Division, Tables::ClassTimetable,
                                    Tables::TeacherTimetable};
    return tables;
}

Result<Parts> of(const Database& db, Scope scope)
{
    const Result<QHash<QString, qint64>> rows = db.wholePlanRowCounts();
    if (!rows)
        return Result<Parts>::failure(rows.error());
    Parts out;
    for (Part part : catalogue()) {
        if (scope == Scope::Contents
            && std::any_of(part.tables.cbegin(), part.tables.cend(),
                           [](const QString& table) { return !contentsTables().contains(table); }))
            continue;
        if (part.tables == QStringList{Tables::Parameters}) {
            const Result<qint64> week = weekHeld(db);
            if (!week)
                return Result<Parts>::failure(week.error());
            part.count = *week;
        } else {
            for (const QString& table : part.tables)
                part.count += rows->value(table);
        }
        if (part.count > 0)
            out << part;
    }
    return out;
}

QString listed(const Parts& parts)
{
    QStringList said;
    for (const Part& part : parts)
        said << (part.unit.isEmpty() ? part.name : part.name + u' ' + QString::number(part.count) + u' ' + part.unit);
    return said.join(u'、');
}

QString asked(const Parts& parts)
{
    if (parts.isEmpty())
        return u"要清空的各表中现在没有数据，清空不删除任何内容。"_s;
    return u"本次清空将删除："_s + listed(parts) + u"。"_s;
}

QString done(const Parts& parts)
{
    if (parts.isEmpty())
        return u"要清空的各表中原本没有数据，没有删除任何内容。"_s;
    return u"已删除："_s + listed(parts) + u"。"_s;
}

QString keepingStep()
{
    return u"正在把整个排课方案复制留存……"_s;
}

QString clearingStep()
{
    return u"正在清空……"_s;
}

} // namespace ClearedRows
