/*
 * Builds a small three-class school in a fresh test database and shared state, then offers helpers
 * that write lessons and read single timetable cells back. The constructor starts the state on the
 * test folder, sets the week shape in 参数, and gives 设课表 a teacher column and a count column for
 * each course. It then mirrors the same three courses into SharedState, so the database and the
 * state agree on them. lesson() writes one slot into both 班级课表 and 教师课表, and classCell and
 * teacherCell read either table through storedCell.
 */
#pragma once

#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "platform/database.h"

#include "support/testdb.h"

#include <QStringList>

// A school of three classes on a week of 5 days by 4 periods (2 in the morning):
//   高一1: 语文 张三 3, 数学 李四 2, 英语 钱七 0
//   高一2: 语文 张三 2, 数学 王五 2
//   高一3: 语文 赵六 2, 数学 李四 1
// 张三 teaches two rows, 李四 two others.
struct WholeSchoolFixture {
    TestDb t;
    SharedState state;

    WholeSchoolFixture()
    {
        using namespace Qt::StringLiterals;
        state.startUp(t.folder());
        StateLoader::setBoardColours(state);
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数) VALUES (5, 4, 2)"_s);
        for (const QString& c : {u"语文"_s, u"数学"_s, u"英语"_s}) {
            // Each course gets a text column named after it and a REAL column named course+数. For
            // example, 语文 gives 语文 and 语文数, which addClass fills by name. quote wraps the Chinese
            // identifiers for use in the statement.
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c) + u" TEXT"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + SqlIdentifier::quote(c + u"数"_s) + u" REAL"_s);
            t.exec(u"INSERT INTO 课程表 (课程名) VALUES (?)"_s, {c});
        }
        state.CourseList = u"语文/数学/英语/"_s;
        // Entry 0 is an empty string, so the three courses sit at indexes 1 to 3, matching
        // CourseCount.
        state.CourseNames = {QString(), u"语文"_s, u"数学"_s, u"英语"_s};
        state.CourseCount = 3;
        addClass(u"高一"_s, u"1"_s, {u"张三"_s, 3, u"李四"_s, 2, u"钱七"_s, 0});
        // Null pairs leave 英语 and its count NULL for classes without it, unlike the count 0 stored
        // for 高一1.
        addClass(u"高一"_s, u"2"_s, {u"张三"_s, 2, u"王五"_s, 2, QVariant(), QVariant()});
        addClass(u"高一"_s, u"3"_s, {u"赵六"_s, 2, u"李四"_s, 1, QVariant(), QVariant()});
    }

    void addClass(const QVariant& grade, const QVariant& label, const QVariantList& courses)
    {
        using namespace Qt::StringLiterals;
        // courses must hold exactly six values, a teacher and a count for each of 语文, 数学 and 英语 in
        // that order, to fill the placeholders after grade and label.
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数, 英语, 英语数) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
               QVariantList{grade, label} + courses);
    }

    // One saved lesson in both tables: class, day, period, course, teacher.
    void lesson(const QString& cls, int day, int period, const QString& course, const QString& teacher)
    {
        using namespace Qt::StringLiterals;
        static const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s};
        static const QStringList teachers{u"师一"_s, u"师二"_s, u"师三"_s, u"师四"_s, u"师五"_s};
        // day must be 1 to 5: day 1 reads days[0], 周一.
        const QString d = days[day - 1];
        // The class row for this period is inserted only when absent, so lessons on different days
        // of one period share a row. Period is stored as text, so the count is compared with the
        // string 0.
        if (t.column(u"SELECT COUNT(*) FROM 班级课表 WHERE 班级 = '"_s + cls + u"' AND 节序 = '"_s
                     + QString::number(period) + u"'"_s).value(0) == u"0"_s)
            t.exec(u"INSERT INTO 班级课表 (班级, 节序) VALUES (?, ?)"_s, {cls, QString::number(period)});
        // The day column takes the course and the teacher column of the same index takes the
        // teacher. For example, day 2 writes 周二 and 师二.
        t.exec(u"UPDATE 班级课表 SET "_s + d + u" = ?, "_s + teachers[day - 1] + u" = ? WHERE 班级 = ? AND 节序 = ?"_s,
               {course, teacher, cls, QString::number(period)});
        if (t.column(u"SELECT COUNT(*) FROM 教师课表 WHERE 教师 = '"_s + teacher + u"' AND 节序 = '"_s
                     + QString::number(period) + u"'"_s).value(0) == u"0"_s)
            t.exec(u"INSERT INTO 教师课表 (教师, 节序) VALUES (?, ?)"_s, {teacher, QString::number(period)});
        // The teacher's cell holds class.course, for example 高一1.语文, so the slot can be read from
        // either side.
        t.exec(u"UPDATE 教师课表 SET "_s + d + u" = ? WHERE 教师 = ? AND 节序 = ?"_s,
               {QString(cls + u'.' + course), teacher, QString::number(period)});
    }

    // A day column of the stored row, "~" when there is no such row; a null reads as empty.
    QString classCell(const QString& cls, int day, int period) { return storedCell(u"班级课表", u"班级", cls, day, period); }
    QString teacherCell(const QString& teacher, int day, int period)
    {
        return storedCell(u"教师课表", u"教师", teacher, day, period);
    }
    // table and owner pick 班级课表/班级 or 教师课表/教师, and day picks the 周 column the same way lesson()
    // does. A cell written by lesson(cls, 3, p, …) is therefore read by classCell(cls, 3, p).
    QString storedCell(QStringView table, QStringView owner, const QString& name, int day, int period)
    {
        using namespace Qt::StringLiterals;
        static const QStringList days{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s};
        const QStringList v = t.column(u"SELECT "_s + days[day - 1] + u" FROM "_s + table + u" WHERE "_s + owner + u" = '"_s
                                       + name + u"' AND 节序 = '"_s + QString::number(period) + u"'"_s);
        return v.isEmpty() ? u"~"_s : v.first() == u"<null>"_s ? QString(u""_s) : v.first();
    }
};
