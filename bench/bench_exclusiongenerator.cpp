// Speed of "生 成" of the choose-three window, the moving-class exclusion generator, on the
// generated year of choosethreeyear.h (3,000 and 30,000 students, so a step that grows faster
// than the year shows) planned by "规划刷新", every teaching class named 高一 + its number, and
// twenty course columns.
#include "benchschool.h"
#include "choosethreeyear.h"
#include "choosethree/exclusiongenerator.h"
#include "choosethree/planningrun.h"
#include "choosethree/ui/dialogtalk.h"
#include "platform/database.h"
#include "silentdialogs.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;

QStringList courses()
{
    QStringList out{u"语文"_s, u"数学"_s, u"英语"_s};
    out += ChooseThreeYear::SixSubjects;
    out << u"信息"_s << u"通用"_s << u"体育"_s << u"音乐"_s << u"美术"_s << u"心理"_s << u"班会"_s << u"研学"_s
        << u"劳动"_s << u"阅读"_s << u"自习"_s;
    return out;   // twenty
}

// The generated year, every teaching class named 高一 + its number, planned by "规划刷新".
struct PlannedYear {
    QTemporaryDir dir;
    Database db;
    int classes = 0;

    explicit PlannedYear(int students)
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        // The generator refuses subjects that are no course of 设课表.
        BenchSchool::addCourseColumns(db.connection());
        const ChooseThreeYear::Year year = ChooseThreeYear::generate(ChooseThreeYear::combinations(), students);
        ChooseThreeYear::write(db, year, [](const QString& number) { return number; });
        classes = int(year.classes.size());
        SilentYes dialogs;
        must(PlanningRun(db, nullptr).run(dialogTalk(dialogs)) ? Status{} : Status::failure(u"规划失败"_s));
    }

    class SilentYes : public SilentDialogs {
    public:
        bool askYesNo(const QString&, const QString&) override { return true; }
    };
};

PlannedYear& year(int students)
{
    static std::map<int, std::unique_ptr<PlannedYear>> years;
    std::unique_ptr<PlannedYear>& y = years[students];
    if (!y)
        y = std::make_unique<PlannedYear>(students);
    return *y;
}

// From reading 选课分班 and 选课回信 to the committed rows of 走班互斥, Yes to every question.
void BM_ExclusionGenerator(benchmark::State& st)
{
    PlannedYear& y = year(int(st.range(0)));
    const QStringList names = courses();
    const PlanTalk talk{[](const QString&) {}, [](const QString&) { return true; }};
    ExclusionGenerator::Outcome out;
    for (auto _ : st)
        out = ExclusionGenerator::generate(y.db, nullptr, names, {}, false, talk, nullptr);
    st.counters["students"] = double(st.range(0));
    st.counters["classes"] = y.classes;
    st.counters["rows"] = double(out.rows.size());
    st.counters["written"] = out.written ? 1 : 0;
    st.counters["unfit"] = out.unfit;
    st.counters["seats"] = double(out.seats.size());
}
BENCHMARK(BM_ExclusionGenerator)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
