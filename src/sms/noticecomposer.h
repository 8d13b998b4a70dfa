#pragma once

#include "core/sharedstate.h"
#include "platform/result.h"
#include "sms/draftstorage.h"

#include <QStringList>
#include <functional>

class Database;

// Runs the notice composers against the plan: reads the teacher or custom timetables, builds
// the drafts and adds them to 草稿箱 in one transaction. Drafts are only ever added. Notices
// that will not fit one Unicode message with the recipient's name are named in the outcome.
class NoticeComposer {
public:
    NoticeComposer(const Database& db, DraftStorage& drafts) : m_db(db), m_drafts(drafts) {}

    struct Outcome {
        int added = 0;
        QStringList tooLong;  // recipients (or titles) of notices sent as several messages
        QStringList withoutLessons;   // teachers given no timetable draft: no lesson of theirs yet
    };
    // One "课表" draft per teacher of the state with a lesson, titled by the answer `askTitle`
    // gives once the timetables are read (an empty title when the clerk cancels). Refused, with
    // nothing asked or added, while no teacher's timetable holds a lesson.
    Result<Outcome> timetableNotices(const SharedState& state, const std::function<QString()>& askTitle);
    // One "调课" draft per custom timetable.
    Result<Outcome> swapNotices(const SharedState& state);

    // Whether a draft goes out as several messages: the send queue puts the recipient's name in
    // front of its trimmed text; nameRoom keeps room for a name not yet typed.
    static bool tooLong(const QString& recipient, const QString& text, int nameRoom = 0);
    // The warning for notices that need more than one message; empty when none does.
    static QString longWarning(const QStringList& names);
    // How many timetable drafts were added and how many teachers got none (listed under it).
    static QString timetableSummary(const Outcome& outcome);

private:
    Result<Outcome> store(const QList<Draft>& drafts, int nameRoom);

    const Database& m_db;
    DraftStorage& m_drafts;
};
