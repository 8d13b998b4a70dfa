#pragma once

class ChangeNotifier;

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QStringList>
#include <QHash>

// 联合任教: the joint teachings of the joint-teaching window. Adding refuses the assigned
// teacher and a second joint teaching of the same class and course; deleting shortens the
// user's own joint-teaching conditions and empties the joint teacher's cells of that lesson.
namespace JointTeachingStorage {

struct Row {
    qint64 rowId = 0;
    JointTeaching joint;  // fields as stored
};

// The texts of the three pickers, as they stand.
struct Choice {
    QString className;
    QString course;
    QString teacher;
};

Result<QVector<Row>> rows(const Database& db);
// The trimmed 教师 of the first 任课表 row of the class and course; empty when none.
Result<QString> assignedTeacher(const Database& db, const QString& className, const QString& course);

// Validates an addition and returns the confirmation question.
Result<QString> prepareAdd(const Database& db, const Choice& choice);
// Validates again and writes the row; the assigned teacher is looked up at this moment. A stored
// row is announced, so every open board takes it in.
Status add(const Database& db, const Choice& choice, ChangeNotifier* notifier = nullptr, const void* origin = nullptr);

inline QString deleteTitle() { return QStringLiteral("输入编辑"); }
QString deleteQuestion(int count);
// Inside the caller's transaction: each class named by a key of `names` takes the name it maps to.
Status renameClasses(const Database& db, const QHash<QString, QString>& names);

// Deletes the rows with their conditions and joint cells, all in one transaction.
Status remove(const Database& db, const Week& week, const QVector<qint64>& rowIds, ChangeNotifier* notifier = nullptr);

// The shortened name of a joint-teaching condition without the lesson; nullopt when the row
// is to be deleted (no second piece left between the slashes).
std::optional<QString> shortenedCondition(const QString& name, const QString& lesson);

inline QString copyQuestion()
{
    return QStringLiteral("将把表内联合任教的教师课表与已排课方案进行同步抄录，在导出或打印教师课表前须进行本操作。现在继续吗？");
}
// Writes every joint lesson of the saved class timetables into the joint teacher's rows of
// 教师课表. A cell of that teacher holding another lesson is never overwritten: it is listed
// among the returned clashes instead.
Result<QStringList> copyIntoTeacherTimetables(const Database& db, const Week& week, ChangeNotifier* notifier = nullptr);

} // namespace JointTeachingStorage
