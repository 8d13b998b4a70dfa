#include "basicdata/basicdatastorage.h"

#include "core/changenotifier.h"
#include "core/helpers.h"
#include "platform/tables.h"

#include <QHash>

using namespace Qt::StringLiterals;

// --- for the division's writes and the plan's backup

namespace {

Result<QStringList> firstColumn(const QSqlDatabase& db, const QString& sql)
{
    const Result<RowSet> rows = selectRows(db, sql);
    if (!rows)
        return Result<QStringList>::failure(rows.error());
    QStringList names;
    for (const QVariantList& row : rows->rows)
        names << Helpers::valueText(row.value(0));
    return names;
}

} // namespace

Result<QStringList> BasicDataStorage::storedTeacherNames() const
{
    return firstColumn(m_db.connection(), u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s);
}

Result<QStringList> BasicDataStorage::storedGradeNames() const
{
    return firstColumn(m_db.connection(), u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::teachersWithGrades() const
{
    return selectRows(m_db.connection(), u"SELECT 教师名, 年级 FROM 教师表 ORDER BY rowid"_s);
}

Result<QStringList> BasicDataStorage::teacherNamesByName() const
{
    return firstColumn(m_db.connection(), u"SELECT 教师名 FROM 教师表 ORDER BY 教师名"_s);
}

Result<RowSet> BasicDataStorage::teacherTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 教师表 ORDER BY rowid"_s);
}

Result<bool> BasicDataStorage::hasTeacher(const QString& name) const
{
    const Result<RowSet> rows = selectRows(m_db.connection(), u"SELECT 1 FROM 教师表 WHERE 教师名 = ? LIMIT 1"_s, {name});
    if (!rows)
        return Result<bool>::failure(rows.error());
    return !rows->rows.isEmpty();
}

Status BasicDataStorage::addGrade(const QString& name) const
{
    return execute(m_db.connection(), u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, {name});
}

Status BasicDataStorage::addTeacher(const QVariant& name, const QVariant& grade) const
{
    return execute(m_db.connection(), u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, ?)"_s, {name, grade});
}

Status BasicDataStorage::addTeacherRows(const QVector<QVariantList>& rows) const
{
    const QSqlDatabase db = m_db.connection();
    for (const QVariantList& row : rows)
        if (Status s = execute(db, u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES (?, ?, ?, ?)"_s,
                               {row.value(0), row.value(1), row.value(2), row.value(3)});
            !s)
            return s;
    return {};
}

Status BasicDataStorage::removeTeacher(const QString& name) const
{
    return execute(m_db.connection(),
                   u"DELETE FROM 教师表 WHERE rowid = (SELECT rowid FROM 教师表 WHERE 教师名 = ? ORDER BY rowid LIMIT 1)"_s,
                   {name});
}

Status BasicDataStorage::rewriteTeachers(const QStringList& names) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> old = selectRows(db, u"SELECT 教师名, 年级, 手机号, 监考限数 FROM 教师表 ORDER BY rowid"_s);
    if (!old)
        return Status::failure(old.error());
    QHash<QString, QVariantList> details;
    for (const QVariantList& row : old->rows)
        if (!details.contains(Helpers::valueText(row[0])))
            details.insert(Helpers::valueText(row[0]), row);
    if (Status s = execute(db, u"DELETE FROM 教师表"_s); !s)
        return s;
    QVector<QVariantList> rows;
    for (const QString& name : names) {
        const QVariantList kept = details.value(name, QVariantList{name, QVariant(), QVariant(), QVariant()});
        rows << QVariantList{name, kept[1], kept[2], kept[3]};
    }
    return addTeacherRows(rows);
}

QVariant BasicDataStorage::classCapacity() const
{
    const Result<RowSet> row = selectRows(m_db.connection(), u"SELECT 班容量 FROM 参数 ORDER BY rowid LIMIT 1"_s);
    return row && !row->rows.isEmpty() ? row->rows.first().value(0) : QVariant();
}

Status BasicDataStorage::keepClassCapacity(const QVariant& capacity) const
{
    if (capacity.isNull())
        return {};
    return execute(m_db.connection(), u"INSERT INTO 参数 (班容量) VALUES (?)"_s, {capacity});
}

Status BasicDataStorage::replaceWeek(int days, int periods, int morning, const QVector<QVariantList>& bellRows) const
{
    const QSqlDatabase db = m_db.connection();
    const Result<RowSet> first = selectRows(db, u"SELECT rowid FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (!first)
        return Status::failure(first.error());
    Status s = first->rows.isEmpty()
        ? execute(db, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s, {days, periods, morning})
        : execute(db, u"UPDATE 参数 SET 每周天数 = ?, 每天节数 = ?, 上午节数 = ? WHERE rowid = ?"_s,
                  {days, periods, morning, first->rows.first().first()});
    if (s)
        s = execute(db, u"DELETE FROM 作息表"_s);
    for (const QVariantList& row : bellRows)
        if (s)
            s = execute(db, u"INSERT INTO 作息表 (节序, 上课时, 上课分, 下课时, 下课分) VALUES (?, ?, ?, ?, ?)"_s, row);
    return s;
}

Result<RowSet> BasicDataStorage::parameterRow() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 参数 ORDER BY rowid LIMIT 1"_s);
}

Result<RowSet> BasicDataStorage::parameterTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 参数 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::bellTimeTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 作息表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::gradeTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 年级表 ORDER BY rowid"_s);
}

Result<RowSet> BasicDataStorage::classTable() const
{
    return selectRows(m_db.connection(), u"SELECT * FROM 班级表 ORDER BY rowid"_s);
}
