#pragma once

class ChangeNotifier;

#include "division/divisiontable.h"
#include "platform/result.h"

#include <QList>
#include <QString>

class Database;
class DivisionQuestions;
struct SharedState;

// Adds, deletes and reorders the class rows of 设课表. A deletion takes the deleted class's
// timetables and assignments with it, and nothing of any other class; every change rebuilds the
// class state. Each operation returns the message to show; a failure with an empty text stops
// quietly, as a declined question does.
class DivisionRowsEditor {
public:
    DivisionRowsEditor(Database& db, const SharedState& state, DivisionQuestions& questions, ChangeNotifier* notifier = nullptr);

    // Appends a placeholder row 待定 with 班别 = row count + 1; the value is the new row's index.
    Result<int> addRow();
    // Appends the class the clerk typed as 年级/班别.
    Status addClass(const QString& answer);
    // The grid's rows as the clerk sees them; the row commands pick by position in them and
    // refuse a row that holds another class by now, or is gone, rather than act on it.
    using ShownRows = QVector<DivisionTable::ShownRow>;
    // " 删除行": the current row while locked (when it names a class), else the one selected row.
    Result<QString> deleteRow(bool locked, int currentRow, const QList<int>& selectedRows, const ShownRows& shown);
    // "删除班级": asks for the class's number in the class list; only while locked.
    Result<QString> deleteClass(bool locked);
    // Swaps the current row with its neighbour (delta -1 up, +1 down); the value is the row
    // that now holds the moved class.
    Result<int> moveRow(int currentRow, int delta, bool locked, bool anySelected, const ShownRows& shown);

private:
    // The stored row the clerk means by the shown one, or the refusal to show.
    static Result<QVariantList> storedRow(const RowSet& rows, const DivisionTable::ShownRow& shown);
    Result<QString> deleteByKey(qint64 key, const QString& className);
    Status appendRow(const QVariant& grade, const QVariant& label);
    Status removeClassTraces(const QString& className) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
    const SharedState& m_state;
    DivisionQuestions& m_questions;
};
