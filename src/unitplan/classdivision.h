#pragma once

#include "choicetables/replystorage.h"
#include "platform/result.h"
#include "unitplan/divisionrows.h"

#include <QString>
#include <QVector>

#include <optional>
#include <utility>

class ChangeNotifier;

// The class division of the choice groups, apart from the window: the start that groups the
// students by their choice, the recommended division, and the frame's statistics and sort.
// Every routine works on rows in memory; the writers keep each change to one transaction.
namespace ClassDivision {

// --- choice strings ("/物理/化学/生物/") and subject pairs ("/物理/化学/")
// The subjects of the first choice that also stand in the second, in the first's order, as a
// slash list: "/" alone when none is shared.
QString CommonCourses(const QString& first, const QString& second);
// The moving subject of a group with this choice in a class with this fixed pair: its initial
// and "走" (化走); "走" alone when the pair holds none of the pairs of the choice.
QString MovingSubjectOf(const QString& choice, const QString& pair);
// Whether the choice names both subjects of the pair.
bool HasCoursePair(const QString& pair, const QString& choice);

// --- the start
// A reply that cannot be grouped: its place in the table (from 1), who sent it and why.
struct BadReply {
    int row = 0;
    QString number;
    QString name;
    QString text;
    QString reason;
};
struct StartPlan {
    QVector<BadReply> bad;                        // every reply refused; nothing is written then
    QVector<std::pair<qint64, QString>> rewrites; // replies whose canonical form differs
    DivisionRows groups;                          // one row per choice, the largest group first
};
StartPlan planStart(const QVector<ReplyRecord>& replies);
QString notEmptyMessage();
// The refusal listing the bad replies (the first ones when there are many).
QString badRepliesMessage(const QVector<BadReply>& bad);
// Refuses over a non-empty 走班过程 or any bad reply; otherwise rewrites the replies in canonical
// form and writes the groups in one transaction, announced as written by `origin`.
Status start(const Database& db, ChangeNotifier* notifier, const void* origin);

// --- the recommended division
QString parametersPrompt();
QString parametersDefault();
QString badParametersMessage();
QString missingCountMessage();
struct Parameters {
    double single = 0; // N1: how far one group may fall short of the capacity
    double pair = 0;   // N2: how far a pair may fall short
};
// "N1/N2" read as numbers (blanks ignored, a piece not starting with a number is 0); none unless
// both lie strictly between 0 and the capacity.
std::optional<Parameters> parameters(const QString& answer, int capacity);
// The first `count` pieces of "N1/N2/…" read that way; none unless each lies between 0 and the
// capacity, both excluded. The two-way and the three-way recommendation read their answers so.
std::optional<QVector<double>> allowances(const QString& answer, int capacity, int count);
// The highest class number the rows' 班号 already use ("3", "二合3", "三合3"), 0 when none.
int highestClassNumber(const DivisionRows& rows);
// The rows, in the order given, with the classes proposed: single groups that nearly fill a
// class, then pairs sharing two subjects with a shortfall up to N2, N2 + 5 and N2 + 15. Only rows
// without a 班号 are placed; new numbers continue after the highest already used. Fails with
// missingCountMessage() when a row has no 人数.
Result<DivisionRows> recommend(DivisionRows rows, int capacity, const Parameters& p);

// --- the frame's small tools
struct Totals {
    qint64 all = 0;
    qint64 regular = 0; // rows marked "常规班"
};
Totals totals(const DivisionRows& rows);
QString totalsMessage(const Totals& totals);
QString sortPrompt();
// The field that a sort answer "1" to "5" names; none for any other answer.
std::optional<QString> sortField(const QString& answer);
QString clearQuestion();
// Empties 走班过程 for a new division, announced as written by `origin`.
Status clear(const Database& db, ChangeNotifier* notifier, const void* origin);

} // namespace ClassDivision

namespace ClassDivision {

// One pairing pass of the recommended division, for the three-way form: each row without a 班号
// is paired with the first later row without a 班号 sharing two subjects whose total falls short
// of the capacity by at most `bound`; `counter` numbers the classes formed.
void placePairs(DivisionRows& rows, int capacity, double bound, int& counter);

} // namespace ClassDivision
