#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>

class ChangeNotifier;

// "双表校核": the teaching classes of 选课分班 handed to the division-of-labour table 设课表. Every
// teaching class needs a 年级 and a 班别 that 设课表 can take before anything is added; a class that has no row of the
// same 年级 and 班别 (exact texts) gets one after a question, all added rows in one announced
// transaction; then every matching row is checked: exactly the elective courses the class offers
// must have a teacher. The electives are the window's own: six subjects, or seven with 信息.
namespace HandOverCheck {

// A question with Yes and No (true = Yes), and an OK message.
struct Talk {
    std::function<bool(const QString&)> ask;
    std::function<void(const QString&)> inform;
};

// A row of 设课表 to add: 年级, 班别 and 0 in the weekly periods of every course not offered.
struct NewRow {
    QStringList fields;
    QVariantList values;
};

// The refusal for the first teaching class without 年级 or 班别 ("年级不能为空！" …) or with a
// name 设课表 cannot take (too long, or holding ".", "/", "+"); an empty text when every one is fine.
QString nameRefusal(const QVector<ChoiceDivisionRow>& classes);
// The row a teaching class gets, for the columns of 设课表 (编号, 年级, 班别, then course pairs).
NewRow newRow(const ChoiceDivisionRow& teachingClass, const QStringList& columns);
// Whether a row of 设课表 (年级 at 1, 班别 at 2) is the teaching class's row: exact texts.
bool matches(const QVariantList& divisionRow, const ChoiceDivisionRow& teachingClass);
// The checking pass over 设课表's rows; false when a No ended it.
bool checkTeachers(const QVector<ChoiceDivisionRow>& classes, const RowSet& division, bool sevenSubjects, const Talk& talk);

// The whole press on the stored tables, up to its end. Before anything is added, every subject
// the teaching classes offer must be a course of 设课表. True when it got there: the caller shows
// the division again and then endMessage(); false when a refusal, a No or a failure ended it.
bool run(const Database& db, ChangeNotifier* notifier, bool sevenSubjects, const Talk& talk, const void* origin);

QString endMessage();

} // namespace HandOverCheck
