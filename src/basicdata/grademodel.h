#pragma once

#include "core/rowtablemodel.h"

// The school's grades, table 年级表: two-character names that, followed by the class
// designation, make every class name. The add and the defaults never store a name twice.
class GradeModel : public RowTableModel {
    Q_OBJECT
public:
    explicit GradeModel(std::unique_ptr<RowSource> rows, QObject* parent = nullptr);

    // Adds the typed name; gives the row that now holds it, or the refusal to show.
    Result<int> add(const QString& typed);
    // The refusal the add and a typed grid cell give a name, or an empty text when acceptable.
    static QString nameRefusal(const QString& typed);
    // Adds whichever of the twelve usual grades are missing, in one transaction.
    Status addDefaults();
    // What the teachers' grade picker offers: "跨级", then every grade trimmed, in table order.
    QStringList pickerItems() const;

    static const QStringList& defaultNames();

    // A name the grade rule refuses (one character, stored by an older build) is not retyped in
    // its cell: its classes would keep the old grade. The refusal points to "改 名", which renames
    // them together.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    // A row is the clerk's by its 年级名.
    QStringList identityFields() const override;
    QString cellRefusal(const QString& field, const QString& text) const override;

private:
    int rowOfName(const QString& name) const;
};
