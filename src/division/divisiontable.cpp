/*
 * Edits cells of 设课表 typed in the grid and carries teacher changes into the timetables and 任课表.
 * setCells reads and checks every cell before writing anything: it rereads each row by key,
 * refuses a row that no longer shows the class the user saw, and converts the text by column kind.
 * It then refuses class names that two rows would share and asks once before dropping placed
 * lessons. Only then does it write all cells in one transaction, handling each teacher change
 * right after its cell, and announce after the commit.
 */
#include "division/divisiontable.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "core/textrules.h"
#include "division/divisionstorage.h"
#include "platform/failuredetail.h"
#include "platform/schema.h"
#include "timetable/timetablestorage.h"

#include <QHash>
#include <QSqlError>
#include <optional>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace {

const QString kTable = u"设课表"_s;

// Marks put in front of a teacher's name are not part of the name the timetables hold.
QString bareTeacher(const QString& cell)
{
    // Only leading 【 marks are stripped, with trimming on both sides of them: " 【【张三 " becomes
    // "张三".
    QString name = cell.trimmed();
    while (name.startsWith(u'【'))
        name.remove(0, 1);
    return name.trimmed();
}

// Why writing `changed` (key to the new 年级 or 班别 in `column`) would leave a changed row naming
// the class another row names, with both rows as the grid numbers them (record order, from 1);
// empty when it would not. A row lacking its grade or label names no class yet, and two rows
// that named one class before are left to the check and save.
QString repeatedClass(const RowSet& table, int column, const QHash<qint64, QString>& changed)
{
    // rowsOf maps each class name to its row indices in record order, classOf maps a row index
    // back to its name, and changedRows lists the rows being edited.
    QHash<QString, QList<int>> rowsOf;
    QHash<int, QString> classOf;
    QList<int> changedRows;
    for (int i = 0; i < table.rows.size(); ++i) {
        const QVariantList& row = table.rows[i];
        const qint64 key = row.value(0).toLongLong();
        const auto part = [&](int at) {
            // For an edited row the new text stands in for the edited column, so the check sees
            // the table as it would be after the write.
            return at == column && changed.contains(key) ? changed.value(key).trimmed() : valueText(row.value(at)).trimmed();
        };
        const QString grade = part(DivisionTable::GradeColumn);
        const QString label = part(DivisionTable::LabelColumn);
        if (grade.isEmpty() || label.isEmpty())
            continue;
        rowsOf[grade + label] << i;
        classOf.insert(i, grade + label);
        if (changed.contains(key))
            changedRows << i;
    }
    // Only the first edited row found sharing its class is reported.
    for (const int edited : changedRows) {
        const QString name = classOf.value(edited);
        const QList<int>& rows = rowsOf.value(name);
        if (rows.size() < 2)
            continue;
        // The other row is the first holder, or the second when the edited row is itself the
        // first. If rows 0 and 3 name 高一1 and row 3 was edited, the message names rows 4 and 1.
        const int other = edited == rows.first() ? rows.at(1) : rows.first();
        return u"第 "_s + QString::number(edited + 1) + u" 行改为班级“"_s + NameRules::shown(name) + u"”后，与第 "_s
            + QString::number(other + 1) + u" 行的班级相同：同一班级在分工表中只能有一行。没有写入任何内容，请改正。"_s;
    }
    return {};
}

int weekDays(const SharedState& state)
{
    // Clamps the configured day count to 0..7 before it reaches the timetable storage.
    return qBound(0, state.DaysPerWeek, 7);
}

} // namespace

DivisionTable::DivisionTable(Database& db, const SharedState& state, ChangeNotifier* notifier, const void* origin)
    : m_db(db)
    , m_notifier(notifier)
    , m_state(state)
    , m_origin(origin)
{
}

// Returns empty when the row still shows the class the user saw. A null row means the key no
// longer exists. The comparison uses className, so only the trimmed grade and label count.
QString DivisionTable::staleRowRefusal(const QString& shownClass, const QVariantList* row)
{
    const QString shown = shownClass.isEmpty() ? u"（空白）"_s : shownClass;
    if (!row)
        return u"分工表中已没有 "_s + shown + u" 这一行（已被其他操作改动），没有写入任何内容，请核对后重新操作。"_s;
    const QString now = className(*row);
    if (now == shownClass)
        return {};
    return u"分工表中这一行已由 "_s + shown + u" 变为 "_s + (now.isEmpty() ? u"（空白）"_s : now)
        + u"（已被其他操作改动），没有写入任何内容，请核对后重新操作。"_s;
}

Result<RowSet> DivisionTable::read() const
{
    return DivisionStorage(m_db).rows();
}

QString DivisionTable::className(const QVariantList& row)
{
    // A row too short for a column reads as empty through value(), so this never fails.
    return valueText(row.value(GradeColumn)).trimmed() + valueText(row.value(LabelColumn)).trimmed();
}

const QStringList& DivisionTable::dayColumns()
{
    return Schema::dayColumns();
}

const QStringList& DivisionTable::teacherDayColumns()
{
    return Schema::teacherDayColumns();
}

Result<RowSet> DivisionTable::readRow(qint64 key) const
{
    return DivisionStorage(m_db).row(key);
}

QString DivisionTable::teacherRefusal(const QString& name)
{
    // The checks run in order (length, characters, then the total-name rule) and the first refusal
    // is returned.
    if (NameRules::length(name) > TeacherNameLength)
        return u"任课教师名不能超过4个字。"_s;
    if (QString refused = NameRules::characterRefusal(ValueKind::Teacher, name); !refused.isEmpty())
        return refused;
    return TextRules::totalNameRefusal(u"任课教师名"_s, name);
}

QString DivisionTable::classPartRefusal(int column, const QString& name)
{
    const auto kind = column == GradeColumn ? ValueKind::Grade : ValueKind::ClassLabel;
    if (QString refused = NameRules::refusal(kind, name); !refused.isEmpty())
        return refused;
    return TextRules::totalNameRefusal(column == GradeColumn ? u"年级名"_s : u"班别"_s, name);
}

Result<QVariant> DivisionTable::storedValue(int column, const QString& text)
{
    // A blank teacher becomes a null cell, which later counts as "never had a teacher".
    if (isTeacherColumn(column)) {
        const QString name = NameRules::taken(text);
        if (const QString refused = teacherRefusal(name); !refused.isEmpty())
            return Result<QVariant>::failure(refused);
        return name.isEmpty() ? QVariant() : QVariant(name);
    }
    if (column == GradeColumn || column == LabelColumn) {
        // Taken as every door takes it, and stored as checked.
        const QString name = NameRules::taken(text);
        if (const QString refused = classPartRefusal(column, name); !refused.isEmpty())
            return Result<QVariant>::failure(refused);
        // A blank grade or label is stored as an empty string rather than null.
        return name.isEmpty() ? QVariant(text.isEmpty() ? text : u""_s) : QVariant(name);
    }
    if (isHoursColumn(column)) {
        // Blank hours become null. Text that is not a number, or is below 0, is refused, so "-1"
        // fails and "2.5" is stored as 2.5.
        const QString t = text.trimmed();
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const double hours = t.toDouble(&ok);
        if (!ok || hours < 0)
            return Result<QVariant>::failure(u"节数“"_s + NameRules::shown(t) + u"”不合要求：节数必须是不小于0的数字。"_s);
        return QVariant(hours);
    }
    // Any other column is stored as typed, without trimming.
    return QVariant(text);
}

Result<bool> DivisionTable::setCell(qint64 key, int column, const QString& text, const Confirm& confirm)
{
    // A single cell carries no shown class, so the stale-row check is skipped.
    return setCells(column, {CellText{key, text, std::nullopt}}, confirm);
}

Result<bool> DivisionTable::setCells(int column, const QVector<CellText>& cells, const Confirm& confirm)
{
    struct Planned {
        qint64 key = 0;
        QString field;
        QVariant value;
        std::optional<TeacherChange> change;
    };
    QVector<Planned> planned;
    // The first refusal fails the whole batch before anything has been written.
    for (const CellText& cell : cells) {
        const Result<RowSet> table = readRow(cell.key);
        if (!table)
            return Result<bool>::failure(table.error());
        if (cell.shownClass)
            if (const QString stale = staleRowRefusal(*cell.shownClass, table->rows.isEmpty() ? nullptr : &table->rows.first());
                !stale.isEmpty())
                return Result<bool>::failure(stale);
        // Column 0 is the key and is never written.
        if (table->rows.isEmpty() || column <= 0 || column >= table->fields.size())
            return Result<bool>::failure(u"该单元格已不在分工表中。"_s);
        // An empty quote means the column name cannot be used in SQL.
        const QString quoted = SqlIdentifier::quote(table->fields[column]);
        if (quoted.isEmpty())
            return Result<bool>::failure(u"列名“"_s + table->fields[column] + u"”不合法，不能写入。"_s);
        const Result<QVariant> value = storedValue(column, cell.text);
        if (!value)
            return Result<bool>::failure(value.error());

        const QVariantList& row = table->rows.first();
        const QVariant before = row[column];
        std::optional<TeacherChange> change;
        // A null cell never had a teacher; an empty one counts as the value it replaces. The
        // assignments and timetables get the teacher as 设课表 stores him, not as typed.
        const QString teacher = valueText(value.value());
        // A change is recorded only when the teacher really differs once marks are stripped.
        // Replacing "【张三" with "张三" records none, while emptying "张三" records a change whose new
        // teacher is empty.
        if (isTeacherColumn(column) && !before.isNull() && bareTeacher(valueText(before)) != teacher)
            change = TeacherChange{className(row), table->fields[column], bareTeacher(valueText(before)), teacher};
        planned.push_back({cell.key, table->fields[column], value.value(), change});
    }
    // Every planned value is checked against the whole table at once, so two edited rows colliding
    // with each other are caught too.
    if (column == GradeColumn || column == LabelColumn) {
        const Result<RowSet> table = read();
        if (!table)
            return Result<bool>::failure(table.error());
        QHash<qint64, QString> changed;
        for (const Planned& p : planned)
            changed.insert(p.key, valueText(p.value));
        if (const QString repeat = repeatedClass(*table, column, changed); !repeat.isEmpty())
            return Result<bool>::failure(repeat);
    }

    QStringList placedIn;
    QString course;
    // All cells share one column and hence one course, so keeping the last course seen is enough
    // for the message.
    for (const Planned& p : planned) {
        if (!p.change || p.change->className.isEmpty())
            continue;
        const Result<int> placed = placedLessons(*p.change);
        if (!placed)
            return Result<bool>::failure(placed.error());
        // Classes are listed once each, and only when the old teacher has lessons placed there.
        if (*placed > 0 && !placedIn.contains(p.change->className)) {
            placedIn << p.change->className;
            course = p.change->course;
        }
    }
    // Without a confirm callback the write proceeds without asking. A declined confirm returns
    // false with nothing written.
    if (!placedIn.isEmpty() && confirm
        && !confirm(u"班级课表和教师课表中已排有 "_s + placedIn.join(u"、"_s) + u" 的 "_s + course
                    + u" 课，更改任课教师将删去这些已排的课节，现在更改吗？"_s))
        return false;

    QSqlDatabase sql = m_db.connection();
    const DivisionStorage storage(m_db, m_notifier, m_origin);
    Transaction tx(sql);
    if (Status s = tx.started(u"无法开始写入。"_s); !s)
        return Result<bool>::failure(s.error());
    // Each teacher change is carried out in the same transaction as its cell, so a failure returns
    // before the commit.
    for (const Planned& p : planned) {
        if (Status s = storage.setCell(p.key, p.field, p.value); !s)
            return Result<bool>::failure(s.error());
        // A row with no class name has no timetable or assignment to carry the change to.
        if (p.change && !p.change->className.isEmpty())
            if (Status s = carryTeacherChange(*p.change); !s)
                return Result<bool>::failure(s.error());
    }
    if (Status s = tx.commit(u"写入分工表失败。"_s); !s)
        return Result<bool>::failure(s.error());
    // Grade or label edits are announced as the classes reshaped, so the shared class lists are
    // refreshed before the windows reload.
    if (column == GradeColumn || column == LabelColumn)
        storage.announce({DivisionStorage::Reshape::Classes});
    else
        storage.announce();
    return true;
}

Result<int> DivisionTable::placedLessons(const TeacherChange& change) const
{
    // Counts the old teacher's lessons of this class and course over the clamped week days.
    return TimetableStorage(m_db).countLessons(change.className, change.course, change.oldTeacher,
                                               weekDays(m_state));
}

// The old teacher's lessons of this class and course leave both timetables; the assignment passes
// to the new teacher, or goes when the cell was emptied.
Status DivisionTable::carryTeacherChange(const TeacherChange& change) const
{
    // The teacher's timetable is emptied first and then the class's, both over the clamped days.
    // The storages here are built without a notifier, so the caller's announce covers these
    // writes.
    const TimetableStorage timetables(m_db);
    if (Status s = timetables.emptyTeacherLesson(change.oldTeacher, change.className, change.course, weekDays(m_state)); !s)
        return s;
    if (Status s = timetables.emptyClassCourse(change.className, change.course, weekDays(m_state)); !s)
        return s;
    const DivisionStorage storage(m_db);
    if (change.newTeacher.isEmpty())
        return storage.removeAssignment(change.className, change.course);
    return storage.passAssignment(change.className, change.course, change.oldTeacher, change.newTeacher);
}
