#include "division/ui/divisioneditormarkdelegate.h"

#include "division/teacherstats.h"

DivisionEditorMarkDelegate::DivisionEditorMarkDelegate(const TeacherMarks& marks, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_marks(marks)
{
}

QString DivisionEditorMarkDelegate::shownText(const QModelIndex& index) const
{
    return m_marks.displayText(index.row(), index.column(), index.data(Qt::DisplayRole).toString());
}

void DivisionEditorMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_marks.isMarked(index.row(), index.column()))
        return;
    option->text = shownText(index);
    option->backgroundBrush = QBrush(Qt::yellow);
}
