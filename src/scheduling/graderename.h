#pragma once

#include "basicdata/graderenaming.h"

class ChangeNotifier;
class Database;
struct SharedState;

// A grade the grade rule refuses (one character, stored by an older build's restore) renamed
// together with its classes, timetables placed or not: 年级表, 班级表 and the teachers' 年级
// (BasicDataStorage), 设课表 and 任课表 (DivisionStorage), 班级课表 and the lesson texts of
// 教师课表 (TimetableStorage), the class ranges of the course conditions, 搭班, 联合任教 and
// 走班互斥, in one transaction through each table's owner, announced once. A class's name is its
// grade and label: "七1" becomes "初一1". A grade the rule accepts is not renamed here: the
// course-selection tables (students, replies, the unit plan) name classes too and are not
// rewritten, and their doors never took a grade the rule refuses.
class GradeRename : public GradeRenaming {
public:
    // state: the plan's week, for the teachers' rows; origin: the writer the notice names.
    GradeRename(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr, const void* origin = nullptr);

    Result<QString> rename(const QString& grade, const AskName& askName, const Confirm& confirm) override;

private:
    struct Renaming;
    // Why the grade takes no new name here; empty when it may.
    QString refusalOf(const QString& from) const;
    // The classes of the grade (old name → new name), or why the rename is refused.
    Result<Renaming> prepare(const QString& from, const QString& to) const;
    Status write(const Renaming& r) const;

    Database& m_db;
    const SharedState& m_state;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
