// Speed of "生 成" of the choose-three window, the moving-class exclusion generator, on the planning
// benchmark's kind of year: 3000 students over the twenty combinations of six electives, skewed
// toward a few, in whole classes of 45 and merged classes of the remainders (at most 50), planned
// by "规划刷新", every teaching class named 高一 + its number, and twenty course columns.
#include "benchschool.h"
#include "choosethree/exclusiongenerator.h"
#include "choosethree/planningrun.h"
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

const QStringList kSubjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};

QStringList courses()
{
    QStringList out{u"语文"_s, u"数学"_s, u"英语"_s};
    out += kSubjects;
    out << u"信息"_s << u"通用"_s << u"体育"_s << u"音乐"_s << u"美术"_s << u"心理"_s << u"班会"_s << u"研学"_s
        << u"劳动"_s << u"阅读"_s << u"自习"_s;
    return out;   // twenty
}

QString seatList(const std::map<QString, int>& seats)
{
    QString out;
    for (const auto& [subject, count] : seats)
        if (count > 0)
            out += subject + QString::number(count) + u"/"_s;
    return out.isEmpty() ? QString() : u"/"_s + out;
}

struct PlannedYear {
    QTemporaryDir dir;
    Database db;
    int classes = 0;

    PlannedYear()
    {
        must(db.open(dir.path() + u"/"_s + QLatin1StringView(Database::FileName)));
        QStringList choices;
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b)
                for (int c = b + 1; c < 6; ++c)
                    choices << u"/"_s + kSubjects[a] + u"/"_s + kSubjects[b] + u"/"_s + kSubjects[c] + u"/"_s;
        QVector<int> counts;
        int sum = 0, given = 0;
        for (int i = 0; i < choices.size(); ++i)
            sum += (20 - i) * (20 - i);
        for (int i = 0; i < choices.size(); ++i)
            given += counts.emplace_back((20 - i) * (20 - i) * kStudents / sum);
        counts[0] += kStudents - given;

        Transaction t(db.connection());
        int serial = 0;
        QVector<std::array<int, 3>> chunks;   // round, combination, students
        for (int c = 0; c < choices.size(); ++c) {
            for (int i = 0; i < counts[c]; ++i, ++serial)
                must(execute(db.connection(), u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES (?, ?, ?)"_s,
                             {QVariant(QString::number(serial)), QVariant(u"学生"_s + QString::number(serial)),
                              QVariant(choices[c])}));
            int left = counts[c];
            std::map<QString, int> spare;
            for (const QString& s : choices[c].split(u'/', Qt::SkipEmptyParts))
                spare[s] = kLargest - kWhole;
            for (; left >= kWhole + 15; left -= kWhole)
                addClass(choices[c], kWhole, choices[c], {}, spare);
            for (int round = 0; left > 0; ++round) {
                const int part = std::min(left, 24);
                chunks.append({round, c, part});
                left -= part;
            }
        }
        std::sort(chunks.begin(), chunks.end());
        for (qsizetype i = 0; i < chunks.size();) {
            std::map<QString, int> chosen;
            QStringList texts;
            int size = 0;
            for (int parts = 0; i < chunks.size() && parts < 3 && size + chunks[i][2] <= kLargest; ++parts, ++i) {
                for (const QString& s : choices[chunks[i][1]].split(u'/', Qt::SkipEmptyParts))
                    chosen[s] += chunks[i][2];
                texts << choices[chunks[i][1]] + u"*"_s + QString::number(chunks[i][2]);
                size += chunks[i][2];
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
            addClass(texts.join(u"+"_s), size, offered, shortage, surplus);
        }
        t.commit();
        SilentYes dialogs;
        must(PlanningRun(db.connection(), nullptr).run(dialogs) ? Status{} : Status::failure(u"规划失败"_s));
    }

    void addClass(const QString& composition, int count, const QString& offered,
                  const std::map<QString, int>& shortage, const std::map<QString, int>& surplus)
    {
        const QString number = QString::number(++classes);
        must(execute(db.connection(),
                     u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 学位缺少, 学位多出, 班号, 年级, 班别) "
                     u"VALUES (?, ?, ?, ?, ?, ?, '高一', ?)"_s,
                     {QVariant(composition), QVariant(QString::number(count)), QVariant(offered),
                      QVariant(seatList(shortage)), QVariant(seatList(surplus)), QVariant(number), QVariant(number)}));
    }

    class SilentYes : public SilentDialogs {
    public:
        bool askYesNo(const QString&, const QString&) override { return true; }
    };
};

PlannedYear& year()
{
    static PlannedYear y;
    return y;
}

// From reading 选课分班 and 选课回信 to the committed rows of 走班互斥, Yes to every question.
void BM_ExclusionGenerator(benchmark::State& st)
{
    PlannedYear& y = year();
    const QStringList names = courses();
    const PlanTalk talk{[](const QString&) {}, [](const QString&) { return true; }};
    ExclusionGenerator::Outcome out;
    for (auto _ : st)
        out = ExclusionGenerator::generate(y.db, nullptr, names, {}, false, talk, nullptr);
    st.counters["classes"] = y.classes;
    st.counters["rows"] = double(out.rows.size());
    st.counters["written"] = out.written ? 1 : 0;
    st.counters["unfit"] = out.unfit;
    st.counters["seats"] = double(out.seats.size());
}
BENCHMARK(BM_ExclusionGenerator)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
