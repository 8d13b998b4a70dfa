#pragma once

#include <QString>
#include <QStringList>

// The layout of 分层计划 and the value conventions of its cells, in one place for every reader
// and writer of the teaching-unit plan. Positions count the key 编号 as 0; the grid shows field k
// in column k.
namespace PlanLayout {

enum Position {
    Key = 0,          // 编号, given by the database, never written
    Grade = 1,        // 年级, two characters; a row added singly holds "待定"
    Section = 2,      // 班别; 年级 + 班别 is the unit's class (UnitNames::homeClass)
    Moving = 3,       // 走一: the moving subject's initial and "走", "无", or empty
    UnitName = 4,     // 单元名称: 走一 + 班别 (物走5); "行政班" + 班别 for an administrative class
    FixedTwo = 5,     // 固二
    Description = 6,  // 单元描述: /物理/化学/生走/
    Count = 7,        // 学生数 (INTEGER)
    Place = 8,        // 上课地点: the class name of the moving lessons' room
    Teachers = 9,     // 授课教师
    Periods = 10,     // 节数 (INTEGER)
    FirstAcademic = 11, // 业物人数; each subject's 人数 then 地点, to 业信地点 at 24
    LastAcademic = 24,
    SelfStudy = 25,   // 自习配置: 对应班/科目名/上课地点班
    StudentList = 26, // 学生名单: "/" before every name and one at the end
};
constexpr int FieldCount = 27;
constexpr int AcademicSubjects = 7;

// Every field name by position.
const QStringList& fields();
QString field(int position);
// 学生数, 节数 and the seven 业X人数 hold whole numbers; every other field text.
bool isNumberField(const QString& name);

// The initials of the plan window's subjects, in the fixed order: 物化生历地政信 (历 for 历史).
const QString& initials();
// Subject 0 (物) to 6 (信): its academic-test count field (业物人数) and place field (业物地点).
QString academicCountField(int subject);
QString academicPlaceField(int subject);
constexpr int academicCountPosition(int subject) { return FirstAcademic + 2 * subject; }
// "物走" for 物.
QString movingLabel(QChar initial);

// A unit named with "行政" stands for a regular administrative class.
bool isAdministrative(const QString& unitName);
// What a row added singly holds in 年级.
QString undecidedGrade();

} // namespace PlanLayout
