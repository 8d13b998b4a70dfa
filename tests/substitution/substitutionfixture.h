#pragma once

#include "core/sharedstate.h"
#include "support/testdb.h"

#include <QStringList>
#include <ostream>

// A week of 5 days by 4 periods (2 in the morning) and teachers of two grades.
struct SubstitutionFixture {
    TestDb t;
    SharedState state;

    SubstitutionFixture()
    {
        using namespace Qt::StringLiterals;
        state.startUp(t.folder());
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 4;
        state.MorningPeriods = 2;
        for (const auto& [name, grade] : {std::pair{u"王五"_s, u"高二"_s}, std::pair{u"张三"_s, u"高一"_s},
                                          std::pair{u"李四"_s, u"高一"_s}})
            t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, ?)"_s, {name, grade});
    }

    // One 教师课表 row: teacher, period and the texts of 周一 to 周五 (a null text stays null).
    void teacherRow(const QString& teacher, int period, const QStringList& days)
    {
        using namespace Qt::StringLiterals;
        QVariantList binds{teacher, period};
        for (int d = 0; d < 5; ++d)
            binds << (d < days.size() && !days[d].isNull() ? QVariant(days[d]) : QVariant());
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五) VALUES (?, ?, ?, ?, ?, ?, ?)"_s, binds);
    }

    QStringList records()
    {
        using namespace Qt::StringLiterals;
        return t.column(u"SELECT coalesce(日期, '') || '|' || coalesce(代课人, '') || '|' || coalesce(被代人, '') "
                        u"|| '|' || coalesce(代课信息, '') FROM 代课信息 ORDER BY rowid"_s);
    }
};
