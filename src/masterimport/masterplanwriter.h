#pragma once

#include "masterimport/importquestions.h"
#include "masterimport/masterplan.h"
#include "platform/result.h"

class Database;

// Writes a checked MasterPlan into a plan whose division table holds no rows, in one
// transaction: the week of 参数 unless one is set, the course columns 设课表 lacks, the class rows of
// 设课表 with 任课表 (a row for every class and listed course) while both are empty, and 教师表,
// 课程表, 班级表 and 年级表 each only when empty. A failure anywhere leaves the database as it
// was. It announces nothing: the import writes the timetables in the same transaction and
// announces the new plan once the whole of it is committed.
class MasterPlanWriter {
public:
    explicit MasterPlanWriter(Database& db) : m_db(db) {}

    // refusal: what the clerk is told when 设课表 holds rows by now.
    Status write(const MasterPlan& plan, const QString& refusal, ImportQuestions* progress = nullptr) const;

private:
    Status writeWeek(const MasterPlan& plan) const;
    Status writeColumns(const MasterPlan& plan) const;
    Status writeClasses(const MasterPlan& plan, ImportQuestions* progress) const;
    Status writeLists(const MasterPlan& plan, bool withTeachers) const;

    Database& m_db;
};
