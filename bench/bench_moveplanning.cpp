// Speed of the choose-three moving-class planning ("规划刷新") on a generated year of 3000
// students choosing among the twenty combinations of six electives, skewed toward a few, divided
// into whole classes of 45 and merged classes of the small remainders (at most 50), each class
// with its spare seats and each merged class with its shortages, as the division page leaves them.
#include "benchschool.h"
#include "choosethree/planningrun.h"
#include "choosethree/plantabletools.h"
#include "platform/database.h"
#include "selection/replytablemodel.h"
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

const QStringList& subjects()
{
    static const QStringList s{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
    return s;
}

QStringList combinations()
{
    QStringList out;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            for (int c = b + 1; c < 6; ++c)
                out << u"/"_s + subjects()[a] + u"/"_s + subjects()[b] + u"/"_s + subjects()[c] + u"/"_s;
    return out;
}

// Students per combination: a few large groups, many small ones, 3000 in all.
QVector<int> skewedCounts(int n)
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
        out << weights[i] * kStudents / sum;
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

struct PlanningYear {
    QTemporaryDir dir;
    Database db;
    QVector<PlanClassRow> classes;
    QVector<PlanStudent> students;

    explicit PlanningYear(const QStringList& choices = combinations())
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        const QVector<int> counts = skewedCounts(choices.size());
        Transaction t(db.connection());
        int number = 0, serial = 0;
        QVector<std::array<int, 3>> chunks;   // round, combination, students
        for (int c = 0; c < choices.size(); ++c) {
            for (int i = 0; i < counts[c]; ++i, ++serial)
                must(execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                             {QVariant(QString::number(serial)), QVariant(u"学生"_s + QString::number(serial)),
                              QVariant(choices[c])}));
            int left = counts[c];
            // Whole classes while enough stay over to share out among merged classes, in parts of
            // at most 24 students.
            for (; left >= kWhole + 15; left -= kWhole)
                addClass(choices[c], QString::number(kWhole), choices[c], ++number, {}, spare(choices[c], kWhole));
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
            while (i < chunks.size() && parts.size() < 3 && size + chunks[i][2] <= kLargest) {
                size += chunks[i][2];
                parts.append({choices[chunks[i][1]], chunks[i][2]});
                ++i;
            }
            addMerged(parts, ++number);
        }
        t.commit();
        students = *ReplyPlacements::read(db.connection());
    }

    static std::map<QString, int> spare(const QString& choice, int size)
    {
        std::map<QString, int> out;
        for (const QString& s : choice.split(u'/', Qt::SkipEmptyParts))
            out[s] = kLargest - size;
        return out;
    }

    void addClass(const QString& composition, const QString& count, const QString& offered, int number,
                  const std::map<QString, int>& shortage, const std::map<QString, int>& surplus)
    {
        const PlanClassRow row{composition, count, offered, seatList(shortage), seatList(surplus), QString::number(number)};
        must(execute(db.connection(),
                     u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号) VALUES (?, ?, ?, ?, ?, ?)"_s,
                     {row.composition, row.headCount, row.offered, row.shortage, row.surplus, row.number}));
        classes << row;
    }

    // Teaches the three subjects most chosen among its students; the others are short.
    void addMerged(const QVector<std::pair<QString, int>>& parts, int number)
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
                surplus[ranked[i].second] = kLargest + ranked[i].first;
            } else {
                shortage[ranked[i].second] = -ranked[i].first;
            }
        }
        addClass(texts.join(u"+"_s), QString::number(size), offered, number, shortage, surplus);
    }
};

PlanningYear& year()
{
    static PlanningYear y;
    return y;
}

class YesDialogs : public SilentDialogs {
public:
    bool askYesNo(const QString&, const QString&) override { return true; }
};

void BM_PlanningInMemory(benchmark::State& st)
{
    PlanningYear& y = year();
    const PlanTalk talk{[](const QString&) {}, [](const QString&) { return true; }};
    PlanOutcome out;
    for (auto _ : st)
        out = MovePlanning::run(y.classes, y.students, talk);
    int merged = 0;
    for (const PlanClassRow& row : y.classes)
        merged += row.composition.contains(u'+') ? 1 : 0;
    st.counters["classes"] = y.classes.size();
    st.counters["merged"] = merged;
    st.counters["shortages"] = out.shortages.size();
    st.counters["open"] = out.openShortages.size();
    st.counters["incomplete"] = out.incomplete.size();
}
BENCHMARK(BM_PlanningInMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

// Read, plan, and the one committed write; each round starts from students placed by the last.
void BM_PlanningRun(benchmark::State& st)
{
    PlanningYear& y = year();
    YesDialogs dialogs;
    for (auto _ : st) {
        st.PauseTiming();
        must(execute(y.db.connection(), u"UPDATE 选课回信 SET 导师班 = NULL, 物理班 = NULL, 化学班 = NULL, 生物班 = NULL, "
                                        u"历史班 = NULL, 地理班 = NULL, 政治班 = NULL, 标记 = NULL"_s));
        st.ResumeTiming();
        const Result<PlanOutcome> out = PlanningRun(y.db.connection(), nullptr).run(dialogs);
        must(out.ok() ? Status{} : Status::failure(out.error()));
    }
    int surplus = 0;
    for (const PlanClassRow& row : y.classes)
        surplus += row.surplus.isEmpty() ? 0 : row.surplus.count(u'/') - 1;
    st.counters["surplusItems"] = surplus;
}
BENCHMARK(BM_PlanningRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- the seven-subject window's run: the same school choosing among the 35 combinations of seven
// electives (信息 the seventh), and the plan table's export

QStringList sevenSubjectCombinations()
{
    const QStringList seven = subjects() + QStringList{u"信息"_s};
    QStringList out;
    for (int a = 0; a < 7; ++a)
        for (int b = a + 1; b < 7; ++b)
            for (int c = b + 1; c < 7; ++c)
                out << u"/"_s + seven[a] + u"/"_s + seven[b] + u"/"_s + seven[c] + u"/"_s;
    return out;
}

PlanningYear& sevenSubjectYear()
{
    static PlanningYear y(sevenSubjectCombinations());
    return y;
}

void BM_SevenSubjectPlanningInMemory(benchmark::State& st)
{
    PlanningYear& y = sevenSubjectYear();
    const PlanTalk talk{[](const QString&) {}, [](const QString&) { return true; }};
    PlanOutcome out;
    for (auto _ : st)
        out = MovePlanning::run(y.classes, y.students, talk, PlanOptions::sevenSubjects());
    int merged = 0;
    for (const PlanClassRow& row : y.classes)
        merged += row.composition.contains(u'+') ? 1 : 0;
    st.counters["classes"] = y.classes.size();
    st.counters["merged"] = merged;
    st.counters["shortages"] = out.shortages.size();
    st.counters["open"] = out.openShortages.size();
    st.counters["incomplete"] = out.incomplete.size();
}
BENCHMARK(BM_SevenSubjectPlanningInMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SevenSubjectPlanningRun(benchmark::State& st)
{
    PlanningYear& y = sevenSubjectYear();
    SilentDialogs dialogs;
    for (auto _ : st) {
        st.PauseTiming();
        must(execute(y.db.connection(), u"UPDATE 选课回信 SET 导师班 = NULL, 物理班 = NULL, 化学班 = NULL, 生物班 = NULL, "
                                        u"历史班 = NULL, 地理班 = NULL, 政治班 = NULL, 信息班 = NULL"_s));
        st.ResumeTiming();
        const Result<PlanOutcome> out = PlanningRun(y.db.connection(), nullptr).run(dialogs, PlanOptions::sevenSubjects());
        must(out.ok() ? Status{} : Status::failure(out.error()));
    }
}
BENCHMARK(BM_SevenSubjectPlanningRun)->Unit(benchmark::kMillisecond)->Iterations(10);

// "导出保存" of the planned seven-subject year with every field of 选课回信 filled: the grid's rows
// read and the workbook written.
void BM_PlanTableExport(benchmark::State& st)
{
    PlanningYear& y = sevenSubjectYear();
    SilentDialogs dialogs;
    const Result<PlanOutcome> planned = PlanningRun(y.db.connection(), nullptr).run(dialogs, PlanOptions::sevenSubjects());
    must(planned.ok() ? Status{} : Status::failure(planned.error()));
    ReplyTableModel replies(y.db, nullptr);
    must(replies.reload());
    QStringList sets;
    for (const QString& field : replies.fields())
        if (field.endsWith(u'分'))
            sets << SqlIdentifier::quote(field) + u" = 60 + rowid % 41 + 0.5"_s;
        else if (field != u"姓名"_s && field != u"学号"_s && field != u"选课回信"_s && !field.endsWith(u"班"_s))
            sets << SqlIdentifier::quote(field) + u" = '值' || rowid"_s;
    must(execute(y.db.connection(), u"UPDATE 选课回信 SET "_s + sets.join(u", "_s)));
    must(replies.reload());
    replies.sortBy(PlanTableTools::DefaultSortKey);
    const QString path = y.dir.path() + u"/学生走班规划.xlsx"_s;
    for (auto _ : st)
        must(PlanTableTools::exportWorkbook(replies, path));
    st.counters["rows"] = replies.rowCount();
    st.counters["fields"] = replies.fields().size();
}
BENCHMARK(BM_PlanTableExport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
