#pragma once

#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "platform/result.h"

class ChangeNotifier;
class Database;

// Writes a checked MasterPlan into a plan whose division table holds no rows, in one
// transaction: 参数 when it has no row, the course columns 设课表 lacks, the class rows of
// 设课表 with 任课表 (a row for every class and listed course) while both are empty, and 教师表,
// 课程表, 班级表 and 年级表 each only when empty. Then the new plan is announced, so the shared
// state is read again. A failure anywhere leaves the database and the state as they were.
class MasterPlanWriter {
public:
    MasterPlanWriter(Database& db, ChangeNotifier* notifier) : m_db(db), m_notifier(notifier) {}

    // refusal: what the clerk is told when 设课表 holds rows by now.
    Status write(const MasterPlan& plan, const QString& refusal, ImportQuestions* progress = nullptr) const;

private:
    Status writeWeek(const MasterPlan& plan) const;
    Status writeColumns(const MasterPlan& plan) const;
    Status writeClasses(const MasterPlan& plan, ImportQuestions* progress) const;
    Status writeLists(const MasterPlan& plan, bool withTeachers) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
};
