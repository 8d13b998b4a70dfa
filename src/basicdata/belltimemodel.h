#pragma once

#include "core/rowtablemodel.h"

// The bell times, table 作息表: one row per period, found by its 节序 written in plain
// digits. New rows start as the placeholder "待编" until the clerk numbers them.
class BellTimeModel : public RowTableModel {
    Q_OBJECT
public:
    static const QString Placeholder;

    explicit BellTimeModel(std::unique_ptr<RowSource> rows, QObject* parent = nullptr);

    // Adds a placeholder row. While one is still unnumbered the add is refused, and the grid
    // shows that row alone until the next reload, so the clerk sees what to finish.
    Status addPlaceholder();

    // 节序 takes plain digits (or the placeholder), the hours and minutes one or two digits; any
    // other text is refused through writeFailed and nothing is stored. Blanks around are dropped.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The refusal of a typed value for this field, empty when it may be stored.
    static QString refusal(const QString& field, const QString& typed);
    // The rule a typed value of this field breaks ("上课时须为一到两位数字"), empty when it may be
    // stored: the grid's refusal without its lead, for a door that names the value itself.
    static QString ruleBroken(const QString& field, const QString& typed);
    // 上课时, 上课分, 下课时, 下课分: the times of a period in the order a bell-time record holds them.
    static const QStringList TimeFields;
protected:
    // A row is the clerk's by its 节序.
    QStringList identityFields() const override;
};
