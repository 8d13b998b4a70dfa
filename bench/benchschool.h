#pragma once

#include "platform/database.h"
#include "scheduling/autoschedule.h"

#include <QStringList>

#include <array>

// What the generated schools of the benchmarks share.
namespace BenchSchool {

using namespace Qt::StringLiterals;

// The n-th grade (from 1) as the grade rule takes it: two ideographs, 高一 to 高十.
inline QString gradeName(int n)
{
    return u"高"_s + QStringView(u"一二三四五六七八九十").mid(n - 1, 1);
}

inline const QStringList Courses{u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s,
                                 u"历史"_s, u"地理"_s, u"政治"_s, u"体育"_s, u"音乐"_s, u"美术"_s};

// The automatic passes' observer of a run nobody watches: no progress shown, never stopped.
class QuietObserver : public AutoScheduleObserver {
public:
    void status(const QString&) override {}
    void progressMaximum(int) override {}
    void progress(int) override {}
    bool yield() override { return true; }
    void pause(int) override {}
};

inline void must(const Status& s)
{
    if (!s)
        qFatal("%s", qPrintable(s.error()));
}

// A step whose failure would leave the benchmark timing something else ends the run, saying why.
template <typename T>
void must(const Result<T>& r)
{
    if (!r)
        qFatal("%s", qPrintable(r.error()));
}

// Adds every course's column pair to 设课表, as the division editor adds them; returns the
// column list of an insert of a whole row (年级, 班别, then the pairs) and its placeholders.
inline std::pair<QString, QString> addCourseColumns(const QSqlDatabase& c)
{
    QString columns = u"年级, 班别"_s, marks = u"?, ?"_s;
    for (const QString& k : Courses) {
        must(execute(c, u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(k) + u" VARCHAR(4)"_s));
        must(execute(c, u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(k + u"数"_s) + u" NUMERIC"_s));
        columns += u", "_s + SqlIdentifier::quote(k) + u", "_s + SqlIdentifier::quote(k + u"数"_s);
        marks += u", ?, ?"_s;
    }
    return {columns, marks};
}

// The shape of a generated school: weekly periods per course of Courses.
struct Shape {
    int classes;
    int teachers;
    int days;
    int periods;
    int morning;
    std::array<int, 12> weekly;
};
constexpr Shape kMedium{60, 150, 5, 8, 4, {6, 6, 5, 3, 3, 2, 2, 2, 2, 3, 1, 1}};
// 15 lessons a class: 1725 lessons, about 19 for each teacher.
constexpr Shape kLarge{115, 90, 6, 8, 4, {3, 3, 3, 1, 1, 1, 1, 1, 0, 1, 0, 0}};

inline QString teacherOf(const Shape& shape, int cls, int course)
{
    return u"教师"_s + QString::number((cls * 12 + course * 7) % shape.teachers + 1);
}

// Writes the school into a freshly opened plan: the week, the division of every class, the
// courses, the teachers and 20 conditions; the timetables stay empty.
inline void fill(const QSqlDatabase& c, const Shape& shape)
{
    must(execute(c, u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (?, ?, ?)"_s,
                 {shape.days, shape.periods, shape.morning}));
    const auto [columns, marks] = addCourseColumns(c);
    Transaction tx(c);
    for (int cls = 0; cls < shape.classes; ++cls) {
        QVariantList row{gradeName(cls / 40 + 1), QString::number(cls % 40 + 1)};
        for (int k = 0; k < Courses.size(); ++k)
            row << teacherOf(shape, cls, k) << shape.weekly[k];
        must(execute(c, u"INSERT INTO 设课表 ("_s + columns + u") VALUES ("_s + marks + u')', row));
    }
    for (const QString& k : Courses)
        must(execute(c, u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {k}));
    for (int t = 1; t <= shape.teachers; ++t)
        must(execute(c, u"INSERT INTO 教师表 (教师名) VALUES (?)"_s, QVariantList{QString(u"教师"_s + QString::number(t))}));
    for (int n = 0; n < 20; ++n) {
        const bool teacherKind = n % 2 == 0;
        QString range = u"/"_s;
        for (int m = 0; m < (teacherKind ? 3 : 10); ++m)
            range += (teacherKind ? QString(u"教师"_s + QString::number(n * 7 + m + 1))
                                  : QString(gradeName(1) + QString::number(m + 1))) + u'/';
        const QString limitField = u"条件值"_s + QString::number(n % 40 + 1);
        must(execute(c, u"INSERT INTO 条件 (条件名, 类型, 课名, 范围, "_s + limitField + u") VALUES (?, ?, ?, ?, ?)"_s,
                     QVariantList{QString(u"条件"_s + QString::number(n)), teacherKind ? u"教师"_s : u"课程"_s,
                                  Courses[n % Courses.size()], range, teacherKind ? n % 2 : 2}));
    }
    must(tx.commit() ? Status() : Status::failure(u"提交失败"_s));
}

} // namespace BenchSchool
