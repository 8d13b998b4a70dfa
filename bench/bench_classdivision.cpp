// Speed of the class division on a generated year of 3000 students choosing among the twenty
// three-subject combinations of six electives: the start (every reply checked, rewritten in
// canonical form and grouped) and the acceptance of 60 division rows of 50 students each.
#include "benchschool.h"
#include "platform/database.h"
#include "unitplan/classdivision.h"
#include "unitplan/divisionacceptance.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

using BenchSchool::must;
constexpr int kStudents = 3000;
constexpr int kPerRow = 50;

// The twenty choices of six electives, each written back to front as a reply may come in.
QStringList replyChoices()
{
    const QStringList subjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
    QStringList out;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            for (int c = b + 1; c < 6; ++c)
                out << u"/"_s + subjects[c] + u"/"_s + subjects[b] + u"/"_s + subjects[a] + u"/"_s;
    return out;
}

struct DivisionYear {
    QTemporaryDir dir;
    Database db;

    DivisionYear()
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        const QStringList choices = replyChoices();
        Transaction t(db.connection());
        // 走一 of the reply keeps the choice as it came, so each round can start from it again.
        for (int i = 0; i < kStudents; ++i)
            must(execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名, 选课回信, 走一) VALUES (?, ?, ?, ?)"_s,
                         {QVariant(QString::number(i)), QVariant(u"学生"_s + QString::number(i)), choices[i % choices.size()],
                          choices[i % choices.size()]}));
        static_cast<void>(t.commit());
    }
    void reset()
    {
        must(execute(db.connection(), u"UPDATE 选课回信 SET 选课回信 = 走一, 标记 = NULL, 导师班 = NULL"_s));
        must(execute(db.connection(), u"DELETE FROM 走班过程"_s));
        must(execute(db.connection(), u"DELETE FROM 分层计划"_s));
    }
};

void BM_DivisionStart(benchmark::State& st)
{
    DivisionYear year;
    for (auto _ : st) {
        st.PauseTiming();
        year.reset();
        st.ResumeTiming();
        must(ClassDivision::start(year.db, nullptr, nullptr));
    }
    st.counters["students"] = kStudents;
}
BENCHMARK(BM_DivisionStart)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DivisionAcceptance(benchmark::State& st)
{
    DivisionYear year;
    for (auto _ : st) {
        st.PauseTiming();
        year.reset();
        must(ClassDivision::start(year.db, nullptr, nullptr));
        // Every group of 150 split into three whole classes of 50.
        int section = 0;
        const Result<DivisionRows> groups = DivisionRowStore::read(year.db);
        DivisionRows rows;
        for (const DivisionRow& g : *groups)
            for (int k = 0; k < g.count.value_or(0) / kPerRow; ++k) {
                DivisionRow r;
                r.choice = g.choice;
                r.count = kPerRow;
                r.classCode = QString::number(++section);
                r.moving = u"无"_s;
                r.grade = u"高二"_s;
                r.section = QString::number(section);
                rows << r;
            }
        must(DivisionRowStore::save(year.db, nullptr, nullptr, *groups, rows));
        st.ResumeTiming();
        const Result<DivisionAcceptance::Inputs> in = DivisionAcceptance::read(year.db);
        if (!in || DivisionAcceptance::refusal(in->rows, in->plan))
            qFatal("the generated division was refused");
        const DivisionAcceptance::Changes changes = DivisionAcceptance::build(in->rows, in->replies, in->plan, true);
        must(DivisionAcceptance::apply(year.db, nullptr, nullptr, changes));
        st.counters["units"] = static_cast<double>(changes.units.size());
    }
    st.counters["students"] = kStudents;
}
BENCHMARK(BM_DivisionAcceptance)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
