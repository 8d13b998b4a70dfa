#pragma once

#include <QString>

// The stored tables' names, spelt once. Storage, change notices and their listeners name a table
// through these, so a misspelt name fails to compile instead of silently matching nothing.
namespace Tables {

// Basic data
inline const QString Parameters = QStringLiteral("参数");
inline const QString BellTimes = QStringLiteral("作息表");
inline const QString Grades = QStringLiteral("年级表");
inline const QString Teachers = QStringLiteral("教师表");
inline const QString ClassTable = QStringLiteral("班级表");

// Division of labour
inline const QString Division = QStringLiteral("设课表");
inline const QString Courses = QStringLiteral("课程表");
inline const QString Assignments = QStringLiteral("任课表");

// Timetables
inline const QString ClassTimetable = QStringLiteral("班级课表");
inline const QString TeacherTimetable = QStringLiteral("教师课表");
inline const QString StudentTimetable = QStringLiteral("学生课表");
inline const QString UnitTimetable = QStringLiteral("单元课表");
inline const QString CustomTimetable = QStringLiteral("自定课表");

// Scheduling conditions
inline const QString Conditions = QStringLiteral("条件");
inline const QString TeacherConditions = QStringLiteral("教师条件");
inline const QString CourseConditions = QStringLiteral("课程条件");
inline const QString PairedClasses = QStringLiteral("搭班");
inline const QString JointTeaching = QStringLiteral("联合任教");

// Substitutions and swaps
inline const QString Substitutions = QStringLiteral("代课信息");
inline const QString Swaps = QStringLiteral("换课信息");
inline const QString SwapStatistics = QStringLiteral("代换课统计");

// Course selection
inline const QString Students = QStringLiteral("学生");
inline const QString Replies = QStringLiteral("选课回信");
inline const QString Adjustments = QStringLiteral("学生调整");
inline const QString DivisionProcess = QStringLiteral("走班过程");
inline const QString UnitPlan = QStringLiteral("分层计划");
inline const QString Exclusions = QStringLiteral("走班互斥");
inline const QString Requirements = QStringLiteral("开课要求");
inline const QString LevelRosters = QStringLiteral("分层班级名单");
inline const QString ChoiceDivision = QStringLiteral("选课分班");

// Messages and exams
inline const QString Mailbox = QStringLiteral("信箱");
inline const QString Drafts = QStringLiteral("草稿箱");
inline const QString ExamRooms = QStringLiteral("考位表");

}
