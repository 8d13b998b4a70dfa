#include "studenttimetables/ui/studenttimetableactions.h"

#include "core/sharedstate.h"
#include "division/divisionstorage.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A school of two classes, P = 2 and D = 2, a moving unit of two students in 高一1, a unit of one
// staying in 高一2, and an old 学生课表.
struct ActionsFixture : WindowContext {
    QString path = t.folder() + u"学生课表.xlsx"_s;

    ActionsFixture()
    {
        state.startUp(t.folder());
        state.DaysPerWeek = 2;
        state.PeriodsPerDay = 2;
        state.MorningPeriods = 1;
        state.ClassList = u"/高一1/高一2/"_s;
        for (const QString& cls : {u"高一1"_s, u"高一2"_s})
            for (int p = 1; p <= 2; ++p)
                t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二) VALUES (?, ?, ?, ?)"_s,
                       {cls, p, p == 1 ? u"物走"_s : u"语文"_s, u"数学"_s});
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 走一, 上课地点, 学生名单) VALUES ('高一', '1', '物走', '高一2', '/张三/李四/'), "
               u"('高一', '2', '无', '高一2', '/张三/')"_s);
        // Two students named 张三, told apart by their home class.
        t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1001', '张三', '高一2'), ('1002', '张三', '高一1'), "
               u"('1003', '李四', '高一1')"_s);
        t.exec(u"INSERT INTO 学生课表 (学号, 姓名, 节序, 周一) VALUES ('9', '旧生', 1, '旧课')"_s);
    }
    void run() { StudentTimetableActions(ctx).unitTimetable(); }
    // Runs the export answering Yes throughout and saving to `path`; every text asked.
    QStringList runToTheEnd()
    {
        dialogs.answerYes();
        dialogs.answerYes();
        dialogs.answerFile(path);
        dialogs.answerYes();
        run();
        return dialogs.texts();
    }
    QStringList names() const { return t.column(u"SELECT 姓名 FROM 学生课表 ORDER BY rowid"_s); }
};

const QString kFirst =
    u"提示：若当前走班单元计划表内的无走班课（常规）班级的上课地点没有输入班级名称，则导出的学生课表中将遗漏这些学生名单。并且考勤表内也没有这部分学生名单，请先补填这些上课地点后再进行导出！现在导出吗？"_s;
const QString kLast =
    u"已走完学生课表的固二走一课表EXCEL导出流程。若期间一直未提示错误则表示已正确完成。可接下来进行数据库处理。否则，须先终止输出并弃用已导出内容再排除错误后重新进行输出。现在继续输出吗？（若继续，则进行学生课表的数据库处理需要较长时间等待 直到出现OK提示前请不要做其他鼠标操作）"_s;

} // namespace

TEST(UnitTimetableAction, YesStoresTheWrittenSheetAsTheStudentTimetables)
{
    ActionsFixture f;
    const QStringList texts = f.runToTheEnd();
    ASSERT_EQ(texts.size(), 6) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[0], kFirst);
    // No requirement rows: none counted, never a negative number.
    EXPECT_EQ(texts[1], u"提示: 请确认已正确完成全部课表编排，才能导出正确的学生课表！须确认当前课表方案满足目前系统  2 个走班单元计划和  0 个走班同步条件以及 0 个走班开课要求.继续吗？"_s);
    EXPECT_EQ(texts[2], u"已经检查过固二走一走班单元计划表，下面开始进行学生课表输出。"_s);
    EXPECT_EQ(texts[4], kLast);
    EXPECT_EQ(texts[5], u"OK!学生课表的导出工作顺利完成。"_s);
    EXPECT_EQ(f.opener.opened, QStringList{f.path});
    EXPECT_EQ(f.names(), (QStringList{u"张三"_s, u"张三"_s, u"李四"_s, u"李四"_s, u"张三"_s, u"张三"_s}));
    // 高一2's 张三 stays in his class while 高一1's unit comes in for 物走.
    EXPECT_EQ(f.t.column(u"SELECT 学号 || 导师班 || COALESCE(周一, '') FROM 学生课表 ORDER BY rowid"_s),
              (QStringList{u"1002高一1物走.高一2"_s, u"1002高一1语文"_s, u"1003高一1物走.高一2"_s, u"1003高一1语文"_s,
                           u"1001高一2"_s, u"1001高一2语文"_s}));
}

TEST(UnitTimetableAction, NoAFailedReadAndARefusedPlanKeepTheOldTable)
{
    {   // No at the last question keeps the table and the file.
        ActionsFixture f;
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        f.dialogs.answerFile(f.path);
        f.dialogs.answerNo();
        f.run();
        EXPECT_TRUE(f.dialogs.lastText().startsWith(kLast));
        EXPECT_TRUE(QFile::exists(f.path));
        EXPECT_EQ(f.names(), QStringList{u"旧生"_s});
    }
    {   // The workbook is read back as it stands when the clerk says Yes: gone, nothing is stored.
        ActionsFixture f;
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        f.dialogs.answerFile(f.path);
        f.dialogs.answerYes();
        struct RemovingOpener : FileOpener {
            void open(const QString& path, Origin) override { QFile::remove(path); }
        } removing;
        StudentTimetableActions(AppContext{f.t.db, f.state, f.dialogs, f.settings, removing, f.t.notifier}).unitTimetable();
        EXPECT_TRUE(f.dialogs.lastText().startsWith(u"过程中出错。\n"_s)) << f.dialogs.lastText().toStdString();
        EXPECT_EQ(f.names(), QStringList{u"旧生"_s});
    }
    {   // A refused plan: its message, no file.
        ActionsFixture f;
        f.t.exec(u"UPDATE 分层计划 SET 上课地点 = '高一3'"_s);
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        f.run();
        EXPECT_EQ(f.dialogs.lastText(),
                  u"走班单元计划表内的上课地点必须是在教学分工表内有效的年级名+班别名组成。走班单元 高一1（第 1 行） 所填写的高一3 暂属无效。"_s);
        EXPECT_TRUE(f.opener.opened.isEmpty());
        EXPECT_EQ(f.names(), QStringList{u"旧生"_s});
    }
}

// What keeps the students from following the week is listed in one window before anything is
// written; No keeps the old table, Yes never ends with the message of success.
TEST(UnitTimetableAction, AWeekTheStudentsCannotFollowIsListedBeforeWriting)
{
    struct Case {
        const char* what;
        QStringList changes;
        QString heading;
        QStringList lines;
    };
    const QString ask = u"学生无法照此上课（见下表）。仍要导出学生课表吗？"_s;
    const QVector<Case> cases{
        {"sync row broken, students wanted twice",
         {u"UPDATE 班级课表 SET 周一 = '语文' WHERE 班级 = '高一1' AND 节序 = 1"_s,
          u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物走', '高一2', '物走')"_s},
         u"经查，按目前的班级课表：1 处走班条件尚未满足；2 名学生共有 2 节课需同时到两处上课。"_s + ask,
         {u"【尚未满足的走班条件】"_s, u"高一1物走-高一2物走  周一第1节"_s, u"【同一节课需到两处上课的学生】"_s,
          u"高一1（第 1 行） 2 人：周一第1节 语文/物走.高一2"_s}},
        {"the moving course has no lesson all week",
         {u"UPDATE 班级课表 SET 周一 = '数学' WHERE 班级 = '高一2' AND 节序 = 1"_s},
         u"经查，按目前的班级课表：2 名学生所选科目在班级课表内全周没有课。"_s + ask,
         {u"【全周没有课的走班课程】"_s, u"高一1（第 1 行） 2 人：物走 在 高一2 的班级课表内全周没有课"_s}},
    };
    for (const Case& c : cases) {
        for (const bool goOn : {false, true}) {
            ActionsFixture f;
            for (const QString& sql : c.changes)
                f.t.exec(sql);
            f.dialogs.answerYes();
            f.dialogs.answerYes();
            if (goOn) {
                f.dialogs.answerYes();
                f.dialogs.answerFile(f.path);
                f.dialogs.answerYes();
            } else {
                f.dialogs.answerNo();
            }
            f.run();
            const QVector<ScriptedDialogs::Asked>& asked = f.dialogs.asked();
            ASSERT_GE(asked.size(), 4) << c.what;
            EXPECT_EQ(asked[3].kind, u"yesnolist"_s) << c.what;
            EXPECT_EQ(asked[3].text, c.heading) << c.what;
            EXPECT_EQ(asked[3].detail, c.lines.join(u'\n')) << c.what;
            if (goOn) {
                EXPECT_EQ(f.dialogs.lastText(),
                          u"学生课表已导出，但导出前查出的问题尚未解决，学生无法照此课表上课。请调整班级课表后重新导出。"_s)
                    << c.what;
                EXPECT_EQ(f.names().size(), 6) << c.what;
            } else {
                EXPECT_EQ(asked.size(), 4) << c.what;
                EXPECT_TRUE(f.opener.opened.isEmpty()) << c.what;
                EXPECT_EQ(f.names(), QStringList{u"旧生"_s}) << c.what;
            }
        }
    }
}

// The count the clerk confirms is of the sync rows only; a row that keeps two lessons apart is
// no sync condition.
TEST(UnitTimetableAction, OnlySyncRowsAreCountedAsSyncConditions)
{
    ActionsFixture f;
    f.t.exec(u"INSERT INTO 走班互斥 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '物走', '高一2', '物走'), "
             u"('高一1', '语文', '高一2', '非走课互斥')"_s);
    f.dialogs.answerYes();
    f.dialogs.answerNo();   // the count read, the clerk stops there
    f.run();
    EXPECT_EQ(f.dialogs.lastText(), u"提示: 请确认已正确完成全部课表编排，才能导出正确的学生课表！须确认当前课表方案满足目前系统  2 个走班单元计划和  1 个走班同步条件以及 0 个走班开课要求.继续吗？"_s);
}

// A name two rows of 选课回信 share is told apart by 导师班; where it cannot be, nothing is
// written: the name is named, with the plan's own wording for namesakes, in one list before
// anything is written.
TEST(UnitTimetableAction, ASharedNameTheHomeClassCannotTellApartIsNamedBeforeWriting)
{
    ActionsFixture f;
    f.t.exec(u"UPDATE 选课回信 SET 导师班 = '高一1' WHERE 学号 = '1001'"_s);
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.run();
    const QVector<ScriptedDialogs::Asked>& asked = f.dialogs.asked();
    ASSERT_EQ(asked.size(), 4) << f.dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(asked[3].kind, u"list"_s);
    EXPECT_EQ(asked[3].text, u"走班单元的学生名单与选课回信有 2 处对不上（每名学生须由本班一个走班单元的学生名单列出一次，"
                             u"按姓名对应选课回信中本班的一名有学号的学生），学生课表没有导出，原有的学生课表保持不变。"
                             u"请在走班单元计划或选课回信中改正后重新导出："_s);
    EXPECT_EQ(asked[3].detail,
              u"张三（高一1 第 1 行）：选课回信中本班有 2 名学生同名（学号 1001、1002），无法确定是哪一名。请在选课回信和学生名单中改名区分，"
              u"系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！\n"
              u"张三（高一2 第 2 行）：选课回信中该姓名的学生在 高一1，不是本班的学生"_s);
    EXPECT_FALSE(QFile::exists(f.path));
    EXPECT_EQ(f.names(), QStringList{u"旧生"_s});
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

// A 固二 subject the school has no course of (its courses are named 物课, 化课) is found in no
// home class's week: the export names it, and the school's courses, before anything is written.
TEST(UnitTimetableAction, FixedSubjectsThatAreNoCourseStopTheExportBeforeWriting)
{
    ActionsFixture f;
    const DivisionStorage division(f.t.db, &f.t.notifier);
    for (const QString& course : {u"语文"_s, u"物课"_s, u"化课"_s})
        ASSERT_TRUE(division.addCourseColumns(course).ok());
    f.t.exec(u"UPDATE 分层计划 SET 固二 = '/物理/化学/'"_s);
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.run();
    EXPECT_EQ(f.dialogs.texts().size(), 3);
    EXPECT_EQ(f.dialogs.lastText(),
              u"设课表中没有这些科目的课程：物理、化学。设课表现有的课程：语文、物课、化课。"
              u"选课科目须与设课表的课程名完全一致，请先在【开班设课分工表】内改正课程名后再操作。"
              u"学生课表没有导出，原有的学生课表保持不变。"_s);
    EXPECT_TRUE(f.opener.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(f.path));
    EXPECT_EQ(f.names(), QStringList{u"旧生"_s});
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

// A student two units of his class list would be given two weeks (and every later check would
// read him as one of them): the export names him, with the units, before anything is written.
TEST(UnitTimetableAction, AStudentTwoUnitsOfHisClassListIsNamedBeforeWriting)
{
    ActionsFixture f;
    f.t.exec(u"UPDATE 分层计划 SET 单元名称 = '物走1' WHERE 班别 = '1'"_s);
    f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 单元名称, 走一, 上课地点, 学生名单) "
             u"VALUES ('高一', '1', '高一1常规', '无', '高一1', '/王五/李四/')"_s);
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1004', '王五', '高一1')"_s);
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.run();
    ASSERT_EQ(f.dialogs.asked().size(), 4);
    EXPECT_EQ(f.dialogs.asked()[3].kind, u"list"_s);
    EXPECT_TRUE(f.dialogs.asked()[3].text.contains(u"学生课表没有导出，原有的学生课表保持不变"_s));
    EXPECT_EQ(f.dialogs.asked()[3].detail,
              u"李四（高一1）：物走1、高一1常规（这些走班单元的学生名单都列有该学生，一名学生只能在其中一个单元）"_s);
    EXPECT_FALSE(QFile::exists(f.path));
    EXPECT_EQ(f.names(), QStringList{u"旧生"_s});
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

// Students the export leaves out (a regular unit without a place) are counted in its last
// message: it never says it finished when someone has no timetable.
TEST(UnitTimetableAction, TheLastMessageCountsTheStudentsLeftOut)
{
    ActionsFixture f;
    f.t.exec(u"INSERT INTO 分层计划 (年级, 班别, 走一, 学生名单) VALUES ('高一', '2', '无', '/王五/赵六/钱七/')"_s);
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1004', '王五', '高一2'), ('1005', '赵六', '高一2'), "
             u"('1006', '钱七', '高一2')"_s);
    const QStringList texts = f.runToTheEnd();
    ASSERT_EQ(texts.size(), 6) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[4].contains(u"以下常规单元没有填写上课地点，其学生没有导出学生课表：\n高一2（第 3 行） 3 人"_s))
        << texts[4].toStdString();
    EXPECT_EQ(texts[5], u"学生课表已导出，但有 3 名学生没有导出学生课表（名单见导出前的提示），须改正后重新导出。"_s);
    EXPECT_EQ(f.names().size(), 6);
}

// The texts are made from 学生课表 as exported, one for each student the units give a week, by
// his 学号: the two 张三 of two classes are two texts.
TEST(TimetableMessagesAction, TheSheetIsWrittenOpenedAndClosedWithItsMessage)
{
    ActionsFixture f;
    f.runToTheEnd();
    ASSERT_EQ(f.names().size(), 6);
    f.dialogs.clear();
    f.opener.opened.clear();
    const QString path = f.t.folder() + u"短信.xlsx"_s;
    f.dialogs.answerYes();
    f.dialogs.answerFile(path);
    StudentTimetableActions(f.ctx).messages(TimetableMessages::Kind::UnitScheme);
    EXPECT_EQ(f.dialogs.texts(),
              (QStringList{u"当前学生课表记录为： 6 行,现在开始输出短信表吗？"_s, u"学号数： 3"_s, u"Excel 工作簿 (*.xlsx)"_s,
                           u"除有提示外，已完成全部学生课表短信导出！"
                           u"注：凡是含“业”学业课和含“走”走班课，均用两字，其余课程压缩为一字。"_s}));
    EXPECT_EQ(f.opener.opened, QStringList{path});
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const SheetData& sheet = book->sheets.value(0);
    EXPECT_EQ(sheet.cell(1, 0), u"N.1001"_s);
    EXPECT_EQ(sheet.cell(2, 0), u"N.1002"_s);
    EXPECT_EQ(sheet.cell(3, 0), u"N.1003"_s);
    EXPECT_EQ(sheet.cell(4, 0), QString());

    // A workbook that cannot be written is reported, without the closing message or the viewer.
    f.dialogs.clear();
    f.opener.opened.clear();
    f.dialogs.answerYes();
    f.dialogs.answerFile(f.t.folder() + u"无此目录/短信.xlsx"_s);
    StudentTimetableActions(f.ctx).messages(TimetableMessages::Kind::UnitScheme);
    EXPECT_TRUE(f.dialogs.lastText().contains(u"工作簿没有写出"_s)) << f.dialogs.lastText().toStdString();
    EXPECT_TRUE(f.opener.opened.isEmpty());

    f.dialogs.clear();
    f.t.exec(u"DELETE FROM 学生课表"_s);
    StudentTimetableActions(f.ctx).messages(TimetableMessages::Kind::UnitScheme);
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"当前学生课表数据库记录为零，请先输出学生课表。（学生课表由主窗口菜单“输出 › 学生课表 › 固二走一课表”输出。）"_s});
}
