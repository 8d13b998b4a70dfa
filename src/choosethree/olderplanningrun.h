#pragma once

#include "choosethree/moveplanning.h"
#include "platform/result.h"

#include <functional>

class ChangeNotifier;
class Database;

// What "规划刷新OLD" leaves for the window: its log (List1 and ZhuKeTj) and the 走班互斥 rows it
// wrote.
struct OlderPlanningResult {
    PlanLog log;
    LogExclusions exclusions;
    bool exclusionsWritten = false;
};

// The older planning run and the two rebuilds of 走班互斥 from its log, each pair of lessons
// written once. Placements are stored in one transaction after the checks (among them that every
// subject the rows name is a course of 设课表), the exclusion rows through the generators' one
// writer, which replaces the table whole or leaves it as it was; each is announced with `origin`
// as the writer.
class OlderPlanningRun {
public:
    static const QString Rebuilding;   // "规划走班已完成。接着进行走班互斥条件计算..."

    OlderPlanningRun(const Database& db, ChangeNotifier* notifier, const void* origin = nullptr)
        : m_db(db), m_notifier(notifier), m_origin(origin) {}

    // "规划刷新OLD": plans, stores the placements, rebuilds 走班互斥 with the other courses of
    // `courseNames` (设课表's, entry 0 unused) and tells the clerk. A failure or a refusal has been
    // shown already.
    Result<OlderPlanningResult> run(const PlanTalk& talk, const QStringList& courseNames) const;

    // "生成条件" of the seven-subject window: 走班互斥 replaced by the pairs of the log's texts;
    // the clerk is told how many rows the table then holds. When the table holds rows, `confirm`
    // is asked replaceQuestion() first; a No writes nothing and fails with an empty text.
    Result<LogExclusions> fromLog(const PlanTalk& talk, const QStringList& lines,
                                  const std::function<bool(const QString&)>& confirm) const;
    // The question before rows held are replaced by those made (emptied when none is made).
    static QString replaceQuestion(int held, int made);

    // The class rows of 选课分班 with their 年级 and 班别, in stored order.
    Result<QVector<PlanClassRow>> classRows() const;

private:
    Status writeExclusions(const PlanTalk& talk, const QVector<ExclusionRow>& rows) const;

    const Database& m_db;
    ChangeNotifier* m_notifier;
    const void* m_origin;
};
