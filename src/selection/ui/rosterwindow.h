#pragma once

#include "core/appcontext.h"
#include "selection/rostermodel.h"
#include "choicetables/rosterstorage.h"

#include <QWidget>

class QPlainTextEdit;
class QTableView;

// The roster window "学生" (FRMSTU): every student of 学生 in an editable grid with grade and
// class pickers, adding, deleting, the workbook import and exports, the data check, sorting,
// finding rows and clearing. Every action works on the rows in the order the grid shows them.
class RosterWindow : public QWidget {
    Q_OBJECT
public:
    explicit RosterWindow(const AppContext& ctx, QWidget* parent = nullptr);

    RosterModel& model() { return m_model; }

public slots:
    void addStudent();
    void deleteSelected();
    void importWorkbook();
    void checkData();
    void sortRows();
    void findRows();
    void exportTable();
    void exportReceipt();
    void clearAll();

private:
    QVector<int> selectedRows() const;
    void selectRows(const QVector<int>& rows);
    void writeWorkbook(const QString& name, Status (*write)(const QString&, const QVector<RosterStudent>&));
    void say(const Status& status);

    AppContext m_ctx;
    RosterStorage m_storage;
    RosterModel m_model;
    QTableView* m_grid = nullptr;
    QPlainTextEdit* m_sameNames = nullptr;
    QPlainTextEdit* m_samePhones = nullptr;
};
