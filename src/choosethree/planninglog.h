#pragma once

#include "choicetables/exclusionstorage.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// One entry of the log the older planning run keeps of the partial parts of merged classes (the
// hidden list List1). Its text is the form the rebuild of 走班互斥 reads back.
struct PlanLogEntry {
    enum class Kind {
        OwnClass,   // "物理\12": the part takes the subject in its own class 12
        Moved,      // "化学/7:1001/1002/": these students take the subject in class 7
        PartEnd,    // "XK 0": the entries of the part with this index end here
    };
    Kind kind = Kind::PartEnd;
    QString subject;
    QString number;          // 班号 of the own class or of the class the students move to
    QStringList students;    // 学号 of the students moved
    int part = 0;

    QString text() const;
};

// One move of a subject to another class (the hidden list ZhuKeTj): "物理*7%12" names the subject,
// the class the students move to and their own class.
struct MovedSubjectEntry {
    QString subject;
    QString number;
    QString home;

    QString text() const;
};

struct PlanLog {
    QVector<PlanLogEntry> entries;
    QVector<MovedSubjectEntry> movedSubjects;

    QStringList texts() const;
    QStringList movedSubjectTexts() const;
};

// The entries of one part read back from the log's texts.
struct LogBlock {
    struct OwnClass {
        QString subject;
        QString number;
    };
    struct Moved {
        QString subject;
        QString number;
        QString students;   // "1001/1002/"
    };
    QVector<OwnClass> ownClasses;
    QVector<Moved> moves;
};

// 走班互斥 rows made from the log, with class numbers already turned into class names, each
// pair of lessons once.
struct LogExclusions {
    QVector<ExclusionRow> rows;
    int repeats = 0;         // rows left out because an earlier row names the same pair
    QStringList trace;       // "物理*12*化学*7", one line per pair of the log, class numbers kept
};

namespace PlanningLog {

// Reads the log's texts into the parts they close: a text holding "XK" closes the entries since
// the last one; entries after the last such text belong to no part and are dropped. A part holds
// any number of entries. A text holding "\" is an own-class entry and a text holding "/" and ":"
// a moved entry (one text can be both); the class number is kept as written.
QVector<LogBlock> blocks(const QStringList& lines);

// Pairs of lessons the same students attend: each own-class entry with each moved entry of its
// part, and two moved entries of different classes that share a student.
QVector<ExclusionRow> pairs(const QVector<LogBlock>& blocks, QStringList* trace = nullptr);

// The other courses of each moved students' own class against the subject they moved for: every
// course of 设课表 (entry 0 unused) that is not blank and none of the six subjects 物理 … 政治.
QVector<ExclusionRow> homeCourseRows(const QVector<MovedSubjectEntry>& moves, const QStringList& courseNames);

// Rows whose key (class and course on both sides) repeats an earlier row's key or its mirror.
QVector<int> repeatedRows(const QVector<ExclusionRow>& rows);
// The rows without those repeats: each pair of lessons once, the first row that names it.
QVector<ExclusionRow> distinctRows(const QVector<ExclusionRow>& rows);

// Class numbers to class names: a value equal to a trimmed 班号 becomes that row's trimmed 年级 and
// 班别 (the first row with the number); other values stay.
void nameClasses(QVector<ExclusionRow>& rows, const QHash<QString, QString>& names);

// The rebuild that follows the older planning run: the pairs of its log, then the other courses
// of the home classes, then class names; each pair once.
LogExclusions afterOlderRun(const PlanLog& log, const QStringList& courseNames,
                            const QHash<QString, QString>& classNames);

// "生成条件" of the seven-subject window: the pairs of the log's texts with their trace, named,
// each pair once.
LogExclusions fromLines(const QStringList& lines, const QHash<QString, QString>& classNames);

} // namespace PlanningLog
