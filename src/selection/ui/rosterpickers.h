#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// The roster grid's pickers: a grade list in column 年级 and a class list in column 行政班号.
// The class list shows whole class names and writes the class without its grade, the one form
// the roster keeps.
class RosterPickers : public QStyledItemDelegate {
    Q_OBJECT
public:
    RosterPickers(QStringList gradeNames, QStringList classNames, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_grades;
    QStringList m_classes;
};
