#pragma once

class ChangeNotifier;

#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

struct SharedState;

// The division-of-labour table 设课表: one row per class (key, 年级, 班别), then a teacher column
// and an hours column per course. Rows are read in record order; a cell write carries a teacher
// change into the timetables and the assignments in the same transaction.
class DivisionTable {
public:
    static constexpr int GradeColumn = 1;
    static constexpr int LabelColumn = 2;
    static constexpr int FirstCourseColumn = 3;
    static constexpr int TeacherNameLength = 4;
    // The most classes the table, its editor, its files and the backup take.
    static constexpr int MaxClasses = 150;
    // The most courses: SQLite gives a table at most 2000 columns, three of them fixed here and
    // two per course.
    static constexpr int MaxCourses = (2000 - FirstCourseColumn) / 2;

    // Asked before a teacher change takes placed lessons out of the timetables; true goes on.
    using Confirm = std::function<bool(const QString& question)>;

    // origin: the writer named in the notices of this table's writes (a grid skips its own).
    DivisionTable(Database& db, const SharedState& state, ChangeNotifier* notifier = nullptr, const void* origin = nullptr);

    Result<RowSet> read() const;
    // The one row with this key (no row when it is gone).
    Result<RowSet> readRow(qint64 key) const;

    static bool isTeacherColumn(int column) { return column > 2 && column % 2 == 1; }
    static bool isHoursColumn(int column) { return column > 3 && column % 2 == 0; }
    // Trimmed 年级 followed by trimmed 班别.
    static QString className(const QVariantList& row);
    // Why a teacher cell's name, taken as every door takes it, may not be stored (more than four
    // characters, a character no teacher's name holds, a total's word); empty when it may. Every
    // grid that takes a teacher asks it.
    static QString teacherRefusal(const QString& name);
    // The same of a 年级 (GradeColumn) or 班别 (LabelColumn) cell.
    static QString classPartRefusal(int column, const QString& name);
    // What a cell of `column` stores for the typed text, in its one form (a teacher, grade or
    // label taken as every door takes it, an hours cell as a number, an empty one as null), or
    // why the column cannot hold it, naming the value. setCells() asks it of every cell.
    static Result<QVariant> storedValue(int column, const QString& text);

    // Writes one cell of the row with this key. true when written, false when the user kept the
    // old teacher; a refusal or a failed write comes back as the message, with nothing changed.
    Result<bool> setCell(qint64 key, int column, const QString& text, const Confirm& confirm);
    // The same for several rows of one column: every value is checked first, one question names
    // every class whose placed lessons would go, and all cells are written in one transaction.
    // `shownClass`, where given, is the class the clerk sees on that row (年级 and 班别 trimmed):
    // a row that holds another class by now, or is gone, is refused rather than written.
    struct CellText {
        qint64 key = 0;
        QString text;
        std::optional<QString> shownClass = std::nullopt;
    };
    // A row as the grid shows it: its key and the class on it.
    struct ShownRow {
        qint64 key = 0;
        QString className;
    };
    // Why a write meant for `shownClass` cannot go to this row (empty when it still holds it).
    static QString staleRowRefusal(const QString& shownClass, const QVariantList* row);
    Result<bool> setCells(int column, const QVector<CellText>& cells, const Confirm& confirm);


    // The day columns 周一.. and 师一.. of the timetables, day 1 at index 0.
    static const QStringList& dayColumns();
    static const QStringList& teacherDayColumns();

private:
    struct TeacherChange {
        QString className;
        QString course;
        QString oldTeacher;
        QString newTeacher;
    };
    Result<int> placedLessons(const TeacherChange& change) const;
    Status carryTeacherChange(const TeacherChange& change) const;

    Database& m_db;
    ChangeNotifier* m_notifier;
    const SharedState& m_state;
    const void* m_origin = nullptr;
};
