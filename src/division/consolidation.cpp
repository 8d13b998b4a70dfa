#include "division/consolidation.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "basicdata/basicdatastorage.h"

#include <QSet>
#include <cmath>

using namespace Qt::StringLiterals;
using Helpers::leadingNumber;
using Helpers::valueText;

namespace {

constexpr int GradeField = 1;
constexpr int ClassField = 2;
constexpr int FirstCourseField = 3;

// The course names of the teacher columns, entry 0 empty; the count is half the fields after
// the first three, rounded half to even, as the main window's load takes it.
QStringList courseNamesOf(const QStringList& fields)
{
    const int n = static_cast<int>(std::nearbyint((fields.size() - 3) / 2.0));
    QStringList names{QString()};
    for (int k = 1; k <= n && 2 * k + 1 < fields.size(); ++k)
        names << fields[2 * k + 1];
    return names;
}

bool isPlainHours(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() > 2)
        return false;
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// The trimmed names a table holds: the tables, not the shared lists, tell who is new.
QSet<QString> namesIn(const Result<QStringList>& stored)
{
    QSet<QString> names;
    if (stored)
        for (const QString& name : *stored)
            names.insert(name.trimmed());
    return names;
}

} // namespace

struct Consolidation::Findings {
    QStringList newGrades;
    QVector<QPair<QString, QVariant>> newTeachers;   // name, grade of the row first met
    QVector<QPair<int, int>> nullHours;              // row, field
};

Consolidation::Consolidation(Database& db, ChangeNotifier* notifier)
    : m_db(db)
    , m_notifier(notifier)
{
}

Result<QString> Consolidation::checkAndSave(bool locked)
{
    m_refusedCell.reset();
    m_notes.clear();
    if (locked)
        return Result<QString>::failure(u"！警示：由于表格被锁,保存操作没能进行。请先解锁！"_s);
    // Teacher marks ("【") are only drawn on screen, never stored, so there is nothing to strip.

    const DivisionStorage storage(m_db, m_notifier);
    Result<RowSet> read = storage.rows();
    if (!read)
        return Result<QString>::failure(read.error());
    RowSet division = read.value();

    Findings found;
    if (Status s = check(division, found, StoredGrade::Refused); !s)
        return Result<QString>::failure(s.error());

    m_notes << u"提示：已完成核查及计算总节数，接下来进行保存。"_s;
    if (Status s = write(division, found); !s)
        return Result<QString>::failure(u"保存过程出现错误，本次保存的全部更改已撤销："_s + s.error());
    // The class and course lists are now the table as checked and saved;
    // the shared state takes them before the windows hear of the write.
    storage.announce({DivisionStorage::Reshape::Classes, DivisionStorage::Reshape::Courses});
    m_notes << u"已保存课程表"_s << u"已保存任课表"_s;
    return u"保存操作完成。"_s;
}

Result<bool> Consolidation::unsaved()
{
    const DivisionStorage storage(m_db);
    Result<RowSet> read = storage.rows();
    if (!read)
        return Result<bool>::failure(read.error());
    RowSet division = read.value();
    Findings found;
    const Status checked = check(division, found, StoredGrade::Accepted);
    m_notes.clear();
    m_refusedCell.reset();
    if (!checked || !found.newGrades.isEmpty() || !found.newTeachers.isEmpty())
        return true;

    const Result<QStringList> courses = storage.courseNames();
    const Result<RowSet> assignments = storage.assignments();
    if (!courses)
        return Result<bool>::failure(courses.error());
    if (!assignments)
        return Result<bool>::failure(assignments.error());
    QStringList derivedCourses;
    for (const QString& course : courseNamesOf(division.fields).mid(1))
        if (!course.trimmed().isEmpty())
            derivedCourses << course;
    if (courses.value() != derivedCourses)
        return true;

    // 任课表 in any order, by what the boards read of a row: its teacher, class, course and
    // periods. Blanks around a text and the form of the number ("4" or 4) change nothing there,
    // and a row naming no teacher is read by none of them (the copy from a master workbook
    // writes one for every course a class lacks), so it is no change the save would make.
    const auto key = [](const QVariant& teacher, const QVariant& className, const QVariant& course,
                        const QVariant& periods) {
        return QStringList{valueText(teacher).trimmed(), valueText(className).trimmed(), valueText(course).trimmed(),
                           numberText(leadingNumber(valueText(periods)))}
            .join(u'\x1f');
    };
    QStringList derived;
    for (const AssignmentRow& a : DivisionStorage::assignmentsOf(division))
        derived << key(a.teacher, a.className, a.course, a.periods);
    const QStringList& fields = assignments->fields;
    const qsizetype teacher = fields.indexOf(u"教师"_s);
    const qsizetype className = fields.indexOf(u"班级名"_s);
    const qsizetype course = fields.indexOf(u"课程"_s);
    const qsizetype periods = fields.indexOf(u"节数"_s);
    QStringList stored;
    for (const QVariantList& row : assignments->rows)
        if (!valueText(row.value(teacher)).trimmed().isEmpty())
            stored << key(row.value(teacher), row.value(className), row.value(course), row.value(periods));
    derived.sort();
    stored.sort();
    return derived != stored;
}

QString Consolidation::closingQuestion(bool locked)
{
    // A table that cannot be read may hold anything: the clerk is asked as if it were unsaved.
    const Result<bool> waiting = unsaved();
    if (waiting && !waiting.value())
        return {};
    if (locked)
        return u"分工表有尚未核计保存的修改。表格现被锁，要保存须先点菜单“解锁”，再点“核计保存”。现在关闭吗？"_s;
    return u"关闭前请先进行保存操作，以便保存新近所做的修改内容，现在关闭吗？"_s;
}

Status Consolidation::check(RowSet& division, Findings& found, StoredGrade stored)
{
    if (Status s = checkColumnPairs(division.fields); !s)
        return s;
    if (Status s = checkNames(division, stored); !s)
        return s;
    collectGrades(division, found);
    if (Status s = scanTeachers(division, found); !s)
        return s;
    if (Status s = checkClasses(division); !s)
        return s;
    if (Status s = checkHours(division, found); !s)
        return s;
    for (const auto& [row, field] : found.nullHours)
        division.rows[row][field] = 0;
    return {};
}

Status Consolidation::checkColumnPairs(const QStringList& fields) const
{
    const qsizetype classColumn = fields.indexOf(u"班别"_s);
    for (qsizetype p = classColumn + 1; p < fields.size(); ++p) {
        if (p % 2 != 0 || p < 1)
            continue;
        const QString heading = fields[p - 1];
        if (fields[p] != heading + u"数"_s)
            return Status::failure(heading + u" 列后 应为："_s + heading + u"数"_s);
    }
    return {};
}

// Every name the save derives 年级表, 教师表, 课程表 and 任课表 from, before anything is announced or
// written: a name that breaks the lesson texts or outgrows its column is refused with its row.
Status Consolidation::checkNames(const RowSet& division, StoredGrade storedGrade) const
{
    const QSet<QString> storedGrades = namesIn(BasicDataStorage(m_db).storedGradeNames());
    for (const QString& course : courseNamesOf(division.fields).mid(1))
        if (const QString refused = NameRules::refusal(ValueKind::Course, course.trimmed()); !refused.isEmpty())
            return Status::failure(u"分工表的课程列“"_s + course + u"”不能保存："_s + refused);
    const qsizetype n = division.fields.size();
    for (qsizetype r = 0; r < division.rows.size(); ++r) {
        const QVariantList& row = division.rows[r];
        QVector<QPair<ValueKind, QString>> names{{ValueKind::Grade, valueText(row.value(GradeField))},
                                            {ValueKind::ClassLabel, valueText(row.value(ClassField))}};
        for (qsizetype p = FirstCourseField; p + 1 < n; p += 2)
            names.append({ValueKind::Teacher, valueText(row[p])});
        // Blanks around a name are trimmed away, but a tab or line break there still reaches 任课表.
        for (const auto& [kind, name] : names) {
            QString refused = NameRules::characterRefusal(kind, name);
            const bool stored = kind == ValueKind::Grade && storedGrades.contains(name.trimmed());
            if (refused.isEmpty() && !(stored && storedGrade == StoredGrade::Accepted)) {
                refused = NameRules::refusal(kind, name.trimmed());
                if (!refused.isEmpty() && stored)
                    refused += u"（在“年级 教师 作息”窗口的年级名列表中选定该年级后点“改 名”，其班级随之改名。）"_s;
            }
            if (!refused.isEmpty())
                return Status::failure(u"分工表第 "_s + QString::number(r + 1) + u" 行不能保存："_s + refused);
        }
    }
    return {};
}

void Consolidation::collectGrades(const RowSet& division, Findings& found)
{
    QSet<QString> known = namesIn(BasicDataStorage(m_db).storedGradeNames());
    for (const QVariantList& row : division.rows) {
        const QString grade = valueText(row.value(GradeField)).trimmed();
        // An empty grade is refused by the class check; it must not become a grade name.
        if (grade.isEmpty() || known.contains(grade))
            continue;
        known.insert(grade);
        found.newGrades << grade;
    }
    if (!found.newGrades.isEmpty())
        m_notes << u"提示："_s + Helpers::slashList(found.newGrades) + u" 为新出现年级，将被添入到【年级教师作息】窗口！"_s;
}

Status Consolidation::scanTeachers(const RowSet& division, Findings& found)
{
    const QSet<QString> known = namesIn(BasicDataStorage(m_db).storedTeacherNames());
    QSet<QString> announced;
    const qsizetype n = division.fields.size();
    for (qsizetype r = 0; r < division.rows.size(); ++r) {
        const QVariantList& row = division.rows[r];
        for (qsizetype p = FirstCourseField; p + 1 < n; p += 2) {
            const QString teacher = valueText(row[p]).trimmed();
            if (!teacher.isEmpty() && !known.contains(teacher) && !announced.contains(teacher)) {
                m_notes << u"提示："_s + teacher + u" 为新出现教师。将被加入【年级教师作息】窗口！"_s;
                announced.insert(teacher);
                found.newTeachers.append({teacher, QVariant(valueText(row[GradeField]))});
            }
            // A cell of blanks gives no assignment row, so its hours would be lost like an empty cell's.
            const double hours = leadingNumber(valueText(row[p + 1]));
            if (teacher.isEmpty() && hours != 0)
                return refuseCell(division, r, p,
                                  u"第 "_s + QString::number(p) + u" 列"_s + division.fields[p] + u" 出现 无教师名却有任课节数"_s
                                      + numberText(hours) + u"的情况 须先修正！"_s);
        }
    }
    return {};
}

Status Consolidation::checkClasses(const RowSet& division) const
{
    QStringList classTexts;
    for (const QVariantList& row : division.rows)
        classTexts << valueText(row.value(GradeField)) + valueText(row.value(ClassField));
    for (qsizetype r = 0; r < division.rows.size(); ++r) {
        const QVariant grade = division.rows[r].value(GradeField);
        const QVariant cls = division.rows[r].value(ClassField);
        if (grade.isNull() || cls.isNull() || valueText(grade).trimmed().isEmpty()
            || valueText(cls).trimmed().isEmpty())
            return Status::failure(u"年级和班别栏目内容不能为空。"_s);
        if (classTexts.indexOf(classTexts[r], r + 1) >= 0)
            return Status::failure(classTexts[r] + u"有同名不可接受，请修改。"_s);
        if (classTexts[r].contains(u"待定"_s))
            return Status::failure(u"设置表内仍有待定班级数据，请先编辑好该班。"_s);
    }
    return {};
}

Status Consolidation::checkHours(const RowSet& division, Findings& found)
{
    const qsizetype n = division.fields.size();
    for (qsizetype r = 0; r < division.rows.size(); ++r) {
        const QVariantList& row = division.rows[r];
        const auto refuse = [&](qsizetype p, const QString& what) {
            return refuseCell(division, r, p, u"第 "_s + division.fields[p] + what);
        };
        for (qsizetype p = FirstCourseField + 1; p < n; p += 2) {
            const QVariant value = row[p];
            if (value.isNull()) {
                found.nullHours.append({static_cast<int>(r), static_cast<int>(p)});
                continue;
            }
            const QString text = valueText(value);
            if (leadingNumber(text) > 30)
                return refuse(p, u" 列 节数过大！"_s);
            if (!isPlainHours(text))
                return refuse(p, u" 列 节数不合法！"_s);
        }
    }
    return {};
}

// Among many classes the column alone does not find the cell: the row and class go with it, and
// the window leaves the cell selected.
Status Consolidation::refuseCell(const RowSet& division, qsizetype row, qsizetype field, const QString& what)
{
    m_refusedCell = QPair<int, int>(static_cast<int>(row), static_cast<int>(field));
    const QVariantList& cells = division.rows[row];
    return Status::failure(what + u"（第 "_s + QString::number(row + 1) + u" 行 "_s
                           + valueText(cells[GradeField]).trimmed() + valueText(cells[ClassField]).trimmed() + u"）"_s);
}

Status Consolidation::write(const RowSet& division, const Findings& found) const
{
    const QSqlDatabase db = m_db.connection();
    const DivisionStorage storage(m_db);
    const BasicDataStorage basic(m_db);
    Transaction tx(db);
    if (Status s = tx.started(u"无法开始事务。"_s); !s)
        return s;
    for (const QString& grade : found.newGrades)
        if (Status s = basic.addGrade(NameRules::leading(ValueKind::Grade, grade).head); !s)
            return s;
    const int keyField = 0;
    for (const auto& [row, field] : found.nullHours)
        if (Status s = storage.setCell(division.rows[row][keyField].toLongLong(), division.fields[field], 0); !s)
            return s;
    if (Status s = storage.replaceCourses(courseNamesOf(division.fields).mid(1)); !s)
        return s;
    if (Status s = storage.replaceAssignments(DivisionStorage::assignmentsOf(division)); !s)
        return s;
    for (const auto& [name, grade] : found.newTeachers)
        if (Status s = basic.addTeacher(name, grade); !s)
            return s;
    if (Status s = tx.commit(u"提交失败。"_s); !s)
        return s;
    return {};
}
