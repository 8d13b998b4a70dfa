#pragma once

#include <QStyledItemDelegate>

class TeacherMarks;

// Paints the teacher cells that "标记个人" highlighted: "【" in front of the name on a yellow
// ground. The mark lives only here, so the cell's stored text never carries it. Return writes the
// typed cell and moves down, Tab writes it and moves right.
class DivisionEditorMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DivisionEditorMarkDelegate(const TeacherMarks& marks, QObject* parent = nullptr);

    // The text the grid paints in a cell: the stored text, with "【" in front while marked.
    QString shownText(const QModelIndex& index) const;

signals:
    // Return or Enter wrote the cell being typed; the grid moves down a row, as a spreadsheet does.
    void returnCommitted();

protected:
    // Return and Enter commit the typed cell (Tab and Backtab already commit and move).
    bool eventFilter(QObject* editor, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const TeacherMarks& m_marks;
};
