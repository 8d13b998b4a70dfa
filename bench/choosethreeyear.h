#pragma once

#include "benchschool.h"
#include "platform/database.h"

#include <QStringList>
#include <QVector>

#include <algorithm>
#include <array>
#include <functional>
#include <map>

// The generated choose-three year the planning benchmarks share: 3000 students (or as many as
// asked) choosing among every combination of three electives, skewed toward a few, divided into
// whole classes of 45 and merged classes of the small remainders (at most 50), each class with its spare seats and each
// merged class with its shortages, as the division page leaves them.
namespace ChooseThreeYear {

using namespace Qt::StringLiterals;

constexpr int Students = 3000;
constexpr int Whole = 45;
constexpr int Largest = 50;

inline const QStringList SixSubjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};

inline QStringList combinations(const QStringList& subjects = SixSubjects)
{
    QStringList out;
    const qsizetype n = subjects.size();
    for (qsizetype a = 0; a < n; ++a)
        for (qsizetype b = a + 1; b < n; ++b)
            for (qsizetype c = b + 1; c < n; ++c)
                out << u"/"_s + subjects[a] + u"/"_s + subjects[b] + u"/"_s + subjects[c] + u"/"_s;
    return out;
}

// Students per combination: a few large groups, many small ones, `students` in all.
inline QVector<int> skewedCounts(int n, int students = Students)
{
    QVector<int> weights;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        weights << (n - i) * (n - i);
        sum += weights.last();
    }
    QVector<int> out;
    int given = 0;
    for (int i = 0; i < n; ++i) {
        out << int(qint64(weights[i]) * students / sum);
        given += out.last();
    }
    out[0] += students - given;
    return out;
}

inline QString seatList(const std::map<QString, int>& seats)
{
    QString out;
    for (const auto& [subject, count] : seats)
        if (count > 0)
            out += subject + QString::number(count) + u"/"_s;
    return out.isEmpty() ? QString() : u"/"_s + out;
}

// A row of 选课分班 as the division leaves it; its 班号 is its place in the year's list, from 1.
struct ClassRow {
    QString composition;
    int count = 0;
    QString offered;
    QString shortage;
    QString surplus;
    bool merged = false;
};

struct Year {
    QStringList choices;      // one per student, in stored order
    QVector<ClassRow> classes;
};

// A merged class teaches the three subjects most chosen among its students; the others are short.
inline ClassRow mergedClass(const QVector<std::pair<QString, int>>& parts)
{
    std::map<QString, int> chosen;
    QStringList texts;
    int size = 0;
    for (const auto& [choice, n] : parts) {
        for (const QString& s : choice.split(u'/', Qt::SkipEmptyParts))
            chosen[s] += n;
        texts << choice + u"*"_s + QString::number(n);
        size += n;
    }
    QVector<std::pair<int, QString>> ranked;
    for (const auto& [s, n] : chosen)
        ranked.append({-n, s});
    std::sort(ranked.begin(), ranked.end());
    QString offered = u"/"_s;
    std::map<QString, int> shortage, surplus;
    for (qsizetype i = 0; i < ranked.size(); ++i) {
        if (i < 3) {
            offered += ranked[i].second + u"/"_s;
            surplus[ranked[i].second] = Largest + ranked[i].first;
        } else {
            shortage[ranked[i].second] = -ranked[i].first;
        }
    }
    return {texts.join(u"+"_s), size, offered, seatList(shortage), seatList(surplus), true};
}

inline Year generate(const QStringList& combos = combinations(), int students = Students)
{
    Year y;
    const QVector<int> counts = skewedCounts(int(combos.size()), students);
    QVector<std::array<int, 3>> chunks;   // round, combination, students
    for (int c = 0; c < combos.size(); ++c) {
        for (int i = 0; i < counts[c]; ++i)
            y.choices << combos[c];
        int left = counts[c];
        // Whole classes while enough stay over to share out among merged classes, in parts of
        // at most 24 students.
        std::map<QString, int> spare;
        for (const QString& s : combos[c].split(u'/', Qt::SkipEmptyParts))
            spare[s] = Largest - Whole;
        for (; left >= Whole + 15; left -= Whole)
            y.classes.append({combos[c], Whole, combos[c], {}, seatList(spare), false});
        for (int round = 0; left > 0; ++round) {
            const int part = std::min(left, 24);
            chunks.append({round, c, part});
            left -= part;
        }
    }
    // First parts of every combination, then second parts, …: neighbours differ in choice.
    std::sort(chunks.begin(), chunks.end());
    for (qsizetype i = 0; i < chunks.size();) {
        QVector<std::pair<QString, int>> parts;
        int size = 0;
        while (i < chunks.size() && parts.size() < 3 && size + chunks[i][2] <= Largest) {
            size += chunks[i][2];
            parts.append({combos[chunks[i][1]], chunks[i][2]});
            ++i;
        }
        y.classes.append(mergedClass(parts));
    }
    return y;
}

// Stores the year in one transaction: the students (学号 from 100000, 姓名 "学生" + a serial) and
// the classes (班号 1, 2, …); with `label`, every class gets 年级 "高一" and the 班别 `label` gives
// its number.
inline void write(const Database& db, const Year& y, const std::function<QString(const QString&)>& label = {})
{
    Transaction t(db.connection());
    for (int i = 0; i < y.choices.size(); ++i)
        BenchSchool::must(execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                                  {QVariant(QString::number(100000 + i)), QVariant(u"学生"_s + QString::number(i)),
                                   QVariant(y.choices[i])}));
    for (int k = 0; k < y.classes.size(); ++k) {
        const ClassRow& r = y.classes[k];
        const QString number = QString::number(k + 1);
        BenchSchool::must(execute(
            db.connection(),
            u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {QVariant(r.composition), QVariant(QString::number(r.count)), QVariant(r.offered), QVariant(r.shortage),
             QVariant(r.surplus), QVariant(number), label ? QVariant(u"高一"_s) : QVariant(),
             label ? QVariant(label(number)) : QVariant()}));
    }
    BenchSchool::must(t.commit() ? Status{} : Status::failure(u"生成的选课年级未能保存"_s));
}

} // namespace ChooseThreeYear
