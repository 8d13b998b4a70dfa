/*
 * Tests the "Command25" button of the import frame, which reads a text file into the plan. Each
 * test scripts the fixture's dialogs before clicking: a yes/no question comes first, then an
 * open-file dialog, then the import and its closing or refusal message. `snapshot()` is taken
 * before the click and compared after it, to show that a declined, cancelled or refused import
 * leaves the data unchanged.
 */
#include "masterimport/ui/masterimportframe.h"
#include "platform/settings.h"
#include "platform/textfile.h"

#include "dayblockfixture.h"
#include "support/recordingopener.h"

#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class DayBlockTextButtonTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `f` must stand before `settings` and `frame`,
    // whose initializers read its folder, database, state and dialogs.
    DayBlockTextButtonTest()
        : settings(f.t.folder() + u"settings.ini"_s)
        , frame(AppContext{f.t.db, f.state, f.dialogs, settings, opener, f.notifier})
    {
        frame.show();
    }
    void click() { frame.findChild<QPushButton*>(u"Command25"_s)->click(); }

    DayBlockFixture f;
    AppSettings settings;
    RecordingOpener opener;
    MasterImportFrame frame;
};

} // namespace

TEST_F(DayBlockTextButtonTest, AsksFirstThenOffersTextFilesAndStopsWithoutAFile)
{
    const QStringList before = f.snapshot();
    // Answering No ends the action right after the question, so the question is the only text
    // shown.
    f.dialogs.answerNo();
    click();
    EXPECT_EQ(f.dialogs.texts(), QStringList{DayBlockTextImport::openingQuestion()});
    // The question says what the file replaces, not what a restore of a backup does.
    for (const QString& replaced : {u"开班设课分工表"_s, u"班级课表"_s, u"教师课表"_s})
        EXPECT_TRUE(f.dialogs.texts().value(0).contains(replaced)) << replaced.toStdString();
    EXPECT_FALSE(f.dialogs.texts().value(0).contains(u"一键恢复"_s));

    f.dialogs.clear();
    f.dialogs.answerYes();
    // An empty file name is what a cancelled open dialog returns.
    f.dialogs.answerFile(QString());
    click();
    // The three things asked are the question, the open dialog with its filter, and the message
    // naming the missing file.
    ASSERT_EQ(f.dialogs.asked().size(), 3);
    EXPECT_EQ(f.dialogs.asked()[1].kind, u"open"_s);
    EXPECT_TRUE(f.dialogs.asked()[1].text.startsWith(u"文本文件 (*.txt)"_s));
    EXPECT_EQ(f.dialogs.asked()[2].text, u"未指定文件名！"_s);
    EXPECT_EQ(f.snapshot(), before);
}

TEST_F(DayBlockTextButtonTest, ImportsTheChosenFileAndEndsWithTheClosingMessage)
{
    const QString path = f.t.folder() + u"课表.txt"_s;
    // The cell text depends only on the last argument `p`: 1 gives "语文 张三" and any other value
    // gives "数学 李四". The two rows of 班级课表 checked below show these as periods 1 and 2.
    ASSERT_TRUE(TextFile::writeLines(path, DayBlockFixture::file({u"高一1"_s}, 1, 2, [](int, int, int p) -> QString {
                                         return p == 1 ? u"语文 张三"_s : u"数学 李四"_s;
                                     })).ok());
    f.dialogs.answerYes();
    f.dialogs.answerFile(path);
    f.answerWeek(u"1"_s);
    click();
    EXPECT_EQ(f.dialogs.lastText(), u"抄入操作已结束，现在系统里完成了一套符合文本备份的排课方案。"_s);
    EXPECT_EQ(f.rows(u"SELECT 班级, 节序, 周一, 师一 FROM 班级课表 ORDER BY 节序"_s),
              (QStringList{u"高一1|1|语文|张三"_s, u"高一1|2|数学|李四"_s}));
    // There is one class in the file, so the bar runs to 1 of 1, and it is hidden again once the
    // import ends.
    EXPECT_EQ(frame.progressBar()->maximum(), 1);
    EXPECT_EQ(frame.progressBar()->value(), 1);
    EXPECT_FALSE(frame.progressBar()->isVisible());
}

TEST_F(DayBlockTextButtonTest, ShowsTheRefusalOfAWrongFile)
{
    const QString path = f.t.folder() + u"课表.txt"_s;
    ASSERT_TRUE(TextFile::writeLines(path, {u"标题"_s, u"班级\t星期一第1节"_s, u"高一1\t语文"_s, u"[结束]"_s}).ok());
    const QStringList before = f.snapshot();
    f.dialogs.answerYes();
    f.dialogs.answerFile(path);
    click();
    EXPECT_EQ(f.dialogs.lastText(),
              u"文件第 3 行第 1 节“语文”中课程名与任课教师之间没有空格。此文件未抄入，数据未作任何改动。"_s);
    EXPECT_EQ(f.snapshot(), before);
}
