/*
 * Proposes classes for choice groups in three greedy passes: a group alone, two groups together,
 * and three groups that share a pair of subjects. recommend checks every count first, then runs
 * the passes in the order the clerk chose. Each placement gets the next number from a counter that
 * all passes share and that starts after the highest number already used. Each pass places only
 * rows that are still unplaced. placeTriples reports every choice string it tries through the
 * Progress callback.
 */
#include "unitplan/threewaydivision.h"

#include "core/helpers.h"
#include "unitplan/classdivision.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ThreeWayDivision {

namespace {

constexpr int PairLength = 5; // "/" and one subject of two characters and "/": shorter is no pair

bool unplaced(const DivisionRow& row)
{
    return DivisionRowText::blank(row.classCode);
}

void placeSingles(DivisionRows& rows, int capacity, double bound, int& counter)
{
    for (DivisionRow& row : rows) {
        const int people = *row.count;
        // A group becomes a class alone when it fits the capacity and falls short of it by at most
        // the bound; 无 marks it as having no moving subject.
        if (!row.moving && unplaced(row) && people <= capacity && capacity - people <= bound) {
            row.classCode = QString::number(++counter);
            row.moving = u"无"_s;
        }
    }
}

// The first row after `b` that completes a class with a and b, or -1.
int thirdMember(const DivisionRows& rows, int a, int b, const QString& pairAB, int capacity, double bound,
                const Progress& tried)
{
    const QString triedAB = rows[a].choice + u'-' + rows[b].choice + u'-';
    const int sumAB = *rows[a].count + *rows[b].count;
    for (int c = b + 1; c < rows.size(); ++c) {
        if (!unplaced(rows[c]))
            continue;
        // Each candidate is reported as "a-b-c" before it is tested, so the caption shows even the
        // trials that fail.
        tried(triedAB + rows[c].choice);
        const int sum = sumAB + *rows[c].count;
        // For example, 15 + 18 + 14 = 47 at capacity 50 falls short by 3, which passes a bound of
        // 10. The third group must also share the pair with b.
        if (!rows[c].classCode && sum <= capacity && capacity - sum <= bound
            && ClassDivision::HasCoursePair(pairAB, ClassDivision::CommonCourses(rows[c].choice, rows[b].choice)))
            return c;
    }
    return -1;
}

void placeTriples(DivisionRows& rows, int capacity, double bound, int& counter, const Progress& tried)
{
    for (int a = 0; a < rows.size(); ++a) {
        if (!unplaced(rows[a]))
            continue;
        tried(rows[a].choice);
        for (int b = a + 1; b < rows.size(); ++b) {
            if (!unplaced(rows[b]))
                continue;
            tried(rows[a].choice + u'-' + rows[b].choice);
            const QString pair = ClassDivision::CommonCourses(rows[a].choice, rows[b].choice);
            // A shared string no longer than PairLength names no pair, so a and b cannot start a
            // triple.
            if (pair.size() <= PairLength || rows[b].classCode)
                continue;
            const int c = thirdMember(rows, a, b, pair, capacity, bound, tried);
            if (c < 0)
                continue;
            const int sum = *rows[a].count + *rows[b].count + *rows[c].count;
            const QString code = u"三合"_s + QString::number(++counter);
            // All three rows get the same 三合 code, the combined size, the shared pair as 固二, and
            // each row's own moving subject.
            for (DivisionRow* row : {&rows[c], &rows[b], &rows[a]}) {
                row->classSize = sum;
                row->classCode = code;
                row->fixedTwo = pair;
                row->moving = ClassDivision::MovingSubjectOf(row->choice, pair);
            }
            // Once a is placed, the search moves on to the next a.
            break;
        }
    }
}

} // namespace

QString parametersPrompt()
{
    return u"系统推荐分班方案时可较严控制班级人数与最大容量的差额，也可放寛这种差额，现在请输入3个参数：（N1 N2 N3 用/符号相连 ，N1为直接编班的允许最大差额，N2为两个选课单元合成一班的最大允许差额，N3为三个选课单元合成一班的最大容许差额。也可取消，将不进行系统推荐分班，改由人工自行分班）"_s;
}

QString parametersDefault()
{
    return u"2/8/10"_s;
}

QString orderQuestion()
{
    return u"推荐方案时，可以选择是否优先考虑3班合成？选择是吗？"_s;
}

std::optional<Parameters> parameters(const QString& answer, int capacity)
{
    const std::optional<QVector<double>> n = ClassDivision::allowances(answer, capacity, 3);
    if (!n)
        return std::nullopt;
    return Parameters{(*n)[0], (*n)[1], (*n)[2]};
}

Result<DivisionRows> recommend(DivisionRows rows, int capacity, const Parameters& p, bool triplesFirst,
                               const Progress& tried)
{
    // Every count is checked before anything is placed, so a missing 人数 fails with no row changed.
    for (const DivisionRow& row : rows)
        if (!row.count)
            return Result<DivisionRows>::failure(ClassDivision::missingCountMessage());
    // An empty callback becomes a no-op, so callers may pass none.
    const Progress report = tried ? tried : [](const QString&) {};
    int counter = ClassDivision::highestClassNumber(rows);
    placeSingles(rows, capacity, p.single, counter);
    if (!triplesFirst)
        ClassDivision::placePairs(rows, capacity, p.pair, counter);
    placeTriples(rows, capacity, p.triple, counter, report);
    // The last two pairing passes allow larger shortfalls, to place groups that the stricter
    // passes left over.
    ClassDivision::placePairs(rows, capacity, p.pair + 5, counter);
    ClassDivision::placePairs(rows, capacity, p.pair + 15, counter);
    return rows;
}

} // namespace ThreeWayDivision
