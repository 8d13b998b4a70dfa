#pragma once

#include "core/appcontext.h"

#include <QObject>

class ReplyTableModel;

// The workbook tools of the statistics window around `选课回信`: the import of results (also
// the restore of a backup) through the column mapping, the column fill by name, the sort of the
// grid and the backup export, which walks the rows in the grid's order.
class ReplyTableTools : public QObject {
    Q_OBJECT
public:
    ReplyTableTools(const AppContext& ctx, ReplyTableModel& model, QObject* parent = nullptr);

public slots:
    void importReplies();
    void fillColumn();
    void sort();
    void exportBackup();

private:
    std::optional<int> askPositive(const QString& prompt);

    AppContext m_ctx;
    ReplyTableModel& m_model;
};
