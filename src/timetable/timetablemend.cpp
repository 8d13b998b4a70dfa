// TimetableStorage's mends of a flawed plan: a period of a class stored in more than one row, and
// the class names a renamed grade changes.
#include "timetable/timetablestorage.h"

#include "core/helpers.h"
#include "core/periodnumber.h"
#include "platform/failuredetail.h"
#include "timetable/lessontext.h"
#include "timetable/teacherrows.h"
#include "timetable/timetablestorageshared.h"

using namespace Qt::StringLiterals;
using Helpers::valueText;
using namespace TimetableShared;

namespace {

using PeriodRows = TimetableStorage::PeriodRows;

// Every row of 班级课表, rowid first and then the columns classRows() reads, in stored order.
Result<RowSet> classRowsWithIds(const QSqlDatabase& db)
{
    const Result<RowSet> rows =
        selectRows(db, u"SELECT rowid, "_s + classColumns() + u" FROM 班级课表 ORDER BY rowid"_s);
    if (!rows)
        return Result<RowSet>::failure(u"读取班级课表失败："_s + rows.error());
    return rows;
}

// The periods held by more than one row; a row whose 节序 is no period is no period's row.
QVector<PeriodRows> periodsHeldTwice(const RowSet& set)
{
    QVector<PeriodRows> all;
    QHash<std::pair<QString, int>, qsizetype> at;
    for (const QVariantList& row : set.rows) {
        const QVariantList values = row.mid(1);
        const std::pair<QString, int> key{valueText(values[0]).trimmed(), PeriodNumber::periodOf(values[1])};
        if (key.second < 1)
            continue;
        auto found = at.constFind(key);
        if (found == at.cend()) {
            found = at.insert(key, all.size());
            all.push_back(PeriodRows{key.first, key.second, {}, {}});
        }
        PeriodRows& p = all[*found];
        p.rowIds << row[0].toLongLong();
        p.rows << values;
    }
    QVector<PeriodRows> twice;
    for (PeriodRows& p : all)
        if (p.rows.size() > 1)
            twice << std::move(p);
    return twice;
}

QString trimmedText(const QVariant& cell)
{
    return valueText(cell).trimmed();
}

// Whether any of the teacher's rows of the period holds a text on the day.
bool dayTaken(const TeacherRows& rows, const QString& teacher, int period, int day)
{
    for (const TeacherRows::Row& row : rows.rows())
        if (!row.teacherNull && row.teacher.trimmed() == teacher && row.period == period
            && !trimmedText(row.days[day - 1]).isEmpty())
            return true;
    return false;
}

// Empties the day in each of the teacher's rows of the period that holds exactly `entry`.
void emptyEntry(TeacherRows& rows, const QString& teacher, int period, int day, const QString& entry)
{
    for (int r = 0; r < rows.rows().size(); ++r) {
        const TeacherRows::Row& row = rows.rows()[r];
        if (!row.teacherNull && row.teacher.trimmed() == teacher && row.period == period
            && trimmedText(row.days[day - 1]) == entry)
            rows.setDay(r, day, QString());
    }
}

// The teachers' cells of one mended period: the lessons of the deleted rows leave, then the kept
// row's lessons come in where their teacher's cell is free. Returns the teachers any row names:
// what every reader takes for their week there may have changed, whether or not a cell did.
QSet<QString> followKeptRow(TeacherRows& rows, const Week& week, const PeriodRows& p, int keep)
{
    QSet<QString> named;
    if (p.period > week.periods)
        return named;   // no reader lays a period past the day out
    for (int d = 1; d <= dayCount(week.days); ++d) {
        const Lesson kept = p.lesson(keep, d);
        for (int j = 0; j < p.rows.size(); ++j) {
            const Lesson gone = p.lesson(j, d);
            if (gone.isFree() || gone.teacher.isEmpty())
                continue;
            named.insert(gone.teacher);
            if (j != keep && gone != kept)
                emptyEntry(rows, gone.teacher, p.period, d, LessonText::teacherEntry(p.className, gone.course));
        }
        if (!kept.isFree() && !kept.teacher.isEmpty() && !dayTaken(rows, kept.teacher, p.period, d))
            rows.setDay(rows.rowFor(kept.teacher, p.period), d, LessonText::teacherEntry(p.className, kept.course));
    }
    return named;
}

} // namespace

Lesson TimetableStorage::PeriodRows::lesson(int row, int day) const
{
    const QVariantList& values = rows.value(row);
    Lesson l{trimmedText(values.value(1 + day)), QString()};
    if (!l.isFree())
        l.teacher = trimmedText(values.value(8 + day));
    return l;
}

Result<QVector<TimetableStorage::PeriodRows>> TimetableStorage::periodsStoredTwice() const
{
    const Result<RowSet> rows = classRowsWithIds(m_db.connection());
    if (!rows)
        return Result<QVector<PeriodRows>>::failure(rows.error());
    return periodsHeldTwice(*rows);
}

Status TimetableStorage::keepPeriodRows(const Week& week, const QVector<PeriodRows>& periods,
                                        const QVector<int>& keep) const
{
    const QString unchanged = u"班级课表未作修改。"_s;
    if (keep.size() != periods.size())
        return Status::failure(u"每一处重复的节次都要选定保留的一行，"_s + unchanged);
    const QSqlDatabase db = m_db.connection();
    Transaction tx(db);
    if (Status began = tx.started(u"无法开始写入数据库，"_s + unchanged); !began)
        return began;
    const Result<RowSet> now = classRowsWithIds(db);
    if (!now)
        return Status::failure(now.error());
    const QVector<PeriodRows> stored = periodsHeldTwice(*now);
    QSet<QString> classes;
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const PeriodRows& p = periods[i];
        const QString where = p.className + u" 第 "_s + QString::number(p.period) + u" 节"_s;
        if (keep[i] < 0 || keep[i] >= p.rows.size())
            return Status::failure(where + u"没有选定保留的一行，"_s + unchanged);
        // Another window changed the class's rows since they were shown: what the clerk chose
        // between is gone.
        if (!stored.contains(p))
            return Status::failure(where + u"的各行已被其他操作改动，"_s + unchanged + u"请重新打开本窗口再选。"_s);
        for (qsizetype j = 0; j < p.rowIds.size(); ++j)
            if (j != keep[i])
                if (Status s = execute(db, u"DELETE FROM 班级课表 WHERE rowid = ?"_s, {p.rowIds[j]}); !s)
                    return Status::failure(u"删除 "_s + where + u"的多余一行失败，"_s + unchanged + s.error());
        classes.insert(p.className);
    }
    Result<TeacherRows> read = TeacherRows::read(db, week);
    if (!read)
        return Status::failure(read.error() + unchanged);
    TeacherRows& teacherRows = read.value();
    QSet<QString> teachers;
    for (qsizetype i = 0; i < periods.size(); ++i)
        teachers += followKeptRow(teacherRows, week, periods[i], keep[i]);
    if (Status s = teacherRows.write(db); !s)
        return Status::failure(u"教师课表未能随之修改，"_s + unchanged + s.error());
    if (Status kept = tx.commit(u"数据库未能提交，"_s + unchanged); !kept)
        return kept;
    announceTo(m_notifier, m_origin, classes, teachers, true, true);
    return {};
}

Status TimetableStorage::renameClasses(const Week& week, const QHash<QString, QString>& names) const
{
    const QSqlDatabase db = m_db.connection();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (Status s = execute(db, u"UPDATE 班级课表 SET 班级 = ? WHERE trim(班级) = ?"_s, {it.value(), it.key()}); !s)
            return s;
    Result<TeacherRows> read = TeacherRows::read(db, week);
    if (!read)
        return Status::failure(read.error());
    TeacherRows& rows = read.value();
    for (int r = 0; r < rows.rows().size(); ++r)
        for (int d = 1; d <= dayCount(week.days); ++d) {
            const std::optional<LessonText::Entry> entry =
                LessonText::parseTeacherEntry(trimmedText(rows.rows()[r].days[d - 1]));
            if (entry && names.contains(entry->className))
                rows.setDay(r, d, LessonText::teacherEntry(names.value(entry->className), entry->course));
        }
    return rows.write(db);
}
