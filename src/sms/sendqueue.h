#pragma once

#include "sms/batchqueue.h"

#include <QList>
#include <QString>

// The SMS platform's send side as the draft windows use it: the batch queue, the port state and
// the single-send area. The catalogue gives each draft window one that opens the platform
// window when asked, so a draft window never looks that window up.
class SendQueue {
public:
    virtual ~SendQueue() = default;

    // Opens and shows the platform with the Unicode format chosen, as every notice needs.
    virtual void showForQueueing() = 0;
    virtual bool portOpen() const = 0;
    virtual int waitingItems() const = 0;
    virtual void append(const QList<QueueItem>& items) = 0;

    // The single send's number and text (opening the platform when it is not open).
    struct SendArea {
        QString phone;
        QString text;
    };
    virtual SendArea sendArea() = 0;
    virtual void setSendArea(const SendArea& area) = 0;
};
