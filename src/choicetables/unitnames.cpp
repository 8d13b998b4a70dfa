/*
 * Builds the names messages give a teaching unit: trimmed 年级 plus 班别, its own name or row, and
 * both joined with full-width brackets.
 */
#include "choicetables/unitnames.h"

using namespace Qt::StringLiterals;

namespace UnitNames {

QString homeClass(const QString& grade, const QString& section)
{
    return grade.trimmed() + section.trimmed();
}

QString within(const QString& unitName, int row)
{
    const QString name = unitName.trimmed();
    // A row of 0 or less gives no row name, so an unnamed unit yields empty.
    return name.isEmpty() && row > 0 ? u"第 "_s + QString::number(row) + u" 行"_s : name;
}

QString withClass(const QString& homeClass, const QString& unitName, int row)
{
    const QString cls = homeClass.trimmed(), own = within(unitName, row);
    if (cls.isEmpty() || own.isEmpty())
        return cls + own;
    return cls + u"（"_s + own + u"）"_s;
}

} // namespace UnitNames
