#pragma once

#include "core/appcontext.h"
#include "platform/database.h"

#include <QWidget>

class QLineEdit;
class QTableWidget;

// The statistics window "代课换课记录统计" (FrmDHTJ): substitutions and swaps counted per
// teacher, over all records or a range of dates, their sum per teacher and kind, and both as
// workbooks. The work table is emptied when the window opens.
class SwapStatisticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SwapStatisticsWindow(const AppContext& ctx, QWidget* parent = nullptr);

public slots:
    void countAll();
    void countRange();
    void summarize();
    void exportSummary();
    void exportRows();

private:
    void run(bool byDate);
    void showRows();
    QString askPath(const QString& name);
    void say(const QString& text);

    AppContext m_ctx;
    QVector<QLineEdit*> m_boxes;
    QTableWidget* m_rows = nullptr;
    QTableWidget* m_summary = nullptr;
    std::optional<RowSet> m_lastSummary;
};
