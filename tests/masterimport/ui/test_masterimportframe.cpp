/*
 * Tests the Excel import frame: its instruction text, title and buttons, and the "Command22"
 * import. The import is refused while 设课表 has rows. Otherwise it copies a chosen workbook into
 * 班级课表 and shows a summary. The full-import test also attaches a `StateReloader` to the notifier,
 * so the shared state is reloaded from the announcements the import makes, as it is in the
 * program.
 */
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "masterimport/ui/masterimportframe.h"
#include "platform/settings.h"

#include "importfixture.h"
#include "support/recordingopener.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class MasterImportFrameTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `f` must precede `settings` and `frame`, whose
    // initializers use it.
    MasterImportFrameTest()
        : settings(f.t.folder() + u"settings.ini"_s)
        , frame(AppContext{f.t.db, f.state, f.dialogs, settings, opener, f.notifier})
    {
        frame.show();
    }
    QPushButton* button(const QString& name) const { return frame.findChild<QPushButton*>(name); }

    ImportFixture f;
    AppSettings settings;
    RecordingOpener opener;
    MasterImportFrame frame;
};

} // namespace

TEST_F(MasterImportFrameTest, ShowsTheInstructionAndBothImportButtons)
{
    const auto* text = frame.findChild<QPlainTextEdit*>(u"Text6"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), u"请指定符合上图格式的EXCEL总课表文件：A列3行以下必须是班\n"
                                   "级名，2行2列往右须为数字表示节序循环，各单元格须为 课程\n"
                                   "名+两个空格+任教姓名"_s);
    EXPECT_EQ(frame.windowTitle(), u"按外部文件抄排课表"_s);
    ASSERT_NE(button(u"Command22"_s), nullptr);
    EXPECT_EQ(button(u"Command22"_s)->text(), u"指定文件并抄排"_s);
    EXPECT_EQ(button(u"Command25"_s)->text(), u"指定文件并抄排"_s);
    EXPECT_TRUE(button(u"Command25"_s)->isEnabled());
    // Only the two import buttons exist; no "Command21" is created.
    EXPECT_EQ(frame.findChild<QPushButton*>(u"Command21"_s), nullptr);
    button(u"Command23"_s)->click();
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(MasterImportFrameTest, RefusesBeforeAskingForAFileWhileTheDivisionHasRows)
{
    // A single division row is enough: the refusal comes before any open dialog, so it is the only
    // text shown.
    f.t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    button(u"Command22"_s)->click();
    EXPECT_EQ(f.dialogs.texts(),
              QStringList{u"本系统已有设定任教分开工表，当前系统内的分工表为空时才能进行抄排。所以本次操作结束！"_s});
}

TEST_F(MasterImportFrameTest, ImportsTheChosenWorkbookAndEndsWithTheSummary)
{
    // The state follows announcements as in the program; every placement of the replay is part
    // of one write, announced once when it is committed, not once per placement to every window.
    StateReloader reloader(std::make_unique<PlanStateSource>(f.t.db), f.state, f.notifier);
    QSignalSpy changes(&f.notifier, &ChangeNotifier::changed);
    QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
    const QString path = f.t.folder() + u"总课表.xlsx"_s;
    {
        WorkbookWriter writer;
        writer.addSheet(u"总任课表"_s);
        // Row 0 is the day header, row 1 holds the period numbers and row 2 is one class. The cell
        // "数学\n王五" shows that a line break also separates course and teacher, as the expected row
        // 高一1|2|数学|王五 confirms.
        const QVector<QStringList> rows{{u"时间"_s, u"星期一"_s}, {u"班级"_s, u"1"_s, u"2"_s},
                                        {u"高一1"_s, u"语文  张三"_s, u"数学\n王五"_s}};
        // Row 1's period cells are written as numbers, because the instruction requires numbers
        // from the second column rightward.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (r == 1 && c > 0)
                    writer.writeNumber(r, c, rows[r][c].toDouble());
                else
                    writer.writeText(r, c, rows[r][c]);
        ASSERT_TRUE(writer.save(path).ok());
    }
    f.dialogs.answerFile(path);
    f.answerAll(u"1"_s);
    const QRect before = button(u"Command22"_s)->geometry();
    QRect during;
    // The layout is activated at each progress step so that any pending move of the buttons has
    // taken effect before their place is recorded.
    QObject::connect(frame.progressBar(), &QProgressBar::valueChanged, &frame, [&] {
        frame.layout()->activate();
        during = button(u"Command22"_s)->geometry();
    });
    button(u"Command22"_s)->click();
    // The buttons stand still while the bar shows and after it is gone: a click lands where aimed.
    EXPECT_EQ(during, before);
    EXPECT_EQ(button(u"Command22"_s)->geometry(), before);
    EXPECT_FALSE(frame.progressBar()->isVisible());
    EXPECT_EQ(f.dialogs.lastText(), u"抄排完成：总课表共 1 个班级、2 节课，已全部排入。"_s);
    EXPECT_EQ(f.rows(u"SELECT 班级, 节序, 周一, 师一 FROM 班级课表 ORDER BY 节序"_s),
              (QStringList{u"高一1|1|语文|张三"_s, u"高一1|2|数学|王五"_s}));
    EXPECT_EQ(frame.progressBar()->maximum(), 1);
    EXPECT_EQ(frame.progressBar()->value(), 1);
    // The two placements are announced as one change and one plan replacement, and the reloader
    // then counts the single class.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(f.state.ClassCount, 1);
}
