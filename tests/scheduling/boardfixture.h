#pragma once

#include "core/sharedstate.h"
#include "platform/database.h"

#include "support/testdb.h"

#include <QStringList>
#include <ostream>

// A small plan: a week of 5 days by 4 periods (2 in the morning), courses 语文, 数学, 英语 and
// 英语听说, and the classes 高一(no label), 高一1 and 高一10 in that order of 设课表; 高一1's
// 英语听说 is 孙八's, who teaches nothing else.
struct BoardFixture {
    TestDb t;
    SharedState state;

    BoardFixture()
    {
        using namespace Qt::StringLiterals;
        state.startUp(t.folder());
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (5, 4, 2)"_s);
        for (const QString& c : {u"语文"_s, u"数学"_s, u"英语"_s, u"英语听说"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c) + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c + u"数"_s) + u" REAL"_s);
        }
        const QString insert = u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数, 英语, 英语数, "
                               u"英语听说, 英语听说数) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
        t.exec(insert, {u"高一"_s, QVariant(), u"钱七"_s, 5, QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant()});
        t.exec(insert, {u"高一"_s, u"1"_s, u"张三"_s, 4, u"李四"_s, 0, u"王五"_s, 3, u"孙八"_s, 2});
        t.exec(insert, {u"高一"_s, u"10"_s, u"张三"_s, 5, u"李四"_s, 4, QVariant(), QVariant(), QVariant(),
                        QVariant()});
        for (const auto& [name, grade] : {std::pair{u"张三"_s, u"高一"_s}, std::pair{u"李四"_s, u"高一"_s},
                                          std::pair{u"王五"_s, u"高二"_s}})
            t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, ?)"_s, {name, grade});
        state.ClassCount = 3;
        state.ClassNames = {QString(), u"高一"_s, u"高一1"_s, u"高一10"_s};
        state.CourseNames = {QString(), u"语文"_s, u"数学"_s, u"英语"_s, u"英语听说"_s};
        state.CourseCount = 4;
    }

    // One 教师课表 row: teacher, period and the texts of 周一 to 周五.
    void teacherRow(const QString& teacher, int period, const QStringList& days)
    {
        using namespace Qt::StringLiterals;
        QVariantList binds{teacher, period};
        for (int d = 0; d < 5; ++d)
            binds << (d < days.size() && !days[d].isNull() ? QVariant(days[d]) : QVariant());
        t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一, 周二, 周三, 周四, 周五) VALUES (?, ?, ?, ?, ?, ?, ?)"_s, binds);
    }

    // Rows of a query as texts joined by "|", nulls written "~".
    QStringList rows(const QString& sql, const QVariantList& binds = {})
    {
        QStringList out;
        const auto set = selectRows(t.sql(), sql, binds);
        EXPECT_TRUE(set.ok()) << set.error().toStdString();
        if (!set)
            return out;
        for (const QVariantList& r : set->rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("~") : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }
};
