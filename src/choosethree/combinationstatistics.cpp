/*
 * Turns the stored 选课回信 replies into combination counts and into the grid the window shows. run()
 * reads every reply. In the six-subject form it refuses on any malformed reply, rewrites choices
 * that are out of order to canonical order in one transaction, and then counts. count() groups
 * identical strings and marks subjects by substring, and gridCells() lays the result out for
 * display. refusedReplies and refusalMessage build the text that run() returns when it refuses.
 */
#include "choosethree/combinationstatistics.h"

#include "core/changenotifier.h"
#include "platform/database.h"
#include "platform/tables.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ten columns: a blank column, the choice, the count, then up to seven subject columns starting at
// column 3.
constexpr int GridColumns = 10;
// refusalMessage lists at most this many refused rows, then gives only the total.
constexpr int RefusedRowsShown = 30;

} // namespace

namespace CombinationStatistics {

bool isChoiceOf(const QString& text, const QStringList& subjects)
{
    // The layout is fixed: slashes at 0, 3, 6 and 9, and two-character names at 1–2, 4–5 and 7–8.
    // "/物理/化学/生物/" passes, while any name of another length shifts the slashes and fails.
    if (text.size() != 10)
        return false;
    QSet<QString> names;
    for (int i = 0; i < 3; ++i) {
        if (text[3 * i] != u'/')
            return false;
        const QString name = text.mid(3 * i + 1, 2);
        // A repeated subject, as in "/物理/物理/化学/", is refused here, as is any name outside
        // `subjects`.
        if (!subjects.contains(name) || names.contains(name))
            return false;
        names.insert(name);
    }
    return text[9] == u'/';
}

CombinationCounts count(const QStringList& choices, const QStringList& subjects)
{
    QHash<QString, int> counts;
    // Strings are grouped exactly, so "/化学/物理/生物/" and "/物理/化学/生物/" stay two combinations unless
    // canonical() has rewritten them first.
    for (const QString& c : choices)
        ++counts[c];
    CombinationCounts out;
    out.subjectTotals.fill(0, subjects.size());
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        CombinationRow row{it.key(), it.value(), QVector<bool>(subjects.size(), false)};
        for (int k = 0; k < subjects.size(); ++k)
            if (!row.choice.isEmpty() && row.choice.contains(subjects[k])) {
                row.marks[k] = true;
                out.subjectTotals[k] += row.count;
            }
        out.total += row.count;
        out.rows << row;
    }
    // Ties are ordered by string because QHash iteration order is unspecified; without this, equal
    // counts could come out in a different order on each run.
    std::sort(out.rows.begin(), out.rows.end(), [](const CombinationRow& a, const CombinationRow& b) {
        return a.count != b.count ? a.count > b.count : a.choice < b.choice;
    });
    return out;
}

QVector<RefusedReply> refusedReplies(const QVector<ReplyRecord>& replies, const QStringList& subjects)
{
    QVector<RefusedReply> out;
    for (int i = 0; i < replies.size(); ++i)
        if (!isChoiceOf(replies[i].choice, subjects))
            out << RefusedReply{i + 1, replies[i].number, replies[i].name, replies[i].choice};
    return out;
}

QString refusalMessage(const QVector<RefusedReply>& refused)
{
    QString out = u"选课回信中有不合法数据：为空或者字串长度错误！"_s;
    for (int i = 0; i < refused.size() && i < RefusedRowsShown; ++i) {
        const RefusedReply& r = refused[i];
        out += u"\n第"_s + QString::number(r.row) + u"行 "_s + r.number + u' ' + r.name + u"：“"_s + r.text + u"”"_s;
    }
    if (refused.size() > RefusedRowsShown)
        out += u"\n……共 "_s + QString::number(refused.size()) + u" 行不合法。"_s;
    return out;
}

QString canonical(const QString& choice, const QStringList& subjects)
{
    // Rebuilds the choice from the subject list rather than from the text. A choice naming the
    // list's third, first and second subjects therefore comes out as first, second, third. It is
    // only meaningful once isChoiceOf has passed, as run() ensures.
    QString out = u"/"_s;
    for (const QString& s : subjects)
        if (choice.contains(s))
            out += s + u'/';
    return out;
}

Result<CombinationCounts> run(const Database& db, const QStringList& subjects, bool rewrite,
                              ChangeNotifier* notifier, const void* origin)
{
    const ReplyStorage storage(db);
    const Result<QVector<ReplyRecord>> replies = storage.records();
    if (!replies)
        return Result<CombinationCounts>::failure(replies.error());
    QStringList choices;
    choices.reserve(replies->size());
    // Without rewrite nothing is validated: empty and malformed strings are each counted as a
    // combination of their own.
    if (!rewrite) {
        for (const ReplyRecord& r : *replies)
            choices << r.choice;
        return count(choices, subjects);
    }
    // Validation runs before any write, so one bad reply leaves the table untouched.
    if (const QVector<RefusedReply> refused = refusedReplies(*replies, subjects); !refused.isEmpty())
        return Result<CombinationCounts>::failure(refusalMessage(refused));
    QVector<std::pair<qint64, QString>> rewrites;
    for (const ReplyRecord& r : *replies) {
        choices << canonical(r.choice, subjects);
        // Only replies whose text actually changes are written back.
        if (choices.last() != r.choice)
            rewrites.push_back({r.id, choices.last()});
    }
    // When every reply is already canonical, no transaction is opened and no change is announced.
    if (!rewrites.isEmpty()) {
        const QString failed = u"选课回信没有改写，统计未进行："_s;
        Transaction tx(db.connection());
        if (Status done = tx.started(failed + u"数据库不能写入。"_s); !done)
            return Result<CombinationCounts>::failure(done.error());
        if (const Status s = storage.rewriteChoices(rewrites); !s)
            return Result<CombinationCounts>::failure(failed + s.error());
        if (Status done = tx.commit(failed + u"无法保存。"_s); !done)
            return Result<CombinationCounts>::failure(done.error());
        // Announced only after the commit succeeds, so listeners never see text that was rolled
        // back.
        ReplyStorage::announceCommitted(notifier, origin);
    }
    // Counts the canonical strings, which now match what is stored.
    return count(choices, subjects);
}

QVector<QStringList> gridCells(const CombinationCounts& counts, const QStringList& subjects)
{
    // Size is rows + 2: the header row, one row per combination, and the totals row last.
    QVector<QStringList> cells(counts.rows.size() + 2, QStringList(GridColumns, QString()));
    cells[0][2] = u"选3小计"_s;
    for (int k = 0; k < subjects.size(); ++k)
        cells[0][k + 3] = subjects[k];
    for (int r = 0; r < counts.rows.size(); ++r) {
        const CombinationRow& row = counts.rows[r];
        cells[r + 1][1] = row.choice;
        cells[r + 1][2] = QString::number(row.count);
        for (int k = 0; k < subjects.size(); ++k)
            if (row.marks[k])
                cells[r + 1][k + 3] = u"V"_s;
    }
    QStringList& totals = cells.last();
    totals[1] = u"合计"_s;
    totals[2] = u' ' + QString::number(counts.total);
    for (int k = 0; k < subjects.size(); ++k)
        totals[k + 3] = QString::number(counts.subjectTotals[k]);
    return cells;
}

} // namespace CombinationStatistics
