/*
 * Holds the combined-timetable window's two lists (unit names, custom names) beside their record
 * arrays and per-position fault lists, all read from storage. readRecords reads a whole table
 * once, groups rows by trimmed owner name and passes each group through place(), which sets texts
 * by period and day or, on any out-of-week 节序, records faults and blanks the texts. save,
 * addCustom and removeCustom write through CombinedTimetableWrites. After a write, the custom
 * lists are refreshed by readCustoms, which assigns names, records and faults together so
 * positions stay aligned.
 */
#include "export/combinedtimetablebook.h"

#include "choicetables/unitplanstorage.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/periodnumber.h"
#include "division/divisionstorage.h"
#include "timetable/combinedtimetablestorage.h"
#include "timetable/timetablestorage.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Table = CombinedTimetableStorage::Table;

Table tableOf(CombinedKind kind)
{
    // Only Unit maps to the unit table; any other kind goes to the custom table.
    return kind == CombinedKind::Unit ? Table::Unit : Table::Custom;
}

QString cellText(const QVariant& value)
{
    // Null cells read as empty text; any other value goes through Helpers::valueText.
    return value.isNull() ? QString() : Helpers::valueText(value);
}

// The period a stored row is for, 0 when its 节序 is no positive number.
int periodOf(const QVariantList& row)
{
    // Column 1 holds 节序. A row shorter than two columns passes an invalid QVariant.
    return PeriodNumber::periodOf(row.value(1));
}

// A row that is no period of the week: "物10 第13节" past the week's periods, "物10 节序“x”" when
// its 节序 names no period at all.
QString faultNote(const QString& owner, const QVariant& stored, int period)
{
    // A positive period here can only be past the week. Zero means 节序 named no period, so its raw
    // text is shown through NameRules::shown.
    if (period > 0)
        return owner + u" 第"_s + QString::number(period) + u"节"_s;
    return owner + u" 节序“"_s + NameRules::shown(cellText(stored)) + u"”"_s;
}

// Rows laid out as owner, 节序, Monday onward, placed by their 节序 into texts by cell; a later
// row of the same period wins. A source with a row that is no period of the week keeps no text:
// shown in part, it would be combined and saved without that row.
void place(const QVector<QVariantList>& rows, const Week& week, const QString& owner, bool trim,
           CombinedTimetableBook::Source& source)
{
    for (const QVariantList& row : rows) {
        const int period = periodOf(row);
        // Each distinct note is kept once: two rows of 物10 both with 节序 "x" give a single note.
        if (period == 0 || period > week.periods) {
            if (const QString note = faultNote(owner, row.value(1), period); !source.faults.contains(note))
                source.faults << note;
            continue;
        }
        // Day d reads column 1 + d, so Monday is column 2. A row too short for the week gives
        // empty texts for its missing days.
        for (int d = 1; d <= week.days; ++d) {
            const QString text = cellText(row.value(1 + d));
            // Trimming is asked for only by the class and teacher sources; saved combined
            // timetables keep their texts as stored.
            source.texts[week.index(d, period)] = trim ? text.trimmed() : text;
        }
    }
    // Rows placed before the fault are discarded here, so a faulty source never carries a partial
    // grid.
    if (!source.faults.isEmpty())
        source.texts = QStringList(week.slotCount());
}

QStringList joined(const QVector<QStringList>& lists)
{
    // Flattens the per-position fault lists in position order.
    QStringList out;
    for (const QStringList& list : lists)
        out << list;
    return out;
}

} // namespace

CombinedTimetableBook::CombinedTimetableBook(const Database& db, const Week& week, ChangeNotifier* notifier,
                                             const void* origin)
    : m_db(db)
    , m_week{std::clamp(week.days, 0, 7), std::clamp(week.periods, 0, 12), week.morning}
    , m_notifier(notifier)
    , m_origin(origin)
{
}

// Reads in a fixed order (course names, unit names, unit records, custom records) and stops at the
// first failure. Members read before that failure keep their new values. The result is the unit
// faults followed by the custom faults.
Result<QStringList> CombinedTimetableBook::load()
{
    const Result<QStringList> courses = DivisionStorage(m_db).courseNames();
    if (!courses)
        return courses;
    m_courses = *courses;
    const Result<QStringList> unitNames = storedNames(CombinedKind::Unit);
    if (!unitNames)
        return unitNames;
    m_unitNames = *unitNames;
    Result<QStringList> units = reloadUnits();
    if (!units)
        return units;
    const Result<QStringList> customs = readCustoms();
    if (!customs)
        return customs;
    return *units + *customs;
}

Result<QStringList> CombinedTimetableBook::reloadUnits()
{
    QVector<QStringList> faults;
    // Uses the unit names from the last load() rather than reading the plan again. m_units and
    // m_unitFaults change only when the read succeeds.
    Result<QVector<TimetableRecord>> units = readRecords(CombinedKind::Unit, m_unitNames, faults);
    if (!units)
        return Result<QStringList>::failure(units.error());
    m_units = *units;
    m_unitFaults = faults;
    return joined(faults);
}

Result<QStringList> CombinedTimetableBook::readCustoms()
{
    // The custom names are read afresh each time. Names, records and faults are assigned together
    // only after both reads succeed.
    const Result<QStringList> names = CombinedTimetableStorage(m_db).names(Table::Custom);
    if (!names)
        return names;
    QVector<QStringList> faults;
    Result<QVector<TimetableRecord>> customs = readRecords(CombinedKind::Custom, *names, faults);
    if (!customs)
        return Result<QStringList>::failure(customs.error());
    m_customNames = *names;
    m_customs = *customs;
    m_customFaults = faults;
    return joined(faults);
}

QStringList CombinedTimetableBook::recordFaults(CombinedKind kind) const
{
    return joined(kind == CombinedKind::Unit ? m_unitFaults : m_customFaults);
}

Result<QVector<TimetableRecord>> CombinedTimetableBook::readRecords(CombinedKind kind, const QStringList& names,
                                                                    QVector<QStringList>& faults) const
{
    // One read of the whole table; rows are grouped by the trimmed owner in column 0, so a listed
    // name matches whatever its stored spacing.
    const Result<RowSet> rows = CombinedTimetableStorage(m_db).rows(tableOf(kind));
    if (!rows)
        return Result<QVector<TimetableRecord>>::failure(rows.error());
    QHash<QString, QVector<QVariantList>> byName;
    for (const QVariantList& row : rows->rows)
        byName[Helpers::valueText(row.value(0)).trimmed()] << row;

    // One slot more than the names: the last record and fault list stay empty as the spare. A name
    // with no stored rows also keeps an empty record and no faults.
    QVector<TimetableRecord> records(names.size() + 1);
    faults = QVector<QStringList>(names.size() + 1);
    for (int k = 0; k < names.size(); ++k) {
        // Two list entries with the same trimmed name each receive all rows stored under that
        // name.
        const auto found = byName.constFind(names[k].trimmed());
        if (found == byName.cend())
            continue;
        Source source = emptySource();
        place(*found, m_week, names[k], false, source);
        faults[k] = source.faults;
        TimetableRecord& record = records[k];
        // Names are cut to NameWidth (16) characters and each cell to CellWidth (20).
        record.name = names[k].left(NameWidth);
        for (int p = 1; p <= m_week.periods; ++p)
            for (int d = 1; d <= m_week.days; ++d)
                record.cells[p][d] = source.texts[m_week.index(d, p)].left(CellWidth);
    }
    return records;
}

QStringList CombinedTimetableBook::recordTexts(CombinedKind kind, int position) const
{
    QStringList texts(m_week.slotCount());
    const QVector<TimetableRecord>& list = records(kind);
    // Any position outside the array, such as -1 for no selection, gives all-empty texts. The
    // spare slot gives them too, because its cells are empty.
    if (position < 0 || position >= list.size())
        return texts;
    for (int p = 1; p <= m_week.periods; ++p)
        for (int d = 1; d <= m_week.days; ++d)
            texts[m_week.index(d, p)] = list[position].cells[p][d].trimmed();
    return texts;
}

CombinedTimetableBook::Source CombinedTimetableBook::recordSource(CombinedKind kind, int position) const
{
    const QVector<QStringList>& faults = kind == CombinedKind::Unit ? m_unitFaults : m_customFaults;
    // QVector::value gives an empty list for an out-of-range position, so such a position falls
    // through to recordTexts and its empty texts.
    if (!faults.value(position).isEmpty())
        return {QStringList(m_week.slotCount()), faults.value(position)};
    return {recordTexts(kind, position), {}};
}

QString CombinedTimetableBook::faultHeading() const
{
    return u"以下课表的行，节序不是本周的节次（每天 "_s + QString::number(m_week.periods)
        + u" 节），这些课表整个没有载入，不能组合、保存或导出："_s;
}

Result<CombinedTimetableBook::Source> CombinedTimetableBook::classSource(const QString& className) const
{
    // Class rows are placed trimmed; a faulty class source comes back as a success carrying its
    // faults.
    const Result<RowSet> rows = TimetableStorage(m_db).classRows(className);
    if (!rows)
        return Result<Source>::failure(rows.error());
    Source source = emptySource();
    place(rows->rows, m_week, className, true, source);
    return source;
}

Result<CombinedTimetableBook::Source> CombinedTimetableBook::teacherSource(const QString& teacher) const
{
    const Result<RowSet> rows = TimetableStorage(m_db).teacherRows(teacher);
    if (!rows)
        return Result<Source>::failure(rows.error());
    Source source = emptySource();
    place(rows->rows, m_week, teacher, true, source);
    return source;
}

Result<CombinedTimetableBook::Source> CombinedTimetableBook::savedSource(CombinedKind kind, int position) const
{
    // Reads the timetable from storage now, not the cached record. A blank name, or a position
    // past the list, returns an empty source without touching the database.
    const QString name = names(kind).value(position);
    Source source = emptySource();
    if (name.trimmed().isEmpty())
        return source;
    const Result<RowSet> rows = CombinedTimetableStorage(m_db).rows(tableOf(kind), name);
    if (!rows)
        return Result<Source>::failure(rows.error());
    place(rows->rows, m_week, name, false, source);
    return source;
}

QString CombinedTimetableBook::saveRefusal(CombinedKind kind, int position)
{
    // Only a negative position, meaning no selection, is refused here; save() checks the upper end
    // itself.
    if (position >= 0)
        return {};
    return kind == CombinedKind::Unit ? u"列表内未选中单元。"_s : u"列表内未选中名称。"_s;
}

Status CombinedTimetableBook::save(CombinedKind kind, int position, const QStringList& texts)
{
    if (const QString refusal = saveRefusal(kind, position); !refusal.isEmpty())
        return Status::failure(refusal);
    const QString name = names(kind).value(position);
    // A position past the names, including the spare record's slot, has no name and is refused as
    // if nothing were selected. An empty name inside the list passes this check.
    if (name.isEmpty() && position >= names(kind).size())
        return Status::failure(saveRefusal(kind, -1));
    QVector<QVariantList> periods;
    TimetableRecord record;
    record.name = name.left(NameWidth);
    for (int p = 1; p <= m_week.periods; ++p) {
        QVariantList days;
        for (int d = 1; d <= m_week.days; ++d) {
            const QString text = texts.value(m_week.index(d, p)).trimmed();
            // A unit's empty cell is stored as an empty text, a custom one's as null.
            days << (text.isEmpty() ? (kind == CombinedKind::Custom ? QVariant() : QVariant(u""_s)) : QVariant(text));
            record.cells[p][d] = text.left(CellWidth);
        }
        periods << days;
    }
    // The names are read again just before writing. An entry renamed or deleted since the list was
    // shown is refused with goneRefusal, and nothing is written.
    const Result<QStringList> stored = storedNames(kind);
    if (!stored)
        return Status::failure(stored.error());
    if (!stored->contains(name))
        return Status::failure(goneRefusal(kind, name));
    if (Status s = CombinedTimetableWrites(m_db, m_notifier, m_origin).replace(tableOf(kind), name, periods); !s)
        return s;
    // The cached record is replaced only after the write succeeded, so a failed write leaves
    // memory matching storage.
    QVector<TimetableRecord>& list = kind == CombinedKind::Unit ? m_units : m_customs;
    if (position < list.size())
        list[position] = record;
    return {};
}

QString CombinedTimetableBook::goneRefusal(CombinedKind kind, const QString& name)
{
    return kind == CombinedKind::Unit
        ? u"教学单元“"_s + name + u"”已不在走班规划表中（已被其他操作删除或改名），组合课表没有保存。"_s
        : u"自定义课表“"_s + name + u"”已被其他操作删除，组合课表没有保存。"_s;
}

QString CombinedTimetableBook::goneNotice(CombinedKind kind, const QString& name)
{
    return (kind == CombinedKind::Unit
                ? u"教学单元“"_s + name + u"”已不在走班规划表中（已被其他操作删除或改名）"_s
                : u"自定义课表“"_s + name + u"”已被其他操作删除"_s)
        + u"，列表已重新读取。\n请在列表中重新选取。"_s;
}

Result<QStringList> CombinedTimetableBook::storedNames(CombinedKind kind) const
{
    // Custom names come straight from 自定课表; unit names come from column 1 of the plan summary.
    if (kind == CombinedKind::Custom)
        return CombinedTimetableStorage(m_db).names(Table::Custom);
    const Result<RowSet> plan = UnitPlanStorage(m_db).summary();
    if (!plan)
        return Result<QStringList>::failure(plan.error());
    QStringList names;
    for (const QVariantList& row : plan->rows)
        if (!row.value(1).isNull())
            names << Helpers::valueText(row.value(1));
    return names;
}

QString CombinedTimetableBook::addRefusal(const QString& name) const
{
    // The name is checked against the cached custom names, both trimmed: " 物理 " clashes with a
    // stored "物理".
    const QString key = name.trimmed();
    if (key.isEmpty())
        return u"新表名称不能为空，请重输。"_s;
    for (const QString& listed : m_customNames)
        if (listed.trimmed() == key)
            return u"所输名称和表内同名冲突，请重输。"_s;
    return {};
}

Status CombinedTimetableBook::addCustom(const QString& name)
{
    if (const QString refusal = addRefusal(name); !refusal.isEmpty())
        return Status::failure(refusal);
    // The new timetable is written as one empty row per period of the week. The custom lists are
    // then re-read, so the new name takes its position in them.
    const QVector<QVariantList> periods(m_week.periods, QVariantList());
    if (Status s = CombinedTimetableWrites(m_db, m_notifier, m_origin).replace(Table::Custom, name, periods); !s)
        return s;
    const Result<QStringList> read = readCustoms();
    return read ? Status() : Status::failure(read.error());
}

QString CombinedTimetableBook::removeRefusal(int position)
{
    return position < 0 ? u"先在自定义课表列表内选中一行，才能对其删除。"_s : QString();
}

QString CombinedTimetableBook::removeQuestion(const QString& name)
{
    return u"确实要删除 "_s + name + u" 课表吗？"_s;
}

Status CombinedTimetableBook::removeCustom(int position)
{
    if (const QString refusal = removeRefusal(position); !refusal.isEmpty())
        return Status::failure(refusal);
    // A position past the cached names is refused as if nothing were selected. Otherwise the
    // timetable is deleted by its cached name, and the custom lists are read again.
    if (position >= m_customNames.size())
        return Status::failure(removeRefusal(-1));
    if (Status s = CombinedTimetableWrites(m_db, m_notifier, m_origin).remove(Table::Custom, m_customNames[position]); !s)
        return s;
    const Result<QStringList> read = readCustoms();
    return read ? Status() : Status::failure(read.error());
}
