#pragma once

#include "selection/adjustmentstorage.h"
#include "selection/choiceadjustment.h"
#include "support/testdb.h"

#include <QHash>

// Seven students of two classes in three teaching units, two periods a day, and four change
// requests (tests/data/selection/adjustment.sql): 张三 and 钱七 ask for each other's choice, 赵六
// asks for 张三's old choice in another subject order, 李四 wants a unit of the other class.
struct AdjustmentFixture {
    static constexpr int Periods = 2;
    TestDb t;
    ChoiceAdjustment adjustment{t.db, &t.notifier, Periods};

    AdjustmentFixture()
    {
        t.runScript(QStringLiteral("selection/adjustment.sql"));
        EXPECT_TRUE(adjustment.reload(false).ok());
    }

    // Every row of 学生课表 as one text: name|home|period|Mon|Tue|remark.
    QStringList timetables() const
    {
        return t.column(QStringLiteral(
            "SELECT 姓名 || '|' || 导师班 || '|' || 节序 || '|' || IFNULL(周一,'') || '|' || IFNULL(周二,'') || '|' "
            "|| IFNULL(备注,'') FROM 学生课表 ORDER BY rowid"));
    }
    QStringList timetableOf(const QString& name) const
    {
        QStringList out;
        for (const QString& row : timetables())
            if (row.startsWith(name + QLatin1Char('|')))
                out << row;
        return out;
    }
    QStringList plan() const
    {
        return t.column(QStringLiteral("SELECT 学生数 || ' ' || 学生名单 FROM 分层计划 ORDER BY rowid"));
    }
    QStringList replies() const
    {
        return t.column(QStringLiteral("SELECT 姓名 || ' ' || 选课回信 || ' ' || 导师班 || ' ' || IFNULL(固二,'') || ' ' "
                                       "|| IFNULL(走班,'') FROM 选课回信 ORDER BY rowid"));
    }
    // Everything an update may write.
    QStringList snapshot() const
    {
        return timetables() + plan() + replies()
            + t.column(QStringLiteral("SELECT 姓名 || ' ' || IFNULL(导师班,'') || ' ' || IFNULL(互换,'') FROM 学生调整"));
    }
    QHash<QString, QString> pairsByName() const
    {
        QHash<QString, QString> out;
        for (const AdjustmentRow& r : adjustment.storage().rows().value())
            out[r.name()] = r.pair();
        return out;
    }
    int rowOf(const QString& name)
    {
        const auto& rows = adjustment.fillInTable().rows;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return i;
        return -1;
    }
};
