/*
 * Builds the option lists for the division grid's in-cell pickers. kindFor maps a column index to
 * the kind of list, and the other functions read that list from the basic data through
 * BasicDataStorage, or make it outright in the case of hours. A failed read gives an empty list,
 * not an error.
 */
#include "division/divisionpickers.h"

#include "basicdata/basicdatastorage.h"
#include "core/helpers.h"
#include "division/divisiontable.h"
#include "platform/database.h"

#include <QCollator>
#include <algorithm>

using namespace Qt::StringLiterals;
using Helpers::valueText;

namespace DivisionPickers {

Kind kindFor(int column)
{
    if (column == DivisionTable::GradeColumn)
        return Kind::Grade;
    // Any even index above 0 that is not the grade column is an hours column, whatever its name.
    if (column > 0 && column % 2 == 0)
        return Kind::Hours;
    if (DivisionTable::isTeacherColumn(column))
        return Kind::Teacher;
    return Kind::None;
}

QStringList grades(const Database& db)
{
    QStringList names;
    if (const Result<QStringList> stored = BasicDataStorage(db).storedGradeNames())
        for (const QString& name : *stored)
            names << name.trimmed();
    return names;
}

QStringList hours()
{
    QStringList items;
    for (int i = 1; i <= 15; ++i)
        items << QString::number(i);
    return items;
}

QStringList teachersFor(const Database& db, const QString& grade)
{
    QStringList names;
    const Result<RowSet> rows = BasicDataStorage(db).teachersWithGrades();
    if (!rows)
        return names;
    const QString wanted = grade.trimmed();
    for (const QVariantList& row : rows->rows) {
        const QString g = valueText(row[1]).trimmed();
        // A row is offered when its trimmed grade equals the wanted grade, is 跨级 or is empty.
        // row[0] is the name and row[1] the grade.
        if (g == wanted || g == u"跨级"_s || g.isEmpty())
            names << valueText(row[0]).trimmed();
    }
    // By name as the clerk reads it (pinyin); SQLite alone would compare code points.
    const QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
    // A stable sort keeps the storage order for names the collator ranks equal.
    std::stable_sort(names.begin(), names.end(),
                     [&pinyin](const QString& a, const QString& b) { return pinyin.compare(a, b) < 0; });
    return names;
}

QStringList teacherList(const Database& db)
{
    const Result<QVector<StoredTeacher>> teachers = BasicDataStorage(db).teachers(BasicDataStorage::TeacherOrder::ByName);
    QStringList names;
    if (teachers)
        for (const StoredTeacher& t : *teachers)
            names << Helpers::valueText(t.name);
    return names;
}

} // namespace DivisionPickers
