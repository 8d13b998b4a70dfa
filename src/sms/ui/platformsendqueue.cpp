/*
 * Passes each SendQueue call on to the SMS platform window that the stored open function returns,
 * asking for that window afresh on every call. When no window comes back, the setters do nothing,
 * portOpen answers false, waitingItems answers zero and sendArea returns an empty area.
 */
#include "sms/ui/platformsendqueue.h"

#include "sms/ui/smsplatformwindow.h"

void PlatformSendQueue::showForQueueing()
{
    if (SmsPlatformWindow* w = window())
        w->chooseUnicode();
}

bool PlatformSendQueue::portOpen() const
{
    SmsPlatformWindow* w = window();
    return w && w->platform().portIsOpen();
}

int PlatformSendQueue::waitingItems() const
{
    SmsPlatformWindow* w = window();
    return w ? static_cast<int>(w->platform().queue().size()) : 0;
}

void PlatformSendQueue::append(const QList<QueueItem>& items)
{
    if (SmsPlatformWindow* w = window())
        w->appendToQueue(items);
}

SendQueue::SendArea PlatformSendQueue::sendArea()
{
    SmsPlatformWindow* w = window();
    return w ? SendArea{w->sendPhone(), w->sendText()} : SendArea{};
}

void PlatformSendQueue::setSendArea(const SendArea& area)
{
    if (SmsPlatformWindow* w = window())
        w->setSendArea(area.phone, area.text);
}
