#pragma once

#include "core/appcontext.h"

#include <QWidget>

class ClassModeBoard;
class QLineEdit;
class QListWidget;

// The board's side lists beside the course labels: the class totals LstZJS and the
// head-teacher list LstBZR with its name box txtIN. Each is shown and hidden by its menu entry.
class ClassSidePanel : public QWidget {
    Q_OBJECT
public:
    ClassSidePanel(const AppContext& ctx, ClassModeBoard& board, QWidget* parent = nullptr);

    // 节数: shows or hides the totals list, rebuilding it both ways.
    void toggleTotals();
    // The totals list rebuilt from the shared state as it now stands (the board loaded afresh).
    void refreshTotals();
    // 班主任: opens the head-teacher list, or closes it and builds the board's list text.
    void toggleHeadTeachers();
    // Follows the class shown on the board while the totals list has a row of it.
    void followClass(const QString& className);

signals:
    // The class of the totals row picked, for the rolling layer.
    void totalsClassPicked(const QString& className);
    // The head-teacher list closed with this slash list.
    void headTeacherListClosed(const QString& list);

private:
    void enterHeadTeacher();   // Enter in the name box txtIN

    AppContext m_ctx;
    ClassModeBoard& m_board;
    QListWidget* m_totals = nullptr;
    QListWidget* m_heads = nullptr;
    QLineEdit* m_name = nullptr;
};
