#pragma once

#include "invigilation/invigilationplan.h"
#include "platform/result.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Database;
struct SharedState;

// One row of 教师表 as invigilation sees it. An empty limit means none was set, which counts
// as no limit (100).
struct InvigilationTeacher {
    QString name;
    QString grade;
    std::optional<int> limit;

    static constexpr int NoLimit = 100;
    int cap() const { return limit.value_or(NoLimit); }
    bool mayInvigilate() const { return cap() > 0; }
};

// One row of 任课表: who teaches which course to which class.
struct TeachingRow {
    QString teacher;
    QString className;
    QString course;
    QString grade;
};

// The basic data the invigilation tables are built from, read once when the window opens.
struct InvigilationBasics {
    QStringList grades;
    // The classes of each grade (those whose 年级 is exactly the grade), in 设课表 order.
    QVector<QStringList> gradeClasses;
    QStringList courses;
    QVector<InvigilationTeacher> teachers;   // 教师表 order
    QVector<TeachingRow> teachings;          // 任课表 order
    // Every name 教师表 held at any read since the window opened.
    QSet<QString> everListed;

    // Reads 教师表 and 任课表; the grades, classes and courses come from the shared state.
    static Result<InvigilationBasics> read(const Database& db, const SharedState& state);
    // Re-reads 教师表 only, after the limits changed.
    Status readTeachers(const Database& db);

    const InvigilationTeacher* teacher(const QString& name) const;
    // A teacher 教师表 does not hold now though it held him since the window opened, or 任课表
    // names him: deleted or renamed before or after the window opened (任课表 keeps its rows). A
    // name neither table knows (one added under "其他") is not.
    bool removed(const QString& name) const;
    // The refusal naming the removed teachers among `names`, `what` saying what is not done;
    // empty when none of them is.
    QString removedRefusal(const QStringList& names, const QString& what) const;
    // "王一：高一 语文 第1试室", one a line, for each exam cell that holds one of `names`.
    static QStringList placementsOf(const InvigilationPlan& plan, const QStringList& names);
    QString removedPlacementsMessage() const;
    // Whether the teacher counts for the grade: his 年级, or, while 教师表 gives him none (a
    // plan whose teachers came with the division), every grade he teaches in 任课表.
    bool belongsTo(const InvigilationTeacher& teacher, const QString& grade) const;
    // The teachers of one course in one grade, each once, in the order they first appear.
    QStringList teachersOf(const QString& grade, const QString& course) const;
    // Whether the teacher teaches the class any course: what 不监考本人任教班级 keeps him from,
    // in the run, by hand and in the check alike.
    bool teaches(const QString& teacher, const QString& className) const;

    // A table per grade, as the window opens with.
    InvigilationPlan freshPlan() const;
};
