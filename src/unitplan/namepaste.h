#pragma once

#include "choicetables/replystorage.h"
#include "choicetables/unitplanstorage.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A list of names typed or pasted into a unit's 学生名单 (the cell, or "串入名单"), read as the
// clerk wrote it and made into the stored form, "/" and every name followed by "/", once each name
// is checked to be one student of 选课回信 of the unit's class, listed by no other unit of the
// class, as the one reading of the lists (UnitMembership) resolves it.
namespace NamePaste {

QString emptyClipboardMessage();
QString wrongColumnMessage();

// The names of a copied or typed list, each in the form every door stores (NameRules::taken).
// Excel's quotes around a copied cell are taken off first. A column (two lines or more that hold
// something) is one name a line, the blanks inside a line folded away (a workbook pads 王　霞 to
// the width of three characters), one kept between two Latin letters ("Anna  Li" is Anna Li). A
// single line splits at every blank, except a single space between two Latin letters, and except
// where every piece between blanks would be a name of one character: that is one padded name, as a
// column reads it ("王　霞" copied from one cell is 王霞). Both split
// at "/", a tab, and "、", "，", "；", "," or ";", which no name holds. Empty pieces name no one.
QStringList names(const QString& text);
// The stored list of those names: "/" and every name followed by "/".
QString studentList(const QString& clipboard);

// What a list is checked against: the plan's units, 选课回信 with 导师班 read by HomeClasses, and
// the classes of 分工表 (年级 + 班别).
struct Plan {
    QVector<PlanUnit> units;
    QVector<ReplyRecord> replies;
    QStringList divisionClasses;
};
Result<Plan> readPlan(const Database& db);

// What a unit's 学生名单 takes: its stored form and how many names it holds (学生数 follows it);
// an empty list when the text names no one.
struct Taken {
    QString list;
    int count = 0;
};

// What the 学生名单 cell of the unit `unitId` stores when the clerk types or pastes `text` into it.
// Refused, and nothing stored, while the unit's 年级 and 班别 are not a class the plan knows (of
// 分工表, or a 导师班 of 选课回信), or when a name holds a character no student's name may hold,
// stands twice in the list, is no one student of the class, or is listed by another unit of the
// class; every such name is named with why.
Result<Taken> cellList(const QString& text, qint64 unitId, const Plan& plan);
// The same, reading the plan once the text names someone.
Result<Taken> cellList(const Database& db, const QString& text, qint64 unitId);

// "串入名单": the same for the clipboard, refused first when it holds no name or the current
// column is not 学生名单.
Result<Taken> paste(const QString& clipboard, bool inStudentListColumn, qint64 unitId, const Plan& plan);
Result<Taken> paste(const Database& db, const QString& clipboard, bool inStudentListColumn, qint64 unitId);

} // namespace NamePaste
