#pragma once

#include "choosethree/moveplanning.h"
#include "platform/result.h"

class ChangeNotifier;
class Database;

// One press of "规划刷新": reads 选课分班 and the students once, plans them, stores every
// changed placement in one transaction announced with `origin` as the writer, and tells the
// clerk through `talk` (the window answers it). A No at a question stores the placements made so far.
class PlanningRun {
public:
    PlanningRun(const Database& db, ChangeNotifier* notifier, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // The outcome for the planning-basis panel; a failure has been shown to the clerk already.
    Result<PlanOutcome> run(const PlanTalk& talk, const PlanOptions& options = PlanOptions::sixSubjects()) const;

    // The class rows of 选课分班 in stored order.
    Result<QVector<PlanClassRow>> classRows() const;

private:
    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
