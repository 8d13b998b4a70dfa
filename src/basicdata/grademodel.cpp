/*
 * Manages the grade table on top of the base row model. nameRefusal checks a typed name both for
 * the add and, through cellRefusal, for grid edits. add and addDefaults look names up with
 * rowOfName, so neither inserts a name already present. setData blocks retyping a stored name that
 * the grade rule now refuses, leaving that change to the rename path.
 */
#include "basicdata/grademodel.h"

#include "core/namerules.h"
#include "core/plankinds.h"

using namespace Qt::StringLiterals;

namespace {
const QString kName = u"年级名"_s;
}

GradeModel::GradeModel(std::unique_ptr<RowSource> rows, QObject* parent)
    : RowTableModel(std::move(rows), parent)
{
}

const QStringList& GradeModel::defaultNames()
{
    // Twelve names, from the senior grades down; addDefaults inserts whichever are missing, in
    // this order.
    static const QStringList names = {u"高三"_s, u"高二"_s, u"高一"_s, u"初三"_s, u"初二"_s, u"初一"_s,
                                      u"六年"_s, u"五年"_s, u"四年"_s, u"三年"_s, u"二年"_s, u"一年"_s};
    return names;
}

int GradeModel::rowOfName(const QString& name) const
{
    // Compares the stored text exactly, without trimming, against the name given.
    for (int r = 0; r < rowCount(); ++r)
        if (text(r, kName) == name)
            return r;
    return -1;
}

QString GradeModel::nameRefusal(const QString& typed)
{
    const QString name = NameRules::taken(typed);
    // A character no name may hold is named before the length: "高一" with an invisible filler
    // is three characters long, but the clerk sees two and must be told what is in between.
    if (!name.isEmpty())
        if (QString refused = NameRules::characterRefusal(ValueKind::Grade, name); !refused.isEmpty())
            return refused;
    if (!NameRules::lengthFits(ValueKind::Grade, name))
        return u"要求先在框内输入合法年级名（两个字，不能为空），才能添加到年级名列表。"_s;
    return {};
}

bool GradeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && role == Qt::EditRole && fields().value(index.column()) == kName) {
        // Blocks the edit only when the stored name is already refused and the new value differs
        // after trimming; writing back the same name falls through to the base write.
        const QString stored = NameRules::trimmed(text(index.row(), kName));
        if (!stored.isEmpty() && !NameRules::refusal(ValueKind::Grade, stored).isEmpty()
            && NameRules::trimmed(value.toString()) != stored) {
            emit writeFailed(PlanKinds::atCell(index.row() + 1, kName,
                                               u"年级名“"_s + NameRules::shown(stored)
                                                   + u"”不合规定，改名时该年级的班级要一起改名：请选定该行后点“改 名”。"_s));
            return false;
        }
    }
    return RowTableModel::setData(index, value, role);
}

QString GradeModel::cellRefusal(const QString& field, const QString& text) const
{
    return field == kName ? nameRefusal(text) : QString();
}

Result<int> GradeModel::add(const QString& typed)
{
    if (const QString refusal = nameRefusal(typed); !refusal.isEmpty())
        return Result<int>::failure(refusal);
    // The name is folded again after the check, because nameRefusal returns only the refusal text,
    // not the cleaned name.
    const QString name = NameRules::taken(typed);
    // Read afresh: a grade another window stored since this grid read the table is not added twice.
    if (const Status read = reload(); !read)
        return Result<int>::failure(read.error());
    // An existing row is returned as success, so adding a grade already listed simply points at
    // it.
    if (const int existing = rowOfName(name); existing >= 0)
        return existing;
    Result<QVector<qint64>> ids = insertRows({QVariantMap{{kName, name}}});
    if (!ids)
        return Result<int>::failure(ids.error());
    // Finds the new id's grid row after insertRows has reloaded, since sorting may place it
    // anywhere.
    return rowOfId(ids->first());
}

Status GradeModel::addDefaults()
{
    QVector<QVariantMap> missing;
    // Looks names up in the rows last loaded; no fresh reload happens here first.
    for (const QString& name : defaultNames())
        if (rowOfName(name) < 0)
            missing.push_back({{kName, name}});
    // When nothing is missing, returns success without touching the database.
    if (missing.isEmpty())
        return {};
    Result<QVector<qint64>> ids = insertRows(missing);
    return ids ? Status() : Status::failure(ids.error());
}

QStringList GradeModel::pickerItems() const
{
    // 跨级 always comes first, ahead of the grades in table order.
    QStringList items{u"跨级"_s};
    for (int r = 0; r < rowCount(); ++r)
        items << text(r, kName).trimmed();
    return items;
}

QStringList GradeModel::identityFields() const
{
    return {u"年级名"_s};
}
