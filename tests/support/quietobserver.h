#pragma once

#include "scheduling/autoschedule.h"

// The automatic passes' observer of a run nobody watches: no progress shown, never stopped.
class QuietObserver : public AutoScheduleObserver {
public:
    void status(const QString&) override {}
    void progressMaximum(int) override {}
    void progress(int) override {}
    bool yield() override { return true; }
    void pause(int) override {}
};
