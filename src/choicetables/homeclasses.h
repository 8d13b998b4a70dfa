#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/result.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

// 导师班, a student's home class, read the one way every step reads it. It holds the class name,
// 年级 followed by 班别, as the division's acceptance and the external division write it. A plan
// imported before holds the bare 班别 instead: it is read with the student's own 年级, that of the
// plan's class of this 班别 whose list names him, else that of the only grade with a class of
// this 班别, so those plans keep working. Any other text is read as it stands, trimmed.
class HomeClasses {
public:
    HomeClasses() = default;
    explicit HomeClasses(const QVector<PlanUnit>& plan);
    static Result<HomeClasses> read(const QSqlDatabase& db);
    // Every student's reply (ReplyStorage::records) with 导师班 read as above.
    static Result<QVector<ReplyRecord>> records(const QSqlDatabase& db);

    // The class the stored 导师班 of the student of that name stands for.
    QString className(const QString& stored, const QString& name) const;
    // Reads the 导师班 (homeClass) of each student (name) in place.
    template <class Student>
    void apply(QVector<Student>& students) const
    {
        for (Student& s : students)
            s.homeClass = className(s.homeClass, s.name);
    }

private:
    struct Labelled {
        QString grade;
        QSet<QString> names;   // the names the class's units list
    };
    QSet<QString> m_classNames;
    QHash<QString, QVector<Labelled>> m_bySection;
};
