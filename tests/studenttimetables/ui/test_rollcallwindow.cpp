#include "studenttimetables/ui/rollcallwindow.h"
#include "studenttimetables/ui/studenttimetableactions.h"

#include "export/microtimetablefile.h"
#include "export/ui/exportactions.h"
#include "printing/ui/microtimetableframe.h"
#include "printing/ui/studentprintwindow.h"
#include "scheduling/ui/studenttimetableframe.h"
#include "studenttimetables/studentweekcheck.h"

#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "core/sharedstate.h"
#include "platform/tables.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "support/recordingopener.h"
#include "support/recordingprinter.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QListWidget>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// Three days of five periods; the plan's one class 高一1 has three units. On 周三 period 5 the
// class has 化走: 甲 studies alone then, 乙 stays for 化走 and 丙 goes to 高一3 for 物走; 周一 5 is
// free. 学生课表 is that week, written out by hand.
struct WindowFixture : WindowContext {
    RecordingPrinter* printer = nullptr;
    std::unique_ptr<RollCallWindow> window;

    explicit WindowFixture(int days = 3)
    {
        state.startUp(t.folder());
        state.DaysPerWeek = days;
        state.PeriodsPerDay = 5;
        t.exec(u"INSERT INTO 分层计划 (年级, 班别, 走一, 上课地点, 学生名单, 自习配置) VALUES "
               u"('高一', '1', '化走', '高一1', '/甲/', '高一1/化走/高一1'), ('高一', '1', '化走', '高一1', '/乙/', NULL), "
               u"('高一', '1', '物走', '高一3', '/丙/', NULL)"_s);
        const QHash<QString, QString> wednesdayFifth{
            {u"甲"_s, u"自习.高一1"_s}, {u"乙"_s, u"化走"_s}, {u"丙"_s, u"物走.高一3"_s}};
        // Students numbered by their names, as an older build let a plan hold them.
        for (const QString& name : {u"甲"_s, u"乙"_s, u"丙"_s}) {
            t.storeAsEarlier(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES (?, ?, '高一1')"_s, {name, name});
            for (int p = 1; p <= 5; ++p)
                t.exec(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 周二, 周三) VALUES (?, ?, '高一1', ?, ?, '语文', ?)"_s,
                       {name, name, p, p == 5 ? QVariant() : QVariant(u"语文"_s),
                        p == 5 ? wednesdayFifth.value(name) : u"语文"_s});
        }
        for (int p = 1; p <= 5; ++p)
            t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 师一, 师二, 师三) VALUES ('高一1', ?, ?, '语文', ?, '王', '王', '王')"_s,
                   {p, p == 5 ? QVariant() : QVariant(u"语文"_s), p == 5 ? u"化走"_s : u"语文"_s});
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周三, 师三) VALUES ('高一3', 5, '物走', '李')"_s);
    }
    RollCallWindow& open()
    {
        auto recording = std::make_unique<RecordingPrinter>();
        printer = recording.get();
        window = std::make_unique<RollCallWindow>(ctx, std::move(recording));
        window->load();
        return *window;
    }
    template <class W>
    W* find(const QString& name) const { return window->findChild<W*>(name); }
    void click(const QString& name) const { find<QPushButton>(name)->click(); }
    void pick(int day, int period) const
    {
        find<QComboBox>(u"Combo1"_s)->setCurrentIndex(day);
        find<QComboBox>(u"Combo2"_s)->setCurrentIndex(period);
    }
    // The filled grid rows as the clerk sees them, one text per row.
    QStringList shown() const
    {
        const auto* table = find<QTableWidget>(u"MSFG"_s);
        QStringList out;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
            out << cells.join(u'|');
        }
        return out;
    }
    QString path(const QString& name) const { return t.folder() + name; }
};

const QString kJia = u"高一1|高一1|自习.高一1|| 1人:甲/"_s;   // no course of the class: no teacher
const QString kYi = u"高一1|高一1|化走|王| 1人:乙/"_s;
const QString kBing = u"高一1|高一3|物走.高一3|李| 1人:丙/"_s;

} // namespace

TEST(RollCallWindow, LoadTellsWhenThereIsNothingToCall)
{
    WindowFixture f;
    f.t.exec(u"DELETE FROM 分层计划"_s);
    f.open();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"当前系统尚未进行走班计划，请先进行走班计划操作！（走班单元计划在主窗口菜单“输入 › 【固二走一】教学单元计划表”中制订："
                        u"点“分班工具”中的“启动分班”，分好班后在“分班过程”框中点“接受分班并录取学生名单”；"
                        u"在别处分好的班可用该窗口的菜单“外部分班强制导入”导入。）"_s});
    EXPECT_TRUE(f.window->classes().isEmpty());

    WindowFixture empty;
    empty.t.exec(u"DELETE FROM 学生课表"_s);
    empty.open();
    EXPECT_EQ(empty.dialogs.messages(), QStringList{u"提示：学生课表中没有导师班数据！"_s});
}

TEST(RollCallWindow, ShowsTheSlotPickedEnlargesNamesAndKeepsTheGridOnARefusal)
{
    WindowFixture f;
    RollCallWindow& w = f.open();
    EXPECT_EQ(f.window->windowTitle(), u"学生走班点名册"_s);
    EXPECT_EQ(f.find<QComboBox>(u"Combo1"_s)->count(), 3);
    EXPECT_FALSE(f.find<QComboBox>(u"Combo1"_s)->isEditable());
    EXPECT_EQ(f.shown(), QStringList{u"||||"_s});
    f.pick(2, 4);
    f.click(u"Command1"_s);
    EXPECT_TRUE(f.dialogs.messages().isEmpty());
    QStringList filled = f.shown().mid(0, 3);
    filled.sort();
    QStringList expected{kJia, kYi, kBing};
    expected.sort();
    EXPECT_EQ(filled, expected);
    EXPECT_EQ(f.shown().size(), 4);   // two rows for the one class, grown by two
    EXPECT_EQ(f.shown()[3], u"||||"_s);

    auto* table = f.find<QTableWidget>(u"MSFG"_s);
    auto* text = f.find<QPlainTextEdit>(u"Text1"_s);
    emit table->cellDoubleClicked(0, 2);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    emit table->cellDoubleClicked(0, 4);
    EXPECT_EQ(text->toPlainText(), table->item(0, 4)->text());

    const QStringList before = f.shown();
    f.t.exec(u"DELETE FROM 学生课表"_s);
    f.click(u"Command1"_s);
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"还没有学生课表数据！"_s});
    EXPECT_EQ(f.shown(), before);
    EXPECT_EQ(w.grid().rows().size(), 3);
}

TEST(RollCallWindow, MovesSelectedRowsToTheEnd)
{
    WindowFixture f;
    f.open();
    f.pick(2, 4);
    f.click(u"Command1"_s);
    const QStringList before = f.shown();
    auto* table = f.find<QTableWidget>(u"MSFG"_s);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 4), true);
    f.click(u"Command5"_s);
    EXPECT_EQ(f.shown(), (QStringList{before[2], before[0], before[1], before[3]}));

    table->clearSelection();
    table->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
    f.click(u"Command5"_s);
    table->clearSelection();
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 3), true);
    f.click(u"Command5"_s);
    EXPECT_EQ(f.dialogs.messages(), (QStringList{u"无需移后！"_s, u"必须选中整行！"_s}));
    EXPECT_EQ(f.shown(), (QStringList{before[2], before[0], before[1], before[3]}));
}

TEST(RollCallWindow, PrintsTheGridUnderTheListsTitles)
{
    WindowFixture f;
    f.open();
    f.click(u"Command3"_s);
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"无显示内容可打印！"_s});
    f.dialogs.clear();

    f.pick(2, 4);
    f.click(u"Command1"_s);
    EXPECT_TRUE(f.dialogs.messages().isEmpty());
    // Picked after the roll call: the grid is not that slot's, so nothing is printed under its title.
    f.pick(0, 0);
    f.click(u"Command3"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"下框不是周一第1节的点名册（选取的节次在上次显示后已改动），点名册未打印。"
                                             u"请先按“显 示”列出该节次的点名册。"_s});
    EXPECT_TRUE(f.printer->documents.isEmpty());
    f.dialogs.clear();
    f.pick(2, 4);
    f.dialogs.answerYes();
    f.click(u"Command3"_s);
    EXPECT_EQ(f.dialogs.texts(), (QStringList{u"即将进行当前节次的各班点名册打印，可能需要多页纸，准备好现在可以继续吗？"_s,
                                              u"已完成 周三第5节考勤名册打印。"_s}));
    ASSERT_EQ(f.printer->documents.size(), 1);
    const RecordedPage& page = f.printer->documents.first().pages.first();
    EXPECT_EQ(page.texts.first().text, u"周三第5节   考勤名册 "_s);
    QStringList lessons;
    for (const RecordedText& text : page.texts)
        if (text.text.contains(u"自习"_s) || text.text.contains(u"物走.高一3"_s))
            lessons << text.text;
    EXPECT_EQ(lessons.size(), 2);

    // No prints nothing.
    f.dialogs.clear();
    f.dialogs.answerNo();
    f.click(u"Command3"_s);
    EXPECT_EQ(f.printer->documents.size(), 1);
    EXPECT_EQ(f.dialogs.messages(), QStringList{});

    WindowFixture noDays(0);
    noDays.open();
    noDays.click(u"Command3"_s);
    EXPECT_EQ(noDays.dialogs.messages(), QStringList{u"没有指定节次！"_s});
}

TEST(RollCallWindow, ExportsThePeriodShownInItsOrder)
{
    WindowFixture f;
    f.open();
    // Nothing shown yet: nothing is written under the lists' period.
    f.click(u"Command4"_s);
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"下框不是周一第1节的点名册（选取的节次在上次显示后已改动），考勤表未导出。"
                                                u"请先按“显 示”列出该节次的点名册。"_s});
    f.dialogs.clear();

    f.pick(2, 4);
    f.click(u"Command1"_s);
    auto* table = f.find<QTableWidget>(u"MSFG"_s);
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 4), true);
    f.click(u"Command5"_s);
    const QStringList moved = f.shown();
    const QString path = f.path(u"当前.xlsx"_s);
    f.dialogs.answerFile(path);
    f.click(u"Command4"_s);
    EXPECT_TRUE(f.dialogs.messages().isEmpty());
    EXPECT_EQ(f.opener.opened, QStringList{path});
    const Result<WorkbookData> read = WorkbookReader::read(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    const SheetData& sheet = read->sheets.first();
    EXPECT_EQ(sheet.name, u"周三第5节"_s);
    ASSERT_EQ(sheet.rows.size(), 4);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(sheet.rows[r + 1].join(u'|'), moved[r]);

    // A file that cannot be written is reported.
    f.dialogs.answerFile(f.path(u"无此目录/当前.xlsx"_s));
    f.click(u"Command4"_s);
    ASSERT_EQ(f.dialogs.messages().size(), 1);
    EXPECT_TRUE(f.dialogs.messages().first().contains(u"工作簿没有写出"_s));
    // A period picked after 显示 is not written with the rows of the one shown.
    f.dialogs.clear();
    f.pick(1, 1);
    f.click(u"Command4"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"下框不是周二第2节的点名册（选取的节次在上次显示后已改动），考勤表未导出。"
                                             u"请先按“显 示”列出该节次的点名册。"_s});
    EXPECT_EQ(f.opener.opened, QStringList{path});
}

TEST(RollCallWindow, WholeWeekWorkbookEndsOnTheLastPeriod)
{
    WindowFixture f;
    f.open();
    const QString path = f.path(u"全周.xlsx"_s);
    f.dialogs.answerFile(path);
    f.click(u"Command2"_s);
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"祝贺您已完成全周学生考勤表以及汇总成单页的总考勤表和学生走班统计表导出!"_s});
    EXPECT_EQ(f.opener.opened, QStringList{path});
    const Result<WorkbookData> read = WorkbookReader::read(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    ASSERT_EQ(read->sheets.size(), 3);
    EXPECT_EQ(read->sheets[2].rows.size(), 1 + 3 * 5 - 1 + 3);   // one row a period, three on 周三 5
    EXPECT_EQ(read->sheets[0].rows.size(), 2);                   // 甲's 自习
    ASSERT_EQ(read->sheets[1].rows.size(), 2);                   // 丙's 物走, the only lesson away
    EXPECT_EQ(read->sheets[1].rows[1].mid(0, 9),
              (QStringList{u"学号丙"_s, u"丙"_s, u"高一1"_s, u"物走"_s, u"高一3"_s, QString(), u"/高一3/"_s, u"1"_s,
                           u"/周三5/"_s}));
    EXPECT_EQ(f.find<QComboBox>(u"Combo1"_s)->currentText(), u"周三"_s);
    EXPECT_EQ(f.find<QComboBox>(u"Combo2"_s)->currentText(), u"5"_s);
    EXPECT_EQ(f.window->grid().rows().size(), 3);

    // One row missing: the question; No writes nothing and asks for no file.
    WindowFixture missing;
    missing.t.exec(u"DELETE FROM 学生课表 WHERE 姓名 = '乙' AND 节序 = 5"_s);
    missing.open();
    missing.dialogs.answerNo();
    missing.click(u"Command2"_s);
    EXPECT_EQ(missing.dialogs.texts(),
              QStringList{u"当前系统内学生数与学生课表数据行数不相符，须检查选课回信表内的学生数，或者检查学生课表[最后一个学生的最后一行记录行是否缺行]。忽略问题继续进行导出操作吗？"_s});
    EXPECT_TRUE(missing.opener.opened.isEmpty());

    // A workbook that could not be written is reported alone, never after a word of success.
    WindowFixture failing;
    failing.open();
    failing.dialogs.answerFile(failing.path(u"无此目录/全周.xlsx"_s));
    failing.click(u"Command2"_s);
    ASSERT_EQ(failing.dialogs.messages().size(), 1);
    EXPECT_TRUE(failing.dialogs.messages()[0].contains(u"工作簿没有写出"_s));
    EXPECT_TRUE(failing.opener.opened.isEmpty());
}

// Before a roll call is written the week is checked against the plan: the students wanted in two
// places are listed in one window; No writes nothing, Yes never ends with the congratulation.
TEST(RollCallWindow, AWeekTheStudentsCannotFollowIsListedBeforeExporting)
{
    for (const bool goOn : {false, true}) {
        WindowFixture f;
        // 物走 in 高一3 on 周二 5 too, where 丙's class has 语文: the table was exported so.
        f.t.exec(u"UPDATE 班级课表 SET 周二 = '物走', 师二 = '李' WHERE 班级 = '高一3'"_s);
        f.t.exec(u"UPDATE 学生课表 SET 周二 = '冲突:语文+物走.高一3' WHERE 姓名 = '丙' AND 节序 = 5"_s);
        f.open();
        const QString path = f.path(u"全周.xlsx"_s);
        if (goOn) {
            f.dialogs.answerYes();
            f.dialogs.answerFile(path);
        } else {
            f.dialogs.answerNo();
        }
        f.click(u"Command2"_s);
        ASSERT_FALSE(f.dialogs.asked().isEmpty());
        const ScriptedDialogs::Asked& list = f.dialogs.asked().first();
        EXPECT_EQ(list.kind, u"yesnolist"_s);
        EXPECT_EQ(list.text, u"经查，按目前的班级课表：1 名学生共有 1 节课需同时到两处上课。学生无法照此上课（见下表）。仍要导出考勤表吗？"_s);
        EXPECT_EQ(list.detail, u"【同一节课需到两处上课的学生】\n高一1（第 3 行） 1 人：周二第5节 语文/物走.高一3"_s);
        if (goOn) {
            EXPECT_EQ(f.opener.opened, QStringList{path});
            EXPECT_EQ(f.dialogs.messages().value(0),
                      u"全周学生考勤表和学生走班统计表已导出，但导出前查出的问题尚未解决，学生无法照此上课。请调整班级课表、重新导出固二走一课表后再导出考勤表。"_s);
        } else {
            EXPECT_EQ(f.dialogs.asked().size(), 1);
            EXPECT_TRUE(f.opener.opened.isEmpty());
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

// 学生课表 was exported, then the class timetables changed: a lesson moved into an empty slot,
// one moved out of its slot into a taken one, one placed new, one removed. 显示 shows the old
// roll but says so; 打印, 导出当前节次, the whole week and the students' timetable texts refuse,
// each listing every slot that differs, whichever way; nothing is printed, written or opened.
TEST(RollCallWindow, NoRollOrSheetIsMadeFromAStudentTimetableTheWeekNoLongerMatches)
{
    const QString kStale = u"学生课表导出后，班级课表又有改动：学生课表中有 %1 节课与目前的班级课表不符（见下表），"
                           u"%2。请调整好班级课表后重新导出固二走一课表："_s;
    const struct {
        const char* change;
        QStringList sql;
        QStringList staleSlots;
    } changes[] = {
        {"物走 moved into the free 周一 5",
         {u"UPDATE 班级课表 SET 周三 = NULL, 师三 = NULL, 周一 = '物走', 师一 = '李' WHERE 班级 = '高一3'"_s},
         {u"周一第5节"_s, u"周三第5节"_s}},
        {"化走 moved onto 周二 1, where 语文 was",
         {u"UPDATE 班级课表 SET 周三 = NULL WHERE 班级 = '高一1' AND 节序 = 5"_s,
          u"UPDATE 班级课表 SET 周二 = '化走' WHERE 班级 = '高一1' AND 节序 = 1"_s},
         {u"周二第1节"_s, u"周三第5节"_s}},
        {"数学 placed on the free 周一 5",
         {u"UPDATE 班级课表 SET 周一 = '数学', 师一 = '赵' WHERE 班级 = '高一1' AND 节序 = 5"_s},
         {u"周一第5节"_s}},
        {"语文 of 周二 2 removed", {u"UPDATE 班级课表 SET 周二 = NULL, 师二 = NULL WHERE 班级 = '高一1' AND 节序 = 2"_s},
         {u"周二第2节"_s}},
    };
    for (const auto& c : changes) {
        WindowFixture f;
        f.open();
        f.pick(2, 4);
        f.click(u"Command1"_s);
        ASSERT_TRUE(f.dialogs.asked().isEmpty()) << c.change;
        for (const QString& sql : c.sql)
            f.t.exec(sql);
        const auto expectRefusal = [&](const QString& what, const QString& consequence) {
            ASSERT_EQ(f.dialogs.asked().size(), 1) << c.change << ' ' << what.toStdString();
            const ScriptedDialogs::Asked& refusal = f.dialogs.asked().first();
            EXPECT_EQ(refusal.kind, u"list"_s) << c.change;
            EXPECT_EQ(refusal.text, kStale.arg(c.staleSlots.size()).arg(consequence)) << c.change << ' ' << what.toStdString();
            QStringList staleSlots;
            for (const QString& line : refusal.detail.split(u'\n'))
                if (const QString slot = line.section(u' ', 0, 0); !staleSlots.contains(slot))
                    staleSlots << slot;
            EXPECT_EQ(staleSlots, c.staleSlots) << c.change << ' ' << what.toStdString();
            f.dialogs.clear();
        };
        f.dialogs.clear();
        f.click(u"Command1"_s);
        expectRefusal(u"显示"_s, u"这些学生无法照此点名册上课"_s);
        EXPECT_EQ(f.window->grid().rows().size(), 3) << c.change;
        f.click(u"Command3"_s);
        expectRefusal(u"打印"_s, u"点名册未打印"_s);
        f.click(u"Command4"_s);
        expectRefusal(u"导出当前节次"_s, u"考勤表未导出"_s);
        f.click(u"Command2"_s);
        expectRefusal(u"导出全周"_s, u"考勤表未导出"_s);
        StudentTimetableActions(f.ctx).messages(TimetableMessages::Kind::UnitScheme);
        expectRefusal(u"固二走一短信"_s, u"学生课表短信未导出"_s);
        EXPECT_TRUE(f.printer->documents.isEmpty()) << c.change;
        EXPECT_TRUE(f.opener.opened.isEmpty()) << c.change;
        EXPECT_TRUE(QDir(f.t.folder()).entryList({u"*.xlsx"_s}).isEmpty()) << c.change;
    }
}

// The unit plan adds a unit of 高一2 while the window is open: the next 显示 and 导出当前节次
// call 高一2's students too, without reopening the window.
TEST(RollCallWindow, AClassAddedToThePlanIsCalledWithoutReopening)
{
    WindowFixture f;
    for (const QString& name : {u"丁"_s, u"戊"_s})
        for (int p = 1; p <= 5; ++p)
            f.t.storeAsEarlier(u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序, 周一, 周二, 周三) VALUES (?, ?, '高一2', ?, '语文', '语文', '语文')"_s,
                               {name, name, p});   // numbered by their names, as the fixture's students
    f.open();
    ASSERT_EQ(f.window->classes(), QStringList{u"高一1"_s});
    const int unitPlanWriter = 0;
    ASSERT_TRUE(UnitPlanStorage(f.t.db)
                    .appendUnits({QVariantMap{{u"年级"_s, u"高一"_s}, {u"班别"_s, u"2"_s}, {u"走一"_s, u"化走"_s},
                                              {u"上课地点"_s, u"高一4"_s}, {u"学生名单"_s, u"/丁/戊/"_s}}})
                    .ok());
    f.t.notifier.announce(DataChange{{Tables::UnitPlan}, {}, {}, &unitPlanWriter});
    EXPECT_EQ(f.window->classes(), (QStringList{u"高一1"_s, u"高一2"_s}));
    f.pick(2, 4);
    f.click(u"Command1"_s);
    const QStringList rows = f.shown();
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [](const QString& row) {
        return row.startsWith(u"高一2|"_s) && row.endsWith(u" 2人:丁/戊/"_s);
    })) << rows.join(u'\n').toStdString();
}

namespace {

// Runs 输出 › 学生课表 › 固二走一课表 to the end, saying Yes to every question; false unless it
// closed with the congratulation.
bool exportStudentTimetables(WindowFixture& f)
{
    f.dialogs.clear();
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.dialogs.answerFile(f.path(u"固二走一学生课表.xlsx"_s));
    f.dialogs.answerYes();
    StudentTimetableActions(f.ctx).unitTimetable();
    const bool done = f.dialogs.lastText() == u"OK!学生课表的导出工作顺利完成。"_s;
    if (!done)
        ADD_FAILURE() << f.dialogs.texts().join(u'\n').toStdString();
    f.dialogs.clear();
    QFile::remove(f.path(u"固二走一学生课表.xlsx"_s));
    f.opener.opened.clear();
    return done;
}

void selectFirst(QListWidget& list)
{
    list.clearSelection();
    if (list.count() > 0)
        list.item(0)->setSelected(true);
}

// The refusal the last dialog showed as a list: its lines, or a note of what was shown instead.
QStringList listedLines(const ScriptedDialogs& dialogs)
{
    if (dialogs.asked().isEmpty() || dialogs.asked().last().kind != u"list"_s)
        return {u"(no list shown) "_s + dialogs.texts().join(u" / "_s)};
    return dialogs.asked().last().detail.split(u'\n');
}

} // namespace

// A change to the units or the class timetables after 学生课表 was exported: every output made
// from student weeks refuses (显示 warns), naming exactly what differs, and the micro timetable
// file saved before is read back as a copy of an earlier week and not printed; nothing is
// printed, written or opened. After a fresh export every output goes ahead, and the roll of the
// slot is the one worked out by hand.
TEST(StudentWeekOutputs, EveryOutputRefusesAWeekChangedAfterTheExportUntilTheNextExport)
{
    const struct {
        const char* change;
        QStringList sql;
        QStringList lines;
        QStringList rollAfter;   // 周三 5 after the fresh export, sorted
    } changes[] = {
        {"student added to a unit",
         {u"UPDATE 分层计划 SET 学生名单 = '/乙/丁/' WHERE 学生名单 = '/乙/'"_s,
          u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('丁', '丁', '高一1')"_s},
         {u"丁（高一1，学号 丁）：走班单元计划内有该学生，学生课表却没有其课表"_s},
         {kJia, kBing, u"高一1|高一1|化走|王| 2人:丁/乙/"_s}},   // in the order of their numbers
        {"student removed from the units and 选课回信",
         {u"UPDATE 分层计划 SET 学生名单 = '/甲/丙/' WHERE 学生名单 = '/丙/'"_s,
          u"DELETE FROM 分层计划 WHERE 学生名单 = '/乙/'"_s, u"UPDATE 分层计划 SET 学生名单 = '/丙/' WHERE 学生名单 = '/甲/丙/'"_s,
          u"DELETE FROM 选课回信 WHERE 姓名 = '乙'"_s},
         {u"乙（高一1，学号 乙）：选课回信中已没有该学生"_s},
         {kJia, kBing}},
        {"student moved between units",
         {u"UPDATE 分层计划 SET 学生名单 = '/' WHERE 学生名单 = '/乙/'"_s,
          u"UPDATE 分层计划 SET 学生名单 = '/丙/乙/' WHERE 学生名单 = '/丙/'"_s},
         {u"周三第5节 高一1 1人：学生课表为“化走”，按目前的班级课表应为“物走.高一3”"_s},
         {kJia, u"高一1|高一3|物走.高一3|李| 2人:丙/乙/"_s}},
        {"a unit's place changed",
         {u"UPDATE 分层计划 SET 上课地点 = '高一4' WHERE 学生名单 = '/丙/'"_s,
          u"INSERT INTO 班级课表 (班级, 节序, 周三, 师三) VALUES ('高一4', 5, '物走', '周')"_s},
         {u"周三第5节 高一1 1人：学生课表为“物走.高一3”，按目前的班级课表应为“物走.高一4”"_s},
         {kJia, kYi, u"高一1|高一4|物走.高一4|周| 1人:丙/"_s}},
        {"lesson renamed",
         {u"UPDATE 班级课表 SET 周二 = '语课' WHERE 班级 = '高一1' AND 节序 = 1"_s},
         {u"周二第1节 高一1 3人：学生课表为“语文”，按目前的班级课表应为“语课”"_s},
         {kJia, kYi, kBing}},
    };
    for (const auto& c : changes) {
        WindowFixture f;
        f.state.ClassList = u"/高一1/高一3/高一4/"_s;
        f.ctx.today = [] { return QDate(2026, 9, 1); };
        f.ctx.studentWeek = StudentWeekCheck::guard(f.t.db, f.state);
        RecordingPrinter microPrinter;
        MicroTimetableFrame micro(f.t.folder(), microPrinter, f.dialogs, f.ctx.studentWeek);
        StudentTimetableFrame query(f.ctx);
        f.open();
        f.pick(2, 4);
        f.click(u"Command1"_s);
        ExportActions(f.ctx).microTimetableFile();
        ASSERT_TRUE(f.dialogs.lastText().startsWith(u"祝贺！已完成微型课表文件导出。"_s)) << c.change;
        const QString microPath = f.path(QString::fromUtf16(MicroTimetableFile::FileName));
        const Result<MicroTimetable> savedBefore = MicroTimetableFile::read(microPath);
        ASSERT_TRUE(savedBefore.ok()) << c.change;
        f.dialogs.clear();

        for (const QString& sql : c.sql)
            f.t.storeAsEarlier(sql);   // another writer, past the plan's checks (学号 丁 as the fixture's)
        QStringList inFile = c.lines;
        inFile.replaceInStrings(u"学生课表为"_s, u"文件中为"_s).replaceInStrings(u"学生课表却"_s, u"文件中却"_s);
        const auto expectListed = [&](const char* output, const QStringList& lines) {
            EXPECT_EQ(listedLines(f.dialogs).join(u'\n').toStdString(), lines.join(u'\n').toStdString())
                << c.change << " at " << output;
            f.dialogs.clear();
        };
        f.click(u"Command1"_s);
        expectListed("显示", c.lines);
        f.click(u"Command3"_s);
        expectListed("打印", c.lines);
        f.click(u"Command4"_s);
        expectListed("导出当前节次", c.lines);
        // 丁's reply makes one student more than 学生课表 has weeks, 乙's gone one fewer: the count
        // is questioned first.
        if (c.lines.first().startsWith(u"丁"_s) || c.lines.first().startsWith(u"乙"_s))
            f.dialogs.answerYes();
        f.click(u"Command2"_s);
        expectListed("导出全周", c.lines);
        StudentTimetableActions(f.ctx).messages(TimetableMessages::Kind::UnitScheme);
        expectListed("固二走一短信", c.lines);
        ExportActions(f.ctx).microTimetableFile();
        expectListed("微型课表文件", c.lines);
        EXPECT_EQ(MicroTimetableFile::read(microPath).value(), savedBefore.value()) << c.change;
        micro.readFile();
        expectListed("读取微型课表文件", inFile);
        selectFirst(*micro.findChild<QListWidget*>(u"List1"_s));
        micro.printSelected();
        expectListed("打印微型课表", inFile);
        {
            StudentPrintWindow print(f.ctx, std::make_unique<RecordingPrinter>());
            f.dialogs.clear();
            selectFirst(*print.findChild<QListWidget*>(u"LstJS"_s));
            print.printSelected();
            expectListed("学生课表打印", c.lines);
        }
        query.reload();
        EXPECT_TRUE(query.weekHint().contains(c.lines.first())) << c.change << ' ' << query.weekHint().toStdString();
        EXPECT_TRUE(f.printer->documents.isEmpty()) << c.change;
        EXPECT_TRUE(microPrinter.documents.isEmpty()) << c.change;
        EXPECT_TRUE(f.opener.opened.isEmpty()) << c.change;
        EXPECT_TRUE(QDir(f.t.folder()).entryList({u"*.xlsx"_s}).isEmpty()) << c.change;

        // A fresh export: the week agrees again, everywhere.
        ASSERT_TRUE(exportStudentTimetables(f)) << c.change;
        const auto checked = StudentWeekCheck::read(f.t.db, f.state.DaysPerWeek, f.state.PeriodsPerDay);
        ASSERT_TRUE(checked.ok()) << c.change;
        EXPECT_TRUE(checked->current()) << c.change << ' ' << checked->lines().join(u'\n').toStdString();
        f.click(u"Command1"_s);
        EXPECT_TRUE(f.dialogs.asked().isEmpty()) << c.change << ' ' << f.dialogs.texts().join(u'\n').toStdString();
        QStringList roll = f.shown().filter(u"人:"_s);
        roll.sort();
        QStringList expectedRoll = c.rollAfter;
        expectedRoll.sort();
        EXPECT_EQ(roll, expectedRoll) << c.change;
        query.reload();
        EXPECT_TRUE(query.weekHint().isEmpty()) << c.change;
        ExportActions(f.ctx).microTimetableFile();
        EXPECT_TRUE(f.dialogs.lastText().startsWith(u"祝贺！已完成微型课表文件导出。"_s)) << c.change;
        f.dialogs.clear();
        micro.readFile();
        EXPECT_EQ(f.dialogs.texts().size(), 1) << c.change << ' ' << f.dialogs.texts().join(u'\n').toStdString();
    }
}

// The roll shown before a re-export is not printed or written after it, though 学生课表 is then
// the week again: the window learns of every write of 学生课表, 班级课表 and the units and asks for
// 显示 first; the roll shown then is the new one, and it prints.
TEST(StudentWeekOutputs, ARollShownBeforeAnExportIsRemadeBeforeItGoesOut)
{
    WindowFixture f;
    f.state.ClassList = u"/高一1/高一3/"_s;
    f.open();
    f.pick(2, 4);
    f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/' WHERE 学生名单 = '/乙/'"_s);
    f.t.exec(u"UPDATE 分层计划 SET 学生名单 = '/丙/乙/' WHERE 学生名单 = '/丙/'"_s);
    f.click(u"Command1"_s);
    ASSERT_EQ(listedLines(f.dialogs).size(), 1);
    const QStringList shownBefore = f.shown();
    ASSERT_TRUE(shownBefore.contains(kYi));

    ASSERT_TRUE(exportStudentTimetables(f));
    const QString refused = u"下框的点名册显示后，学生课表、班级课表或走班单元计划又有改动，%1。"
                            u"请先按“显 示”重新列出周三第5节的点名册。"_s;
    f.click(u"Command3"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{refused.arg(u"点名册未打印"_s)});
    f.dialogs.clear();
    f.click(u"Command4"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{refused.arg(u"考勤表未导出"_s)});
    EXPECT_TRUE(f.printer->documents.isEmpty());
    EXPECT_TRUE(QDir(f.t.folder()).entryList({u"*.xlsx"_s}).isEmpty());
    EXPECT_EQ(f.shown(), shownBefore);

    // A change of 班级课表 alone marks the roll as well.
    f.dialogs.clear();
    f.click(u"Command1"_s);
    EXPECT_TRUE(f.dialogs.asked().isEmpty()) << f.dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(f.shown().contains(u"高一1|高一3|物走.高一3|李| 2人:丙/乙/"_s)) << f.shown().join(u'\n').toStdString();
    const int timetableWriter = 0;
    f.t.notifier.announce(DataChange{{Tables::ClassTimetable}, {}, {}, &timetableWriter});
    f.click(u"Command3"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{refused.arg(u"点名册未打印"_s)});
    f.dialogs.clear();
    f.click(u"Command1"_s);
    f.dialogs.answerYes();
    f.click(u"Command3"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"已完成 周三第5节考勤名册打印。"_s);
    EXPECT_EQ(f.printer->documents.size(), 1);
}
