#pragma once

#include "platform/dialogs.h"
#include "scheduling/savedmerge.h"

#include <QStringList>

// What one change of another window did to a board's unsaved week: one note in a message, several
// in one list, never a box per note.
inline void tellConflicts(Dialogs& dialogs, const QStringList& notes)
{
    if (notes.size() == 1)
        dialogs.message(notes.first());
    else if (notes.size() > 1)
        dialogs.listMessage(SavedMerge::heading(notes.size()), notes);
}
