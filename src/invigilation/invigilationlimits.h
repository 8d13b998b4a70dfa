#pragma once

#include "platform/result.h"

#include <QAbstractTableModel>
#include <QVector>
#include <optional>

class ChangeNotifier;
class Database;

// 监考限数 of 教师表: a whole number from 0 (does not invigilate) to 100 (no limit); an empty
// answer stores 100.
namespace InvigilationLimits {

// The value an answer stands for, or nullopt when it is no whole number from 0 to 100.
std::optional<int> parse(const QString& answer);
QString invalidMessage();
QString prompt(int rows);

// Writes one value into the given rows of 教师表 (by rowid) in one transaction, and announces it.
Status write(const Database& db, const QVector<qint64>& rowIds, int value, ChangeNotifier* notifier,
             const void* origin = nullptr);

} // namespace InvigilationLimits

// The table of the limits frame: every teacher with name, grade, phone and limit; only the
// limit can be edited, and an edit is checked and stored at once.
class TeacherLimitModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TeacherLimitModel(const Database& db, ChangeNotifier* notifier, QObject* parent = nullptr);

    // Reads 教师表 afresh: every teacher, or only the rows of one name.
    Status reload(const QString& onlyTeacher = {});
    // Sets the value of several rows (by model row) at once.
    Status assign(const QVector<int>& rows, int value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    static constexpr int LimitColumn = 3;

signals:
    // An edit was refused or could not be stored; the message says why.
    void refused(const QString& message);

private:
    struct Row {
        qint64 rowId = 0;
        QStringList texts;
    };
    const Database& m_db;
    ChangeNotifier* m_notifier;
    QVector<Row> m_rows;
};
