#pragma once

class ChangeNotifier;

#include "division/divisiontable.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class DivisionQuestions;

// Column values copied in the division editor. They outlive the editor window, so a column
// copied before closing it can be pasted after opening it again: whoever opens the window keeps
// one. `values` keeps entry 0 unused.
struct CopiedColumn {
    int column = 0;   // the column the last operation selected
    QStringList values;
    int count = 0;
    bool copied = false;
};

// The column value operations of the division grid: emptying, zeroing or setting one column and
// copying it into the shared buffer and pasting it back. Writes never touch the key, 年级 or 班别,
// never run while the table is locked, and pass every teacher change through the caller's hook.
class ColumnValues {
public:
    // The grid's whole-column selection; -1 on both ends when nothing is selected. `shown` holds
    // the grid's rows as the clerk sees them: the table must still hold them, in that order, or
    // the operation is refused before anything is read or written (empty: no check).
    struct Selection {
        int first = -1;
        int last = -1;
        QVector<DivisionTable::ShownRow> shown = {};
    };
    // Writes the changed teacher cells of one column together, with the same clean-up as a picker
    // change (the window binds it to DivisionTable::setCells). true = written, false = the user
    // kept the old teachers.
    using TeacherWrite = std::function<Result<bool>(int column, const QVector<DivisionTable::CellText>& cells)>;

    ColumnValues(Database& db, CopiedColumn& copied, DivisionQuestions& questions, ChangeNotifier* notifier = nullptr);

    // Each returns a failure carrying the message to show; a silent stop (an answer without "/",
    // a No) is a success that changed nothing.
    Status emptyColumn(Selection selection, bool locked, const TeacherWrite& writeTeacher);   // 列值全置空
    Status zeroColumn(Selection selection, bool locked);                                     // 列值全置零
    Status setRange(Selection selection, bool locked, const TeacherWrite& writeTeacher);      // 指定列值
    Status copyColumn(Selection selection);                                                  // 全列
    Status copyRows(Selection selection);                                                    // 指定行
    Status pasteAll(Selection selection, bool locked, const TeacherWrite& writeTeacher);      // 到全列
    Status pasteFromRow(Selection selection, bool locked, const TeacherWrite& writeTeacher);  // 到指定行起

    static QString lockedMessage();
    static QString fixedColumnMessage();

private:
    // One planned write: the row's key and the value the column gets (null empties it).
    struct CellWrite {
        qint64 key = 0;
        QVariant value;
    };
    struct Table {
        QString field;
        QVector<qint64> keys;
        QVariantList cells;
    };

    Status checkSelection(Selection selection);
    Status fillColumn(Selection selection, bool locked, bool hours, const TeacherWrite& writeTeacher);
    Status checkWritable(bool locked) const;
    Result<Table> pasteTarget(Selection selection, bool locked);
    Result<Table> readColumn(int column, const Selection& selection) const;
    Status apply(const Table& table, const QVector<CellWrite>& writes, const TeacherWrite& writeTeacher) const;
    Status writeTeachers(const Table& table, const QVector<CellWrite>& writes, const TeacherWrite& writeTeacher) const;
    Status writeNumbers(const Table& table, const QVector<CellWrite>& writes) const;
    QVariant pasted(const QString& entry) const;
    QString bufferEntry(int index) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
    CopiedColumn& m_copied;
    DivisionQuestions& m_questions;
};
