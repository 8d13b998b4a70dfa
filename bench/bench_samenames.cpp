// Speed of the same-name check of the plan window's choice table on 3000 students, 100 names of
// which are given twice: the names read from the grid, the check in memory and the grid sorted
// by name afterwards, as the check leaves it.
#include "benchschool.h"
#include "platform/database.h"
#include "selection/replytablemodel.h"
#include "unitplan/choicetabletools.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
constexpr int kStudents = 3000;
constexpr int kRepeated = 100;

struct ReplySchool {
    QTemporaryDir dir;
    Database db;

    ReplySchool()
    {
        must(db.open(dir.path() + u'/' + QLatin1StringView(Database::FileName)));
        const QSqlDatabase c = db.connection();
        Transaction tx(c);
        const QStringList families{u"王"_s, u"李"_s, u"张"_s, u"刘"_s, u"陈"_s, u"杨"_s};
        for (int s = 0; s < kStudents; ++s) {
            // The last kRepeated students take the names of the first kRepeated.
            const int person = s < kStudents - kRepeated ? s : s - (kStudents - kRepeated);
            const QString name = families[person % families.size()] + u"生"_s + QString::number(person);
            must(execute(c, u"INSERT INTO 选课回信 (学号, 班级, 姓名, 选课回信) VALUES (?, ?, ?, ?)"_s,
                         {QString::number(20260000 + s), QString(u"高一"_s + QString::number(s % 20 + 1)), name,
                          u"/物理/化学/生物/"_s}));
        }
        if (!tx.commit())
            qFatal("the students were not written");
    }
};

void BM_SameNameCheck(benchmark::State& state)
{
    ReplySchool school;
    ReplyTableModel replies(school.db, nullptr);
    must(replies.reload());
    for (auto _ : state) {
        const ChoiceTableTools::SameNames found =
            ChoiceTableTools::findSameNames(ChoiceTableTools::column(replies, u"姓名"_s));
        if (found.repeated.size() != kRepeated)
            state.SkipWithError("the repeated names were not all found");
        must(replies.sortBy(u"姓名"_s));
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_SameNameCheck)->Unit(benchmark::kMillisecond)->Iterations(10);
