#pragma once

class ChangeNotifier;

#include "platform/result.h"

#include <QString>
#include <QStringList>

class Database;
class DivisionQuestions;
class QSqlDatabase;
struct SharedState;

// Courses as column pairs of 设课表: the teacher column named after the course and the hours
// column named after it followed by "数". Adding and dropping change the table's structure,
// 课程表 and the course state together, or nothing at all.
class CourseColumns {
public:
    CourseColumns(Database& db, const SharedState& state, DivisionQuestions& questions, ChangeNotifier* notifier = nullptr);

    // Adds the pair for the name the clerk typed.
    Status addCourse(const QString& name);
    // Drops the pair selected as grid columns first..last, with the course's lessons and
    // assignments, once the clerk confirms. The value is the message to show; a failure with an
    // empty text stops quietly.
    Result<QString> dropCourse(int firstColumn, int lastColumn, bool locked);

    // Why this name cannot become a course next to these columns, or an empty text.
    static QString nameRefusal(const QString& name, const QStringList& columns);

private:
    Status removeLessons(const QString& course) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
    const SharedState& m_state;
    DivisionQuestions& m_questions;
};
