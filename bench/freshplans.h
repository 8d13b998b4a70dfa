#pragma once

#include "benchschool.h"
#include "core/sharedstate.h"
#include "platform/database.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace BenchSchool {

// Times `import` once an iteration, each into a new empty plan under `root`; opening the plan
// and closing it stay out of the timing. `import(db, shared)` gives the closing message or the
// failure; `succeeded(message)` tells a closing message of a complete import.
template <typename Import, typename Succeeded>
void importIntoFreshPlans(benchmark::State& state, const QString& root, Import import, Succeeded succeeded)
{
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = root + u"/plan"_s + QString::number(run++) + u'/';
        QDir().mkpath(folder);
        Database db;
        must(db.open(folder + QLatin1StringView(Database::FileName)));
        SharedState shared;
        shared.startUp(folder);
        state.ResumeTiming();
        const Result<QString> done = import(db, shared);
        if (!done || !succeeded(*done))
            qFatal("%s", qPrintable(done ? *done : done.error()));
        state.PauseTiming();
        db.close();
        state.ResumeTiming();
    }
}

} // namespace BenchSchool
