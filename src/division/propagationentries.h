#pragma once

class ChangeNotifier;

#include "division/propagation.h"
#include "platform/result.h"

#include <QString>
#include <optional>

class DivisionQuestions;

// The two ways the locked editor changes one class's teacher and periods for one course: the
// " 更新" > "单元格内容" dialogue and the update toolbox. Each tests what was entered, asks for
// confirmation and propagates; nothing is written before the confirmation.
class PropagationEntries {
public:
    PropagationEntries(Database& db, const SharedState& state, DivisionQuestions& questions, ChangeNotifier* notifier = nullptr);

    // The menu dialogue. locked: the grid is read-only. The value is the message to show after
    // the update, empty when the user said No; a failure carries the refusal or the write error.
    Result<QString> updateByMenu(bool locked);

    // The toolbox button (and Enter in the periods box), with the texts of its four boxes. The
    // value is empty on success and when the user said No: the toolbox shows nothing then.
    Result<QString> updateByToolbox(const QString& classText, const QString& courseText, const QString& teacherText,
                                    const QString& periodsText);

    // What the pickers put into the teacher and periods boxes for a class and course; nullopt
    // when the class row or the course column is missing, so the boxes keep their text.
    struct CellValues {
        QString teacher;
        QString periods;
    };
    std::optional<CellValues> cellValues(const QString& classText, const QString& courseText) const;

private:
    Result<int> askClass();
    Result<QString> askCourse();
    Result<QString> propagate(const ClassCourseChange& change, bool tellDone);
    QString confirmation(const QString& className, const QString& course, const QString& teacher,
                         int periods) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
    const SharedState& m_state;
    DivisionQuestions& m_questions;
};
