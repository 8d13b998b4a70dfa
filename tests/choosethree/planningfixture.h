#pragma once

#include "choosethree/moveplanning.h"

#include <QStringList>
#include <QVector>

// Class rows and students built in a test, and what a run told and asked.
struct PlanningFixture {
    QVector<PlanClassRow> classes;
    QVector<PlanStudent> students;
    QStringList told;
    QStringList asked;
    QVector<bool> answers;   // taken in order; Yes once they run out

    // n students of one choice, named prefix1 … prefixN.
    void addStudents(const QString& choice, int n, const QString& prefix)
    {
        for (int i = 1; i <= n; ++i) {
            PlanStudent s;
            s.id = students.size() + 1;
            s.name = prefix + QString::number(i);
            s.choice = choice;
            students << s;
        }
    }
    void addClass(const QString& composition, const QString& count, const QString& offered,
                  const QString& number, const QString& shortage = {}, const QString& surplus = {})
    {
        classes << PlanClassRow{composition, count, offered, shortage, surplus, number};
    }
    PlanOutcome run()
    {
        PlanTalk talk{[this](const QString& t) { told << t; },
                      [this](const QString& t) {
                          asked << t;
                          return answers.isEmpty() ? true : answers.takeFirst();
                      }};
        return MovePlanning::run(classes, students, talk);
    }
};

// A student's placement as "导师班|物5 化5 生5|标记": the filled subject class fields by the first
// character of their subject.
inline QString placement(const PlanStudent& s)
{
    static const QString initials = QStringLiteral("物化生历地政信");
    QStringList filled;
    for (int i = 0; i < 7; ++i)
        if (!s.classes[i].isEmpty())
            filled << initials.at(i) + s.classes[i];
    return s.homeClass + QLatin1Char('|') + filled.join(QLatin1Char(' ')) + QLatin1Char('|') + s.mark;
}

inline const PlanStudent& named(const PlanOutcome& out, const QString& name)
{
    for (const PlanStudent& s : out.students)
        if (s.name == name)
            return s;
    static const PlanStudent none;
    return none;
}
