#pragma once

#include "choicetables/choicedivisionstorage.h"
#include "choosethree/combinationstatistics.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The seats of a finished division: per merged class the students it cannot seat in a subject
// (学位缺少) and the seats it has left (学位多出), per subject the balance over all classes, and
// the reinforcement classes ("加强班") that supply the seats lacking. Pure rules over the rows in
// memory; the window reads the rows, runs one of these and writes the edit in one transaction.
namespace SeatAccounting {

// A balance box: one blank before a number of zero or more (" 3", " 0"), the sign before a
// negative one ("-12"); empty when nothing was counted.
QString boxText(std::optional<int> value);
// A box read back: its leading number, 0 for an empty box or one without a number.
int boxValue(const QString& text);

// Students per subject of `subjects` in a merged composition: each part "comb*n" adds n to
// every subject whose name it holds; a part without "*" or without a number adds nothing.
QVector<int> tally(const QString& composition, const QStringList& subjects);
// The three subjects with the largest tallies, largest first, a tie going to the earlier
// subject, as "/A/B/C/"; a subject nobody chose is never named. Empty when nobody chose any.
QString mostChosen(const QVector<int>& tally, const QStringList& subjects);

struct SeatTexts {
    QString lacking;   // 学位缺少, empty when no subject lacks seats
    QString surplus;   // 学位多出, empty when no offered subject has seats left
};
// Against `seats` seats per offered subject: an offered subject lacks tally − seats or has
// seats − tally left; every student of a subject the class does not offer lacks a seat.
SeatTexts seatTexts(const QVector<int>& tally, const QString& offered, int seats, const QStringList& subjects);

// Per subject the seats left minus the seats lacking over the rows whose 备注 contains "OK" and
// the reinforcement classes (备注 holding "加强", whose 学位多出 are the seats they supply), as
// their texts stand; 0 for a subject no such text names, none for every subject when no such
// row exists.
QVector<std::optional<int>> balance(const QVector<ChoiceDivisionRow>& rows, const QStringList& subjects);

// The two buttons differ only here.
enum class Mode {
    // "统计学位余缺": deletes the rows that are no class, fills a missing 开设课程, seats a
    // class of more students than the capacity by its own 人数; shows only the balance.
    SurplusAndShortage,
    // "统计学位": measures every class against the capacity and also gives the head count.
    SeatCounts,
};

struct Accounting {
    // Refused: the message, and the row (index into the rows given) to make current, or -1.
    QString refusal;
    int faultyRow = -1;
    // An empty table stops "统计学位" before anything is shown.
    bool stopped = false;
    ChoiceDivisionEdit edit;
    QVector<std::optional<int>> balance;   // per subject
    int headCount = 0;                     // 表内总人数: 人数 of the rows whose 备注 is exactly "OK"
};

// One run over the table as stored. Refused, with nothing to write, while a row is pending or
// a class names other than three subjects in 开设课程. Every recounted class gets both seat
// texts rewritten, so no entry of an earlier run survives into the balance.
Accounting account(const QVector<ChoiceDivisionRow>& rows, int capacity, const QStringList& subjects, Mode mode);

// Students who chose each subject, from the statistics' combinations (a string that names a
// subject twice counts once); all 0 without statistics.
QVector<int> choiceCounts(const std::optional<CombinationCounts>& statistics, const QStringList& subjects);

// The reinforcement class for the subjects whose balance over the rows as stored is negative:
// 开设课程 "/物理/化学/", 学位多出 "/物理12/化学3/", 备注 "加强班", the 班号 after the largest. The
// boxes only say whether the seats were counted: refused while a box is empty, and when no
// subject lacks seats.
Result<ChoiceDivisionRow> reinforcementClass(const QStringList& boxes, const QStringList& subjects,
                                             const QVector<ChoiceDivisionRow>& rows);

// Deleting one row. A row whose 备注 contains "加强" goes without a question; any other asks
// first. A merged class gives its members back: each part's consumed row (empty or Null 备注,
// same composition and 人数) turns pending again in the same edit; parts no longer in the
// table are named in `warning`, since their students leave the division with the class.
struct Removal {
    bool ask = false;
    QString warning;
    ChoiceDivisionEdit edit;
};
Removal removal(const QVector<ChoiceDivisionRow>& rows, int index);

} // namespace SeatAccounting
