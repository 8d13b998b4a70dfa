/*
 * An item delegate that gives combo-box editors to the grade column (1) and the class column (2),
 * and the default editor to every other column. Class items show the full name and carry
 * `bareClass(name, grades)` as item data. `setEditorData` looks the cell up by text, and in the
 * class column also by that data, so a cell holding the bare form still finds its item.
 * `setModelData` writes the data in the class column and the text in the grade column.
 */
#include "selection/ui/rosterpickers.h"

#include "selection/rosterrules.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {
constexpr int GradeColumn = 1;
constexpr int ClassColumn = 2;
}

RosterPickers::RosterPickers(QStringList gradeNames, QStringList classNames, QObject* parent)
    : QStyledItemDelegate(parent), m_grades(std::move(gradeNames)), m_classes(std::move(classNames))
{
}

QWidget* RosterPickers::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == GradeColumn) {
        auto* box = new QComboBox(parent);
        box->setObjectName(u"CmbNJ"_s);
        box->addItems(m_grades);
        return box;
    }
    if (index.column() == ClassColumn) {
        auto* box = new QComboBox(parent);
        box->setObjectName(u"CmbBJ"_s);
        for (const QString& name : m_classes)
            box->addItem(name, RosterRules::bareClass(name, m_grades));
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void RosterPickers::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    // If neither lookup matches, `at` stays -1 and the box opens with no current item.
    int at = box->findText(text);
    if (at < 0 && index.column() == ClassColumn)
        at = box->findData(text);
    box->setCurrentIndex(at);
}

void RosterPickers::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // No current item means the cell's value was not in the list, and the cell is left unchanged.
    if (box->currentIndex() < 0)
        return;
    const QString value = index.column() == ClassColumn ? box->currentData().toString() : box->currentText();
    model->setData(index, value, Qt::EditRole);
}
