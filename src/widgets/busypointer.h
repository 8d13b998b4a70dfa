#pragma once

#include <QApplication>

// The busy pointer for the length of a handler, whichever way it ends.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    // Runs `work` under the busy pointer and gives back what it returns.
    template <typename Work>
    static auto during(Work&& work)
    {
        const BusyPointer busy;
        return work();
    }

    // The normal pointer again while the clerk answers a question half-way through the work.
    class Pause {
    public:
        Pause() { QApplication::restoreOverrideCursor(); }
        ~Pause() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;
    };
};
