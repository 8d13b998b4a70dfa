#pragma once

#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

class ChangeNotifier;
class Database;

// One row of 学生, the school's student roster.
struct RosterStudent {
    qint64 id = 0;   // 编号, given by the database
    QString grade;
    QString className;   // 行政班号, the class without its grade ("3", not "高一3")
    QString name;
    QString gender;
    QString phone;
    QString remark;

    // The value of field 1..6 (年级 … 备注), the roster's own numbering; 编号 is 0.
    QString field(int position) const;
    void setField(int position, const QString& value);
};

// The only code with SQL on 学生. Every write is bound, commits whole or not at all and is
// announced on the notifier after it commits, naming `origin` (or else the storage) as the writer.
class RosterStorage {
public:
    explicit RosterStorage(const Database& db, ChangeNotifier* notifier = nullptr, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // The fields of 学生 in table order, 编号 first.
    static const QStringList& fields();

    Result<QVector<RosterStudent>> load() const;
    // A new row named "新名"; returns it with its 编号.
    Result<RosterStudent> add();
    Status update(qint64 id, int position, const QString& value);
    Status remove(const QVector<qint64>& ids);
    Status clear();
    // Adds the students in one transaction: all of them or none.
    Status insert(const QVector<RosterStudent>& students);
    Result<bool> isEmpty() const;
    // Sets 备注 of each student (by 编号) in one transaction: all of them or none.
    Status setRemarks(const QVector<std::pair<qint64, QString>>& remarks);

private:
    void announce();
    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin = nullptr;
};
