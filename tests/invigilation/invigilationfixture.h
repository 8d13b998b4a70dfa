/*
 * Builds a test database for the invigilation tests. It has two grades, two courses each with a
 * text column and a numeric column in 設课表, four classes, teachers with invigilation limits, and
 * teaching assignments. The shared state is then loaded from that data. basics() reads
 * InvigilationBasics from the database and the loaded state. The constructor must finish before
 * basics() is called, because the state is loaded only after every row is inserted.
 */
#pragma once

#include "core/sharedstate.h"
#include "division/planstatesource.h"
#include "core/stateloader.h"
#include "invigilation/invigilationbasics.h"
#include "support/testdb.h"

#include <ostream>

// Two grades: 高一 with classes 高一1班 and 高一2班, 高二 with 高二1班 and a class whose name
// holds the other grade's name (高二高一实验); courses 语文 and 数学. 王一 and 王一凡 share a
// prefix; 张三 may not invigilate; 赵六 at most once; 钱七 teaches across grades.
struct InvigilationFixture {
    // Owns the test database and its folder.
    TestDb t;
    SharedState state;

    InvigilationFixture()
    {
        using namespace Qt::StringLiterals;
        // The state is started on the database's folder before any row is inserted.
        state.startUp(t.folder());
        for (const QString& g : {u"高一"_s, u"高二"_s})
            t.exec(u"INSERT INTO 年级表 (年级名) VALUES (?)"_s, {g});
        for (const QString& c : {u"语文"_s, u"数学"_s}) {
            t.exec(u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {c});
            // Each course adds two columns to the course-setting table: one named after the
            // course, and one named after the course plus 数. The names are quoted because they
            // come from data.
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c) + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c + u"数"_s) + u" REAL"_s);
        }
        for (const auto& [grade, name] : {std::pair{u"高一"_s, u"1班"_s}, std::pair{u"高一"_s, u"2班"_s},
                                          std::pair{u"高二"_s, u"1班"_s}, std::pair{u"高二"_s, u"高一实验"_s}})
            t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES (?, ?)"_s, {grade, name});
        // A null limit, given to the first teacher.
        const QVariant none;
        for (const auto& [name, grade, limit] :
             {std::tuple{u"王一"_s, u"高一"_s, none}, std::tuple{u"王一凡"_s, u"高一"_s, QVariant(5)},
              std::tuple{u"张三"_s, u"高一"_s, QVariant(0)}, std::tuple{u"李四"_s, u"高二"_s, QVariant(100)},
              std::tuple{u"赵六"_s, u"高二"_s, QVariant(1)}, std::tuple{u"钱七"_s, u"跨级"_s, QVariant(100)}})
            t.exec(u"INSERT INTO 教师表 (教师名, 年级, 监考限数) VALUES (?, ?, ?)"_s, {name, grade, limit});
        for (const auto& [teacher, cls, course] :
             {std::tuple{u"王一"_s, u"高一1班"_s, u"语文"_s}, std::tuple{u"王一凡"_s, u"高一2班"_s, u"数学"_s},
              std::tuple{u"张三"_s, u"高一1班"_s, u"数学"_s}, std::tuple{u"李四"_s, u"高二1班"_s, u"语文"_s},
              std::tuple{u"赵六"_s, u"高二1班"_s, u"数学"_s}, std::tuple{u"钱七"_s, u"高一2班"_s, u"语文"_s},
              std::tuple{u"钱七"_s, u"高二1班"_s, u"数学"_s}})
            t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 年级) VALUES (?, ?, ?, substr(?, 1, 2))"_s,
                   {teacher, cls, course, cls});
        // Loaded last, so the state sees every row inserted above.
        StateLoader::load(PlanStateSource(t.db), state);
    }

    InvigilationBasics basics() const
    {
        // On a failed read, a non-fatal failure is recorded and a default InvigilationBasics is
        // returned, so the test can go on.
        Result<InvigilationBasics> b = InvigilationBasics::read(t.db, state);
        EXPECT_TRUE(b.ok()) << b.error().toStdString();
        return b ? b.value() : InvigilationBasics{};
    }
};
