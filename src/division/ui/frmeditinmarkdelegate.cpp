/*
 * Draws the grid cells that the teacher marks name with a yellow background and the marks' display
 * text; every other cell is drawn as the base delegate draws it.
 */
#include "division/ui/frmeditinmarkdelegate.h"

#include "division/teacherstats.h"

FrmEditInMarkDelegate::FrmEditInMarkDelegate(const TeacherMarks& marks, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_marks(marks)
{
}

QString FrmEditInMarkDelegate::shownText(const QModelIndex& index) const
{
    return m_marks.displayText(index.row(), index.column(), index.data(Qt::DisplayRole).toString());
}

void FrmEditInMarkDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // An unmarked cell returns here with the base style untouched.
    if (!m_marks.isMarked(index.row(), index.column()))
        return;
    option->text = shownText(index);
    option->backgroundBrush = QBrush(Qt::yellow);
}
