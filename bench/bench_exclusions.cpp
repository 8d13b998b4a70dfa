// Speed of the moving-class conditions from a unit plan of 300 units in 150 classes, 3000
// students of distinct names: the checks, the generation with its clean-up, and the write of
// 走班互斥 and of every student's 走班 and 固二 in one transaction.
#include "choicetables/exclusionstorage.h"
#include "choicetables/planlayout.h"
#include "core/changenotifier.h"
#include "platform/database.h"
#include "benchschool.h"
#include "unitplan/exclusiongeneration.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
constexpr int kClasses = 150;
constexpr int kStudentsPerUnit = 10;

QString classNameOf(int c)
{
    return u"高一"_s + QString::number(c + 1);
}

// Every question answered Yes: six subjects, every place accepted.
class YesToAll : public PlanChecks::Questions {
public:
    void tell(const QString&) override {}
    bool ask(const QString&) override { return true; }
};

struct ExclusionSchool {
    QTemporaryDir dir;
    Database db;
    ChangeNotifier notifier;

    ExclusionSchool()
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        const QSqlDatabase c = db.connection();
        Transaction tx(c);
        const QString labels = u"物化生历地政"_s;
        int student = 0;
        for (int k = 0; k < kClasses; ++k) {
            // Each class keeps one unit and sends the other to the next class; the two units take
            // their academic tests of two subjects in different classes.
            for (int u = 0; u < 2; ++u) {
                const QString label = QString(labels.at((k + u) % 6)) + u'走';
                QString list = u"/"_s;
                for (int s = 0; s < kStudentsPerUnit; ++s)
                    list += u"生"_s + QString::number(++student) + u'/';
                const QString place = classNameOf(u == 0 ? k : (k + 1) % kClasses);
                const int academic = (k + 2 + u) % 6;
                must(execute(c,
                             u"INSERT INTO 分层计划 (年级, 班别, 走一, 单元名称, 固二, 上课地点, 学生数, 学生名单, "_s
                                 + PlanLayout::academicCountField(academic) + u", "_s
                                 + PlanLayout::academicPlaceField(academic)
                                 + u") VALUES ('高一', ?, ?, ?, '/物理/化学/', ?, ?, ?, ?, ?)"_s,
                             {QString::number(k + 1), label, QString(label + QString::number(k + 1)), place,
                              kStudentsPerUnit, list, kStudentsPerUnit, classNameOf((k + 5 + u) % kClasses)}));
            }
        }
        for (int s = 1; s <= student; ++s)
            must(execute(c, u"INSERT INTO 选课回信 (姓名) VALUES (?)"_s, {QString(u"生"_s + QString::number(s))}));
        if (!tx.commit())
            qFatal("the plan was not written");
    }
};

void BM_ExclusionGeneration(benchmark::State& st)
{
    ExclusionSchool school;
    YesToAll answers;
    for (auto _ : st) {
        const Result<QString> done = ExclusionGeneration::run(school.db, &school.notifier, answers, nullptr);
        if (!done)
            qFatal("%s", qPrintable(done.error()));
    }
    const Result<int> conditions = ExclusionStorage(school.db).count();
    st.counters["conditions"] = conditions ? *conditions : -1;
}
BENCHMARK(BM_ExclusionGeneration)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
