#pragma once

#include "choicetables/exclusionstorage.h"
#include "choicetables/planlayout.h"
#include "platform/database.h"
#include "platform/kindchecks.h"
#include "unitplan/planchecks.h"

#include "support/testdb.h"

#include <QStringList>
#include <QVariant>
#include <deque>
#include <gtest/gtest.h>
#include <ostream>

// Units of a plan written in a line each, and the answers of the checks' questions, for the
// tests of the moving-class conditions.
namespace ExclusionFixture {

using namespace Qt::StringLiterals;

// Subjects by their place in 物化生历地政信.
enum Subject { Wu, Hua, Sheng, Li, Di, Zheng, Xin };

class Unit {
public:
    // A null text stays without value in the row.
    Unit(const QString& grade, const QString& section, const QString& moving, const QString& name,
         const QString& place)
        : m_values(PlanLayout::FieldCount)
    {
        set(PlanLayout::Grade, grade).set(PlanLayout::Section, section).set(PlanLayout::Moving, moving);
        set(PlanLayout::UnitName, name).set(PlanLayout::Place, place);
    }
    Unit& set(int position, const QString& text)
    {
        m_values[position] = text.isNull() ? QVariant() : QVariant(text);
        return *this;
    }
    Unit& academic(Subject s, int count, const QString& place)
    {
        m_values[PlanLayout::academicCountPosition(s)] = count;
        return set(PlanLayout::academicCountPosition(s) + 1, place);
    }
    Unit& students(const QString& list) { return set(PlanLayout::StudentList, list); }
    Unit& fixedTwo(const QString& pair) { return set(PlanLayout::FixedTwo, pair); }

    PlanChecks::Row row() const { return PlanChecks::Row{m_values}; }
    const QVariantList& values() const { return m_values; }

private:
    QVariantList m_values;
};

inline QVector<PlanChecks::Row> rows(const QVector<Unit>& units)
{
    QVector<PlanChecks::Row> out;
    for (const Unit& u : units) {
        out << u.row();
        out.last().gridRow = static_cast<int>(out.size());   // the units stand in stored order
    }
    return out;
}

// Writes the units into 分层计划 in this order.
inline void store(const QSqlDatabase& db, const QVector<Unit>& units)
{
    QStringList names, marks;
    for (int p = 1; p < PlanLayout::FieldCount; ++p) {
        names << SqlIdentifier::quote(PlanLayout::field(p));
        marks << u"?"_s;
    }
    for (const Unit& u : units) {
        const Status s = execute(db, u"INSERT INTO 分层计划 ("_s + names.join(u", "_s) + u") VALUES ("_s
                                         + marks.join(u", "_s) + u")"_s,
                                 u.values().mid(1));
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    // The units stand for the plan as it was found: no write of the program's own announces them.
    KindChecks::takeWritten(db);
}

// The same, as an older build or another program stored them: past the checks of the plan's
// connection, which holds what it finds at opening as the plan's own.
inline void storeAsEarlier(TestDb& t, const QVector<Unit>& units)
{
    QStringList names, marks;
    for (int p = 1; p < PlanLayout::FieldCount; ++p) {
        names << SqlIdentifier::quote(PlanLayout::field(p));
        marks << u"?"_s;
    }
    for (const Unit& u : units)
        t.storeAsEarlier(u"INSERT INTO 分层计划 ("_s + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s,
                         u.values().mid(1));
}

// The class 高一2 of two units: A studies 生物 moving and stays, its academic-test 地理 is in
// 高一5; B moves for 地理 to the administrative class 高一7 and takes the academic test of 生物
// in 高一2.
inline QVector<Unit> workedExample()
{
    return {
        Unit(u"高一"_s, u"2"_s, u"生走"_s, u"生走2"_s, u"高一2"_s)
            .academic(Di, 20, u"高一5"_s).fixedTwo(u"/物理/化学/"_s).students(u"/甲/乙/"_s),
        Unit(u"高一"_s, u"2"_s, u"地走"_s, u"地走2"_s, u"高一7"_s)
            .academic(Sheng, 15, u"高一2"_s).fixedTwo(u" /物理/化学/ "_s).students(u"/丙/"_s),
        Unit(u"高一"_s, u"7"_s, QString(), u"行政班7"_s, u"高一7"_s).students(u"/丁/"_s),
    };
}

inline ExclusionRow row(const QString& c1, const QString& k1, const QString& c2, const QString& k2)
{
    return ExclusionRow{c1, k1, c2, k2};
}

inline QStringList texts(const QVector<ExclusionRow>& rows)
{
    QStringList out;
    for (const ExclusionRow& r : rows)
        out << r.class1 + u'|' + r.course1 + u'|' + r.class2 + u'|' + r.course2;
    return out;
}

// Answers Yes or No in order (No once the script is used up) and keeps every text.
class Answers : public PlanChecks::Questions {
public:
    Answers(std::initializer_list<bool> answers = {}) : m_answers(answers) {}
    explicit Answers(const std::vector<bool>& answers) : m_answers(answers.begin(), answers.end()) {}
    void tell(const QString& message) override { told << message; }
    bool ask(const QString& question) override
    {
        asked << question;
        if (m_answers.empty())
            return false;
        const bool yes = m_answers.front();
        m_answers.pop_front();
        return yes;
    }
    QStringList told;
    QStringList asked;

private:
    std::deque<bool> m_answers;
};

} // namespace ExclusionFixture

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[' << texts.join(u", "_qs).toStdString() << ']';
}
