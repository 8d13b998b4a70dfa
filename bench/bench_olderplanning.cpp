// Speed of the older choose-three planning "规划刷新OLD" and its rebuild of 走班互斥, on the
// generated year of choosethreeyear.h with every row named; and the rebuild alone from a log that
// yields 5000 pairs.
#include "benchschool.h"
#include "choosethreeyear.h"
#include "choosethree/exclusiongenerator.h"
#include "choosethree/olderplanning.h"
#include "choosethree/olderplanningrun.h"
#include "platform/database.h"
#include "choosethree/ui/dialogtalk.h"
#include "silentdialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;

// The generated year, every row named 高一 + its number + "班".
struct OlderYear {
    QTemporaryDir dir;
    Database db;
    int classes = 0;
    int merged = 0;

    OlderYear()
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        // The run refuses subjects that are no course of 设课表.
        BenchSchool::addCourseColumns(db.connection());
        const ChooseThreeYear::Year year = ChooseThreeYear::generate();
        ChooseThreeYear::write(db, year, [](const QString& number) -> QString { return number + u"班"_s; });
        classes = int(year.classes.size());
        merged = int(std::count_if(year.classes.cbegin(), year.classes.cend(),
                                   [](const ChooseThreeYear::ClassRow& r) { return r.merged; }));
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
        const Result<OlderPlanningResult> out = OlderPlanningRun(y.db, nullptr).run(dialogTalk(dialogs), courseNames());
        must(out.ok() && out->exclusionsWritten ? Status{} : Status::failure(u"older run failed"_s));
        last = *out;
    }
    st.counters["classes"] = y.classes;
    st.counters["merged"] = y.merged;
    st.counters["logEntries"] = static_cast<double>(last.log.entries.size());
    st.counters["rows"] = static_cast<double>(last.exclusions.rows.size());
    st.counters["repeated"] = last.exclusions.repeats;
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
    st.counters["repeated"] = out.repeats;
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
