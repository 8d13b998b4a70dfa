/*
 * Tests for the ExportActions entry points. Each test uses ActionsFixture, which joins an
 * ExportFixture to ActionDoors so that ActionDoors can see its scripted dialogs, recording opener
 * and settings. The tests cover the save dialog's proposed name, opening a written workbook,
 * cancelling, and read and write failures that leave no file. They also check that the second
 * master version tests teachers before classes, and how the single-subject name is validated. The
 * last tests cover messages for empty data, the workload warning, and a launcher that opens
 * nothing.
 */
#include "core/changenotifier.h"

#include "actiondoors.h"
#include "platform/ui/desktopfileopener.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both master-workbook entries show this prompt as their first message.
const QString kPrompt =
    u"提示：版本1 和 版本2 的总课表内容完全相同。只是为了适应你的主机所安装的EXCEL 的兼容性，由于兼容性问题若版本1不能导出请使用版本2进行导出，反之请使用版本1进行导出。若都不能导出则联络售后服务（传送一键备份文件）进行远程人工导出。"_s;

// ExportFixture is listed first, so it is built before ActionDoors receives it.
struct ActionsFixture : ExportFixture, ActionDoors {
    // By default there is one class and one teacher. Empty lists give a school with neither.
    ActionsFixture(const QStringList& classes = {u"高一1"_s}, const QStringList& teachers = {u"张三"_s})
        : ExportFixture(5, 8, 4, classes, teachers), ActionDoors(static_cast<ExportFixture&>(*this))
    {
        // One Monday period-1 lesson with its teacher, so a written workbook has a known cell to
        // check.
        classRow(u"高一1"_s, 1, {u"语文"_s}, {u"张三"_s});
    }
    // The kinds of the questions asked, in order, so a test can assert the exact sequence of
    // dialogs.
    QStringList kinds() const
    {
        QStringList out;
        for (const auto& a : dialogs.asked())
            out << a.kind;
        return out;
    }
};

} // namespace

TEST(ExportActions, AWrittenWorkbookIsOpenedAndCancelWritesNothing)
{
    ActionsFixture f;
    const QString path = f.path(u"课表"_s);
    f.dialogs.answerFile(path);
    f.actions().classWorkbook();
    // The class workbook asks nothing but the save question. The default name it proposes sits in
    // the application folder.
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked()[0].kind, u"save"_s);
    EXPECT_EQ(f.dialogs.asked()[0].proposed, f.state.AppFolder + u"班级课表.xlsx"_s);
    EXPECT_EQ(f.opener.opened, QStringList{path + u".xlsx"_s});
    EXPECT_EQ(readBack(path + u".xlsx"_s).sheets.value(1).cell(1, 2), u"语文"_s);

    f.dialogs.clear();
    f.opener.opened.clear();
    // An empty file answer stands for Cancel. No further dialog follows and nothing is opened.
    f.dialogs.answerFile(QString());
    f.actions().teacherWorkbook();
    EXPECT_EQ(f.kinds(), QStringList{u"save"_s});
    EXPECT_TRUE(f.opener.opened.isEmpty());
}

TEST(ExportActions, AFailedReadOrWriteIsReportedAndLeavesNoFile)
{
    ActionsFixture f;
    // The timetable cannot be read: before, the frame was written without lessons and nothing said.
    f.db.exec(u"ALTER TABLE 班级课表 RENAME TO 旧班级课表"_s);
    const QString path = f.path(u"总课表.xlsx"_s);
    f.dialogs.answerFile(path);
    f.actions().masterWorkbook();
    // The prompt comes first, then the read failure. No file is left at the chosen path.
    EXPECT_EQ(f.dialogs.messages().size(), 2);
    EXPECT_EQ(f.dialogs.messages().value(0), kPrompt);
    EXPECT_TRUE(f.dialogs.messages().value(1).startsWith(u"读取班级课表失败"_s)) << qPrintable(f.dialogs.lastText());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(f.opener.opened.isEmpty());

    ActionsFixture g;
    // The folder does not exist, so the write fails. The message shows the path with native
    // separators.
    const QString unwritable = g.path(u"没有的文件夹/班级课表.xlsx"_s);
    g.dialogs.answerFile(unwritable);
    g.actions().classWorkbook();
    ASSERT_EQ(g.dialogs.messages().size(), 1);
    EXPECT_TRUE(g.dialogs.messages()[0].contains(QDir::toNativeSeparators(unwritable)))
        << qPrintable(g.dialogs.messages()[0]);
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(g.opener.opened.isEmpty());
}

TEST(ExportActions, TheSecondMasterVersionChecksTeachersThenClassesBeforeAsking)
{
    const struct {
        bool teachers;
        QStringList classes;
        QString refusal;
    } cases[] = {
        {false, {}, u"请先确认教师列表输入是否完成?"_s},
        {false, {u"高一1"_s}, u"请先确认教师列表输入是否完成?"_s},
        {true, {}, u"请先确认班级输入是否完成?"_s},
    };
    for (const auto& c : cases) {
        ActionsFixture f(c.classes);
        // Adding a row to the teacher table is what makes the teacher check pass.
        if (c.teachers)
            f.db.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三')"_s);
        f.actions().masterWorkbookChecked();
        EXPECT_EQ(f.dialogs.texts(), (QStringList{kPrompt, c.refusal}));
    }

    ActionsFixture ready;
    ready.db.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三')"_s);
    const QString path = ready.path(u"总课表.xlsx"_s);
    ready.dialogs.answerFile(path);
    ready.actions().masterWorkbookChecked();
    EXPECT_EQ(ready.opener.opened, QStringList{path});
    // Once both checks pass, the master workbook is written with four sheets.
    EXPECT_EQ(sheetNames(readBack(path)).size(), 4);
}

TEST(ExportActions, TheSingleSubjectAsksForTheSubjectFirst)
{
    ActionsFixture f;
    // Cancelling the subject question ends the action with no other dialog.
    f.dialogs.answerInputCancel();
    f.actions().singleSubjectWorkbook();
    EXPECT_EQ(f.kinds(), QStringList{u"input"_s});
    EXPECT_EQ(f.dialogs.asked()[0].text, u"请输入科目名称："_s);

    f.dialogs.clear();
    // This name is refused with a message, and no save dialog follows.
    f.dialogs.answerInput(u"语文课"_s);
    f.actions().singleSubjectWorkbook();
    EXPECT_EQ(f.dialogs.texts(), (QStringList{u"请输入科目名称："_s, u"科目名称不合法。"_s}));

    f.dialogs.clear();
    f.dialogs.answerInput(u"语/"_s);   // a character no sheet or file name may hold
    const QString path = f.path(u"单科.xlsx"_s);
    f.dialogs.answerFile(path);
    f.actions().singleSubjectWorkbook();
    // The save question is the second dialog. The slash becomes an underscore in the proposed file
    // name and in both sheet names.
    EXPECT_EQ(f.dialogs.asked().value(1).proposed, f.state.AppFolder + u"单科课表--语_.xlsx"_s);
    EXPECT_EQ(sheetNames(readBack(path)), (QStringList{u"单科课表--语_任课"_s, u"单科课表--语_"_s}));
}

TEST(ExportActions, EntriesWithNothingToExportSayWhy)
{
    ActionsFixture f({}, {});
    f.actions().classWorkbook();
    f.actions().teacherWorkbook();
    const QStringList messages = f.dialogs.messages();
    ASSERT_EQ(messages.size(), 2);
    // With no classes, the class workbook stops with this message. The teacher workbook also stops
    // with a message of its own.
    EXPECT_EQ(messages[0], u"当前班级数为0，请到排课窗口确认后再重新导出。"_s);
    EXPECT_FALSE(messages[1].isEmpty());
    // Only messages were shown: no save dialog was asked.
    EXPECT_EQ(f.kinds(), (QStringList{u"message"_s, u"message"_s}));
}

TEST(ExportActions, TheWorkloadNamesTheTeachersItCouldNotCount)
{
    ActionsFixture f;
    f.db.exec(u"INSERT INTO 教师表 (教师名) VALUES ('张三')"_s);
    // The NULL-named teacher is the second row. The workload names it by position, yet the
    // workbook is still written and opened.
    f.db.exec(u"INSERT INTO 教师表 (教师名) VALUES (NULL)"_s);
    const QString path = f.path(u"工作量.xlsx"_s);
    f.dialogs.answerFile(path);
    f.actions().workloadWorkbook();
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.dialogs.messages()[0].contains(u"第 2 位教师"_s)) << qPrintable(f.dialogs.messages()[0]);
    EXPECT_EQ(f.opener.opened, QStringList{path});
}

TEST(ExportActions, AWorkbookNoProgramCanOpenIsFoundWhereTheClerkIsTold)
{
    ActionsFixture f;
    // A machine without a spreadsheet program: the desktop's launcher finds nothing for .xlsx.
    DesktopFileOpener noSpreadsheet(f.dialogs, {u"/bin/sh"_s, u"-c"_s, u"exit 3"_s, u"xdg-open"_s});
    const QString path = f.path(u"总课表.xlsx"_s);
    f.dialogs.answerFile(path);
    ExportActions(AppContext{f.db.db, f.state, f.dialogs, f.settings, noSpreadsheet, f.db.notifier}).masterWorkbook();
    // Waits up to 5 s for the opener to finish watching the launched process.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noSpreadsheet.watching() == 0; }, 5000));
    ASSERT_TRUE(QFile::exists(path));
    // The first message is the master prompt. The second message says the file was not opened and
    // names the path, which still exists.
    EXPECT_EQ(f.dialogs.messages().value(1), FileOpener::notOpenedMessage(path));
    EXPECT_TRUE(f.dialogs.messages().value(1).contains(QDir::toNativeSeparators(path)));
}
