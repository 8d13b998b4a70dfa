// Speed of the older choose-three planning "规划刷新OLD" and its rebuild of 走班互斥, on a generated
// year of 3000 students choosing among the twenty combinations of six electives, skewed toward a
// few, in whole classes of 45 and merged classes of the remainders (at most 50), each merged class
// short of the subjects it does not teach and every class with spare seats, every row named; and
// the rebuild alone from a log that yields 5000 pairs.
#include "benchschool.h"
#include "choosethree/exclusiongenerator.h"
#include "choosethree/olderplanning.h"
#include "choosethree/olderplanningrun.h"
#include "platform/database.h"
#include "silentdialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
constexpr int kStudents = 3000;
constexpr int kWhole = 45;
constexpr int kLargest = 50;

QStringList combinations()
{
    const QStringList s{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
    QStringList out;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            for (int c = b + 1; c < 6; ++c)
                out << u"/"_s + s[a] + u"/"_s + s[b] + u"/"_s + s[c] + u"/"_s;
    return out;
}

QVector<int> skewedCounts(int n)
{
    QVector<int> out;
    int sum = 0, given = 0;
    for (int i = 0; i < n; ++i)
        sum += (n - i) * (n - i);
    for (int i = 0; i < n; ++i) {
        out << (n - i) * (n - i) * kStudents / sum;
        given += out.last();
    }
    out[0] += kStudents - given;
    return out;
}

QString seatList(const std::map<QString, int>& seats)
{
    QString out;
    for (const auto& [subject, count] : seats)
        if (count > 0)
            out += subject + QString::number(count) + u"/"_s;
    return out.isEmpty() ? QString() : u"/"_s + out;
}

struct OlderYear {
    QTemporaryDir dir;
    Database db;
    int classes = 0;
    int merged = 0;

    OlderYear()
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        const QStringList choices = combinations();
        const QVector<int> counts = skewedCounts(choices.size());
        Transaction t(db.connection());
        int serial = 0;
        QVector<std::array<int, 3>> chunks;   // round, combination, students
        for (int c = 0; c < choices.size(); ++c) {
            for (int i = 0; i < counts[c]; ++i, ++serial)
                must(execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                             {QVariant(QString::number(100000 + serial)), QVariant(u"学生"_s + QString::number(serial)),
                              QVariant(choices[c])}));
            int left = counts[c];
            for (; left >= kWhole + 15; left -= kWhole) {
                std::map<QString, int> spare;
                for (const QString& s : choices[c].split(u'/', Qt::SkipEmptyParts))
                    spare[s] = kLargest - kWhole;
                addClass(choices[c], kWhole, choices[c], {}, spare);
            }
            for (int round = 0; left > 0; ++round) {
                const int part = std::min(left, 24);
                chunks.append({round, c, part});
                left -= part;
            }
        }
        std::sort(chunks.begin(), chunks.end());
        for (qsizetype i = 0; i < chunks.size();) {
            std::map<QString, int> chosen;
            QStringList parts;
            int size = 0;
            while (i < chunks.size() && parts.size() < 3 && size + chunks[i][2] <= kLargest) {
                const QString& choice = choices[chunks[i][1]];
                for (const QString& s : choice.split(u'/', Qt::SkipEmptyParts))
                    chosen[s] += chunks[i][2];
                parts << choice + u"*"_s + QString::number(chunks[i][2]);
                size += chunks[i][2];
                ++i;
            }
            QVector<std::pair<int, QString>> ranked;
            for (const auto& [s, n] : chosen)
                ranked.append({-n, s});
            std::sort(ranked.begin(), ranked.end());
            QString offered = u"/"_s;
            std::map<QString, int> shortage, surplus;
            for (qsizetype k = 0; k < ranked.size(); ++k) {
                if (k < 3) {
                    offered += ranked[k].second + u"/"_s;
                    surplus[ranked[k].second] = kLargest + ranked[k].first;
                } else {
                    shortage[ranked[k].second] = -ranked[k].first;
                }
            }
            addClass(parts.join(u"+"_s), size, offered, shortage, surplus);
            ++merged;
        }
        t.commit();
    }

    void addClass(const QString& composition, int count, const QString& offered,
                  const std::map<QString, int>& shortage, const std::map<QString, int>& surplus)
    {
        const QString number = QString::number(++classes);
        must(execute(db.connection(),
                     u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) "
                     u"VALUES (?, ?, ?, ?, ?, ?, '高一', ?)"_s,
                     {composition, QString::number(count), offered, seatList(shortage), seatList(surplus), number,
                      QVariant(number + u"班"_s)}));
    }
};

OlderYear& year()
{
    static OlderYear y;
    return y;
}

const QStringList& courseNames()
{
    static const QStringList names = QStringList{QString()} + BenchSchool::Courses;
    return names;
}

// Read, plan, store the placements, rebuild 走班互斥 and store it: the whole click.
void BM_OlderRunWithRebuild(benchmark::State& st)
{
    OlderYear& y = year();
    SilentDialogs dialogs;
    OlderPlanningResult last;
    for (auto _ : st) {
        st.PauseTiming();
        must(execute(y.db.connection(), u"UPDATE 选课回信 SET 导师班 = NULL, 物理班 = NULL, 化学班 = NULL, 生物班 = NULL, "
                                        u"历史班 = NULL, 地理班 = NULL, 政治班 = NULL"_s));
        st.ResumeTiming();
        const Result<OlderPlanningResult> out = OlderPlanningRun(y.db, nullptr).run(dialogs, courseNames());
        must(out.ok() && out->exclusionsWritten ? Status{} : Status::failure(u"older run failed"_s));
        last = *out;
    }
    st.counters["classes"] = y.classes;
    st.counters["merged"] = y.merged;
    st.counters["logEntries"] = static_cast<double>(last.log.entries.size());
    st.counters["rows"] = static_cast<double>(last.exclusions.rows.size());
    st.counters["repeated"] = static_cast<double>(last.exclusions.repeated.size());
}
BENCHMARK(BM_OlderRunWithRebuild)->Unit(benchmark::kMillisecond)->Iterations(10);

// 500 parts, each taking 物理 at home and moving for three subjects to four classes that share
// students: 4 home pairs and 6 moved pairs a part, every tenth part repeating the one before.
PlanLog bigLog()
{
    PlanLog log;
    const QStringList subjects{u"化学"_s, u"生物"_s, u"地理"_s, u"政治"_s};
    for (int p = 0; p < 500; ++p) {
        const int base = (p % 10 == 9 ? p - 1 : p) * 4;
        const QString home = QString::number(1000 + p);
        log.entries.append({PlanLogEntry::Kind::OwnClass, u"物理"_s, home, {}, 0});
        for (int k = 0; k < 4; ++k) {
            const QString number = QString::number(base + k + 1);
            log.entries.append({PlanLogEntry::Kind::Moved, subjects[k], number,
                                {QString::number(p * 100), QString::number(p * 100 + k + 1)}, 0});
            log.movedSubjects.append({subjects[k], number, home});
        }
        log.entries.append({PlanLogEntry::Kind::PartEnd, {}, {}, {}, 0});
    }
    return log;
}

QHash<QString, QString> bigNames()
{
    QHash<QString, QString> names;
    for (int n = 1; n <= 2000; ++n)
        names.insert(QString::number(n), u"高一"_s + QString::number(n) + u"班"_s);
    return names;
}

void BM_RebuildFromLogInMemory(benchmark::State& st)
{
    const PlanLog log = bigLog();
    const QHash<QString, QString> names = bigNames();
    LogExclusions out;
    for (auto _ : st)
        out = PlanningLog::afterOlderRun(log, {QString()}, names);
    st.counters["rows"] = static_cast<double>(out.rows.size());
    st.counters["repeated"] = static_cast<double>(out.repeated.size());
}
BENCHMARK(BM_RebuildFromLogInMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RebuildFromLogWritten(benchmark::State& st)
{
    const PlanLog log = bigLog();
    const QHash<QString, QString> names = bigNames();
    OlderYear& y = year();
    for (auto _ : st) {
        const LogExclusions out = PlanningLog::afterOlderRun(log, {QString()}, names);
        must(ExclusionGenerator::write(y.db, nullptr, out.rows, nullptr));
    }
}
BENCHMARK(BM_RebuildFromLogWritten)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
