#pragma once

#include "platform/valuekinds.h"

#include <QString>
#include <QStringList>

#include <vector>

// What each column of the plan holds, beside the schema that declares it: the kind of value the
// program stores there, and the columns whose values name one thing that must not be listed
// twice. The connection holds every write to it (KindChecks); every column of Schema::tables()
// is listed, a free one as ValueKind::Free, so a column added to the schema without a kind is
// noticed.
struct ColumnKindDef {
    QString table;
    QString column;
    ValueKind kind;
};

// Columns whose values together name one thing of the plan, listed once: `what` says what that
// is in a message ("教师"), the values joined without a separator as the clerk writes them.
struct KeyDef {
    QString table;
    QStringList columns;
    QString what;
};

namespace ColumnKinds {

// Every column of the plan's tables with its kind, the free ones listed too: a column the schema
// declares and this list lacks is checked as free, which the map's test refuses.
const std::vector<ColumnKindDef>& declared();
// The kind of a column of a table as it stands (`columns`, in table order): a declared one's, a
// course column of 设课表 a teacher (its hours column free), anything else free.
ValueKind kindOf(const QString& table, const QString& column, const QStringList& columns);
// The name a message gives a column's value: the column's own, a teacher of 设课表's course
// column "语文教师", a teacher of a day of 班级课表 "周一教师".
QString fieldOf(const QString& table, const QString& column, ValueKind kind);
// Whether a table of that name has a column of a kind or a key, whose writes the checks hold.
bool isChecked(const QString& table);
// Whether the table holds a row for each student, or for each period of each student (学生,
// 选课回信, 学生调整, 学生课表): a school's tens of thousands of rows, which the opening's notice
// leaves alone so that opening costs the same however many students the plan holds. What such
// a table held is read, and admitted, at its first write.
bool isPerStudent(const QString& table);
// Whether the kind is a name of the plan, which a total's word (合计) never is. A list of
// classes is none, though no class in it may be a total either.
bool isName(ValueKind kind);
// The keys of the plan: grades, teachers, classes of 设课表 and 班级表, courses, 学号 of the replies.
const std::vector<KeyDef>& keys();

} // namespace ColumnKinds
