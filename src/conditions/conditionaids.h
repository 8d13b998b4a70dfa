#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The editor's helpers that write nothing: the teacher-name panel, the course-name aid and the
// guide text.
namespace ConditionAids {

// The pick-up box: "/" and every name followed by "/", a CR LF after every 21st name.
QString pickupText(const QStringList& teacherNames);

struct NamePick {
    QVector<int> select;      // items of the teacher list to select (indexes after appending)
    QStringList append;       // names to append to the list, unselected
    QStringList warnings;     // one message per name refused for its length
};

// The trimmed edit-box text, or the refusal when it is empty.
Result<QString> editedNames(const QString& editBox);
// The question asked before the names are added.
QString addNamesQuestion(const QString& names);
// Splits the slash list and matches every name against `items` (the teacher list as shown).
// Names of up to four characters that match nothing are appended; longer ones are refused.
NamePick pickNames(const QString& names, const QStringList& items);

// 课名辅助 > 添加: the course to append, or "请重输".
Result<QString> courseToAdd(const std::optional<QString>& answer);

QString guideText();

} // namespace ConditionAids
