#include "selection/ui/choiceadjustmentwindow.h"

#include "adjustmentfixture.h"
#include "core/sharedstate.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "sheetfile.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct WindowFixture {
    AdjustmentFixture f;
    SharedState state;
    ScriptedDialogs dialogs;
    AppSettings settings{f.t.folder() + u"settings.ini"_s};
    RecordingOpener opener;
    std::unique_ptr<ChoiceAdjustmentWindow> window;

    WindowFixture()
    {
        state.PeriodsPerDay = AdjustmentFixture::Periods;
        state.AppFolder = f.t.folder();
        window = std::make_unique<ChoiceAdjustmentWindow>(AppContext{f.t.db, state, dialogs, settings, opener, f.t.notifier});
    }
    template <typename T> T* find(const QString& name) { return window->findChild<T*>(name); }
    void press(const QString& name)
    {
        auto* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }
    void trigger(const QString& name)
    {
        auto* a = find<QAction>(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        a->trigger();
    }
    QString caption(const QString& name) { return find<QLabel>(name)->text(); }
};

} // namespace

TEST(ChoiceAdjustmentWindow, AddsRowsAndRefusesUpdatesOfTablesNotBuilt)
{
    WindowFixture w;
    EXPECT_EQ(w.window->objectName(), u"FrmGaiXK"_s);
    EXPECT_EQ(w.caption(u"Label1"_s), u"表一：学生选课志愿变更表( 4)人"_s);
    w.trigger(u"mnuAdd"_s);
    EXPECT_EQ(w.caption(u"Label1"_s), u"表一：学生选课志愿变更表( 5)人"_s);
    EXPECT_EQ(w.f.t.column(u"SELECT 选课回信 FROM 学生调整 ORDER BY rowid DESC LIMIT 1"_s), QStringList{u"待编辑"_s});

    w.dialogs.answerYes();
    w.press(u"CmdStuKB2"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"表二内，列数据缺失，请先生成表二。"_s);
    w.dialogs.answerYes();
    w.press(u"CmdStuKB3"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"表三尚未生成数据，请先生成表三。"_s);
    EXPECT_TRUE(w.dialogs.allAnswersUsed());
}

TEST(ChoiceAdjustmentWindow, ExportsStudentNumbersAsTheyStand)
{
    WindowFixture w;
    w.trigger(u"mnuHH"_s);
    w.press(u"CmdAuto"_s);
    EXPECT_EQ(w.caption(u"Label2"_s), u"表二：学生课表成对互换统计( 2)人"_s);
    struct Case {
        QString entry;
        int column;       // where the student number stands
        QString number;   // the first row's, as stored
    };
    // Table one is shown by pair number once table two is built: 赵六 (unpaired) first.
    for (const Case& c : {Case{u"mnuBiao1"_s, 0, u"004"_s}, Case{u"mnuBiao2"_s, 3, u"001"_s}}) {
        const QString path = w.f.t.folder() + c.entry + u".xlsx"_s;
        w.dialogs.answerFile(path);
        w.trigger(c.entry);
        ASSERT_EQ(w.opener.opened.value(w.opener.opened.size() - 1), path);
        const Result<WorkbookData> book = WorkbookReader::read(path);
        ASSERT_TRUE(book.ok()) << book.error().toStdString();
        EXPECT_EQ(book->active().cell(0, c.column), u"学号"_s);
        EXPECT_EQ(book->active().cell(1, c.column), c.number) << c.entry.toStdString();
    }
}

TEST(ChoiceAdjustmentWindow, UndoRightAfterAFillIn)
{
    WindowFixture w;
    w.trigger(u"mnuHH"_s);
    w.press(u"CmdTiao"_s);
    auto* grid = w.find<QTableWidget>(u"MFGd2"_s);
    const auto& rows = w.window->adjustment().fillInTable().rows;
    const int row = static_cast<int>(std::find_if(rows.begin(), rows.end(), [](const FillInTable::Row& r) {
                                         return r.name == u"赵六"_s;
                                     }) - rows.begin());
    ASSERT_LT(row, rows.size());
    grid->setCurrentCell(row, 7);
    w.trigger(u"mnuZu"_s);
    EXPECT_EQ(grid->item(row, 7)->text(), u"1"_s);
    EXPECT_EQ(grid->currentColumn(), 13);
    w.trigger(u"mnuCan"_s);
    EXPECT_EQ(grid->item(row, 7)->text(), QString());
    EXPECT_EQ(grid->item(row, 13)->text(), QString());
}

namespace {

// Scripts one round of the import's questions: a column per field of 学生调整, in table order.
void answerColumns(ScriptedDialogs& dialogs, const QStringList& columns)
{
    for (const QString& c : columns)
        dialogs.answerInput(c);
}

} // namespace

TEST(ChoiceAdjustmentWindow, ImportInsistsOnTheColumnsItNeeds)
{
    WindowFixture w;
    w.trigger(u"mnuDaoRu"_s);   // refused before any question
    EXPECT_EQ(w.dialogs.lastText(), u"须先清空才能导入！"_s);

    w.f.t.exec(u"DELETE FROM 学生调整"_s);
    ASSERT_TRUE(w.window->adjustment().reload(false).ok());
    const QString path = w.f.t.folder() + u"变更.xlsx"_s;
    writeSheetFile(path, {{u"学号"_s, u"班级"_s, u"姓名"_s, u"新志愿"_s, u"原志愿"_s},
                          {u"001"_s, u"高一1"_s, u"张三"_s, u"/化学/生物/历史/"_s, u"/物理/化学/生物/"_s},
                          {u"002"_s, u"高一1"_s, u"李四"_s, u"/物理/化学/地理/"_s, u"/物理/化学/生物/"_s},
                          {u" "_s, u"  "_s}});
    w.dialogs.clear();
    w.dialogs.answerYes();
    w.dialogs.answerFile(path);
    w.dialogs.answerYes();
    answerColumns(w.dialogs, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, QString(), QString(), QString()});   // 备注 left out
    answerColumns(w.dialogs, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, QString(), QString()});
    w.trigger(u"mnuDaoRu"_s);
    EXPECT_TRUE(w.dialogs.allAnswersUsed());
    EXPECT_EQ(w.dialogs.messages(),
              (QStringList{u"班级、姓名、选课回信和备注不能为空， 请重新选择！"_s,
                           u"提示：检测到excel无数据空行<班级和姓名均为空值>，在  4 行，在此行之前的所有数据导入到成绩表中,无效行之后续行的数据被忽略!"_s,
                           u"将开始逐行导入变更志愿学生..."_s, u"已完成导入变更志愿学生。 "_s}));
    EXPECT_EQ(w.f.t.column(u"SELECT 学号 || '|' || 班级 || '|' || 姓名 || '|' || 选课回信 || '|' || 备注 || '|' || "
                           "IFNULL(互换, '~') FROM 学生调整 ORDER BY rowid"_s),
              (QStringList{u"001|高一1|张三|/化学/生物/历史/|/物理/化学/生物/|~"_s,
                           u"002|高一1|李四|/物理/化学/地理/|/物理/化学/生物/|~"_s}));
    EXPECT_EQ(w.caption(u"Label1"_s), u"表一：学生选课志愿变更表( 2)人"_s);
}

// A row without a name, or a cell no stored text may hold (a control character, garbled text),
// refuses the sheet whole, each faulty row named with every fault; a name with a middle dot is
// no fault. So does text on or below the row that ends the data (column 1 or 2 empty), which
// would be dropped without a word.
TEST(ChoiceAdjustmentWindow, ImportAddsNothingWhileARowIsFaulty)
{
    const QString garbled = u"中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s;
    struct Case {
        const char* name;
        QVector<QStringList> rows;   // 学号, 班级, 姓名, 新志愿, 原志愿 below the titles
        QString expected;
    };
    const Case cases[] = {
        {"names missing",
         {{u"001"_s, u"高一1"_s, u"张三"_s, u"/化学/生物/历史/"_s, u"/物理/化学/生物/"_s},
          {u"002"_s, u"高一1"_s, QString(), u"/物理/化学/地理/"_s, u"/物理/化学/生物/"_s},
          {u"003"_s, u"高一1"_s, QString(), u"/物理/化学/地理/"_s, u"/物理/化学/生物/"_s}},
         u"第 3 行：姓名为空 请先修改保存后重新导入！\n第 4 行：姓名为空 请先修改保存后重新导入！"_s},
        {"a tab and a garbled character",
         {{u"001"_s, u"高一1"_s, u"阿依古丽·买买提"_s, u"/化学/生物/历史/"_s, u"/物理/化学/生物/"_s},
          {u"0\t02"_s, u"高一1"_s, u"李四"_s, u"/物理/\uFFFD学/地理/"_s, u"/物理/化学/生物/"_s}},
         u"第 3 行：学号“0□02”"_s + garbled + u"；选课回信“/物理/\uFFFD学/地理/”"_s + garbled + u" 请先修改保存后重新导入！"_s},
        {"a blank row between students",
         {{u"001"_s, u"高一1"_s, u"张三"_s, u"/化学/生物/历史/"_s, u"/物理/化学/生物/"_s},
          {},
          {u"003"_s, u"高一1"_s, u"王五"_s, u"/物理/化学/地理/"_s, u"/物理/化学/生物/"_s}},
         u"第 3 行：第1列或第2列为空，但它下面还有 1 行写有内容：这一行以下的行不会被读入，表格可能已损坏"
         "（空行、合并的单元格或没有保存值的公式）。请删去空行或补上第1列和第2列后再导入。"_s},
        {"a student without 学号 on the last row",
         {{u"001"_s, u"高一1"_s, u"张三"_s, u"/化学/生物/历史/"_s, u"/物理/化学/生物/"_s},
          {QString(), u"高一1"_s, u"王五"_s, u"/物理/化学/地理/"_s, u"/物理/化学/生物/"_s}},
         u"第 3 行：第1列或第2列为空，但这一行写有内容：这一行不会被读入。请补上第1列和第2列或删去这一行后再导入。"_s},
    };
    for (const Case& c : cases) {
        WindowFixture w;
        w.f.t.exec(u"DELETE FROM 学生调整"_s);
        ASSERT_TRUE(w.window->adjustment().reload(false).ok());
        const QString path = w.f.t.folder() + u"变更.xlsx"_s;
        QVector<QStringList> rows{{u"学号"_s, u"班级"_s, u"姓名"_s, u"新志愿"_s, u"原志愿"_s}};
        writeSheetFile(path, rows + c.rows);
        w.dialogs.answerYes();
        w.dialogs.answerFile(path);
        w.dialogs.answerYes();
        answerColumns(w.dialogs, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, QString(), QString()});
        w.trigger(u"mnuDaoRu"_s);
        EXPECT_EQ(w.dialogs.lastText(), c.expected) << c.name;
        EXPECT_TRUE(w.f.t.column(u"SELECT 姓名 FROM 学生调整"_s).isEmpty()) << c.name;
    }
}

// A cell typed into table one is held to the rule of the import: refused with its cause and
// nothing stored, or stored without the blanks at its ends, in its ordinary form. A 学号 follows
// the number rule and a name the students' name rule, its length among it.
TEST(ChoiceAdjustmentWindow, TypedCellsFollowTheRuleOfTheImport)
{
    WindowFixture w;
    AdjustmentTableModel& model = w.window->adjustment().tableOne();
    const int number = AdjustmentRow::Number;
    const int name = AdjustmentRow::Name;
    const int choice = AdjustmentRow::Choice;
    const QString hidden = u"中不能有看不见的格式字符（如零宽空格、文字方向控制符，引号中以“□”标出），请删去。"_s;
    struct Case {
        int column;
        QString typed;
        QString refusal;   // empty: stored as `typed` without its end blanks
        QString kept = {};  // what is stored, when not that
    };
    const Case cases[] = {
        {name, QString(), u"姓名不能为空。"_s},
        {name, u"  "_s, u"姓名不能为空。"_s},
        {name, u"张\u200B伟"_s, u"姓名“张□伟”"_s + hidden},
        {choice, u"/物理/\u202E化学/"_s, u"选课回信“/物理/□化学/”"_s + hidden},
        {name, u"\u2EA9霞"_s, {}, u"王霞"_s},
        {name, u" 阿依古丽·买买提 "_s, {}},
        {number, u"２0260100001"_s,
         u"学号“２026010000…”中有全角的数字或字母（如“１”“Ａ”），与半角的“1”“A”看起来几乎一样，却是另一个。"
         u"请切换到半角（英文输入状态）重新输入。"_s},
        {name, QString(21, u'长'), u"姓名“长长长长长长长长长长…”超过20个字。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        w.dialogs.clear();
        const QStringList before = w.f.t.column(u"SELECT 姓名 || '|' || 选课回信 FROM 学生调整 ORDER BY rowid"_s);
        const bool stored = model.setData(model.index(0, c.column), c.typed, Qt::EditRole);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(stored);
            EXPECT_TRUE(w.dialogs.messages().isEmpty());
            EXPECT_EQ(model.data(model.index(0, c.column), Qt::DisplayRole).toString(),
                      c.kept.isEmpty() ? c.typed.trimmed() : c.kept);
            continue;
        }
        EXPECT_FALSE(stored);
        const QString column = model.headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(w.dialogs.messages(), QStringList{u"第 1 行“"_s + column + u"”："_s + c.refusal});
        EXPECT_EQ(w.f.t.column(u"SELECT 姓名 || '|' || 选课回信 FROM 学生调整 ORDER BY rowid"_s), before);
    }
    EXPECT_TRUE(w.f.t.column(u"SELECT 姓名 FROM 学生调整"_s).contains(u"阿依古丽·买买提"_s));
}

TEST(ChoiceAdjustmentWindow, CarriesTheTablesIntoTheTimetables)
{
    WindowFixture w;
    w.press(u"CMDCHK"_s);
    EXPECT_EQ(w.dialogs.lastText(), u"除有提示外，已完成数据检查。"_s);
    w.trigger(u"mnuHH"_s);
    w.press(u"CmdAuto"_s);
    w.dialogs.answerYes();
    w.press(u"CmdStuKB2"_s);
    ASSERT_GE(w.dialogs.asked().size(), 2);
    EXPECT_EQ(w.dialogs.asked()[w.dialogs.asked().size() - 2].text, ChoiceAdjustment::swapQuestion());
    EXPECT_TRUE(ChoiceAdjustment::swapQuestion().contains(u"选课回信"_s) && ChoiceAdjustment::swapQuestion().contains(u"分层计划"_s));
    // The update kept the whole plan aside first and says where.
    EXPECT_TRUE(w.dialogs.lastText().startsWith(u"更新之前的整个排课方案已完整复制到文件夹“"_s)) << w.dialogs.lastText().toStdString();
    EXPECT_EQ(w.f.timetableOf(u"张三"_s).value(0), u"张三|高一1|1|史走.高一2|语文|换/钱七"_s);
    EXPECT_EQ(w.f.plan().value(1), u"3 /钱七/李四/王五/"_s);

    w.press(u"CmdTiao"_s);
    auto* grid = w.find<QTableWidget>(u"MFGd2"_s);
    ASSERT_EQ(grid->item(1, 2)->text(), u"赵六"_s);
    grid->setCurrentCell(1, 7);
    w.trigger(u"mnuZu"_s);
    w.dialogs.answerYes();
    w.dialogs.answerYes();
    w.press(u"CmdStuKB3"_s);
    EXPECT_TRUE(w.dialogs.allAnswersUsed());
    ASSERT_GE(w.dialogs.asked().size(), 2);
    const QString asked = w.dialogs.asked()[w.dialogs.asked().size() - 2].text;
    EXPECT_TRUE(asked.startsWith(u"表三内共有 1 名学生标记了补进。"_s)) << asked.toStdString();
    EXPECT_TRUE(w.dialogs.lastText().startsWith(u"更新之前的整个排课方案已完整复制到文件夹“"_s)) << w.dialogs.lastText().toStdString();
    // 钱七 took 张三's place first on the unit's list and has been exchanged: the week comes from
    // 李四, the next one.
    EXPECT_EQ(w.f.timetableOf(u"赵六"_s).value(0), u"赵六|高一1|1|物走.高一1|语文|抄/李四"_s);
    // The timetables shown are those just written.
    auto* shown = w.find<QTableWidget>(u"DataGrid2"_s);
    EXPECT_EQ(shown->findItems(u"抄/李四"_s, Qt::MatchExactly).size(), 2);
}

namespace {

// A grid's rows as texts joined by "|", and its column titles.
QStringList rowsOf(QTableWidget* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
    return out;
}

QStringList titlesOf(QTableWidget* grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->horizontalHeaderItem(c)->text();
    return out;
}

} // namespace

// The working grid beside the student timetables shows what the last step looked up: the
// replies the check compared, the units table two was built from, the timetables an update wrote.
TEST(ChoiceAdjustmentWindow, TheWorkingGridShowsWhatTheLastStepLookedUp)
{
    WindowFixture w;
    auto* working = w.find<QTableWidget>(u"DataGrid1"_s);
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->rowCount(), 0);

    w.press(u"CMDCHK"_s);
    EXPECT_EQ(titlesOf(working).mid(0, 4), (QStringList{u"学号"_s, u"姓名"_s, u"导师班"_s, u"选课回信"_s}));
    EXPECT_EQ(rowsOf(working, 1), (QStringList{u"张三"_s, u"李四"_s, u"赵六"_s, u"钱七"_s})) << "the replies, in stored order";

    w.trigger(u"mnuHH"_s);
    w.press(u"CmdAuto"_s);
    EXPECT_EQ(titlesOf(working).value(2), u"单元描述"_s);
    EXPECT_EQ(rowsOf(working, 5), (QStringList{u"/张三/李四/王五/"_s, u"/赵六/钱七/"_s}));

    w.dialogs.answerYes();
    w.press(u"CmdStuKB2"_s);
    EXPECT_EQ(titlesOf(working).value(1), u"姓名"_s);
    EXPECT_EQ(rowsOf(working, 1), (QStringList{u"张三"_s, u"张三"_s, u"钱七"_s, u"钱七"_s}));
    EXPECT_EQ(rowsOf(working, 11), (QStringList{u"换/钱七"_s, u"换/钱七"_s, u"换/张三"_s, u"换/张三"_s}));
}
