/*
 * Runs a division import in three steps. refusal() weighs the entry against the table as it
 * stands. readChecked() or check() reads the file and returns either the file or the first fault's
 * messages. write() asks refusal() again and then, inside one transaction, sets the course
 * columns, adds missing grades and teachers and inserts each class row. It commits only after
 * every step has succeeded, and it announces the change only after the commit.
 */
#include "division/divisionimport.h"

#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "basicdata/basicdatastorage.h"
#include "division/coursecolumns.h"
#include "division/divisionstorage.h"
#include "division/divisiontable.h"
#include "platform/database.h"
#include "platform/failuredetail.h"

#include <QSet>
#include <QSqlError>

using namespace Qt::StringLiterals;
using namespace DivisionImportCheck;

namespace {

// The full imports' refusal when the division table already holds rows; kEmpty is the supplement's
// refusal when it holds none.
const QString kFilled = u"若已有开班设课数据的情况则系统不支持导入。"_s;
const QString kEmpty = u"若已有开班设课数据的情况下，才支持补充导入。"_s;

} // namespace

DivisionImport::DivisionImport(Database& db, const SharedState& state, ChangeNotifier* notifier)
    : m_db(db)
    , m_state(state)
    , m_notifier(notifier)
{
}

QString DivisionImport::refusal(DivisionEntry entry) const
{
    // The text menu entry is refused whenever the shared state counts any class, before the table
    // is queried.
    if (entry == DivisionEntry::TextMenu && m_state.ClassCount != 0)
        return u"当前系统内已有分工数据，不能导入。"_s;
    // A failed query's error text is returned as the refusal itself.
    const Result<bool> any = DivisionStorage(m_db).hasRows();
    if (!any)
        return any.error();
    const bool filled = *any;
    // The supplement needs rows to add to; every other entry needs an empty table.
    if (entry == DivisionEntry::Supplement)
        return filled ? QString() : kEmpty;
    return filled ? kFilled : QString();
}

DivisionImport::Checked DivisionImport::readChecked(DivisionEntry entry, const QString& path) const
{
    // Workbook and Supplement read the sheet; TextPanel, TextMenu and Restore read text.
    const bool workbook = entry == DivisionEntry::Workbook || entry == DivisionEntry::Supplement;
    Result<DivisionFile> file = workbook ? DivisionFile::readWorkbook(path) : DivisionFile::readText(path);
    if (!file)
        return {std::nullopt, {file.error()}};
    return check(entry, std::move(file.value()));
}

DivisionImport::Checked DivisionImport::check(DivisionEntry entry, DivisionFile file) const
{
    QStringList columns;
    QStringList classes;
    // Only the supplement measures the file against the stored table, and the stored columns and
    // class names it gathers feed firstFault's clash checks; for the other entries both lists stay
    // empty.
    if (entry == DivisionEntry::Supplement) {
        const Result<RowSet> table = DivisionTable(m_db, m_state).read();
        if (!table)
            return {std::nullopt, {table.error()}};
        columns = table->fields;
        // Stored classes are keyed as grade plus padded label, the same key Checker::classKey
        // builds for the supplement, so a stored label "1" and a file label "1" both give "01".
        for (const QVariantList& row : table->rows)
            classes << row.value(DivisionTable::GradeColumn).toString().trimmed()
                           + paddedLabel(row.value(DivisionTable::LabelColumn).toString().trimmed());
        // The classes are added to those the table holds, and so are the courses it lacks.
        if (classes.size() + file.classRows.size() > DivisionTable::MaxClasses)
            return {std::nullopt, {DivisionFile::tooManyClasses()}};
        QSet<QString> courses;
        // Course names stand at every second column from FirstCourseColumn, skipping the periods
        // columns. The set counts a shared course once: a table with 语文 and 数学 and a file with 数学
        // and 英语 make three courses.
        for (int c = DivisionTable::FirstCourseColumn; c < columns.size(); c += 2)
            courses.insert(columns[c]);
        for (int j = 1; j <= file.courseCount; ++j)
            courses.insert(file.courseName(j));
        if (courses.size() > DivisionTable::MaxCourses)
            return {std::nullopt, {DivisionFile::tooManyCourses(int(courses.size()))}};
    }
    const QStringList fault = firstFault(entry, file, columns, classes);
    if (!fault.isEmpty())
        return {std::nullopt, fault};
    return {std::move(file), {}};
}

// 年级, 班别, then the teacher and periods of each course of the file, as the entry stores them.
QVariantList DivisionImport::rowValues(DivisionEntry entry, const DivisionFile& file, int classIndex) const
{
    // Names are stored trimmed, as the grid stores what is typed into it, whichever door they came by.
    const auto cell = [&](int c) { return file.cell(classIndex, c).value_or(QString()).trimmed(); };
    const QString label = cell(2);
    // Only the supplement pads a one-character label, matching the keys its checks compared.
    QVariantList values{cell(1), entry == DivisionEntry::Supplement ? paddedLabel(label) : label};
    for (int j = 1; j <= file.courseCount; ++j) {
        const QString who = cell(2 * j + 1);
        const QString periods = cell(2 * j + 2);
        // An empty teacher cell is stored as an empty text, not as no value.
        values << (who.isEmpty() ? QVariant(u""_s) : QVariant(who));
        // Supplement and TextMenu store the leading number of the periods text (" 4" gives 4, an
        // empty cell 0). The other entries store toInt() of the trimmed text, or a null value for
        // an empty cell.
        if (entry == DivisionEntry::Supplement || entry == DivisionEntry::TextMenu)
            values << QVariant(leadingNumber(periods));
        else
            values << (periods.isEmpty() ? QVariant() : QVariant(periods.toInt()));
    }
    return values;
}

Status DivisionImport::write(DivisionEntry entry, const DivisionFile& file)
{
    // The refusal is weighed again before anything is written, so write() keeps to it even when
    // called without refusal() first.
    if (const QString refused = refusal(entry); !refused.isEmpty())
        return Status::failure(refused);
    // The courses as their columns are named; an unnamed text course has no columns.
    QStringList courses;
    // Workbook names are kept as read and text names trimmed, as Checker::courseName judged them;
    // an empty name marks a course that gets no columns.
    for (int j = 1; j <= file.courseCount; ++j)
        courses << (file.fromWorkbook ? file.courseName(j) : file.courseName(j).trimmed());
    // Grades and teachers are gathered over all rows for addMissing, which skips empty names and
    // those already stored.
    QStringList grades;
    QStringList teachers;
    for (int i = 0; i < file.classRows.size(); ++i) {
        grades << file.cell(i, 1).value_or(QString()).trimmed();
        for (int j = 1; j <= file.courseCount; ++j)
            teachers << file.cell(i, 2 * j + 1).value_or(QString()).trimmed();
    }

    QSqlDatabase db = m_db.connection();
    // Every write below belongs to tx, and each early return leaves before tx.commit().
    Transaction tx(db);
    if (Status s = tx.started(u"导入失败：数据库不能开始写入。"_s); !s)
        return s;
    const DivisionStorage storage(m_db, m_notifier);
    const BasicDataStorage basic(m_db);
    Status s = writeColumns(entry, courses);
    // The text menu entry adds no grades or teachers. Each step runs only while the previous one
    // has succeeded.
    if (s && entry != DivisionEntry::TextMenu) {
        s = addMissing(basic.storedGradeNames(), grades, [&](const QString& n) { return basic.addGrade(n); });
        if (s)
            s = addMissing(basic.storedTeacherNames(), teachers, [&](const QString& n) { return basic.addTeacher(n, QVariant()); });
    }
    // columns names the insert's target columns, and used holds the matching positions in
    // rowValues' list, where course j (from 0) sits at 2+2j and 3+2j. Unnamed courses are left out
    // of both: for 语文, an unnamed course and 数学, used is 0,1,2,3,6,7.
    QStringList columns{u"年级"_s, u"班别"_s};
    QVector<int> used{0, 1};
    for (int j = 0; j < courses.size(); ++j) {
        if (courses[j].isEmpty())
            continue;
        columns << courses[j] << courses[j] + u'数';
        used << 2 + 2 * j << 3 + 2 * j;
    }
    // Rows go in file order and stop at the first failed insert.
    for (int i = 0; s && i < file.classRows.size(); ++i) {
        const QVariantList all = rowValues(entry, file, i);
        QVariantList values;
        for (int at : used)
            values << all.value(at);
        s = storage.insertRow(columns, values);
    }
    // Any failure among columns, names or rows comes back wrapped in one message, before the
    // commit.
    if (!s)
        return Status::failure(u"导入失败，分工表保持导入前的内容："_s + s.error());
    if (Status s = tx.commit(u"导入失败，分工表保持导入前的内容：数据库未能提交。"_s); !s)
        return s;
    storage.announce();
    return {};
}

// The full imports replace every course column, whatever its name; the supplement keeps them
// and adds the file's courses the table lacks.
Status DivisionImport::writeColumns(DivisionEntry entry, const QStringList& courses) const
{
    const DivisionStorage storage(m_db);
    // present is read before the drop, so the supplement can skip courses the table already has;
    // the full imports drop every course column and then add each named course.
    const QStringList present = storage.columns();
    if (entry != DivisionEntry::Supplement)
        if (Status s = storage.dropCourseColumns(); !s)
            return s;
    for (const QString& course : courses) {
        if (course.isEmpty() || (entry == DivisionEntry::Supplement && present.contains(course)))
            continue;
        if (Status s = storage.addCourseColumns(course); !s)
            return s;
    }
    return {};
}

Status DivisionImport::addMissing(const Result<QStringList>& stored, const QStringList& names,
                                  const std::function<Status(const QString&)>& add)
{
    if (!stored)
        return Status::failure(stored.error());
    // known starts as the stored set and grows with each added name, so a name repeated in the
    // list is added once. The first add that fails stops the loop, and its status is returned.
    const QSet<QString> listed(stored->cbegin(), stored->cend());
    QSet<QString> known = listed;
    for (const QString& name : names) {
        if (name.isEmpty() || known.contains(name))
            continue;
        if (Status s = add(name); !s)
            return s;
        known.insert(name);
    }
    return {};
}
