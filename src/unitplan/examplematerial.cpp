/*
 * Builds a fixed worked example of a 7-choose-3 plan, with 30 moving units for classes 1 to 17, as
 * text tables for display: the teaching assignment, the unit plan, the class division, one
 * timetable per class, and explanatory notes. Every table is derived from the single `units()`
 * list. `fixedTwo` picks each class's two classroom subjects from those none of its units moves
 * in. `teacherOf` produces a teacher name by arithmetic on the course and the class, so the same
 * pair always gets the same name. Nothing here reads or writes the database.
 */
#include "unitplan/examplematerial.h"

#include "timetable/lessontext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ExampleMaterial {

namespace {

const QStringList kSubjects{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s, u"信息"_s};
const QString kInitials = u"物化生历地政信"_s;

struct Unit {
    int cls;        // 1 to 17
    QChar subject;  // the moving subject's initial
    int students;
    QString room;
};

// The 30 units: each class's first unit stays in its own room, further ones go to the spare rooms.
const QVector<Unit>& units()
{
    static const QVector<Unit> all{
        {1, u'物', 33, u"高二1"_s},  {2, u'化', 28, u"高二2"_s},  {3, u'生', 25, u"高二3"_s},
        {3, u'地', 6, u"走班1"_s},   {4, u'历', 30, u"高二4"_s},  {5, u'政', 22, u"高二5"_s},
        {5, u'信', 8, u"机房"_s},    {6, u'物', 18, u"高二6"_s},  {6, u'化', 12, u"走班2"_s},
        {7, u'生', 27, u"高二7"_s},  {7, u'历', 1, u"走班3"_s},   {8, u'地', 24, u"高二8"_s},
        {8, u'政', 7, u"走班4"_s},   {9, u'生', 9, u"高二9"_s},   {9, u'政', 8, u"走班5"_s},
        {9, u'历', 7, u"走班6"_s},   {9, u'地', 6, u"走班7"_s},   {10, u'物', 20, u"高二10"_s},
        {10, u'化', 14, u"走班8"_s}, {11, u'历', 31, u"高二11"_s}, {12, u'政', 16, u"高二12"_s},
        {12, u'地', 15, u"走班9"_s}, {13, u'物', 26, u"高二13"_s}, {14, u'化', 19, u"高二14"_s},
        {14, u'生', 11, u"走班10"_s}, {15, u'信', 13, u"机房"_s}, {15, u'历', 17, u"高二15"_s},
        {16, u'地', 21, u"高二16"_s}, {17, u'政', 10, u"高二17"_s}, {17, u'物', 3, u"走班11"_s},
    };
    return all;
}

QString subjectOf(QChar initial)
{
    // An initial not found in `kInitials` gives index -1, and `value` then returns an empty name.
    return kSubjects.value(int(kInitials.indexOf(initial)));
}

// The class's two fixed subjects: the first two of the seven that none of its units moves in.
QStringList fixedTwo(int cls)
{
    QStringList fixed;
    // The search starts at position (cls * 2) % 7 and wraps around. Example, class 3: the start is
    // 6 (信息), then 物理. Neither is moved by class 3's units (生, 地), so those two are taken.
    const int start = (cls * 2) % kSubjects.size();
    for (int i = 0; i < kSubjects.size() && fixed.size() < 2; ++i) {
        const QString subject = kSubjects[(start + i) % kSubjects.size()];
        bool moving = false;
        for (const Unit& u : units())
            moving = moving || (u.cls == cls && subjectOf(u.subject) == subject);
        if (!moving)
            fixed << subject;
    }
    // Example: class 3's 信息, 物理 is put back in the order of the seven subjects as 物理, 信息.
    std::sort(fixed.begin(), fixed.end(),
              [](const QString& a, const QString& b) { return kSubjects.indexOf(a) < kSubjects.indexOf(b); });
    return fixed;
}

QString unitName(const Unit& u)
{
    // Example: 化 and class 10 give 化10, the unit name used in the plan and in the timetables.
    return QString(u.subject) + QString::number(u.cls);
}

QString teacherOf(const QString& course, int cls)
{
    static const QString surnames = u"王李张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗"_s;
    // The surname index is the course's first character code plus cls / 3, taken modulo the 20
    // surnames. Integer division makes classes 3, 4 and 5 share one offset for a given course.
    return QString(surnames[(course.at(0).unicode() + cls / 3) % surnames.size()]) + u"老师"_s;
}

QString className(int cls)
{
    return u"高二"_s + QString::number(cls);
}

const QStringList kRegular{u"语文"_s, u"数学"_s, u"英语"_s, u"体育"_s};

} // namespace

ExampleTable assignments()
{
    ExampleTable t{u"表1：任教安排表"_s, {u"班级"_s, u"固二"_s, u"走班科目及人数"_s, u"走班任教教师"_s}, {}};
    for (int c = 1; c <= Classes; ++c) {
        QStringList moving;
        QStringList teachers;
        for (const Unit& u : units())
            if (u.cls == c) {
                // Example, class 9: "生物9人 政治8人 历史7人 地理6人", with one teacher for each unit in the
                // same order.
                moving << subjectOf(u.subject) + QString::number(u.students) + u"人"_s;
                teachers << teacherOf(subjectOf(u.subject), c);
            }
        t.rows << QStringList{className(c), fixedTwo(c).join(u' '), moving.join(u' '), teachers.join(u' ')};
    }
    return t;
}

ExampleTable unitPlan()
{
    ExampleTable t{u"表2：分层走班计划表"_s,
                   {u"年级"_s, u"班别"_s, u"走一"_s, u"单元名称"_s, u"单元描述"_s, u"学生数"_s, u"上课地点"_s},
                   {}};
    for (const Unit& u : units()) {
        const QStringList fixed = fixedTwo(u.cls);
        // Example, class 3's 生 unit: "/物理/信息/生走/".
        const QString description =
            u"/"_s + fixed.value(0) + u"/"_s + fixed.value(1) + u"/"_s + u.subject + u"走/"_s;
        t.rows << QStringList{u"高二"_s, QString::number(u.cls), QString(u.subject) + u"走"_s, unitName(u),
                              description, QString::number(u.students), u.room};
    }
    return t;
}

ExampleTable division()
{
    ExampleTable t{u"表3：开班设课分工表"_s, {u"班级"_s}, {}};
    // Ten courses, each adding two headers: the teacher column and the lesson-count column.
    const QStringList courses = QStringList{u"语文"_s, u"数学"_s, u"英语"_s} + kSubjects;
    for (const QString& course : courses)
        t.headers << course << course + u"数"_s;
    for (int c = 1; c <= Classes; ++c) {
        QStringList row{className(c)};
        const QStringList fixed = fixedTwo(c);
        for (const QString& course : courses) {
            const bool core = kRegular.contains(course);
            const bool taught = core || fixed.contains(course);
            // Core courses show 6 lessons and fixed subjects 5. Subjects taught only in moving
            // units stay blank for the class.
            row << (taught ? teacherOf(course, c) : QString()) << (taught ? QString::number(core ? 6 : 5) : QString());
        }
        t.rows << row;
    }
    return t;
}

bool isMovingSlot(int day, int period)
{
    // `day` counts from 0 and `period` from 1, as `classTimetables` passes them. Period 4 moves on
    // days 0 to 3, and period 7 on days 1 to 4.
    return (period == 4 && day <= 3) || (period == 7 && day >= 1 && day <= 4);
}

QVector<ExampleTable> classTimetables()
{
    QStringList days;
    for (int d = 1; d <= Days; ++d)
        days << u'周' + LessonText::dayName(d);
    QVector<ExampleTable> out;
    for (int c = 1; c <= Classes; ++c) {
        QStringList moving;
        for (const Unit& u : units())
            if (u.cls == c)
                moving << unitName(u);
        const QStringList fixed = fixedTwo(c);
        // The cycle has nine entries: four regular courses, the two fixed subjects, and three
        // regular courses again.
        const QStringList cycle = kRegular + fixed + QStringList{kRegular[0], kRegular[1], kRegular[2]};
        ExampleTable t{className(c) + u"班 课表"_s, QStringList{u"节次"_s} + days, {}};
        for (int p = 1; p <= Periods; ++p) {
            QStringList row{u"第"_s + QString::number(p) + u"节"_s};
            for (int d = 0; d < Days; ++d)
                row << (isMovingSlot(d, p) ? u"走班:"_s + moving.join(u' ') : cycle[(d * Periods + p + c) % cycle.size()]);
            t.rows << row;
        }
        out << t;
    }
    return out;
}

QStringList notes()
{
    return {
        u"    关键词解释--【3+X】：语文 数学 英语3门必修必考课加上X门选修选考科目（X=2/3/4）。【N选X】：从N门选修科目（物 化 生 地 政 史 科共N门中）选考选修X门。【固2走1】：当X=3时，所选考试3科目中，两门课在传统固定班级上课，另一门（第三门）实行走班教学。"_s,
        u"    选课是任务需求，排课才是核心。选课完成后首要步骤是生成如表1【任教安排表】。接着在此表基础上扩展编写输入表2 表3 到系统。（表1不用输进系统）表2使用“分层教学计划”窗口输进系统，表3使用“开班设课”窗口输进系统。"_s,
        u"    表2的单元描述和学生数来自于表1的班级栏表述，其前两门内类别栏目可看出共有7门选修课参与选修并分别按排走班上课。本例中N=7 X=3 采取了7选3的30个组合单元，是固2走1的分层教学方式 "_s,
        u"    表内最小人数的单元学生为1人，最多为33人。"_s,
        u"    表2内教室栏可看出，在满足使用的前提下尽量使用原行政班教室。选课分散或单元过多超出学校教学时空资源承载力时，可在选课结果的基础上同学生协商压缩掉一些单元或增加教室数。通过查看班级课表幻灯片可知本例是采取指定节次时段来安排走班 从而避免教室冲突的。本例指定节次为：周二至周五的第7节和周一至周四的第4节。"_s,
        u"    表2内各教学单元的名称是以原行政班号再冠以走班课程名组成，具备唯一性。学生名单和人数来自于选课结果，本系统在选课结束后会自动进行统计报告。"_s,
        u"    本表输入系统后，才能根据本表的设置来输出各教学单元课表。例如：10班有两个教学单元课表--分别是【物10】单元的物理走班课表和【化10】单元的化学走班课表； 9班则有【生9】【政9】【历9】【地9】四种课表。完成排课后，操作本系统输出菜单会自动根据表2设定情况给出各单元课表已及各学生课表。学生课表还可以转化成短信格式发送至学生家长手机。【前提是家长使用手机短信进行了本系统的选课信息提交】"_s,
    };
}

} // namespace ExampleMaterial
