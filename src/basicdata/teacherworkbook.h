#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct SheetData;

// The teacher list in an Excel sheet: names in the column whose row-1 title is "教师名" or
// "姓名", from row 2 down to the first blank name, phone numbers in the column titled "手机号"
// (a list may have none). Rows count from 1 here, as the clerk sees them in Excel.
namespace TeacherWorkbook {

constexpr int FirstRow = 2;
constexpr int LastRow = 599;

struct Teacher {
    QString name;
    QString phone;   // empty when the sheet has none
};

struct ImportList {
    QVector<Teacher> teachers;   // what may be added, in sheet order
    int blankRow = 0;            // the first blank name row, 0 when the read limit ended the list
    int beyondLimit = 0;         // names below the last row read, up to the next blank row
    QStringList known;           // "第 n 行 “name”" of each name the teacher table already holds
    QStringList faults;          // one line per faulty row, naming it; when any, the list is refused whole
};

// Reads the list, its cells in their ordinary form (NameRules::ordinaryCells). A row 1 without a
// name title is refused whole. A name the teacher rule refuses, a phone no stored text may hold
// or with digits of another script, a total row (TextRules::totalRowRefusal) and a name given
// twice are faults: the list names no teacher for sure, so none of it may be added. So is
// a name or phone below the blank name that ends the list, or a phone beside it: it would be
// dropped without a word. A name already in knownNames is no fault: that teacher is there, and
// is not added again.
ImportList readList(const SheetData& sheet, const QStringList& knownNames);

// The heading over the faulty rows of a refused list, and over the names already stored.
QString faultHeading(int faults);
QString knownHeading(int known);

}
