#pragma once

#include "choicetables/replystorage.h"
#include "platform/database.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

// "串入名单": a column of names copied from a workbook made into the stored form of a 学生名单,
// "/" and every name followed by "/", each name checked against 选课回信 of the unit's class as
// the one reading of the lists (UnitMembership) resolves it, before it is stored.
namespace NamePaste {

QString emptyClipboardMessage();
QString wrongColumnMessage();

// The names of a copied or typed list, in the form every door stores (NameRules::taken): split at
// every line end (CR LF, LF or CR), every "/" and every blank (a tab, a full-width blank, any
// space); only a single space between two Latin letters is a name's own ("Anna Li"). Empty pieces
// name no one.
QStringList names(const QString& text);
// The stored list of those names: "/" and every name followed by "/".
QString studentList(const QString& clipboard);

// What goes into the current cell: the list, or the refusal to show when the clipboard holds no
// name, the current column is not 学生名单, or a name is no one student of `homeClass` in
// `replies` (选课回信 with 导师班 read by HomeClasses), each such name named with why.
Result<QString> paste(const QString& clipboard, bool inStudentListColumn, const QString& homeClass,
                      const QVector<ReplyRecord>& replies);
// The same, reading 选课回信 once the clipboard and the column pass.
Result<QString> paste(const Database& db, const QString& clipboard, bool inStudentListColumn, const QString& homeClass);

// What the 学生名单 cell of a unit of `homeClass` (年级 + 班别) stores when the clerk types or pastes
// `text` into it: the stored list of its names, or an empty text when it names no one; refused,
// each name that is no one student of the class named with why, and nothing is stored.
Result<QString> cellList(const QString& text, const QString& homeClass, const QVector<ReplyRecord>& replies);
// The same, reading 选课回信 when the text names someone.
Result<QString> cellList(const Database& db, const QString& text, const QString& homeClass);

} // namespace NamePaste
