#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The combinations of three subjects out of the six or seven ticked in the statistics window,
// each with the number of replies that chose it. The order is the one the school's lists have
// always used: the twenty combinations of the first six subjects, then the fifteen with the
// seventh.
namespace ChoiceStatistics {

struct Combination {
    QStringList subjects;  // three names; a name missing from the ticked list is empty
    int count = 0;         // replies whose choice holds exactly these three subjects

    // "*物理*化学*生物*" followed by the count.
    QString text() const;
};

// `names` are the captions of the ticked boxes in box order; `seven` chooses 7选3 (35
// combinations) over 6选3 (20).
QVector<Combination> combinations(const QStringList& names, bool seven);

// Counts the choice strings into the combinations, subjects compared as a set, so a reply
// written in another order still counts. Returns the number of choices that fit none.
int count(QVector<Combination>& combinations, const QStringList& choices);

} // namespace ChoiceStatistics
