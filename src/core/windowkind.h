#pragma once

#include <QObject>

// The windows one window may ask the main window to open. A window emits
// `windowRequested(WindowKind)`; the main window's catalogue knows how to build each kind, so no
// window names, finds or builds another.
namespace Windows {
Q_NAMESPACE

enum class WindowKind {
    BasicData,         // 年级 教师 作息
    DivisionEditor,    // 开班设课:分工表
    Conditions,        // 排课条件
    ClassBoard,        // 班级模式
    TeacherBoard,      // 教师模式
    WholeSchoolBoard,  // 全校总课表排课
    Query,             // 查询对照
    Substitution,      // 代课
    LessonSwap,        // 换课
    Messaging,         // 短信平台
    InvigilationNotice, // 监考短信 (the drafts of kind 监考)
    ChoiceStatistics,  // 选课统计处理
};
Q_ENUM_NS(WindowKind)

// The part of the query window a 查询 entry shows.
enum class QuerySection {
    ClassesAndTeachers,  // 班级课表和教师课表
    PresentAndFree,      // 在堂名单和无课名单
    Students,            // 学生课表
};


} // namespace Windows

using Windows::QuerySection;
using Windows::WindowKind;
