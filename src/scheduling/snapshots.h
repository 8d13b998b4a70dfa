#pragma once

#include "platform/database.h"
#include "scheduling/schoolplan.h"

#include <QStringList>
#include <optional>

// Still pictures of one class's or one teacher's saved timetable: the title and, period by
// period of the week, the trimmed day cells, each stored row read at the period its 节序 names.
struct Snapshot {
    QString title;
    QVector<QStringList> rows;  // row r - 1 is period r; day d - 1 in each
};

namespace Snapshots {

// nullopt selection: nothing selected, refused with the message. A result of nullopt: the
// class or teacher has no saved rows, and nothing is drawn.
Result<std::optional<Snapshot>> ofClass(const Database& db, const Week& week, const std::optional<QString>& className);
Result<std::optional<Snapshot>> ofTeacher(const Database& db, const Week& week, const std::optional<QString>& teacherItem);

// The first free box of count boxes (inUse by index from 0); -1 when all are in use.
int firstFree(const QVector<bool>& inUse);

} // namespace Snapshots
