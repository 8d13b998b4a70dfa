#pragma once

#include <QString>

#include <array>

// The kinds of value the program stores, one list for the whole program: the kind of each column
// of the plan (ColumnKinds), and the kind a name rule (NameRules), a text rule (TextRules) or the
// plan's checks (PlanKinds) holds a value to. Everything a kind has is in its row of the table
// below, read by every rule and message; a kind is added with its row.
enum class ValueKind {
    Free,         // counts, notes, lesson texts, dates, choice strings: held to no kind
    Grade,        // 高一
    ClassLabel,   // the class within its grade: 1, 12
    ClassName,    // grade and label as one name, or a school's own form of it: 高一1, 高一（12）班
    Teacher,      // 王霞, 李明2
    Person,       // a student's name
    Number,       // 学号
    Phone,        // a mobile number
    Course,       // 语文
    Place,        // where a unit is taught or sits a test: a class's room (高一2) or a room (实验楼301)
    Level,        // a level of a course: 语文层A
    ClassCounts,  // teaching classes with their head counts, between slashes: /高一2班45/高一4班54/
};
// How many kinds there are: a kind added after ClassCounts moves this to it.
inline constexpr int ValueKindCount = int(ValueKind::ClassCounts) + 1;

// A kind's row: what a message calls it, what it may hold and how long it may be.
struct ValueKindRow {
    ValueKind kind;
    // Its value in a message where one value stands in several columns ("教师名"); empty for Free.
    QString word;
    // The thing such a value names, as a key's repeat or a column's name says it ("教师": "语文教师").
    QString thing;
    // The kind whose list of characters it is held to (NameRules::outsideRefusal): its own, or a
    // kind it shares the list with (a level a course's, a place a class's); Free where it has none.
    ValueKind characters;
    // What that list holds, as a refusal says it after the field's name ("只能是两个汉字…"); given
    // in the row of the kind that owns the list, empty in the others.
    QString holds;
    // The shortest and longest it may be, in characters as the clerk counts them; 0 where it has no
    // longest (it is held to a length only as a name of the plan: a grade exactly two characters).
    int shortest;
    int longest;
    // Whether a full-width digit or letter ("１", "Ａ") is refused in it: a second grade, class or
    // student would be drawn almost as another.
    bool refusesFullWidth;
    // Whether it is a name of the plan, which a total's word (合计) never is. A 学号, a phone and a
    // list of classes are none, though no class in that list may be a total either.
    bool name;
};

namespace ValueKinds {

// The row of every kind, in the enumeration's order.
const std::array<ValueKindRow, ValueKindCount>& rows();
// The row of one kind.
inline const ValueKindRow& row(ValueKind kind)
{
    return rows()[static_cast<size_t>(kind)];
}
// A kind's word in a message ("年级名"), empty for Free.
inline const QString& word(ValueKind kind)
{
    return row(kind).word;
}

} // namespace ValueKinds
