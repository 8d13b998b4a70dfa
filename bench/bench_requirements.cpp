// Speed of the plan's outputs for the division of labour on a unit plan of 300 units in 150
// classes: the course requirements (checks, lines, the table replaced in one transaction), and
// the hand-over of the 300 plan rows to a division of 150 classes, once with every class there
// (300 questions, nothing written) and once into an empty division (150 classes written).
#include "benchschool.h"
#include "choicetables/planlayout.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "unitplan/courserequirements.h"
#include "unitplan/divisionhandover.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
constexpr int kClasses = 150;

QString sectionOf(int c)
{
    return QString::number(c + 1);
}

class YesToAll : public PlanChecks::Questions {
public:
    void tell(const QString&) override {}
    bool ask(const QString&) override { return true; }
};

struct RequirementSchool {
    QTemporaryDir dir;
    Database db;
    ChangeNotifier notifier;

    explicit RequirementSchool(bool divisionFilled)
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        const QSqlDatabase c = db.connection();
        Transaction tx(c);
        const QString labels = u"物化生历地政"_s;
        for (int k = 0; k < kClasses; ++k) {
            // Each class keeps one unit and sends the other to the next class; both take an
            // academic test in a third class.
            for (int u = 0; u < 2; ++u) {
                const QString label = QString(labels.at((k + u) % 6)) + u'走';
                const int academic = (k + 2 + u) % 6;
                must(execute(c,
                             u"INSERT INTO 分层计划 (年级, 班别, 走一, 单元名称, 上课地点, 节数, "_s
                                 + PlanLayout::academicCountField(academic) + u", "_s
                                 + PlanLayout::academicPlaceField(academic)
                                 + u") VALUES ('高一', ?, ?, ?, ?, 4, 10, ?)"_s,
                             {sectionOf(k), label, QString(label + sectionOf(k)),
                              QString(u"高一"_s + sectionOf(u == 0 ? k : (k + 1) % kClasses)),
                              QString(u"高一"_s + sectionOf((k + 5 + u) % kClasses))}));
            }
            if (divisionFilled)
                must(execute(c, u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', ?)"_s, {sectionOf(k)}));
        }
        if (!tx.commit())
            qFatal("the plan was not written");
    }
};

void BM_CourseRequirements(benchmark::State& st)
{
    RequirementSchool school(false);
    YesToAll answers;
    for (auto _ : st) {
        const Result<QStringList> made = CourseRequirements::run(school.db, &school.notifier, answers, nullptr);
        if (!made)
            qFatal("%s", qPrintable(made.error()));
        st.counters["lines"] = double(made->size());
    }
}
BENCHMARK(BM_CourseRequirements)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HandOverAllPresent(benchmark::State& st)
{
    RequirementSchool school(true);
    YesToAll answers;
    for (auto _ : st) {
        const Result<DivisionHandOver::Outcome> done = DivisionHandOver::run(school.db, &school.notifier, answers, nullptr);
        if (!done || done->end != DivisionHandOver::End::Done)
            qFatal("the hand-over did not finish");
    }
}
BENCHMARK(BM_HandOverAllPresent)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HandOverIntoEmptyDivision(benchmark::State& st)
{
    RequirementSchool school(false);
    YesToAll answers;
    for (auto _ : st) {
        st.PauseTiming();
        must(execute(school.db.connection(), u"DELETE FROM 设课表"_s));
        st.ResumeTiming();
        const Result<DivisionHandOver::Outcome> done = DivisionHandOver::run(school.db, &school.notifier, answers, nullptr);
        if (!done || done->end != DivisionHandOver::End::Done)
            qFatal("the hand-over did not finish: %s", done ? "stopped" : qPrintable(done.error()));
    }
}
BENCHMARK(BM_HandOverIntoEmptyDivision)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
