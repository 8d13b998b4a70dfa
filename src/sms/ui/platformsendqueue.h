#pragma once

#include "sms/sendqueue.h"

#include <functional>

class SmsPlatformWindow;

// The send queue of the SMS platform window, opened (and its port with it) through the function
// the catalogue gives, whenever a draft window needs it.
class PlatformSendQueue : public SendQueue {
public:
    using Open = std::function<SmsPlatformWindow*()>;
    explicit PlatformSendQueue(Open open) : m_open(std::move(open)) {}

    void showForQueueing() override;
    bool portOpen() const override;
    int waitingItems() const override;
    void append(const QList<QueueItem>& items) override;
    SendArea sendArea() override;
    void setSendArea(const SendArea& area) override;

private:
    SmsPlatformWindow* window() const { return m_open ? m_open() : nullptr; }

    Open m_open;
};
