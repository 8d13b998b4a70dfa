#pragma once

#include "app/ui/windowslot.h"
#include "selection/choicenotice.h"
#include "sms/ui/smsplatformwindow.h"

// The SMS platform's batch queue as the notice windows see it: the platform window the
// catalogue opens (with its port) when a notice is handed over.
class PlatformNoticeQueue : public NoticeQueue {
public:
    explicit PlatformNoticeQueue(WindowSlot<SmsPlatformWindow>& platform) : m_platform(platform) {}

    bool prepare() override
    {
        SmsPlatformWindow* w = m_platform.openAsIs();
        return w && w->platform().portIsOpen();
    }
    qsizetype pending() const override
    {
        SmsPlatformWindow* w = m_platform.window();
        return w ? w->platform().queue().size() : 0;
    }
    void append(const QList<QueueItem>& items) override
    {
        if (SmsPlatformWindow* w = m_platform.window())
            w->appendToQueue(items);
    }

private:
    WindowSlot<SmsPlatformWindow>& m_platform;
};
