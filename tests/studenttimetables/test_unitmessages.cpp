// What the clerk reads when the units' lists and 选课回信 do not agree, on a plan stored as the
// windows store it: 固二走一课表's refusal (the plan's checks, then the reading of the lists) and
// the check every output runs after the export. Each fault is one line naming the unit as the
// plan's grid shows it (its 单元名称, or its row) or the class in full, the counts over the lines
// count faults, and the check says what changed since the export: 选课回信, the lists, the week.

#include "export/storedtimetables.h"
#include "studenttimetables/studentweekcheck.h"
#include "studenttimetables/unitstudents.h"
#include "studenttimetables/unittimetableexport.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 2;
constexpr int kPeriods = 2;
const QString kClasses = u"/高一1/高一2/高一3/"_s;

// 高一1: 甲 and 乙 stay for 化走 (化走1), 丙 goes to 高一2 for 物走 (物走1); the week of each as
// the export wrote it into 学生课表.
struct School {
    School()
    {
        unit(u"1"_s, u"化走1"_s, u"化走"_s, u"高一1"_s, u"/甲/乙/"_s);
        unit(u"1"_s, u"物走1"_s, u"物走"_s, u"高一2"_s, u"/丙/"_s);
        reply(u"101"_s, u"甲"_s, u"高一1"_s);
        reply(u"102"_s, u"乙"_s, u"高一1"_s);
        reply(u"103"_s, u"丙"_s, u"高一1"_s);
        for (const auto& [cls, period, monday, tuesday] :
             {std::tuple{u"高一1"_s, 1, u"语文"_s, u"化走"_s}, std::tuple{u"高一1"_s, 2, u"物走"_s, u"数学"_s},
              std::tuple{u"高一2"_s, 1, u"英语"_s, u"体育"_s}, std::tuple{u"高一2"_s, 2, u"物走"_s, u"英语"_s}})
            t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES (?, ?, ?, ?)"_s, {cls, period, monday, tuesday});
        for (const auto& [number, name, first, second] :
             {std::tuple{u"101"_s, u"甲"_s, QStringList{u"语文"_s, u"化走"_s}, QStringList{QString(), u"数学"_s}},
              std::tuple{u"102"_s, u"乙"_s, QStringList{u"语文"_s, u"化走"_s}, QStringList{QString(), u"数学"_s}},
              std::tuple{u"103"_s, u"丙"_s, QStringList{u"语文"_s, QString()}, QStringList{u"物走.高一2"_s, u"数学"_s}}})
            for (const auto& [period, cells] : {std::pair{1, first}, std::pair{2, second}})
                t.exec(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 周二) VALUES (?, ?, '高一1', ?, ?, ?)"_s,
                       {number, name, period, cells[0], cells[1]});
    }

    void unit(const QString& section, const QVariant& name, const QString& moving, const QVariant& place,
              const QVariant& list)
    {
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 走一, 上课地点, 学生名单) VALUES ('高一', ?, ?, ?, ?, ?)"_s,
               {section, name, moving, place, list});
    }
    void reply(const QString& number, const QString& name, const QString& homeClass, const QString& rollClass = {})
    {
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班, 班级) VALUES (?, ?, ?, ?)"_s,
               {number, name, homeClass, rollClass.isEmpty() ? homeClass : rollClass});
    }

    // 固二走一课表 as the menu runs it up to its first write: the plan's checks, then the one
    // reading of the lists; its refusal as the message box shows it, or nothing.
    QString exportRefusal() const
    {
        const Result<QVector<TimetableUnit>> units = UnitTimetableExport::checkedUnits(t.db, kClasses);
        if (!units)
            return units.error();
        const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(t.db);
        EXPECT_TRUE(timetables.ok());
        const Result<UnitStudents> students = UnitStudents::read(t.db, *units, *timetables, kDays, kPeriods);
        EXPECT_TRUE(students.ok());
        const Result<UnitTimetableExport::BuiltSheet> built =
            UnitTimetableExport::buildSheet(*students, *timetables, kDays, kPeriods, 1);
        return built ? QString() : built.error();
    }
    // The check every output runs on 学生课表: its text, then its lines, one a line.
    QString checkRefusal() const
    {
        const std::optional<StudentWeekCheck::Refusal> refused =
            StudentWeekCheck::refusal(t.db, kDays, kPeriods, u"考勤表未导出"_s);
        return refused ? refused->text + u'\n' + refused->lines.join(u'\n') : QString();
    }

    TestDb t;
};

} // namespace

TEST(UnitMessages, EachFaultIsOneLineNamingTheUnitOrClassToMend)
{
    const QString readingHead = u"走班单元的学生名单与选课回信有 %1 处对不上（每名学生须由本班一个走班单元的学生名单列出一次，"
                                u"按姓名对应选课回信中本班的一名有学号的学生），学生课表没有导出，原有的学生课表保持不变。"
                                u"请在走班单元计划或选课回信中改正后重新导出："_s;
    const QString namesakes = u"甲（高一1 化走1）：选课回信中本班有 2 名学生同名（学号 101、104），无法确定是哪一名。"
                              u"请在选课回信和学生名单中改名区分，系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s;
    const QString since = u"学生课表导出后，%1又有改动：学生课表中"_s;
    const QString fill = u"请在【固二走一】教学单元计划表中该单元所在行的“学生名单”格内填入本单元全体学生的姓名，姓名间用/分隔"
                         u"（也可从EXCEL等编排表中复制成列的姓名，粘贴到该格内）。"_s;
    const struct {
        const char* what;
        std::function<void(School&)> change;
        QString exported;   // what 固二走一课表 says
        QString checked;    // what the check of 学生课表 says
    } cases[] = {
        {"as exported", [](School&) {}, {}, {}},
        {"namesakes listed together, and a name of no student",
         [](School& f) {
             f.reply(u"104"_s, u"甲"_s, u"高一1"_s);
             f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/甲/乙/甲/王小明/' WHERE 单元名称 = '化走1'"_s);
         },
         readingHead.arg(2) + u'\n' + namesakes + u"\n王小明（高一1 化走1）：选课回信中没有这名学生"_s,
         since.arg(u"选课回信、走班单元计划"_s) + u"走班单元的学生名单与选课回信有 2 处对不上（见下表），"
         u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n"_s
             + namesakes + u"\n王小明（高一1 化走1）：选课回信中没有这名学生"_s},
        {"an empty list, of a named unit and of one without a name (its 编号 4, the grid's third row)",
         [](School& f) {
             f.t.exec(u"UPDATE 分层计划 SET 学生名单 = NULL WHERE 单元名称 = '物走1'"_s);
             f.unit(u"1"_s, u"生走1"_s, u"无"_s, u"高一1"_s, u"/乙/"_s);
             f.t.exec(u"DELETE FROM 分层计划 WHERE 单元名称 = '生走1'"_s);
             f.unit(u"1"_s, QVariant(), u"无"_s, u"高一1"_s, u" "_s);
         },
         u"【固二走一】分层走班单元教学计划表内的学生名单不能为空！学生名单为空的走班单元：高一1（物走1）、高一1（第 3 行）。"_s
             + fill,
         since.arg(u"走班单元计划"_s) + u"走班单元的学生名单与选课回信有 1 处对不上（见下表），"
         u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n"
         u"丙（高一1）：本班走班单元的学生名单都没有列出该生"_s},
        {"an empty place", [](School& f) { f.t.exec(u"UPDATE 分层计划 SET 上课地点 = NULL WHERE 单元名称 = '物走1'"_s); },
         u"走班单元计划表内的上课地点不能为空！必须用用有效的年级名+班别名填写。上课地点为空的走班单元：高一1（物走1）。"_s,
         since.arg(u"走班单元计划"_s) + u"有 1 名学生已不在走班单元计划内（见下表），考勤表未导出。"
         u"请重新导出固二走一课表：\n丙（高一1，学号 103）：走班单元计划内已没有该学生（或其单元没有上课地点）"_s},
        {"a class of bare 班别 without units",
         [](School& f) {
             f.reply(u"301"_s, u"庚"_s, u"3"_s, u"高一3"_s);
             f.reply(u"302"_s, u"辛"_s, u"3"_s, u"高一3"_s);
         },
         readingHead.arg(1) + u"\n高一3：选课回信中有本班学生 2 名，走班单元计划内却没有本班的单元，班级课表中也没有本班"_s,
         since.arg(u"选课回信"_s) + u"走班单元的学生名单与选课回信有 1 处对不上（见下表），"
         u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n"
         u"高一3：选课回信中有本班学生 2 名，走班单元计划内却没有本班的单元，班级课表中也没有本班"_s},
        {"a class without units whose week holds no lesson",
         [](School& f) {
             for (const int period : {1, 2})
                 f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES ('高一3', ?, '', ' ')"_s, {period});
             f.reply(u"301"_s, u"庚"_s, u"高一3"_s);
         },
         readingHead.arg(1) + u"\n高一3：选课回信中有本班学生 1 名，走班单元计划内却没有本班的单元，班级课表中本班全周也没有课"_s,
         since.arg(u"选课回信"_s) + u"走班单元的学生名单与选课回信有 1 处对不上（见下表），"
         u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n"
         u"高一3：选课回信中有本班学生 1 名，走班单元计划内却没有本班的单元，班级课表中本班全周也没有课"_s},
        {"a class without units taught whole, its student new to 选课回信",
         [](School& f) {
             f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES ('高一3', 1, '语文', ''), ('高一3', 2, '', '数学')"_s);
             f.reply(u"301"_s, u"庚"_s, u"高一3"_s);
         },
         {},
         since.arg(u"选课回信"_s) + u"缺少 1 名走班单元计划内的学生（见下表），考勤表未导出。"
         u"请重新导出固二走一课表：\n庚（高一3，学号 301）：走班单元计划内有该学生，学生课表却没有其课表"_s},
        {"a drop-out after the export, still listed",
         [](School& f) { f.t.exec(u"DELETE FROM 选课回信 WHERE 学号 = '103'"_s); },
         readingHead.arg(1) + u"\n丙（高一1 物走1）：选课回信中没有这名学生"_s,
         since.arg(u"选课回信"_s) + u"走班单元的学生名单与选课回信有 1 处对不上（见下表），"
         u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n丙（高一1 物走1）：选课回信中没有这名学生"_s},
        {"a drop-out after the export, his list mended",
         [](School& f) {
             f.t.exec(u"DELETE FROM 选课回信 WHERE 学号 = '102'"_s);
             f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/甲/' WHERE 单元名称 = '化走1'"_s);
         },
         {},
         since.arg(u"选课回信"_s) + u"有 1 名学生已不在选课回信内（见下表），考勤表未导出。"
         u"请重新导出固二走一课表：\n乙（高一1，学号 102）：选课回信中已没有该学生"_s},
        {"a 学号 corrected after the export",
         [](School& f) { f.t.exec(u"UPDATE 选课回信 SET 学号 = '1031' WHERE 学号 = '103'"_s); },
         {},
         since.arg(u"选课回信"_s) + u"有 1 名学生的学号在选课回信中已改动（见下表），考勤表未导出。"
         u"请重新导出固二走一课表：\n丙（高一1，学号 103）：选课回信中该生的学号已改为 1031"_s},
        {"a 学号 emptied after the export",
         [](School& f) { f.t.exec(u"UPDATE 选课回信 SET 学号 = NULL WHERE 学号 = '103'"_s); },
         readingHead.arg(1) + u"\n丙（高一1 物走1）：选课回信中该生没有学号"_s,
         since.arg(u"选课回信"_s) + u"有 1 名学生的学号在选课回信中已改动，又走班单元的学生名单与选课回信有 1 处对不上"
         u"（见下表），考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n"
         u"丙（高一1，学号 103）：选课回信中该生的学号已删去\n丙（高一1 物走1）：选课回信中该生没有学号"_s},
        {"a student listed by both units of his class after the export",
         [](School& f) { f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/丙/甲/' WHERE 单元名称 = '物走1'"_s); },
         readingHead.arg(1) + u"\n甲（高一1）：化走1、物走1（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s,
         since.arg(u"走班单元计划"_s) + u"走班单元的学生名单与选课回信有 1 处对不上（见下表），"
         u"考勤表未导出。请改正走班单元计划或选课回信后重新导出固二走一课表：\n"
         u"甲（高一1）：化走1、物走1（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s},
    };
    for (const auto& c : cases) {
        School f;
        c.change(f);
        EXPECT_EQ(f.exportRefusal().toStdString(), c.exported.toStdString()) << c.what;
        EXPECT_EQ(f.checkRefusal().toStdString(), c.checked.toStdString()) << c.what;
    }
}

// An empty plan names where its units are made, by the entries and buttons the clerk finds.
TEST(UnitMessages, AnEmptyPlanNamesTheEntriesThatMakeIt)
{
    TestDb t;
    const Result<QVector<TimetableUnit>> units = UnitTimetableExport::checkedUnits(t.db, kClasses);
    ASSERT_FALSE(units.ok());
    EXPECT_EQ(units.error(),
              u"未找到【固二走一】分层走班单元教学计划表内容，可能当前系统尚未进行选课分班，请先进行选课分班操作！"
              u"（走班单元计划在主窗口菜单“输入 › 【固二走一】教学单元计划表”中制订：点“分班工具”中的“启动分班”，"
              u"分好班后在“分班过程”框中点“接受分班并录取学生名单”；在别处分好的班可用该窗口的菜单“外部分班强制导入”导入。）"_s);
}
