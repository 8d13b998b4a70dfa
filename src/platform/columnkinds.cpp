#include "platform/columnkinds.h"

#include "platform/schema.h"
#include "platform/tables.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using K = ValueKind;

// Every column of every table, by what its owner stores in it; the free ones too, so that a
// column the schema gains is listed here on purpose (the map's test walks the schema).
struct Listed {
    QString table;
    std::vector<std::pair<QString, ValueKind>> columns;
};

void addFree(Listed& to, const QStringList& columns)
{
    for (const QString& c : columns)
        to.columns.push_back({c, K::Free});
}

Listed table(const QString& name, std::vector<std::pair<QString, ValueKind>> kinded, const QStringList& free = {})
{
    Listed out{name, std::move(kinded)};
    addFree(out, free);
    return out;
}

std::vector<Listed> listed()
{
    const QStringList days = Schema::dayColumns();
    std::vector<Listed> out{
        table(Tables::Parameters, {}, {u"每周天数"_s, u"每天节数"_s, u"上午节数"_s, u"班容量"_s}),
        table(Tables::BellTimes, {}, {u"节序"_s, u"上课时"_s, u"上课分"_s, u"下课时"_s, u"下课分"_s}),
        table(Tables::Grades, {{u"年级名"_s, K::Grade}}),
        table(Tables::Teachers, {{u"教师名"_s, K::Teacher}, {u"年级"_s, K::Grade}, {u"手机号"_s, K::Phone}}, {u"监考限数"_s}),
        // The course columns, added by name, are kinded by kindOf().
        table(Tables::Division, {{u"年级"_s, K::Grade}, {u"班别"_s, K::ClassLabel}}, {u"编号"_s}),
        table(Tables::Courses, {{u"课程名"_s, K::Course}}),
        table(Tables::Assignments,
              {{u"教师"_s, K::Teacher}, {u"班级名"_s, K::ClassName}, {u"课程"_s, K::Course}, {u"年级"_s, K::Grade}}, {u"节数"_s}),
        table(Tables::ClassTable, {{u"年级名"_s, K::Grade}, {u"班别"_s, K::ClassLabel}, {u"班主任"_s, K::Teacher}}),
        // A day's cell holds a lesson text or the clerk's note; 师一 … the class's teacher of it.
        table(Tables::ClassTimetable, {{u"班级"_s, K::ClassName}}, QStringList{u"节序"_s} + days),
        table(Tables::TeacherTimetable, {{u"教师"_s, K::Teacher}}, QStringList{u"节序"_s} + days),
        table(Tables::Conditions, {}, {u"条件名"_s, u"类型"_s, u"课名"_s, u"范围"_s}),
        table(Tables::PairedClasses,
              {{u"班级1"_s, K::ClassName}, {u"课程1"_s, K::Course}, {u"班级2"_s, K::ClassName}, {u"课程2"_s, K::Course}}),
        table(Tables::JointTeaching, {{u"班级名"_s, K::ClassName}, {u"课程名"_s, K::Course}}, {u"已任"_s, u"联合任教"_s}),
        // Records of what happened, the unfinished entry's mark among them.
        table(Tables::Substitutions, {}, {u"日期"_s, u"代课人"_s, u"被代人"_s, u"代课信息"_s}),
        table(Tables::Swaps, {}, {u"日期"_s, u"换课人"_s, u"被换人"_s, u"换课信息"_s, u"注"_s}),
        table(Tables::SwapStatistics, {}, {u"姓名"_s, u"代换课"_s, u"日期"_s}),
        table(Tables::Students,
              {{u"年级"_s, K::Grade}, {u"行政班号"_s, K::ClassLabel}, {u"姓名"_s, K::Person}, {u"手机号"_s, K::Phone}},
              {u"编号"_s, u"性别"_s, u"备注"_s}),
        table(Tables::Replies,
              {{u"学号"_s, K::Number}, {u"班级"_s, K::ClassName}, {u"姓名"_s, K::Person}, {u"导师班"_s, K::ClassName},
               {u"回信号码"_s, K::Phone}},
              {u"选课回信"_s, u"标记"_s, u"固二"_s, u"走一"_s, u"班号"_s, u"走班"_s, u"语文层"_s, u"数学层"_s, u"英语层"_s}),
        table(Tables::Adjustments,
              {{u"学号"_s, K::Number}, {u"班级"_s, K::ClassName}, {u"姓名"_s, K::Person}, {u"导师班"_s, K::ClassName}},
              {u"选课回信"_s, u"备注"_s, u"互换"_s}),
        table(Tables::StudentTimetable, {{u"学号"_s, K::Number}, {u"姓名"_s, K::Person}, {u"导师班"_s, K::ClassName}},
              QStringList{u"节序"_s, u"备注"_s} + days),
        table(Tables::DivisionProcess, {},
              {u"选课回信"_s, u"人数"_s, u"班号"_s, u"固二"_s, u"走一"_s, u"班人数"_s, u"年级"_s, u"班别"_s, u"课室"_s}),
        // 授课教师 holds the unit's teacher and the marks the room planning adds to it ("+20物").
        table(Tables::UnitPlan, {{u"年级"_s, K::Grade}, {u"上课地点"_s, K::Place}},
              {u"编号"_s, u"授课教师"_s, u"班别"_s, u"走一"_s, u"单元名称"_s, u"固二"_s, u"单元描述"_s, u"学生数"_s, u"节数"_s, u"自习配置"_s,
               u"学生名单"_s}),
        // The classes or rooms whose lessons meet or stay apart, and their courses: a unit's label
        // (物走1), a test (业物) or the generator's mark of a unit taught outside its class (非走课互斥).
        table(Tables::Exclusions,
              {{u"班级1"_s, K::Place}, {u"课程1"_s, K::Course}, {u"班级2"_s, K::Place}, {u"课程2"_s, K::Course}}, {u"类型"_s}),
        table(Tables::Requirements, {}, {u"开课"_s}),
        // 班名姓名串 and 上课名单 list classes with their students, as the statistics and the
        // allocation write them; 开课班及人数 is the clerk's.
        table(Tables::LevelRosters, {{u"层名"_s, K::Level}, {u"开课班及人数"_s, K::ClassCounts}},
              {u"总人数"_s, u"班名姓名串"_s, u"上课名单"_s}),
        table(Tables::ChoiceDivision, {{u"年级"_s, K::Grade}, {u"班别"_s, K::ClassLabel}},
              {u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s, u"备注"_s, u"班号"_s}),
        table(Tables::UnitTimetable, {}, QStringList{u"名称"_s, u"节序"_s} + days),
        table(Tables::CustomTimetable, {}, QStringList{u"名称"_s, u"节序"_s} + days),
        table(Tables::Mailbox, {}, {u"手机号"_s, u"内容"_s, u"日期"_s, u"时间"_s, u"收发"_s, u"发送者"_s}),
        table(Tables::Drafts, {}, {u"类型"_s, u"标题"_s, u"收信人"_s, u"手机号"_s, u"内容"_s, u"已转发送"_s}),
        table(Tables::TeacherConditions, {}, {u"条件名"_s}),
        table(Tables::CourseConditions, {}, {u"条件名"_s}),
        table(Tables::ExamRooms, {}, {u"考场"_s}),
    };
    const auto of = [&out](const QString& name) -> Listed& {
        return *std::find_if(out.begin(), out.end(), [&](const Listed& l) { return l.table == name; });
    };
    for (const QString& day : Schema::teacherDayColumns())
        of(Tables::ClassTimetable).columns.push_back({day, K::Teacher});
    QStringList limits;
    for (int i = 1; i <= 84; ++i)
        limits << u"条件值"_s + QString::number(i);
    addFree(of(Tables::Conditions), limits);
    // The elective classes a reply places a student in; the scores and preferred teachers' columns
    // hold numbers and the choice table's own marks.
    for (const QString& subject : {u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s})
        of(Tables::Replies).columns.push_back({subject + u"班"_s, K::ClassName});
    addFree(of(Tables::Replies), {u"语文分"_s, u"数学分"_s, u"英语分"_s, u"物理分"_s, u"化学分"_s, u"生物分"_s, u"历史分"_s,
                                   u"地理分"_s, u"政治分"_s, u"信息分"_s, u"语教"_s, u"数教"_s, u"英教"_s, u"物教"_s,
                                   u"化教"_s, u"生教"_s, u"历教"_s, u"地教"_s, u"政教"_s, u"信教"_s});
    // Where each academic test of a unit is taken, and how many take it there.
    for (const QString& initial : {u"物"_s, u"化"_s, u"生"_s, u"历"_s, u"地"_s, u"政"_s, u"信"_s}) {
        of(Tables::UnitPlan).columns.push_back({u"业"_s + initial + u"地点"_s, K::Place});
        addFree(of(Tables::UnitPlan), {u"业"_s + initial + u"人数"_s});
    }
    return out;
}

std::vector<ColumnKindDef> build()
{
    std::vector<ColumnKindDef> out;
    for (const Listed& l : listed())
        for (const auto& [column, kind] : l.columns)
            out.push_back({l.table, column, kind});
    return out;
}

} // namespace

namespace ColumnKinds {

const std::vector<ColumnKindDef>& declared()
{
    static const std::vector<ColumnKindDef> all = build();
    return all;
}

ValueKind kindOf(const QString& table, const QString& column, const QStringList& columns)
{
    static const QHash<QString, ValueKind> byName = [] {
        QHash<QString, ValueKind> out;
        for (const ColumnKindDef& d : declared())
            out.insert(d.table + QChar(0x1F) + d.column, d.kind);
        return out;
    }();
    if (const auto it = byName.constFind(table + QChar(0x1F) + column); it != byName.cend())
        return *it;
    if (table != Tables::Division)
        return K::Free;
    // A course column of 设课表 holds the class's teacher; the column after it, named for the
    // course and "数", its weekly periods.
    const bool hours = column.endsWith(u'数') && column.size() > 1 && columns.contains(column.chopped(1));
    return hours ? K::Free : K::Teacher;
}

QString fieldOf(const QString& table, const QString& column, ValueKind kind)
{
    if (kind != K::Teacher)
        return column;
    if (table == Tables::Division)
        return column + ValueKinds::row(kind).thing;
    if (const qsizetype day = Schema::teacherDayColumns().indexOf(column); day >= 0 && table == Tables::ClassTimetable)
        return Schema::dayColumns().value(day) + ValueKinds::row(kind).thing;
    return column;
}

bool isPerStudent(const QString& table)
{
    return table == Tables::Students || table == Tables::Replies || table == Tables::Adjustments || table == Tables::StudentTimetable;
}

bool isChecked(const QString& table)
{
    static const QSet<QString> checked = [] {
        // 设课表's course columns, added by name, hold teachers.
        QSet<QString> out{Tables::Division};
        for (const ColumnKindDef& d : declared())
            if (d.kind != K::Free)
                out.insert(d.table);
        for (const KeyDef& k : keys())
            out.insert(k.table);
        return out;
    }();
    return checked.contains(table);
}

bool isName(ValueKind kind)
{
    return ValueKinds::row(kind).name;
}

const std::vector<KeyDef>& keys()
{
    const auto thing = [](ValueKind kind) { return ValueKinds::row(kind).thing; };
    static const std::vector<KeyDef> all{
        {Tables::Grades, {u"年级名"_s}, thing(K::Grade)},
        {Tables::Teachers, {u"教师名"_s}, thing(K::Teacher)},
        {Tables::Division, {u"年级"_s, u"班别"_s}, thing(K::ClassName)},
        {Tables::Courses, {u"课程名"_s}, thing(K::Course)},
        {Tables::ClassTable, {u"年级名"_s, u"班别"_s}, thing(K::ClassName)},
        {Tables::Replies, {u"学号"_s}, thing(K::Number)},
    };
    return all;
}

} // namespace ColumnKinds
