#pragma once

#include "masterimport/dayblocktext.h"
#include "masterimport/importquestions.h"
#include "platform/result.h"

class ChangeNotifier;
class Database;

// Writes a day-block plan over the current one, in one transaction: the week into 参数, the
// classes, grades and teachers their tables lack, 课程表 as the file's courses, 设课表 emptied
// and given one row per class (a column pair for each course it lacks; columns of other courses
// stay, empty), 任课表 derived from it, and 班级课表 and 教师课表 replaced by the file's lessons.
// Then the new plan is announced. A failure anywhere leaves every table as it was.
class DayBlockTextWriter {
public:
    DayBlockTextWriter(Database& db, ChangeNotifier* notifier) : m_db(db), m_notifier(notifier) {}

    Status write(const DayBlockPlan& plan, ImportQuestions* progress = nullptr) const;

private:
    Status writeBasicData(const DayBlockPlan& plan) const;
    Status writeDivision(const DayBlockPlan& plan, ImportQuestions* progress) const;
    Status writeTimetables(const DayBlockPlan& plan) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
};
