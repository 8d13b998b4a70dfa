#pragma once

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;

// One change request of table one (学生调整): the student, the choice asked for, the choice held
// before, the swap-pair number ("0" unpaired) and the home class. All texts; a null reads empty.
struct AdjustmentRow {
    enum Field { Number, ClassName, Name, Choice, Former, Pair, HomeClass, FieldCount };

    qint64 id = 0;   // the stored row; 0 for a row not stored yet
    QString fields[FieldCount];

    const QString& value(Field f) const { return fields[f]; }
    void set(Field f, const QString& text) { fields[f] = text; }
    const QString& name() const { return fields[Name]; }
    const QString& choice() const { return fields[Choice]; }
    const QString& former() const { return fields[Former]; }
    const QString& pair() const { return fields[Pair]; }

    // 学号, 班级, 姓名, 选课回信, 备注, 互换, 导师班: the order of the questions of the import and
    // of the exported columns.
    static const QStringList& fieldNames();
    // What a row added by hand holds in 选课回信 until the clerk types the choice.
    static QString placeholderChoice();
};

// The only SQL on 学生调整. Several rows are written in one transaction; every commit is
// announced.
class AdjustmentStorage {
public:
    AdjustmentStorage(const Database& db, ChangeNotifier* notifier, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // Every row, in stored order.
    Result<QVector<AdjustmentRow>> rows() const;
    // The columns the table has (a sort may only name these).
    QStringList columns() const;

    // A new row holding the placeholder choice; returns it as stored.
    Result<AdjustmentRow> addRow() const;
    Status deleteRows(const QVector<qint64>& ids) const;
    Status clear() const;
    Status setField(qint64 id, AdjustmentRow::Field field, const QString& text) const;
    // Rewrites every field of the given stored rows.
    Status writeRows(const QVector<AdjustmentRow>& rows) const;
    // Appends rows (an import); all or none.
    Status appendRows(const QVector<AdjustmentRow>& rows) const;

    // Steps inside the caller's transaction.
    Status updateRow(const AdjustmentRow& row) const;

private:
    void announce() const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
