#pragma once

#include "core/rowtablemodel.h"

#include <optional>

class ChangeNotifier;
class Database;

// The course-selection reply table `选课回信` as the statistics window shows and edits it. A
// typed value is checked as ReplyImport::replyValue says (a choice stored in canonical form) or
// refused with the reason; every write is announced.
class ReplyTableModel : public RowTableModel {
    Q_OBJECT
public:
    ReplyTableModel(Database& db, ChangeNotifier* notifier, QObject* parent = nullptr);

    // The fields of a sort answer "1" to "5"; none for any other answer.
    static std::optional<QString> sortFields(const QString& answer);
    void sortBy(const QString& fields);

    // Adds a row waiting for its choice ("待输入") and gives its grid row.
    Result<int> addPlaceholder();
    Status removeRow(int row);
    Status clear();
    // Every stored choice string, in grid order.
    QStringList choices() const;

    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};
