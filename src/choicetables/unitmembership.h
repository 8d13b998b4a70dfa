#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>

// Which teaching unit of 分层计划 each student of 选课回信 is in: the one reading of who a unit
// lists, asked by the student timetables' export and their check, the rolls' statistics, the
// messages, 串入名单 and the exclusion generator's roster. Each piece of a 学生名单 is resolved
// once to one row of 选课回信, a student of the unit's home class (a row without a 导师班 is the
// student of the class whose list names him), the name compared in the form every door stores
// (NameRules::taken); from then on a student is his 学号. Whatever cannot be resolved is named
// with its class and unit, once however many pieces show it, and puts no one in a unit: a piece
// that is no student of its class, a name two students of the class answer to (one finding
// naming every unit that lists it), a student listed more than once, a student without
// a 学号 or sharing one, a student no unit of his class lists, and a class with students but no
// unit.
class UnitMembership {
public:
    // One unit as its list names its students; a unit is known by its place in the vector.
    struct Listing {
        QString homeClass;   // 年级 + 班别, each trimmed
        QString list;        // 学生名单 as stored
        QString unit;        // as the clerk finds it in its class (UnitNames::within): 单元名称, or
                             // "第 17 行" when it has none; empty or the class: the class alone
        // Stands for every student of its class in 选课回信, whatever the list: a class without
        // units whose week is one week for all its students.
        bool wholeClass = false;
    };
    // A student as the units give him: 选课回信's row, fields trimmed.
    struct Student {
        QString number;      // 学号
        QString name;        // 姓名
        QString homeClass;   // the class of his unit
        qint64 reply = 0;    // the row of 选课回信
        // The piece of his unit's list that names him, by its place among the list's pieces as
        // stored (pieces()); -1 for a whole class.
        int piece = -1;
    };
    enum class Finding {
        NotOfClass,          // a piece no student of its class answers to (named: whose student he is)
        Namesakes,           // a piece several students of its class answer to
        ListedTwice,         // a student listed by more than one piece
        NoNumber,            // a listed student without a 学号
        NumberShared,        // listed students sharing a 学号
        Unlisted,            // a student no unit of his class lists, or without a class and listed nowhere
        ClassWithoutUnits,   // a class of 选课回信 that has no unit
    };
    struct Named {
        Finding kind;
        QString line;
        QVector<qint64> replies;   // the rows of 选课回信 it is about (none for a piece of no student)
        // The class it is about (the unit's, or the student's, or the class without units), and
        // for a piece or a single student his name (as a door stores it) and 学号, so a reader
        // that holds an older week can tell what changed since.
        QString homeClass = {};
        QString name = {};
        QString number = {};
    };

    // replies: 选课回信 with 导师班 read by HomeClasses; rows without a name are no students.
    // withoutUnits: by class, what to add to the line of a class without units (why the reader
    // could not stand in for its units).
    UnitMembership(const QVector<Listing>& units, const QVector<ReplyRecord>& replies,
                   QHash<QString, QString> withoutUnits = {});

    // The pieces of a 学生名单 as stored: the texts between its "/", the first and the last as
    // well, so a list written without its leading or closing "/" loses no one.
    static QStringList pieces(const QString& list);
    // The names of a 学生名单: its pieces, each in the form a door stores it; empty pieces name no one.
    static QStringList listedNames(const QString& list);
    // Whether a row of 选课回信 is a student: it has a name.
    static bool isStudent(const ReplyRecord& reply);
    // The plan's units as listings, in their order: the class of 年级 + 班别, the unit known by its
    // 单元名称 (by its row when it has none, UnitNames).
    static QVector<Listing> listings(const QVector<PlanUnit>& plan);
    // The classes (导师班) of the named rows of 选课回信 that no listing is of, in order of first row.
    static QStringList classesWithoutUnits(const QVector<Listing>& units, const QVector<ReplyRecord>& replies);
    // What the plan says of students sharing a name, pointing to 选课回信.
    static QString namesakeAdvice();

    static constexpr int None = -1;
    // The unit of the student with this 学号 (trimmed); None for a 学号 no unit gives a student.
    int unitOf(const QString& number) const;
    // The student with this 学号 (trimmed), or null.
    const Student* student(const QString& number) const;
    // The students of one unit, in the order of its list (of 选课回信 for a whole class).
    const QVector<Student>& students(int unit) const { return m_students[unit]; }
    // The same with those the unit lists once but whose 学号 is missing or shared: every row of
    // 选课回信 the unit's list names, for a reader that finds students by their row.
    const QVector<Student>& listed(int unit) const { return m_listed[unit]; }
    // Whether the student of 选课回信 with this 学号 (trimmed) is named by a finding: every reader
    // names him by that line alone.
    bool isNamed(const QString& number) const
    {
        const QString n = number.trimmed();
        return !n.isEmpty() && m_namedNumbers.contains(n);
    }

    // Whether a student of 选课回信 has this 学号 (trimmed).
    bool holdsNumber(const QString& number) const { return m_numbers.contains(number.trimmed()); }
    // Whether a finding names a piece of a list of this class, read as this name (as a door
    // stores it), that no student of the class answers to.
    bool namesUnknown(const QString& homeClass, const QString& name) const;

    // Every finding, one per fault however many pieces show it, in the order of the plan's
    // units, then of 选课回信.
    const QVector<Named>& findings() const { return m_findings; }
    bool resolved() const { return m_findings.isEmpty(); }
    // The lines of the findings of these kinds.
    QStringList lines(std::initializer_list<Finding> kinds) const;
    QStringList lines() const;
    // The lines of the findings of these kinds about the row of 选课回信 with this id.
    QStringList linesAbout(qint64 reply, std::initializer_list<Finding> kinds) const;

    // A 学生名单 edited by the places of its pieces as stored (Student::piece), so every place
    // found before the first edit keeps its meaning; every piece not edited stays as stored.
    class Edit {
    public:
        explicit Edit(const QString& list) : m_list(list), m_pieces(pieces(list)), m_removed(m_pieces.size(), false) {}
        void replace(int piece, const QString& name);
        void remove(int piece);
        // Adds the name after the list's last piece.
        void append(const QString& name) { m_appended << name; }
        QString text() const;

    private:
        QString m_list;
        QStringList m_pieces;
        QVector<bool> m_removed;
        QStringList m_appended;
        bool m_edited = false;
    };

private:
    struct Placement;   // what the lists resolved to, row by row of 选课回信
    // Resolves every piece of every list, naming those that stand for no one student.
    void resolve(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, Placement& placement);
    // Names the named students no piece resolved to (a namesake a piece could not single out is
    // named by that piece's line alone), those listed twice, and those whose 学号 is missing or
    // shared; the rest are the units' students.
    void settle(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, Placement& placement);
    void nameUnplaced(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, const Placement& placement);
    void nameListedTwice(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, Placement& placement);
    void nameSharedNumbers(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, Placement& placement);
    void giveUnits(const QVector<Listing>& units, const QVector<ReplyRecord>& replies, const Placement& placement);

    QVector<QVector<Student>> m_students;   // by unit
    QVector<QVector<Student>> m_listed;     // by unit
    QHash<QString, std::pair<int, int>> m_unitOf;   // 学号 → unit, place in the unit
    QVector<Named> m_findings;
    QSet<QString> m_namedNumbers;
    QSet<QString> m_numbers;         // 学号 of the students of 选课回信
    QSet<QString> m_unknownPieces;   // class and name of the pieces no student of the class answers to
    QHash<QString, QString> m_withoutUnitsNotes;
};
