/*
 * Styles cells through initStyleOption by asking the shared TeacherMarks about each row and
 * column. It turns an unmodified Return or keypad Enter in an editor into a commit, a close and
 * then returnCommitted, in that order. The grid therefore moves only after the cell is written.
 */
#include "division/ui/divisioneditormarkdelegate.h"

#include "division/teacherstats.h"

#include <QKeyEvent>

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
    // Unmarked cells keep the base text and background.
    if (!m_marks.isMarked(index.row(), index.column()))
        return;
    option->text = shownText(index);
    option->backgroundBrush = QBrush(Qt::yellow);
}

bool DivisionEditorMarkDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(editor);
        if (widget && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::NoHint);
            emit returnCommitted();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
