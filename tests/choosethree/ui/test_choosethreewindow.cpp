/*
 * Opens ChooseThreeWindow over a test database in either the six- or the seven-subject form, and
 * checks its captions, control layout and visibility, capacity label, reply count, statistics
 * grid, row selection order, and the workbook save, load and clear through scripted dialogs. Each
 * test puts rows into 选课回信 or 选课分班 first, then opens a fresh window, because the window reads the
 * tables as it opens. Dialog answers and file paths are queued on the scripted dialogs before the
 * button that asks for them is clicked. The opener records the files a save opens. Failure tests
 * show that a refused load, save or clear reports its reason and leaves the table as it was.
 */
#include "choosethree/ui/choosethreewindow.h"

#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "selection/replytablemodel.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/xlsxparts.h"
#include "support/windowcontext.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// WindowContext supplies the database t, the shared state, ctx, the scripted dialogs and the
// recording opener these tests use.
class ChooseThreeWindowTest : public ::testing::Test, public WindowContext {
protected:
    // The shared state is started on the test folder before any window is built over it.
    ChooseThreeWindowTest() { state.startUp(t.folder()); }
    // Each call builds a new window, which reads the tables as they stand at that moment; the
    // unique_ptr ends it when its scope closes.
    std::unique_ptr<ChooseThreeWindow> open(ChooseThreeForm form)
    {
        return std::make_unique<ChooseThreeWindow>(ctx, form);
    }
};

// Label texts in their order, for comparing a form's subject labels with a list.
QStringList texts(const QVector<QLabel*>& labels)
{
    QStringList out;
    for (QLabel* l : labels)
        out << l->text();
    return out;
}

} // namespace

// The load reads the capacity from 参数 as it is now: the caption says where it came from.
TEST_F(ChooseThreeWindowTest, CapacityComesFromParametersOrStaysTheStartValue)
{
    // With no 参数 row the window keeps the start value, here 0, and its caption takes the " 当前班级容量"
    // wording.
    state.ClassCapacity = 0;
    {
        auto w = open(ChooseThreeForm::Six);
        EXPECT_EQ(w->controls().capacityLabel->text(), u" 当前班级容量 0"_s);
        EXPECT_EQ(w->session().classCapacity, 0);
    }
    t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 45)"_s);
    auto w = open(ChooseThreeForm::Six);
    EXPECT_EQ(w->controls().capacityLabel->text(), u"最大班级人数 45"_s);
    EXPECT_EQ(w->session().classCapacity, 45);
}

// The two forms differ in their captions, names and subject columns; each starts with no counts.
TEST_F(ChooseThreeWindowTest, TheTwoFormsAsDesigned)
{
    struct Case {
        ChooseThreeForm form;
        QString name, title, prefix, undo, save, clear;
        QStringList subjects;
    };
    const QStringList six{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
    // Both forms share their tab and frame titles; they differ in the object names of the save and
    // clear buttons, the undo wording and the seventh subject 信息.
    for (const Case& c : {Case{ChooseThreeForm::Six, u"Frm63"_s, u"6选3窗口"_s, u"6选3"_s, u"撤消配班"_s,
                               u"Command9"_s, u"Command22"_s, six},
                          Case{ChooseThreeForm::Seven, u"Frm73"_s, u"7选3窗口"_s, u"7选3"_s, u"撤销配班"_s,
                               u"Command23"_s, u"Command24"_s, six + QStringList{u"信息"_s}}}) {
        auto w = open(c.form);
        const ChooseThreeControls& k = w->controls();
        EXPECT_EQ(w->objectName(), c.name);
        EXPECT_EQ(w->windowTitle(), c.title);
        QStringList tabs;
        for (int i = 0; i < k.tabs->count(); ++i)
            tabs << k.tabs->tabText(i);
        EXPECT_EQ(tabs, (QStringList{c.prefix + u"选课统计"_s, c.prefix + u"分班操作"_s, u"学生走班规划"_s,
                                     u"部署排课任务"_s}));
        QStringList frames;
        for (QGroupBox* f : {k.statisticsPage, k.divisionPage, k.planningPage, k.handOverPage})
            frames << f->title();
        EXPECT_EQ(frames, (QStringList{u"统计表"_s, u"汇总分班"_s, u"学生走班规划"_s, u"排课任务部署"_s}));
        EXPECT_EQ(texts(k.subjectLabels), c.subjects);
        EXPECT_EQ(k.choiceCountBoxes.size(), c.subjects.size());
        EXPECT_EQ(k.balanceBoxes.size(), c.subjects.size());
        // One zero count per subject label: six in the six-subject form, seven in the
        // seven-subject one.
        EXPECT_EQ(w->session().subjectChoiceCounts, QVector<int>(c.subjects.size(), 0));
        EXPECT_EQ(w->session().mergeGapAllowance, 2);
        EXPECT_EQ(k.undoMerge->text(), c.undo);
        EXPECT_EQ(k.saveOrLoad->objectName(), c.save);
        EXPECT_EQ(k.clearDivision->objectName(), c.clear);
        // The floating frames show with the planning page only: over the other pages they hid
        // the grids the clerk types in. The six-subject form shows the planning basis there.
        EXPECT_FALSE(k.planningBasis->isVisibleTo(w.get()));
        // Visibility is checked with isVisibleTo, since the window is never shown.
        k.tabs->setCurrentWidget(k.planningPage);
        EXPECT_EQ(k.planningBasis->isVisibleTo(w.get()), c.form == ChooseThreeForm::Six);
        EXPECT_FALSE(k.exclusionFrame->isVisibleTo(w.get()));
        k.tabs->setCurrentWidget(k.divisionPage);
        EXPECT_FALSE(k.planningBasis->isVisibleTo(w.get()));
        // In the seven-subject form the exclusion grid is hidden even inside its own frame.
        EXPECT_EQ(k.exclusionGrid->isVisibleTo(k.exclusionFrame), c.form == ChooseThreeForm::Six);
        EXPECT_EQ(k.exclusionCountLabel->text(), c.form == ChooseThreeForm::Six ? u"条件数："_s : u"条件数="_s);
    }
}

// The buttons of the division page: every visible one is enabled at opening;
// the hidden ones stay hidden; the notes read word for word.
TEST_F(ChooseThreeWindowTest, DivisionPageButtonsAndNotes)
{
    auto w = open(ChooseThreeForm::Six);
    const ChooseThreeControls& k = w->controls();
    // These buttons exist but start hidden; the next loop shows every other division button
    // visible and enabled.
    for (QPushButton* b : {k.initialFill, k.pairMerge, k.tripleMerge, k.oneKeyMerge, k.planningBasisButton})
        EXPECT_TRUE(b->isHidden()) << b->text().toStdString();
    for (QPushButton* b : {k.countCombinations, k.saveOrLoad, k.clearDivision, k.initialise, k.wholeClasses,
                           k.mergeRows, k.undoMerge, k.seatBalance, k.seatCounts, k.reinforcement})
        EXPECT_TRUE(!b->isHidden() && b->isEnabled()) << b->text().toStdString();
    EXPECT_EQ(k.wholeClasses->toolTip(), u"手工将备注栏写成“OK”也可指定此班为整班"_s);
    EXPECT_EQ(k.mergeFrame->toolTip(), u"须先进行1.初始化2.取整班的操作后配班"_s);
    EXPECT_EQ(k.oneKeyMerge->toolTip(), u"须先进行1.初始化2.取整班的操作后配班"_s);
    EXPECT_EQ(w->findChild<QLabel*>(u"Label8"_s)->text(),
              u"*：原则上按照自左到右的顺序操作本表的几个按钮（首先【初始化】）；本表确认合理且无缺位后方可定案，确定或优化走班依据后开始下一环节“学生走班规划”"_s);
    EXPECT_TRUE(w->findChild<QLabel*>(u"Label3"_s)->text().startsWith(u"注：系统自动统酬分班结果后"_s));
}

TEST_F(ChooseThreeWindowTest, HeadCountOfTheReplies)
{
    EXPECT_EQ(open(ChooseThreeForm::Seven)->controls().replyTotalLabel->text(), u"总人数： 0"_s);
    for (const QString& choice : {u"/物理/化学/生物/"_s, u"/历史/地理/政治/"_s})
        t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', ?)"_s, {choice});
    auto w = open(ChooseThreeForm::Six);
    EXPECT_EQ(w->controls().replyTotalLabel->text(), u"总人数： 2"_s);
    EXPECT_EQ(w->replies().rowCount(), 2);
}

// rP: an unknown 班号 gives nothing, a repeated one the class of its first row.
TEST_F(ChooseThreeWindowTest, ClassNameOfANumber)
{
    // Both rows carry 班号 3, and the lookup takes the first row, giving 高一5 rather than 高一6.
    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 备注, 班号, 年级, 班别) VALUES "
           "('/物理/化学/生物/', '40', 'OK', '3', '高一', '5'), ('/物理/化学/历史/', '30', 'OK', '3', '高一', '6')"_s);
    auto w = open(ChooseThreeForm::Six);
    EXPECT_EQ(w->classNameOf(u"3"_s), u"高一5"_s);
    EXPECT_EQ(w->classNameOf(u"4"_s), QString());
}

// The merges take the highlighted rows in the order the clerk highlighted them.
TEST_F(ChooseThreeWindowTest, HighlightedRowsInClickOrder)
{
    for (int i = 1; i <= 4; ++i)
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 备注, 班号) VALUES ('/物理/化学/生物/', '10', '0', ?)"_s,
               {QString::number(i)});
    auto w = open(ChooseThreeForm::Six);
    // Selections accumulate across calls in the order given, so {2, 0} then {3} yields 2, 0, 3.
    w->selectDivisionRows({2, 0});
    w->selectDivisionRows({3});
    EXPECT_EQ(w->selectedDivisionRows(), (QList<int>{2, 0, 3}));
}

namespace {

// Joins each row's cells with "|", writing an empty text for a cell with no item, so a blank row
// of nine columns reads as eight bars.
QStringList gridRows(QTableWidget* grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

// "统 计" fills the grid afresh each time: after a combination disappears none of its marks or
// rows stay below the totals.
TEST_F(ChooseThreeWindowTest, StatisticsGridIsRebuiltOnEveryRun)
{
    for (const QString& choice : {u"/历史/地理/政治/"_s, u"/历史/地理/政治/"_s, u"/化学/物理/生物/"_s,
                                  u"/物理/生物/政治/"_s})
        t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', ?)"_s, {choice});
    auto w = open(ChooseThreeForm::Six);
    w->controls().countCombinations->click();
    QTableWidget* grid = w->controls().combinationGrid;
    // Totals worked through: 物理 appears in /物理/化学/生物/ and /物理/生物/政治/, giving 2, and 政治 in two 历史
    // replies plus one more, giving 3; the grand total is written " 4".
    EXPECT_EQ(gridRows(grid).mid(0, 5),
              (QStringList{u"||选3小计|物理|化学|生物|历史|地理|政治|"_s, u"|/历史/地理/政治/|2||||V|V|V|"_s,
                           u"|/物理/化学/生物/|1|V|V|V||||"_s, u"|/物理/生物/政治/|1|V||V|||V|"_s,
                           u"|合计| 4|2|1|2|2|2|3|"_s}));
    EXPECT_EQ(w->session().choiceTotal, 4);
    EXPECT_EQ(w->replies().text(2, u"选课回信"_s), u"/物理/化学/生物/"_s) << "the grid shows the rewritten reply";

    // Deleting both /历史/地理/政治/ replies leaves two combinations; the rerun keeps seven grid rows,
    // but the last three are blank and the 历史 and 地理 totals drop to 0.
    t.exec(u"DELETE FROM 选课回信 WHERE 选课回信 = '/历史/地理/政治/'"_s);
    w->controls().countCombinations->click();
    EXPECT_EQ(gridRows(grid),
              (QStringList{u"||选3小计|物理|化学|生物|历史|地理|政治|"_s, u"|/物理/化学/生物/|1|V|V|V||||"_s,
                           u"|/物理/生物/政治/|1|V||V|||V|"_s, u"|合计| 2|2|1|2|0|0|1|"_s, u"|||||||||"_s,
                           u"|||||||||"_s, u"|||||||||"_s}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ChooseThreeWindowTest, RefusedStatisticsLeaveTheGrid)
{
    // The second reply names 信息, which the six-subject form refuses; the message gives its row, 学号
    // and name.
    t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 选课回信) VALUES ('1', '甲', '/化学/物理/生物/'), ('2', '乙', '/物理/化学/信息/')"_s);
    auto w = open(ChooseThreeForm::Six);
    w->controls().countCombinations->click();
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"选课回信中有不合法数据：为空或者字串长度错误！\n第2行 2 乙：“/物理/化学/信息/”"_s});
    EXPECT_EQ(w->controls().combinationGrid->rowCount(), 0);
    EXPECT_FALSE(w->session().statistics.has_value());
    // A refused run also leaves the out-of-order reply as it was stored.
    EXPECT_EQ(t.column(u"SELECT 选课回信 FROM 选课回信 ORDER BY rowid"_s).value(0), u"/化学/物理/生物/"_s);
}

// Save, clear and load back through the one button and "清 空", with their questions.
TEST_F(ChooseThreeWindowTest, DivisionWorkbookRoundTripAndClear)
{
    const QString all = u"SELECT ifnull(选课组成,'~'), ifnull(人数,'~'), ifnull(备注,'~'), 班号 FROM 选课分班 ORDER BY rowid"_s;
    for (int i = 1; i <= 7; ++i)
        t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 备注, 班号) VALUES ('/物理/化学/生物/', ?, 'OK', ?)"_s,
               {QString::number(40 + i), QString::number(i)});
    auto w = open(ChooseThreeForm::Six);
    const ChooseThreeControls& k = w->controls();
    k.balanceBoxes[0]->setText(u" 3"_s);
    const QString path = t.folder() + u"分班备份.xlsx"_s;
    // With rows in the table the one button saves: the Yes answers its question and the path
    // answers its file dialog.
    dialogs.answerYes();
    dialogs.answerFile(path);
    k.saveOrLoad->click();
    EXPECT_EQ(dialogs.texts().value(0), u"保存当前表内的分班方案吗？"_s);
    EXPECT_EQ(opener.opened, QStringList{path});
    const QStringList saved = t.column(u"SELECT 人数 || '/' || 班号 FROM 选课分班 ORDER BY rowid"_s);

    dialogs.clear();
    // The clear asks first; a No keeps all seven rows.
    dialogs.answerNo();
    k.clearDivision->click();
    EXPECT_EQ(dialogs.texts(), QStringList{u"确实要清空当前表内的分班结果吗？"_s});
    EXPECT_EQ(w->division().rowCount(), 7);
    dialogs.answerYes();
    k.clearDivision->click();
    EXPECT_EQ(w->division().rowCount(), 0);
    EXPECT_EQ(k.balanceBoxes[0]->text(), u" 3"_s) << "the clear leaves the boxes";

    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(path);
    // Once the table is empty the same button loads instead, asking the load question and then the
    // file dialog with an Excel filter.
    k.saveOrLoad->click();
    // The header is row 1 and the seven division rows are rows 2 to 8, so the import stops at the
    // empty row 9.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"调用已备份分班方案到当前表内吗？"_s, u"Excel 工作簿 (*.xlsx *.xls)"_s,
                                            u"完成导入。结束在空行:第 9 行。"_s}));
    EXPECT_EQ(w->division().rowCount(), 7);
    EXPECT_EQ(t.column(u"SELECT 人数 || '/' || 班号 FROM 选课分班 ORDER BY rowid"_s), saved);
}

// In the seven-subject window the students of an empty reply are a combination of their own: the
// division gives them a row without 选课组成, and a merge takes them in as a part "*8". What the
// window saves loads back whole, every field as it was.
TEST_F(ChooseThreeWindowTest, ASevenSubjectDivisionWithEmptyRepliesLoadsBackAsSaved)
{
    t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 45)"_s);
    // 20 /物理/化学/信息/ replies, 12 /生物/历史/地理/ replies, and below them 8 students with no reply at
    // all.
    for (const auto& [choice, n] : {std::pair{u"/物理/化学/信息/"_s, 20}, std::pair{u"/生物/历史/地理/"_s, 12}})
        for (int i = 0; i < n; ++i)
            t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', ?)"_s, {choice});
    for (int i = 0; i < 8; ++i)
        t.exec(u"INSERT INTO 选课回信 (姓名) VALUES ('阿依古丽·买买提')"_s);
    auto w = open(ChooseThreeForm::Seven);
    const ChooseThreeControls& k = w->controls();
    k.countCombinations->click();
    dialogs.clear();
    dialogs.answerYes();
    k.initialise->click();
    // Rows 2 and 1 are highlighted in that order, then merged with the "合 并" button.
    w->selectDivisionRows({2, 1});
    k.mergeRows->click();
    const QString all = u"SELECT ifnull(选课组成,'~') || '|' || ifnull(人数,'~') || '|' || ifnull(开设课程,'~') || '|' || "
                        "ifnull(学位缺少,'~') || '|' || ifnull(学位多出,'~') || '|' || ifnull(备注,'~') || '|' || "
                        "ifnull(班号,'~') || '|' || ifnull(年级,'~') || '|' || ifnull(班别,'~') FROM 选课分班 ORDER BY rowid"_s;
    const QStringList saved = t.column(all);
    ASSERT_EQ(saved.size(), 4);
    // The merged row reads the empty-reply part as "*8" and the 生物 part as "*12", and its count is
    // their sum, 8 + 12 = 20.
    EXPECT_TRUE(saved.last().startsWith(u"*8+/生物/历史/地理/*12|20|"_s)) << saved.last().toStdString();

    const QString path = t.folder() + u"七选三分班.xlsx"_s;
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(path);
    k.saveOrLoad->click();
    dialogs.answerYes();
    k.clearDivision->click();
    ASSERT_EQ(w->division().rowCount(), 0);
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(path);
    k.saveOrLoad->click();
    // One header row and four division rows fill rows 1 to 5, so the import stops at row 6.
    EXPECT_EQ(dialogs.lastText(), u"完成导入。结束在空行:第 6 行。"_s);
    EXPECT_EQ(t.column(all), saved);
}

// A load that the check refuses stores nothing; a save or clear that fails says so.
TEST_F(ChooseThreeWindowTest, FailuresAreReportedAndChangeNothing)
{
    auto w = open(ChooseThreeForm::Six);
    const ChooseThreeControls& k = w->controls();
    // Stored as Excel stores cells, so "_x0000_" is a NUL.
    QVector<QStringList> cells{{u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s, u"备注"_s, u"班号"_s,
                                u"年级"_s, u"班别"_s}};
    // Rows 2 to 4 of the sheet: row 3 has a count that is not a number, and row 4 has both a NUL
    // in its 班号 and a 班别 containing "/".
    cells << QStringList{u"/物理/化学/生物/"_s, u"40"_s, {}, {}, {}, {}, u"1"_s}
          << QStringList{u"/物理/化学/历史/"_s, u"abc"_s, {}, {}, {}, {}, u"2"_s}
          // Every faulty cell is named: a NUL in a 班号 and a label of two classes.
          << QStringList{u"/物理/化学/地理/"_s, u"30"_s, {}, {}, {}, {}, u"3_x0000_"_s, {}, u"1/2"_s};
    const QString bad = t.folder() + u"坏.xlsx"_s;
    ASSERT_TRUE(XlsxParts::write(bad, {{u"选课分班"_s, XlsxParts::sheetXml(cells)}}));
    dialogs.answerYes();
    dialogs.answerFile(bad);
    k.saveOrLoad->click();
    // Every faulty cell is named with its row, column and header, and the message ends by saying
    // the division table was not changed.
    EXPECT_EQ(dialogs.lastText(),
              u"第 3 行 B 列（人数）“abc”不是人数，不支持导入！\n"
              u"第 4 行 G 列（班号）班号“3□”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。\n"
              u"第 4 行 I 列（班别）班别“1/2”中含有“/”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。\n"
              u"选课分班表未改动。"_s);
    EXPECT_EQ(w->division().rowCount(), 0);

    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 备注, 班号) VALUES ('/物理/化学/生物/', '40', 'OK', '1')"_s);
    dialogs.clear();
    dialogs.answerYes();
    // A path into a folder that does not exist makes the save fail; its message starts with the
    // reason, and nothing is opened.
    dialogs.answerFile(t.folder() + u"没有这个文件夹/分班.xlsx"_s);
    k.saveOrLoad->click();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"分班方案没有保存："_s)) << dialogs.lastText().toStdString();
    EXPECT_TRUE(opener.opened.isEmpty());

    // The trigger aborts any delete from 选课分班, so the confirmed clear fails and the stored row
    // stays.
    t.exec(u"CREATE TRIGGER keep BEFORE DELETE ON 选课分班 BEGIN SELECT RAISE(ABORT, 'locked'); END"_s);
    dialogs.clear();
    dialogs.answerYes();
    k.clearDivision->click();
    EXPECT_TRUE(dialogs.lastText().startsWith(u"分班结果没有清空："_s)) << dialogs.lastText().toStdString();
    EXPECT_EQ(t.column(u"SELECT 班号 FROM 选课分班"_s), QStringList{u"1"_s});
}
