#pragma once

#include "support/testdb.h"
#include "unitplan/divisionrows.h"

#include <QVector>
#include <QStringList>

// A plan with students and division rows written by plain SQL, read back the way the clerk sees
// the tables.
struct ClassDivisionFixture {
    TestDb t;
    QVector<DataChange> heard;
    int numbered = 0;

    ClassDivisionFixture()
    {
        QObject::connect(&t.notifier, &ChangeNotifier::changed, &t.notifier,
                         [this](const DataChange& c) { heard << c; });
    }

    void addStudent(const QString& name, const QString& choice, const QString& homeClass = {},
                    const QString& mark = {})
    {
        // Each student a number of its own, as the replies door takes it.
        t.exec(QStringLiteral("INSERT INTO 选课回信 (学号, 姓名, 选课回信, 导师班, 标记) VALUES (?, ?, ?, ?, ?)"),
               {QVariant(QString::number(20260000 + ++numbered)), name, choice.isNull() ? QVariant() : QVariant(choice),
                homeClass.isEmpty() ? QVariant() : QVariant(homeClass), mark.isEmpty() ? QVariant() : QVariant(mark)});
    }
    // `count` students named prefix1, prefix2, ... with the same choice.
    void addStudents(const QString& prefix, int count, const QString& choice)
    {
        for (int i = 1; i <= count; ++i)
            addStudent(prefix + QString::number(i), choice);
    }
    // A division row: choice, 人数, 班号, 走一, 年级, 班别, 固二, 课室 (an empty text stores no value).
    void addRow(const QString& choice, int count, const QString& code = {}, const QString& moving = {},
                const QString& grade = {}, const QString& section = {}, const QString& fixedTwo = {},
                const QString& room = {})
    {
        const auto v = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        t.exec(QStringLiteral("INSERT INTO 走班过程 (选课回信, 人数, 班号, 走一, 年级, 班别, 固二, 课室) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {choice, QString::number(count), v(code), v(moving), v(grade), v(section), v(fixedTwo), v(room)});
    }
    DivisionRows rows() const
    {
        const Result<DivisionRows> read = DivisionRowStore::read(t.db);
        EXPECT_TRUE(read.ok()) << read.error().toStdString();
        return read ? *read : DivisionRows{};
    }
    // "姓名 选课回信 导师班 标记 固二" of every student, nulls as "-".
    QStringList students() const
    {
        return t.column(QStringLiteral(
            "SELECT 姓名 || ' ' || COALESCE(选课回信, '-') || ' ' || COALESCE(导师班, '-') || ' ' || "
            "COALESCE(标记, '-') || ' ' || COALESCE(固二, '-') FROM 选课回信 ORDER BY rowid"));
    }
    QStringList process() const
    {
        return t.column(QStringLiteral("SELECT 选课回信 || ' ' || 人数 FROM 走班过程 ORDER BY rowid"));
    }
    // Every table the division touches, to show that a refusal changed nothing.
    QStringList snapshot() const
    {
        QStringList out = students() + process();
        out += t.column(QStringLiteral("SELECT quote(年级) || quote(班别) || quote(单元名称) || quote(学生数) || "
                                       "quote(学生名单) || quote(业生地点) FROM 分层计划 ORDER BY rowid"));
        return out;
    }
};
