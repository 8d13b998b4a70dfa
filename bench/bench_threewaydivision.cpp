// Speed of the hidden three-way recommended division over 60 choice groups that all share one
// subject pair but never fill a class of three, so every second and third member is tried
// (about 36 000 tries), each reported to a caption callback that, like the window's, shows a
// text at most four times a second.
#include "unitplan/threewaydivision.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGroups = 60;
constexpr int kCapacity = 50;

DivisionRows sixtyGroups()
{
    const QStringList third{u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s};
    DivisionRows rows;
    for (int i = 0; i < kGroups; ++i) {
        DivisionRow row;
        row.id = i + 1;
        row.choice = u"/物理/化学/"_s + third[i % third.size()] + u'/';
        row.count = 20; // three make 60, more than a class: no group of three completes
        rows << row;
    }
    return rows;
}

void BM_ThreeWayRecommendation(benchmark::State& st)
{
    const DivisionRows rows = sixtyGroups();
    const ThreeWayDivision::Parameters p{2, 8, 10};
    qint64 tries = 0;
    for (auto _ : st) {
        QString caption;
        QElapsedTimer since;
        tries = 0;
        const auto tried = [&](const QString& text) {
            ++tries;
            if (since.isValid() && since.elapsed() < 250)
                return;
            caption = text;
            since.start();
        };
        const Result<DivisionRows> out = ThreeWayDivision::recommend(rows, kCapacity, p, true, tried);
        benchmark::DoNotOptimize(out.ok());
        benchmark::DoNotOptimize(caption);
    }
    st.counters["tries"] = static_cast<double>(tries);
}
BENCHMARK(BM_ThreeWayRecommendation)->Unit(benchmark::kMillisecond);

} // namespace
