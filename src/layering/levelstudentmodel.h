#pragma once

#include "choicetables/replystorage.h"
#include "core/rowtablemodel.h"

#include <optional>

// The layering window's student list: the ten fields 班级 … 英语层 of 选课回信, edited in place.
// A sort chosen lasts for the model's life; the checks and the export read the rows in it. A typed
// cell is held to the rule of the replies table (ReplyImport::replyValue), and a 学号 or 姓名
// another row holds is refused naming both rows, as in the statistics window's grid.
class LevelStudentModel : public RowTableModel {
    Q_OBJECT
public:
    LevelStudentModel(const Database& db, ChangeNotifier* notifier, QObject* parent = nullptr);

    static const QStringList& shownFields();
    // The order of a sort answer, "1" to "4" exactly; nothing for any other answer or Cancel.
    static std::optional<QString> sortOrder(const std::optional<QString>& answer);
    // Orders the rows by these fields from now on.
    Status sortBy(const QString& fields);

    // The rows as the checks read them, in the grid's order, 导师班 read by HomeClasses.
    Result<QVector<LevelStudent>> students() const;
    // Every row's values in the shown fields, in the grid's order.
    QVector<QVariantList> rowValues() const;

protected:
    QString cellRefusal(const QString& field, const QString& text) const override;
    QString repeatRefusal(int row, const QString& field, const QString& text) const override;

private:
    const Database& m_db;
};
