#pragma once

#include "platform/textfile.h"
#include "timetable/week.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

// The whole plan as the one-key backup file carries it: what the backup reads from the database
// and writes out, and what the restore reads back and stores. Values keep their kind: a null
// value is "nothing", a number is written as a number, anything else as its text.
struct BackupPlan {
    struct BellTime {
        QString startHour;
        QString startMinute;
        QString endHour;
        QString endMinute;
        bool operator==(const BellTime&) const = default;
    };
    // A class cell's course and teacher as stored, untrimmed. A cell whose course is null holds
    // no lesson at all (nullopt); a course stored as an empty text still is one.
    struct ClassLesson {
        QString course;
        QString teacher;
        bool operator==(const ClassLesson&) const = default;
    };
    // One class's or teacher's week, cells in Week::index order; no cells when it had no rows.
    struct ClassWeek {
        QString name;
        QVector<std::optional<ClassLesson>> cells;
        bool operator==(const ClassWeek&) const = default;
    };
    struct TeacherWeek {
        QString name;
        QVector<QString> cells;
        bool operator==(const TeacherWeek&) const = default;
    };

    // The counts as the plan had them: rows of 设课表 and of 教师表.
    int classCount = 0;
    int teacherCount = 0;
    Week week;
    QVector<BellTime> bellTimes;        // period 1 first
    QStringList courses;                // the course column pairs of 设课表, in column order
    QVector<QVariantList> teachers;     // 教师表 rows: 教师名, 年级, 手机号, 监考限数
    // 设课表 rows without the key: 年级, 班别, then the teacher and the hours of each course.
    QVector<QVariantList> divisionRows;
    QVector<ClassWeek> classWeeks;
    QVector<TeacherWeek> teacherWeeks;
    QVector<QVariantList> conditions;   // 条件 rows, every field in field order

    bool operator==(const BackupPlan&) const = default;
};

// The texts that frame the file.
namespace BackupTags {
inline const QString Marker = QStringLiteral("<岚舟排课软件专用格式 禁止非专业人员对文件内容的如何修改>");
inline const QString Week = QStringLiteral("[参数]");
inline const QString BellTimes = QStringLiteral("[作息表]");
inline const QString Courses = QStringLiteral("[课程]");
inline const QString Teachers = QStringLiteral("[教师]");
inline const QString Division = QStringLiteral("[设课表]");
inline const QString ClassWeeks = QStringLiteral("[班级表]");
inline const QString TeacherWeeks = QStringLiteral("[教师表]");
inline const QString Conditions = QStringLiteral("[排课条件]");
inline const QString End = QStringLiteral("[结束]");
// The blocks in file order.
inline const QStringList Blocks{Week, BellTimes, Courses, Teachers, Division, ClassWeeks, TeacherWeeks, Conditions};
// The file dialogs' filter, text files first.
inline const QString& FileFilter = TextFile::DialogFilter;
} // namespace BackupTags
