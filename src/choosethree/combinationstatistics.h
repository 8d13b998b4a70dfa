#pragma once

#include "choicetables/replystorage.h"
#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

class ChangeNotifier;

// One combination of the statistics: a choice string as stored, its students and a mark for
// each subject of the form that it names.
struct CombinationRow {
    QString choice;
    int count = 0;
    QVector<bool> marks;   // per subject of the form
};

// The combination counts of 选课回信: most chosen first (equal counts by their string, so a run
// repeats), the students per subject and the students counted.
struct CombinationCounts {
    QVector<CombinationRow> rows;
    QVector<int> subjectTotals;   // per subject of the form
    int total = 0;
};

// A reply the six-subject statistics refuses: its place in the table (from 1) and what it holds.
struct RefusedReply {
    int row = 0;
    QString number;   // 学号
    QString name;     // 姓名
    QString text;     // 选课回信 as stored
};

namespace CombinationStatistics {

// Counts the choice strings as given: a string is its own combination, an empty one too (it
// names no subject); a subject is marked where its name occurs in the string.
CombinationCounts count(const QStringList& choices, const QStringList& subjects);

// Whether the text is a choice of three distinct subjects of `subjects` written as "/xx/xx/xx/"
// (ten characters, any order): every combination the statistics hand to the division is one.
bool isChoiceOf(const QString& text, const QStringList& subjects);

// The replies that are not a choice of three distinct subjects of `subjects` written as
// "/xx/xx/xx/" (ten characters, any order), in table order.
QVector<RefusedReply> refusedReplies(const QVector<ReplyRecord>& replies, const QStringList& subjects);
// "选课回信中有不合法数据：为空或者字串长度错误！" and the refused rows, one a line.
QString refusalMessage(const QVector<RefusedReply>& refused);
// The subjects of a checked choice in the order of `subjects`.
QString canonical(const QString& choice, const QStringList& subjects);

// The statistics of one window. When `rewrite` is set (the six-subject form) every reply is
// checked first: one refused reply refuses the run with refusalMessage and changes nothing;
// otherwise the replies not yet in canonical order are rewritten in one transaction, announced
// as a change of 选课回信 by `origin`, and then counted. Without `rewrite` the stored strings are
// counted as they are.
Result<CombinationCounts> run(const Database& db, const QStringList& subjects, bool rewrite,
                              ChangeNotifier* notifier = nullptr, const void* origin = nullptr);

// The combination grid's cells, row by row, ten columns: row 0 "选3小计" and the subject names
// from column 3, one row per combination (its string, its count, "V" under each subject it
// names), then "合计" with the total after one blank and the totals per subject.
QVector<QStringList> gridCells(const CombinationCounts& counts, const QStringList& subjects);

} // namespace CombinationStatistics
