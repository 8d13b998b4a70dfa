/*
 * Tests for CombinedTimetableWindow. Each test builds the window over a small school in the
 * fixture database, with scripted dialogs and an opener that only records paths. It drives the
 * window by finding child widgets by object name and emitting their signals, or by calling its
 * public slots. The checks cover the week grids, the source lists and cell marks, combining two
 * grids into a result, saving, and custom mode with export. They also cover how the window reacts
 * when a unit disappears or a timetable has a row past the week. WindowFixture::build must run
 * before find, click or press, since all three go through the window.
 */
#include "choicetables/unitplanstorage.h"
#include "core/changenotifier.h"
#include "export/ui/combinedsourcepanel.h"
#include "export/ui/combinedtimetablewindow.h"
#include "platform/settings.h"
#include "platform/tables.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "widgets/weekgridwidget.h"

#include "exportfixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixture sets this as state.ColorRelated, so a cell whose colour equals it counts as marked.
constexpr quint32 kGreen = 0xFF00;

// A school of 5 days × 8 periods (4 in the morning) with two classes, a teacher, two units and
// a custom timetable, and the window's doors scripted.
struct WindowFixture : ExportFixture {
    // The settings file goes into the fixture's output folder, next to the files a test writes.
    WindowFixture()
        : ExportFixture(5, 8, 4, {u"高一1"_s, u"高一2"_s}, {u"张三"_s}),
          settings(out.filePath(u"settings.ini"_s))
    {
        state.ColorFree = 0xD4D0C8;
        // A marked cell takes this colour and an unmarked one does not, so the tests can read
        // marks back through cellColour.
        state.ColorRelated = kGreen;
        // Each value list fills Monday, Tuesday, Wednesday… of the given period. Cell indexes run
        // day-major inside a period, cell = (day − 1) + 5 × (period − 1), so this row fills cells
        // 0, 1 and 2.
        classRow(u"高一1"_s, 1, {u"语文"_s, u"数学"_s, u"英语"_s});
        // Null QVariants leave Monday and Tuesday of period 3 empty, and only Wednesday (cell 12)
        // holds a lesson.
        classRow(u"高一1"_s, 3, {QVariant(), QVariant(), u"语文"_s});
        classRow(u"高一2"_s, 1, {u"物理"_s, u"化学"_s, u"生物"_s});
        // Two units, which give the unit lists their two rows.
        db.exec(u"INSERT INTO 分层计划 (单元名称) VALUES ('物10'), ('化10')"_s);
        db.exec(u"INSERT INTO 课程表 (课程名) VALUES ('语文'), ('数学')"_s);
        // The period is stored as text. This one row makes the only custom timetable.
        db.exec(u"INSERT INTO 自定课表 (名称, 节序, 周一) VALUES ('周一调课', '1', '音乐')"_s);
    }
    // The window is built apart from the constructor so a test can add rows first, as the
    // out-of-week test does before the window reads them on opening.
    CombinedTimetableWindow* build()
    {
        // AppContext carries references to the fixture's database, state, dialogs, settings,
        // opener and notifier, so all of them must outlive the window.
        window = std::make_unique<CombinedTimetableWindow>(AppContext{db.db, state, dialogs, settings, opener, db.notifier});
        return window.get();
    }
    template <typename W>
    W* find(const QString& name) const
    {
        // findChild searches the whole widget tree by object name. A miss is recorded as a test
        // failure naming the widget.
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& list, int row)
    {
        QListWidget* l = find<QListWidget>(list);
        // Setting the current row does not emit itemClicked, and the window reacts to that signal.
        // Both are done so a handler that reads currentRow sees the clicked row.
        l->setCurrentRow(row);
        emit l->itemClicked(l->item(row));
    }
    void press(const QString& grid, int cell)
    {
        // A right-button press on a cell with no modifiers. In these tests it is what marks a
        // single cell.
        emit find<WeekGridWidget>(grid)->cellPressed(cell, Qt::RightButton, {});
    }

    // Records each question asked and hands out the queued answers in order.
    ScriptedDialogs dialogs;
    AppSettings settings;
    // Records the paths the window asks to open instead of opening them.
    RecordingOpener opener;
    // Declared last so it is destroyed first, before the dialogs, settings and opener that its
    // AppContext refers to.
    std::unique_ptr<CombinedTimetableWindow> window;
};

} // namespace

TEST(CombinedTimetableWindow, GridsListsAndMarks)
{
    WindowFixture f;
    CombinedTimetableWindow* w = f.build();
    // With every timetable inside the week, opening asks nothing.
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
    auto* left = f.find<WeekGridWidget>(u"PK"_s);
    const WeekGridModel& model = left->model();
    // 5 days × 8 periods = 40 cells.
    ASSERT_EQ(model.cellCount(), 40);
    EXPECT_EQ(model.slotOf(12), (Slot{3, 3}));   // cell 13: Wednesday, period 3
    EXPECT_EQ(model.dayCaption(1), u"周  一"_s);
    EXPECT_EQ(model.dayCaption(5), u"周  五"_s);
    EXPECT_EQ(f.find<WeekGridWidget>(u"PK2"_s)->model().cellCount(), 40);
    // Headers exist only for days 1–5 and periods 1–8, so a rectangle past them is null.
    EXPECT_TRUE(left->dayHeaderRect(6).isNull());      // no Saturday
    EXPECT_TRUE(left->periodHeaderRect(9).isNull());   // no period 9
    EXPECT_FALSE(left->periodHeaderRect(8).isNull());

    QListWidget* classes = f.find<QListWidget>(u"LstBJ1"_s);
    // The two classes, followed by the 空表 entry last.
    ASSERT_EQ(classes->count(), 3);
    EXPECT_EQ(classes->item(2)->text(), u"空表"_s);
    EXPECT_EQ(f.find<QListWidget>(u"LstDY"_s)->count(), 2);
    EXPECT_EQ(f.find<QListWidget>(u"LstH1"_s)->item(0)->text(), u"周一调课"_s);
    EXPECT_EQ(f.find<QListWidget>(u"LstJs1"_s)->item(0)->text(), u"张三"_s);

    // A period header with its Monday cell unmarked marks the row; again, unmarks it.
    f.press(u"PK"_s, 1);
    // Period 1 covers cells 0–4, so pressing its header toggles all five.
    emit left->periodHeaderPressed(1, Qt::LeftButton, {});
    for (int d = 0; d < 5; ++d)
        EXPECT_EQ(left->cellColour(d), kGreen) << d;
    emit left->periodHeaderPressed(1, Qt::LeftButton, {});
    for (int d = 0; d < 5; ++d)
        EXPECT_NE(left->cellColour(d), kGreen) << d;

    // A real press on the Wednesday header marks the column.
    QTest::mouseClick(left, Qt::LeftButton, {}, left->dayHeaderRect(3).center());
    // The Wednesday column is cells 2 + 5p: 2, 7, …, 37.
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(left->cellColour(2 + 5 * p), kGreen) << p;
    QTest::mouseClick(left, Qt::LeftButton, {}, left->dayHeaderRect(3).center());
    EXPECT_NE(left->cellColour(2), kGreen);

    // Marks stay on their slots across sources; 空表 empties the texts.
    f.press(u"PK"_s, 2);
    // Row 0 is the first class. Its period-1 Wednesday lesson lands in cell 2.
    f.click(u"LstBJ"_s, 0);
    EXPECT_EQ(left->cellText(2), u"英语"_s);
    f.click(u"LstBJ"_s, 2);
    EXPECT_EQ(left->cellText(2), u""_s);
    EXPECT_EQ(left->cellColour(2), kGreen);
    // Unit mode is the default, and the title says so.
    EXPECT_EQ(w->windowTitle(), u"组合课表-教学单元"_s);
}

TEST(CombinedTimetableWindow, CombineAsksEachDoublyGreenCellAndAppliesEachAnswer)
{
    WindowFixture f;
    CombinedTimetableWindow* w = f.build();
    // With no unit picked, combine only warns.
    w->combine();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"请先选中某一教学单元。"_s});
    // This picks the first unit as the target, the first class for the left grid PK, and the
    // second class for the right grid PK1.
    f.click(u"LstBJ2"_s, 0);
    f.click(u"LstBJ"_s, 0);
    f.click(u"LstBJ1"_s, 1);
    // Cells 0–2 are marked in both grids. Each of them is a doubly marked cell, and combine asks
    // about each one.
    for (int cell : {0, 1, 2}) {
        f.press(u"PK"_s, cell);
        f.press(u"PK1"_s, cell);
    }
    // The three answers are used in the order the cells are asked: 0, 1, 2.
    f.dialogs.clear();
    f.dialogs.answerNo();
    f.dialogs.answerNo();
    f.dialogs.answerYes();
    w->combine();
    // One question per doubly marked cell, and no other text.
    ASSERT_EQ(f.dialogs.texts().size(), 3);
    // The third question names row 1, column 3, which is cell 2.
    EXPECT_EQ(f.dialogs.texts()[2], u"1行3列出现同位合并(内容可重叠)，一般只接受错位合并（内容不可重叠）。确认要进行同位合并吗？"_s);
    const WeekGridWidget* result = w->resultGrid();
    // Cells 0 and 1 were answered No, and they end with the right grid's text. Cell 2 was answered
    // Yes, and it joins the two texts with a slash, left first.
    EXPECT_EQ(result->cellText(0), u"物理"_s);
    EXPECT_EQ(result->cellText(1), u"化学"_s);
    EXPECT_EQ(result->cellText(2), u"英语/生物"_s);

    // Edited in place with Enter, then saved.
    w->editCell(5);
    f.find<QLineEdit>(u"TexEdit"_s)->setText(u"班会"_s);
    w->commitEdit();
    EXPECT_EQ(result->cellText(5), u"班会"_s);
    f.dialogs.clear();
    int notices = 0;
    // Counts the announcements that touch the unit timetable table. Save must make exactly one.
    QObject::connect(&f.db.notifier, &ChangeNotifier::changed, [&](const DataChange& c) {
        notices += c.touches(Tables::UnitTimetable);
    });
    w->save();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"已保存。"_s});
    EXPECT_EQ(notices, 1);
    // Reloading the saved unit into PK1 shows that the joined text reached the database.
    f.click(u"LstDY1"_s, 0);
    EXPECT_EQ(f.find<WeekGridWidget>(u"PK1"_s)->cellText(2), u"英语/生物"_s);
}

TEST(CombinedTimetableWindow, CustomModeAddsDeletesAndExports)
{
    WindowFixture f;
    CombinedTimetableWindow* w = f.build();
    // Custom mode hides the unit list and shows the delete button.
    w->setUnitMode(false);
    EXPECT_EQ(w->windowTitle(), u"组合课表-自定义"_s);
    EXPECT_FALSE(f.find<QListWidget>(u"LstBJ2"_s)->isVisibleTo(w));
    EXPECT_TRUE(f.find<QPushButton>(u"CmdDEL"_s)->isVisibleTo(w));

    auto* name = f.find<QLineEdit>(u"Text1"_s);
    name->setText(u"周一调课"_s);
    // A name that an existing custom timetable already has is refused with a message, and nothing
    // is added.
    w->addCustom();
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"所输名称和表内同名冲突，请重输。"_s});
    name->setText(u"代课"_s);
    w->addCustom();
    // Now the list holds the new name and the one from the fixture.
    EXPECT_EQ(f.find<QListWidget>(u"LstZD"_s)->count(), 2);
    EXPECT_EQ(f.find<QListWidget>(u"LstH"_s)->item(0)->text(), u"代课"_s);

    f.dialogs.clear();
    f.click(u"LstZD"_s, 0);
    // Row 0 is the new name, and Yes confirms the deletion question.
    f.dialogs.answerYes();
    w->removeCustom();
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"确实要删除 代课 课表吗？"_s});
    EXPECT_EQ(f.find<QListWidget>(u"LstZD"_s)->count(), 1);
    // The second custom list follows the deletion too.
    EXPECT_EQ(f.find<QListWidget>(u"LstH1"_s)->count(), 1);

    f.dialogs.clear();
    const QString path = f.path(u"自定义"_s);
    // The path is given without an extension, and the export appends .xlsx.
    f.dialogs.answerFile(path);
    w->exportWorkbook();
    ASSERT_EQ(f.opener.opened, QStringList{path + u".xlsx"_s});
    const WorkbookData book = readBack(path + u".xlsx"_s);
    // A summary sheet comes first, then one sheet per custom timetable.
    EXPECT_EQ(sheetNames(book), (QStringList{u"汇总"_s, u"周一调课"_s}));
    EXPECT_EQ(book.sheets.value(1).cell(1, 2), u"音乐"_s);
}

// The unit plan deletes a unit while the window is open: the unit list follows it and the pick
// on it is dropped with a word. A window that did not hear of a deletion (the unit went without
// a notice) has its save refused: no rows are written for a unit the plan no longer has.
TEST(CombinedTimetableWindow, UnitListFollowsThePlanAndAGoneUnitIsNotSaved)
{
    WindowFixture f;
    f.build();
    QListWidget* units = f.find<QListWidget>(u"LstBJ2"_s);
    ASSERT_EQ(units->count(), 2);
    f.click(u"LstBJ2"_s, 0);
    // Looks up a unit's id by name so it can be removed through the storage layer, bypassing the
    // window.
    const auto unitId = [&](const QString& name) {
        return f.db.column(u"SELECT 编号 FROM 分层计划 WHERE 单元名称 = '"_s + name + u"'"_s).value(0).toLongLong();
    };
    // Only this variable's address is used. It goes into the announced change as a pointer that is
    // not the window.
    const int unitPlanWriter = 0;
    ASSERT_TRUE(UnitPlanStorage(f.db.db).removeUnits({unitId(u"物10"_s)}).ok());
    // The announcement touches both tables. That makes the window reload its unit list and drop a
    // pick whose unit is gone.
    f.db.notifier.announce(DataChange{{Tables::UnitPlan, Tables::UnitTimetable}, {}, {}, &unitPlanWriter});
    ASSERT_EQ(units->count(), 1);
    EXPECT_EQ(units->item(0)->text(), u"化10"_s);
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"教学单元“物10”已不在走班规划表中（已被其他操作删除或改名），列表已重新读取。\n请在列表中重新选取。"_s});

    // This picks the remaining unit, which is then removed without any announcement, so the window
    // still holds the old pick.
    f.click(u"LstBJ2"_s, 0);
    f.dialogs.clear();
    ASSERT_TRUE(UnitPlanStorage(f.db.db).removeUnits({unitId(u"化10"_s)}).ok());   // no notice
    f.find<QPushButton>(u"CmdSave"_s)->click();
    EXPECT_EQ(f.dialogs.messages(),
              QStringList{u"教学单元“化10”已不在走班规划表中（已被其他操作删除或改名），组合课表没有保存。"_s});
    // A refused save writes no row at all.
    EXPECT_EQ(f.db.column(u"SELECT count(*) FROM 单元课表"_s), QStringList{u"0"_s});
}

// A timetable with a row past the week's 8 periods is never shown in part: the window names its
// rows on opening, a panel that picks it shows nothing and drops the pick, the result grid drops
// it too (so no save can write over it), and the export writes no file.
TEST(CombinedTimetableWindow, ATimetableWithARowPastTheWeekIsNamedAndNeverShownInPart)
{
    WindowFixture f;
    // Period 9 is past the 8-period week.
    f.classRow(u"高一2"_s, 9, {u"自习"_s});
    f.db.exec(u"INSERT INTO 自定课表 (名称, 节序, 周一) VALUES ('周一调课', '9', '班会')"_s);
    const QString heading = u"以下课表的行，节序不是本周的节次（每天 8 节），这些课表整个没有载入，不能组合、保存或导出："_s;
    CombinedTimetableWindow* w = f.build();
    // On opening, only the custom timetable's bad row is listed. The class row is named only when
    // that class is picked.
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked()[0].kind, u"list"_s);
    EXPECT_EQ(f.dialogs.asked()[0].text, heading);
    EXPECT_EQ(f.dialogs.asked()[0].detail, u"周一调课 第9节"_s);

    auto* left = f.find<WeekGridWidget>(u"PK"_s);
    // Each pass first loads the first class so the grid has text. It then picks the timetable with
    // the bad row, either the second class or the custom one.
    for (const auto& [list, row] : {std::pair{u"LstBJ"_s, 1}, std::pair{u"LstH"_s, 0}}) {
        f.dialogs.clear();
        f.click(u"LstBJ"_s, 0);
        ASSERT_EQ(left->cellText(0), u"语文"_s);
        f.click(list, row);
        ASSERT_EQ(f.dialogs.asked().size(), 1) << list.toStdString();
        EXPECT_EQ(f.dialogs.asked()[0].text, heading);
        EXPECT_EQ(f.dialogs.asked()[0].detail, list == u"LstBJ"_s ? u"高一2 第9节"_s : u"周一调课 第9节"_s);
        // All 40 cells are cleared, not only the rows that fit the week.
        for (int cell = 0; cell < 40; ++cell)
            EXPECT_EQ(left->cellText(cell), u""_s) << list.toStdString() << ' ' << cell;
        // The pick is dropped as well, so nothing can act on it later.
        EXPECT_EQ(f.find<QListWidget>(list)->currentRow(), -1) << list.toStdString();
    }

    w->setUnitMode(false);
    f.dialogs.clear();
    f.click(u"LstZD"_s, 0);
    EXPECT_EQ(f.find<QListWidget>(u"LstZD"_s)->currentRow(), -1);
    EXPECT_EQ(f.find<WeekGridWidget>(u"PK2"_s)->cellText(0), u""_s);
    f.find<QPushButton>(u"CmdSave"_s)->click();
    // Because the pick was dropped, save finds nothing selected.
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"列表内未选中名称。"_s});
    f.dialogs.clear();
    w->exportWorkbook();
    // Export lists the bad rows again and opens no file.
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked()[0].text, heading);
    EXPECT_TRUE(f.opener.opened.isEmpty());
    // Both custom rows, including period 9, are still stored as they were.
    EXPECT_EQ(f.db.column(u"SELECT 节序 || 周一 FROM 自定课表 ORDER BY rowid"_s), (QStringList{u"1音乐"_s, u"9班会"_s}));
}
