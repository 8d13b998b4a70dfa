#include "unitplan/plantablemodel.h"

#include "choicetables/planlayout.h"
#include "choicetables/unitplanstorage.h"
#include "core/namerules.h"
#include "core/textrules.h"
#include "core/plankinds.h"
#include "division/divisiontable.h"
#include "unitplan/namepaste.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

PlanTableModel::PlanTableModel(const Database& db, ChangeNotifier* notifier, QObject* parent)
    : RowTableModel(UnitPlanStorage::planRows(db, notifier), parent)
    , m_db(db)
{
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        m_storedOrder.clear();
        for (int r = 0; r < rowCount(); ++r)
            m_storedOrder << rowId(r);
        std::sort(m_storedOrder.begin(), m_storedOrder.end());
    });
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Vertical || role != Qt::DisplayRole || section < 0 || section >= rowCount())
        return RowTableModel::headerData(section, orientation, role);
    const auto at = std::lower_bound(m_storedOrder.cbegin(), m_storedOrder.cend(), rowId(section));
    return static_cast<int>(at - m_storedOrder.cbegin()) + 1;
}

Status PlanTableModel::sortBy(const QString& order)
{
    setOrderField(order);
    return reload();
}

namespace {

bool isPlaceField(const QString& field)
{
    if (field == PlanLayout::field(PlanLayout::Place))
        return true;
    for (int subject = 0; subject < PlanLayout::AcademicSubjects; ++subject)
        if (field == PlanLayout::academicPlaceField(subject))
            return true;
    return false;
}

// 授课教师: the unit's teacher, then the host marks the room planning appends ("+12物": a guest
// unit's head count and the first character of its name), each kept as it writes them.
QString teachersRefusal(const QString& field, const QString& text)
{
    static const QRegularExpression marks(u"(\\+[0-9]+\\p{L})+$"_s);
    const QRegularExpressionMatch found = marks.match(text);
    const QString teacher = found.hasMatch() ? text.left(found.capturedStart()) : text;
    if (teacher.isEmpty())
        return {};
    const QString refused = DivisionTable::teacherRefusal(teacher);
    return refused.isEmpty() ? QString() : field + u"“"_s + NameRules::shown(text, 20) + u"”："_s + refused;
}

// A place is where a unit is taught or sits a test: a class (高一2), the grade alone as the
// pre-fill writes it before the label is known, or a room of its own (实验楼301, 物理实验室), held
// to the rule of a class as the choice table names it. Where the plan is handed on, a unit's
// place must be a class (PlanChecks::placeRefusal names it there).
QString placeRefusal(const QString& field, const QString& text)
{
    if (QString refused = TextRules::classRefusal(field, text); !refused.isEmpty())
        return refused;
    return TextRules::totalNameRefusal(field, text);
}

} // namespace

QString PlanTableModel::cellRefusal(const QString& field, const QString& text) const
{
    if (field == PlanLayout::field(PlanLayout::Teachers))
        return teachersRefusal(field, text);
    if (isPlaceField(field))
        return placeRefusal(field, text);
    if (!PlanLayout::isNumberField(field) || text.trimmed().isEmpty())
        return {};
    bool whole = false;
    text.trimmed().toLongLong(&whole);
    return whole ? QString() : field + u" 须填写整数。"_s;
}

bool PlanTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QString list = PlanLayout::field(PlanLayout::StudentList);
    if (index.isValid() && role == Qt::EditRole && fields().value(index.column()) == list) {
        const Result<NamePaste::Taken> taken = NamePaste::cellList(m_db, value.toString(), rowId(index.row()));
        if (!taken) {
            emit writeFailed(PlanKinds::atCell(shownRowNumber(index.row()), list, taken.error()));
            return false;
        }
        // An emptied list leaves 学生数 as planned: the division's count stands until names are given.
        if (taken->list.isEmpty())
            return RowTableModel::setData(index, QString(), role);
        return writeCells(index.row(), {{list, taken->list}, {PlanLayout::field(PlanLayout::Count), taken->count}}, list);
    }
    if (index.isValid() && role == Qt::EditRole && PlanLayout::isNumberField(fields().value(index.column()))) {
        bool whole = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&whole);
        if (whole)
            return RowTableModel::setData(index, number, role);
    }
    return RowTableModel::setData(index, value, role);
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = RowTableModel::flags(index);
    return index.column() == PlanLayout::Key ? base & ~Qt::ItemIsEditable : base;
}
