#pragma once

#include "support/testdb.h"

#include <QVariantList>

// A plan database with a few replies and units, written by plain SQL as the owners store them.
struct PlanPrintingDb : TestDb {
    // 学号, 姓名, 选课回信, 导师班, 固二, 走班; a null QVariant stores Null.
    void addReply(const QVariantList& values)
    {
        exec(QStringLiteral("INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班, 固二, 走班) VALUES (?, ?, ?, ?, ?, ?)"),
             values);
    }
    // 年级, 班别, 走一, 单元名称, 学生数, 上课地点, 学生名单.
    void addUnit(const QVariantList& values)
    {
        exec(QStringLiteral("INSERT INTO 分层计划 (年级, 班别, 走一, 单元名称, 学生数, 上课地点, 学生名单) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             values);
    }
};
