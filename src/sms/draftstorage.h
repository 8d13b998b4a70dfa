#pragma once

#include "platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class ChangeNotifier;
class Database;

// One row of the draft table `草稿箱`. A null text stands for a Null field.
struct Draft {
    qint64 rowId = 0;
    QString kind;       // 类型: "课表", "调课" or "监考"
    QString title;      // 标题
    QString recipient;  // 收信人
    QString phone;      // 手机号
    QString text;       // 内容
    QString queuedAt;   // 已转发送: when it was last handed to the send queue; null when never
};

// A teacher of 教师表 as the phone matching reads him; a Null number stays null.
struct TeacherPhone {
    QString name;
    QString phone;
};

// The fields of `草稿箱` in table order; the draft windows address them by position.
enum class DraftField { Kind, Title, Recipient, Phone, Text, QueuedAt };

// The draft table: rows of one kind or one title in stored order, and the writes the draft
// windows, the notice composers and the invigilation window make. Writes of several rows run in
// one transaction; every committed write is announced as a change of 草稿箱.
class DraftStorage {
public:
    explicit DraftStorage(const Database& db, ChangeNotifier* notifier = nullptr);

    static const QStringList& fieldNames();
    static QString value(const Draft& draft, DraftField field);

    Result<QList<Draft>> rowsOfKind(const QString& kind) const;
    // 教师名 and 手机号 of 教师表 in table order, for the phone matching.
    static Result<QList<TeacherPhone>> teacherPhones(const Database& db);
    // Rows of one title, whatever their kind.
    Result<QList<Draft>> rowsTitled(const QString& title) const;

    // The new row's rowid.
    Result<qint64> add(const Draft& draft);
    Status addMany(const QList<Draft>& drafts);
    // The rows of that kind and title give way to the drafts given, all or none.
    Status replaceTitled(const QString& kind, const QString& title, const QList<Draft>& drafts);
    Status setField(qint64 rowId, DraftField field, const QString& value);
    // Several fields of several rows (the phone matching), all or none.
    struct Edit {
        qint64 rowId = 0;
        DraftField field = DraftField::Text;
        QString value;
    };
    Status apply(const QList<Edit>& edits);
    Status remove(const QList<qint64>& rowIds);
    Status removeKind(const QString& kind);
    Status removeTitled(const QString& title);
    Status markQueued(const QList<qint64>& rowIds, const QString& when);

    // The object named as the origin of this store's change notices.
    const void* origin() const { return this; }

private:
    Result<QList<Draft>> rowsWhere(const QString& field, const QString& value) const;
    Status removeWhere(const QString& field, const QString& value);
    void announce() const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
};
