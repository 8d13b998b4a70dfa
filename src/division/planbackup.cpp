#include "division/planbackup.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "division/backupleftout.h"
#include "division/backupreader.h"
#include "division/backupwriter.h"
#include "basicdata/basicdatastorage.h"
#include "basicdata/belltimemodel.h"
#include "conditions/conditionstorage.h"
#include "division/divisionstorage.h"
#include "division/planstatesource.h"
#include "division/divisiontable.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "timetable/timetablestorage.h"

#include <QDate>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

// A timetable's rows by trimmed name: each name's first row of each period, and the names in
// the order their rows come. Rows of no period of the week are left out.
struct RowsByName {
    QStringList order;
    QHash<QString, QVector<const QVariantList*>> periods;
};

RowsByName groupRows(const RowSet& set, int periods)
{
    RowsByName g;
    for (const QVariantList& row : set.rows) {
        const QString name = valueText(row[0]).trimmed();
        const int p = PeriodNumber::periodOf(row[1]);
        if (name.isEmpty() || p < 1 || p > periods)
            continue;
        QVector<const QVariantList*>& byPeriod = g.periods[name];
        if (byPeriod.isEmpty()) {
            byPeriod.resize(periods);
            g.order << name;
        }
        if (!byPeriod[p - 1])
            byPeriod[p - 1] = &row;
    }
    return g;
}

// The weeks of the named ones first, then, with `others`, of every other name that has rows. A
// period without a row gives empty cells, so the periods after it keep their places in the file.
template <typename NamedWeek, typename CellOf>
QVector<NamedWeek> weeksOf(const QStringList& named, bool others, const RowsByName& rows, const Week& week,
                           CellOf cellOf)
{
    QStringList names;
    for (const QString& n : others ? named + rows.order : named)
        if (!n.isEmpty() && !names.contains(n))
            names << n;
    QVector<NamedWeek> out;
    for (const QString& name : names) {
        NamedWeek w{name, {}};
        const auto it = rows.periods.constFind(name);
        if (it != rows.periods.cend()) {
            w.cells.resize(week.slotCount());
            for (int p = 1; p <= week.periods; ++p)
                if (const QVariantList* row = (*it)[p - 1])
                    for (int d = 1; d <= week.days; ++d)
                        w.cells[week.index(d, p)] = cellOf(*row, d);
        }
        out << w;
    }
    return out;
}

// Each period's times as 作息表 stores them (its first row of the period, as every reader takes
// it); a time not set, or a period without a row, is empty, so the restore stores it unset again.
QVector<BackupPlan::BellTime> bellTimesOf(const RowSet& rows, int periods)
{
    const int sequence = rows.fieldIndex(u"节序"_s);
    int fields[4];
    for (int i = 0; i < 4; ++i)
        fields[i] = rows.fieldIndex(BellTimeModel::TimeFields[i]);
    QVector<BackupPlan::BellTime> out(periods);
    QVector<bool> found(periods);
    for (const QVariantList& row : rows.rows) {
        const int p = sequence < 0 ? 0 : PeriodNumber::periodOf(row[sequence]);
        if (p < 1 || p > periods || found[p - 1])
            continue;
        found[p - 1] = true;
        const auto at = [&](int i) { return fields[i] < 0 ? QString() : valueText(row[fields[i]]); };
        out[p - 1] = BackupPlan::BellTime{at(0), at(1), at(2), at(3)};
    }
    return out;
}

// A null field is "nothing", whatever type the driver gave it.
QVariantList values(const QVariantList& row)
{
    QVariantList out;
    for (const QVariant& v : row)
        out << (v.isNull() ? QVariant() : v);
    return out;
}

} // namespace

Result<QString> PlanBackup::question(const QString& path) const
{
    const Result<BackupLeftOut::Holding> held = BackupLeftOut::heldIn(m_db);
    if (!held)
        return Result<QString>::failure(u"一键备份未进行："_s + held.error());
    return QString(u"输出的一键备份文件将命名保存在："_s + path
                   + u"（该文件在需要时可用来恢复当前排课系统内现有数据【包括：班级课表 教师课表 开班设课分工表 "
                     "年级名 教师名 作息时间参数 排课条件 但不备份目前的代课表 换课表 组合课表和自定义课表内容】）"_s
                   + BackupLeftOut::backupSentence(*held) + u" 确认继续吗？"_s);
}

Result<PlanBackup::Outcome> PlanBackup::writeTo(const QString& path, const QDate& today) const
{
    const Result<BackupLeftOut::Holding> held = BackupLeftOut::heldIn(m_db);
    if (!held)
        return Result<Outcome>::failure(u"一键备份未完成："_s + held.error());
    const Result<QStringList> saved = save(m_db, path, QLocale::system().toString(today, QLocale::ShortFormat));
    if (!saved)
        return Result<Outcome>::failure(u"一键备份未完成："_s + saved.error());
    const QString leftOut = BackupLeftOut::backupSentence(*held);
    if (saved->isEmpty())
        return Outcome{u"已完成一键备份文件的输出,该文件可做为一键恢复的依据。请记住其文件名及保存位置："_s + path
                           + (leftOut.isEmpty() ? QString() : u'\n' + leftOut),
                       {}};
    return Outcome{u"已完成一键备份文件的输出，文件名及保存位置："_s + path + u"。"_s + leftOut
                       + u"但方案中有以下内容，一键恢复时不能照原样恢复。建议先改正后重新备份，改正前不要清空排课方案："_s,
                   *saved};
}

Result<QStringList> PlanBackup::save(const Database& db, const QString& path, const QString& dateLine)
{
    using Out = Result<QStringList>;
    const Result<BackupPlan> plan = collect(db);
    if (!plan)
        return Out::failure(plan.error());
    const Result<QStringList> lines = BackupWriter::lines(*plan, dateLine);
    if (!lines)
        return Out::failure(lines.error());
    // Read back by the restore's own reading before the file is called restorable: a plan the
    // restore would refuse is named now, while it can still be mended, and the file is not
    // written (a file of that name stays as it was).
    const Result<BackupReader::Reading> readBack = BackupReader::read(*lines, BackupReader::Wording::Plan);
    if (!readBack)
        return Out::failure(readBack.error() + u"一键恢复不能接受含有这样内容的备份文件，因此没有写出备份文件"
                                               "（同名的旧文件保持原样）。请先改正该内容再备份。"_s);
    if (Status written = TextFile::writeLines(path, *lines); !written)
        return Out::failure(written.error());
    QStringList notes;
    for (const QString& clash : readBack->leftOut)
        notes << u"教师重复排课，一键恢复时后一节不恢复："_s + clash;
    notes << readBack->shortGrades;
    for (const QString& renamed : readBack->renamed)
        notes << u"一键恢复时改名："_s + renamed;
    for (const QString& phone : readBack->phonesLeftOut)
        notes << u"一键恢复时该手机号不恢复（教师照常恢复）："_s + phone;
    // A time not set is written "00": a period with only some of its times comes back with "00"
    // in the others (one without any, or without its end, comes back as it was).
    const auto trimmed = [](const BackupPlan::BellTime& b) {
        return BackupPlan::BellTime{b.startHour.trimmed(), b.startMinute.trimmed(), b.endHour.trimmed(),
                                    b.endMinute.trimmed()};
    };
    for (qsizetype p = 0; p < plan->bellTimes.size(); ++p)
        if (trimmed(plan->bellTimes[p]) != readBack->plan.bellTimes.value(p))
            notes << u"作息表第"_s + QString::number(p + 1) + u"节的上下课时间只填了一部分，一键恢复时没填的时间成为“00”。"_s;
    return notes;
}

Result<BackupPlan> PlanBackup::collect(const Database& db)
{
    using Out = Result<BackupPlan>;
    BackupPlan plan;
    SharedState stored;
    StateLoader::loadWeek(PlanStateSource(db), stored);
    plan.week = Week{std::clamp(stored.DaysPerWeek, 0, 7), std::max(stored.PeriodsPerDay, 0), stored.MorningPeriods};
    const Result<RowSet> bells = BasicDataStorage(db).bellTimeTable();
    if (!bells)
        return Out::failure(bells.error());
    plan.bellTimes = bellTimesOf(*bells, plan.week.periods);

    const Result<RowSet> division = DivisionStorage(db).rows();
    const Result<RowSet> teachers = BasicDataStorage(db).teacherTable();
    const Result<RowSet> conditions = ConditionStorage(db).allRows();
    const TimetableStorage timetables(db);
    const Result<RowSet> classRows = timetables.classRows();
    const Result<RowSet> teacherRows = timetables.teacherRows();
    for (const Result<RowSet>* read : {&division, &teachers, &conditions, &classRows, &teacherRows})
        if (!*read)
            return Out::failure(read->error());

    const QStringList& fields = division->fields;
    for (qsizetype p = DivisionTable::FirstCourseColumn; p < fields.size(); p += 2) {
        if (p + 1 >= fields.size() || fields[p + 1] != fields[p] + u'数')
            return Out::failure(u"开班设课分工表的“"_s + fields[p] + u"”列后应为“"_s + fields[p]
                                + u"数”列，请先在【开班设课】窗口改正。"_s);
        plan.courses << fields[p];
    }
    QStringList classNames;
    for (const QVariantList& row : division->rows) {
        plan.divisionRows << values(row.mid(DivisionTable::GradeColumn));
        classNames << DivisionTable::className(row);
    }
    plan.classCount = static_cast<int>(division->rows.size());
    for (const QVariantList& row : teachers->rows)
        plan.teachers << values(row);
    plan.teacherCount = static_cast<int>(teachers->rows.size());
    QStringList teacherNames;
    for (const QVariantList& row : teachers->rows)
        teacherNames << valueText(row.value(teachers->fieldIndex(u"教师名"_s))).trimmed();
    for (const QVariantList& row : conditions->rows)
        plan.conditions << values(row);

    // Only the division's classes: rows a class left behind under a name the division no longer
    // has (renamed in the grid) are on no board, and a restore refuses a class it does not know.
    plan.classWeeks = weeksOf<BackupPlan::ClassWeek>(
        classNames, false, groupRows(*classRows, plan.week.periods), plan.week,
        [](const QVariantList& row, int d) -> std::optional<BackupPlan::ClassLesson> {
            // Null fields read as empty texts: an empty slot is written alike whatever wrote it.
            return BackupPlan::ClassLesson{valueText(row[1 + d]), valueText(row[8 + d])};
        });
    plan.teacherWeeks = weeksOf<BackupPlan::TeacherWeek>(teacherNames, true, groupRows(*teacherRows, plan.week.periods),
                                                         plan.week,
                                                         [](const QVariantList& row, int d) { return valueText(row[1 + d]); });
    return plan;
}
