#pragma once

#include "support/testdata.h"
#include "export/exportschool.h"
#include "export/storedtimetables.h"

#include "exportfixture.h"

#include <QFile>
#include <optional>

// Two days of three periods for two classes and two teachers: a period without a row, a null
// and an empty course, a course of four characters, teacher cells with and without a dot.
struct TextFixture : ExportFixture {
    TextFixture() : ExportFixture(2, 3, 2, {QStringLiteral("高一1"), QStringLiteral("高一2")},
                                  {QStringLiteral("张三"), QStringLiteral("李四")})
    {
        classRow(QStringLiteral("高一1"), 1, {QStringLiteral("语文"), QVariant()});
        classRow(QStringLiteral("高一1"), 3, {QStringLiteral(""), QStringLiteral("物理化学")});
        teacherRow(QStringLiteral("张三"), 1, {QStringLiteral("高一1.语文"), QVariant()});
        teacherRow(QStringLiteral("张三"), 2, {QStringLiteral("高一10.信息技术"), QStringLiteral("无点")});
    }

    void read()
    {
        school = ExportSchool::from(state);
        const Result<StoredClassTimetables> c = StoredClassTimetables::read(db.db);
        const Result<StoredTeacherTimetables> t = StoredTeacherTimetables::read(db.db);
        ASSERT_TRUE(c.ok() && t.ok());
        classes.emplace(*c);
        teachers.emplace(*t);
    }

    ExportSchool school;
    std::optional<StoredClassTimetables> classes;
    std::optional<StoredTeacherTimetables> teachers;
};

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray golden(const QString& name)
{
    return fileBytes(testDataDir() + QStringLiteral("/export/") + name);
}
