#include "scheduling/periodmend.h"

#include "platform/keptplan.h"
#include "timetable/lessontext.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The days a row is told by: those of the week, and any later day one of the rows fills (a file
// edited by hand may hold one), so no lesson of either row goes unnamed.
int daysShown(const TimetableStorage::PeriodRows& p, const Week& week)
{
    int days = std::clamp(week.days, 0, 7);
    for (int r = 0; r < p.rows.size(); ++r)
        for (int d = days + 1; d <= 7; ++d)
            if (!p.lesson(r, d).isFree())
                days = d;
    return days;
}

QString rowLine(const TimetableStorage::PeriodRows& p, int row, int days)
{
    QStringList cells;
    for (int d = 1; d <= days; ++d) {
        const Lesson l = p.lesson(row, d);
        cells << u"周"_s + LessonText::dayName(d) + u' ' + (l.isFree() ? u"空"_s : LessonText::lessonName(l));
    }
    return u"第"_s + QString::number(row + 1) + u"行："_s + (cells.isEmpty() ? u"无课"_s : cells.join(u"  "_s));
}

} // namespace

PeriodMend::PeriodMend(const Database& db, const Week& week, ChangeNotifier* notifier, const void* origin)
    : m_db(db)
    , m_week(week)
    , m_notifier(notifier)
    , m_origin(origin)
{
}

Status PeriodMend::read()
{
    const Result<QVector<TimetableStorage::PeriodRows>> read = TimetableStorage(m_db).periodsStoredTwice();
    if (!read)
        return Status::failure(read.error());
    m_periods = *read;
    m_choices.clear();
    for (const TimetableStorage::PeriodRows& p : m_periods) {
        Choice c{p.className + u" 第"_s + QString::number(p.period) + u"节"_s, {}};
        const int days = daysShown(p, m_week);
        for (int r = 0; r < p.rows.size(); ++r)
            c.rows << rowLine(p, r, days);
        m_choices << c;
    }
    return {};
}

QString PeriodMend::notice()
{
    return u"班级课表中下列班级的同一节存有不止一行（文件可能经过手工修改或来自其他程序），各窗口无法确定该节排的是哪一行的课。"
           "请在随后打开的“班级课表重复节次”窗口中为每一节选定要保留的一行，再点“保留所选”，排课方案随即正常打开。"
           "处理好之前，除“一键备份”“一键清空”“一键恢复”外的菜单暂停使用。点“保留所选”时，本系统先把整个排课方案"
           "复制一份留存在数据文件夹中，再删去没有选定的行。"
           "关闭了该窗口时，可从“输入”菜单的“班级课表重复节次”再打开。"_s;
}

QStringList PeriodMend::lines() const
{
    QStringList out;
    for (const Choice& c : m_choices) {
        out << c.caption + u"："_s;
        for (const QString& row : c.rows)
            out << u"    "_s + row;
    }
    return out;
}

Result<QString> PeriodMend::keep(const QVector<int>& rows)
{
    // No backup holds the rows deleted here (it takes each period's first row): the whole plan
    // is kept aside first, and nothing is deleted without that copy.
    const Result<QString> copy = KeptPlan::keep(m_db, u"保留前"_s, u"保留所选"_s);
    if (!copy)
        return Result<QString>::failure(u"班级课表未作修改："_s + copy.error());
    const Status kept = TimetableStorage(m_db, m_notifier, m_origin).keepPeriodRows(m_week, m_periods, rows);
    if (!kept) {
        QDir(*copy).removeRecursively();
        return Result<QString>::failure(kept.error());
    }
    QStringList said;
    for (qsizetype i = 0; i < m_choices.size(); ++i)
        said << m_choices[i].caption + u" 保留第"_s + QString::number(rows[i] + 1) + u"行"_s;
    m_periods.clear();
    m_choices.clear();
    KeptPlan::told(*copy);
    return QString(u"已处理："_s + said.join(u"，"_s)
                   + u"；其余的行已删除，有关教师的课表已随之调整。班级课表中每一节现在只有一行，排课方案已正常打开。"
                     u"处理之前的整个排课方案已完整复制到文件夹“"_s
                   + QDir::toNativeSeparators(*copy) + u"”中。"_s + KeptPlan::takeBack(*copy, m_db.path()));
}
