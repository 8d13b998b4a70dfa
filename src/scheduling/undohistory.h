#pragma once

#include <QString>

#include <array>

// The last five right clicks on the class-mode board, kept for the whole run of the program.
// Positions 1 to 5 are used; a new click past the fifth drops the oldest, and a new click never
// clears the positions above it. The two menu states follow the board's own rules.
class UndoHistory {
public:
    struct Entry {
        int classIndex = 0;   // position in the class list, -1 for none
        int cell = 0;         // cell number from 1
        int label = 0;        // label number from 1, 0 when the click changed nothing
        // What the clerk saw: a replay finds its class and course by these, since the list and
        // the labels are read again when the division changes and positions then name others.
        QString className;
        QString course;
        bool replayable() const { return cell != 0 && classIndex >= 0 && label != 0; }
    };

    void record(const Entry& entry);
    int step() const { return m_step; }
    const Entry& at(int position) const { return m_entries[position]; }

    // The entry an undo replays, and the step it leaves; false when there is nothing to replay.
    bool undoEntry(Entry& out);
    // Moves one step forward and gives its entry; false when it is not replayable.
    bool redoEntry(Entry& out);

    bool canUndo() const { return m_backEnabled; }
    bool canRedo() const { return m_goEnabled; }
    // Both menu entries disabled, as the board leaves them when it opens.
    void disableMenus() { m_backEnabled = m_goEnabled = false; }

    bool replaying() const { return m_replaying; }
    void setReplaying(bool on) { m_replaying = on; }

private:
    static constexpr int Size = 5;
    std::array<Entry, Size + 1> m_entries{};
    int m_step = 0;
    bool m_backEnabled = false;
    bool m_goEnabled = false;
    bool m_replaying = false;
};
