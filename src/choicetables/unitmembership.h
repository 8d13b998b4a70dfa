#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Which teaching unit of 分层计划 each student is in. A student is his home class and his name,
// and he is in the one unit of his home class whose 学生名单 names him. A student his class's
// lists name more than once (two units, or one list twice) is in none of them until the plan is
// mended: every reader that places a student in a unit asks this one reading, so the student
// timetables and every check of them agree on each student, and each names such a student.
class UnitMembership {
public:
    // One unit as its list names its students: its home class (年级 + 班别, each trimmed), the
    // names of 学生名单, and the unit as the clerk knows it (单元名称). A unit is known by its
    // place in the vector handed in.
    struct Listing {
        QString homeClass;
        QStringList names;
        QString unit;
    };
    explicit UnitMembership(const QVector<Listing>& units);

    static constexpr int None = -1;
    // The unit of the student (names compared trimmed); None when no unit of his class lists
    // him, and when more than one listing does.
    int unitOf(const QString& homeClass, const QString& name) const;
    bool listedTwice(const QString& homeClass, const QString& name) const;

    // Each student his class's lists name more than once, in the order of his first listing,
    // with every unit naming him (a unit as often as its list names him) as the clerk reads it:
    // "胡涛超（高二1）：生走1、地走1".
    const QStringList& listedTwiceLines() const { return m_twiceLines; }

private:
    static QString key(const QString& homeClass, const QString& name);

    QHash<QString, QVector<int>> m_units;   // by home class and trimmed name
    QStringList m_twiceLines;
};
