#pragma once

#include "choicetables/choicedivisionstorage.h"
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
// imported before holds the bare 班别 instead: it is read with the grade of the student's own
// 班级 in 选课回信 when the plan has a class of that grade and 班别, whatever the lists say (in a
// plan of two grades with the same 班别, a newcomer of one grade is not taken for a namesake the
// other grade's list still names). Where his 班级 gives no such class, the class of this 班别
// whose list names him decides. The choose-three planning writes the 班号 of a row of 选课分班
// instead (its later steps work by 班号): it is read as that row's 年级 followed by its 班别. A
// 班号 of a 加强班, of a class not named yet or of two rows of different names is no home class:
// it stays as it stands, and `numberNote` says why. Failing these, a bare 班别 is read with the
// only grade with a class of this 班别, in the plan or among the named rows of 选课分班, and
// failing that with the grade of his 班级 (a class of 选课回信 the plan has no unit of is then
// still named whole, "高一1"). Any other text is read as it stands, trimmed.
class HomeClasses {
public:
    HomeClasses() = default;
    explicit HomeClasses(const QVector<PlanUnit>& plan, const QVector<ChoiceDivisionRow>& division = {});
    static Result<HomeClasses> read(const Database& db);
    // Every student's reply (ReplyStorage::records) with 导师班 read as above.
    static Result<QVector<ReplyRecord>> records(const Database& db);

    // The grade a class name starts with ("高一" of "高一3"); empty when the text is no grade
    // followed by a class label (a bare 班别, an empty 班级).
    static QString gradeOf(const QString& className);
    // Whether a 导师班 as read is a bare 班别 ("1"): a class label without its grade, which no
    // class of the plan is.
    static bool isBareSection(const QString& text);
    // The class the stored 导师班 of the student of that name stands for; `rollClass` is his
    // 班级 in 选课回信, when the reader has it.
    QString className(const QString& stored, const QString& name, const QString& rollClass = {}) const;
    // Why a 导师班 as read above names no class although it is a 班号 of 选课分班; empty when it is
    // no such 班号.
    QString numberNote(const QString& read) const;
    // Reads the 导师班 (homeClass) of each student (name) in place.
    template <class Student>
    void apply(QVector<Student>& students) const
    {
        for (Student& s : students) {
            if constexpr (requires { s.rollClass; })
                s.homeClass = className(s.homeClass, s.name, s.rollClass);
            else
                s.homeClass = className(s.homeClass, s.name);
        }
    }

private:
    // A 导师班 that is no class name read by the plan and 选课分班; as it stands when they give
    // it no class.
    QString readSection(const QString& text, const QString& name) const;
    // What the name rules say of a text, asked once per distinct text: a school's students share
    // a few dozen class texts, and the rules cost far more than a lookup.
    struct Reading {
        QString grade;        // the grade the text starts with, when it is a class name
        bool bare = false;    // a 班别 without its grade
    };
    const Reading& reading(const QString& text) const;
    struct Labelled {
        QString grade;
        QSet<QString> names;   // the names the class's units list, as UnitMembership reads them
    };
    enum class Numbered { Named, Reinforcement, Unnamed, Twice };
    struct NumberedClass {
        Numbered kind = Numbered::Unnamed;
        QString name;   // 年级 + 班别, each trimmed; only when Named
    };
    QSet<QString> m_classNames;
    QSet<QString> m_unitClasses;   // the classes of the plan's units
    QHash<QString, QVector<Labelled>> m_bySection;
    QHash<QString, NumberedClass> m_byNumber;   // by trimmed 班号
    mutable QHash<QString, Reading> m_readings;
};
