#pragma once

#include "sms/draftstorage.h"

#include <QList>
#include <QString>
#include <optional>

// The draft windows' rules over rows already read: the guard of 添 加, the choice of rows by
// text in a field (选 择), and the numbers 匹配手机号 fills in from the teacher table.
namespace DraftRules {

// The title 添 加 gives; a second new row waits until the first has been renamed.
QString newTitle();
bool hasUnrenamedNew(const QList<Draft>& rows);

// The field the clerk named by its number in 选 择: the leading whole number of the answer
// (0 when it begins with none); nullopt when it names no field.
std::optional<DraftField> fieldByNumber(const QString& answer);
// The prompt that lists the fields by number, after the text searched for.
QString fieldPrompt(const QString& searched);
// Positions of the rows whose value in `field` contains `text`; an empty value never matches.
QList<int> matching(const QList<Draft>& rows, DraftField field, const QString& text);

// The number of the first teacher whose name equals the draft's trimmed recipient, for every
// draft it changes. A teacher without a number (none, or blank) leaves the draft as it is.
QList<DraftStorage::Edit> phoneEdits(const QList<Draft>& rows, const QList<TeacherPhone>& teachers);

} // namespace DraftRules
