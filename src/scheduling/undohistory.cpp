/*
 * Undo returns the entry at the step and then steps down; redo steps up and then returns that
 * entry; record appends, shifts the oldest out when full, and does nothing while a replay runs.
 */
#include "scheduling/undohistory.h"

void UndoHistory::record(const Entry& entry)
{
    if (m_replaying)
        return;
    if (m_step < Size) {
        m_entries[++m_step] = entry;
    } else {
        for (int k = 1; k < Size; ++k)
            m_entries[k] = m_entries[k + 1];
        m_step = Size;
        m_entries[Size] = entry;
    }
    if (m_step == Size) {
        m_goEnabled = false;
        m_backEnabled = true;
    }
}

bool UndoHistory::undoEntry(Entry& out)
{
    if (!m_backEnabled || m_step < 1 || !m_entries[m_step].replayable())
        return false;
    out = m_entries[m_step];
    --m_step;
    // Undo is disabled once the step reaches 1, so an undo never hands back the entry at position
    // 1.
    if (m_step <= 1)
        m_backEnabled = false;
    if (m_step < Size)
        m_goEnabled = true;
    return true;
}

bool UndoHistory::redoEntry(Entry& out)
{
    if (!m_goEnabled || m_step >= Size)
        return false;
    // The step moves forward even when the entry it reaches turns out not to be replayable.
    ++m_step;
    if (m_step == Size)
        m_goEnabled = false;
    out = m_entries[m_step];
    return out.replayable();
}
