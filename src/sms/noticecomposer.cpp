/*
 * Turns the teacher timetables or the saved custom timetables into drafts, adds them through
 * DraftStorage, and reports how many were added and which exceed one Unicode message. Both paths
 * end in store, which adds the drafts before checking lengths. An over-long notice is therefore
 * still added and only named in the outcome.
 */
#include "sms/noticecomposer.h"

#include "sms/swapnotice.h"
#include "sms/terminalframes.h"
#include "sms/timetablenotice.h"
#include "timetable/combinedtimetablestorage.h"
#include "timetable/timetablestorage.h"

using namespace Qt::StringLiterals;

namespace {

// A swap notice's recipient is typed later: room is kept for the longest teacher name.
constexpr int LongestTeacherName = 4;

const QString EmptyTimetable = u"教师课表中还没有一节课（课表为空），未生成课表短信。请先排课，再导入课表短信。"_s;

} // namespace

Result<NoticeComposer::Outcome> NoticeComposer::timetableNotices(const SharedState& state,
                                                                const std::function<QString()>& askTitle)
{
    const Result<RowSet> rows = TimetableStorage(m_db).teacherRows();
    if (!rows)
        return Result<Outcome>::failure(rows.error());
    // Names start at index 1, so the TeacherCount entries after the first are passed.
    const QStringList teachers = state.TeacherNames.mid(1, state.TeacherCount);
    TimetableNotice::TeacherDrafts made =
        TimetableNotice::teacherDrafts(teachers, *rows, state.DaysPerWeek, state.PeriodsPerDay, {});
    // Before any timetable was built every notice would be a blank: none is made, and the clerk
    // is told why rather than finding empty drafts.
    if (made.drafts.isEmpty())
        return Result<Outcome>::failure(EmptyTimetable);
    // askTitle runs only once drafts exist, and its one answer titles every draft.
    const QString title = askTitle();
    for (Draft& d : made.drafts)
        d.title = title;
    Result<Outcome> outcome = store(made.drafts, 0);
    // withoutLessons is filled only when the drafts were added.
    if (outcome)
        outcome.value().withoutLessons = made.withoutLessons;
    return outcome;
}

QString NoticeComposer::timetableSummary(const Outcome& outcome)
{
    QString text = u"已添加 "_s + QString::number(outcome.added) + u" 条课表短信。"_s;
    if (!outcome.withoutLessons.isEmpty())
        text += u"以下 "_s + QString::number(outcome.withoutLessons.size())
            + u" 名教师在教师课表中还没有课，没有为其生成课表短信（排课后可再次导入）："_s;
    return text;
}

Result<NoticeComposer::Outcome> NoticeComposer::swapNotices(const SharedState& state)
{
    const CombinedTimetableStorage storage(m_db);
    const Result<QStringList> stored = storage.names(CombinedTimetableStorage::Table::Custom);
    if (!stored)
        return Result<Outcome>::failure(stored.error());
    QStringList names;
    // Duplicate names after trimming collapse into one, keeping first-seen order: "甲 " and "甲"
    // make one notice.
    for (const QString& name : stored.value())
        if (!names.contains(name.trimmed()))
            names << name.trimmed();
    // A press that adds nothing and says nothing reads as a fault.
    if (names.isEmpty())
        return Result<Outcome>::failure(
            u"自定课表中还没有课表，没有可导入的调课短信。请先在【输出】›【组合课表】›【自定义：调课代课换课等特殊课表】中编排并保存自定义课表。"_s);
    const Result<RowSet> rows = storage.rows(CombinedTimetableStorage::Table::Custom);
    if (!rows)
        return Result<Outcome>::failure(rows.error());
    // Swap drafts reserve LongestTeacherName characters because their recipient is typed later.
    return store(SwapNotice::customDrafts(names, *rows, state.DaysPerWeek, state.PeriodsPerDay), LongestTeacherName);
}

Result<NoticeComposer::Outcome> NoticeComposer::store(const QList<Draft>& drafts, int nameRoom)
{
    // When adding fails, no outcome is built.
    if (Status s = m_drafts.addMany(drafts); !s)
        return Result<Outcome>::failure(s.error());
    Outcome outcome;
    outcome.added = static_cast<int>(drafts.size());
    for (const Draft& d : drafts)
        if (tooLong(d.recipient, d.text, nameRoom))
            outcome.tooLong << (d.recipient.isEmpty() ? d.title : d.recipient);
    return outcome;
}

bool NoticeComposer::tooLong(const QString& recipient, const QString& text, int nameRoom)
{
    // A recipient of 3 characters, 60 trimmed characters of text and a nameRoom of 4 give 67,
    // which is too long only when it exceeds UnicodeLimit.
    return static_cast<int>(recipient.size() + text.trimmed().size()) + nameRoom > TerminalFrames::UnicodeLimit;
}

QString NoticeComposer::longWarning(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    // Names are joined with "、" after the count and the limit.
    return u"以下 "_s + QString::number(names.size()) + u" 条短信连同收信人姓名超过 "_s
        + QString::number(TerminalFrames::UnicodeLimit) + u" 个字，转批量发送时每条将分成几条短信发出："_s
        + names.join(u"、"_s);
}
