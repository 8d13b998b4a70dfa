/*
 * Checks DivisionRowsEditor's adding, deleting and moving of rows and classes against the fixture
 * database, where 设课表 starts with 高一1, 高一2, 高一11 and 高二1 and seven teachers exist. After each
 * write the tests compare the table in rowid order with the shared state's ClassCount, ClassNames
 * (numbered from 1) and ClassList. shown() builds the ShownRows list that the delete and move
 * calls take, from a fresh DivisionTable read. Dialog answers are queued before the call that asks
 * them.
 */
#include "core/changenotifier.h"
#include "division/planstatesource.h"
#include "core/stateloader.h"
#include "division/divisionexport.h"
#include "division/divisionimport.h"
#include "division/divisionrowseditor.h"

#include "divisiontablefixture.h"

using namespace Qt::StringLiterals;

namespace {

class DivisionRowsTest : public DivisionFixture {
protected:
    QStringList classes()
    {
        // Both parts are trimmed before joining, so a stored 高一 and 1 read as 高一1, the form
        // ClassList uses.
        return column(u"SELECT trim(年级) || trim(班别) FROM 设课表 ORDER BY rowid"_s);
    }
    QStringList teachers() { return column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s); }
    // The rows as a grid that has just read the table shows them.
    DivisionRowsEditor::ShownRows shown()
    {
        DivisionRowsEditor::ShownRows out;
        const Result<RowSet> read = DivisionTable(t.db, state).read();
        // If the read fails, the loop runs over an empty vector and shown() returns no rows.
        for (const QVariantList& row : read ? read->rows : QVector<QVariantList>{})
            out.push_back({row[0].toLongLong(), DivisionTable::className(row)});
        return out;
    }
    // The notifier passed here is the one the delete test listens on for 设课表 changes.
    DivisionRowsEditor rows{t.db, state, questions, &t.notifier};
};

TEST_F(DivisionRowsTest, AddRowAppendsAPlaceholderAndRebuildsTheClasses)
{
    const Result<int> r = rows.addRow();
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    // Four rows sit at indexes 0 to 3, so the appended placeholder lands at index 4 and becomes
    // the fifth class.
    EXPECT_EQ(r.value(), 4);
    EXPECT_EQ(classes().last(), u"待定6"_s);
    EXPECT_EQ(state.ClassCount, 5);
    EXPECT_EQ(state.ClassNames.value(5), u"待定6"_s);
    EXPECT_EQ(state.ClassList, u"/高一1/高一2/高一11/高二1/待定6/"_s);
}

TEST_F(DivisionRowsTest, TheHundredAndFiftyFirstClassIsRefused)
{
    // Classes 高三5 to 高三150 are inserted, 146 rows, which with the four fixture classes makes
    // exactly MaxClasses.
    for (int i = 5; i <= DivisionTable::MaxClasses; ++i)
        t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高三', ?)"_s, {QString::number(i)});
    // The rows were written with plain SQL, so the state is reloaded by hand; addRow would
    // otherwise see the old count.
    StateLoader::reloadClasses(PlanStateSource(t.db), state);
    const QString full = u"分工表已有150个班级，不能再添加。"_s;
    const Result<int> added = rows.addRow();
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error(), full);
    // addClass is refused with the same message as addRow, before it parses the answer.
    const Status byName = rows.addClass(u"高三/99"_s);
    EXPECT_EQ(byName.error(), full);
    EXPECT_EQ(classes().size(), 150);
    EXPECT_EQ(state.ClassCount, 150);
}

TEST_F(DivisionRowsTest, AddClassChecksTheAnswer)
{
    struct Case { QString answer; QString message; QString added; };
    // The answer is grade/label. A part after a second slash is dropped, an empty label is
    // accepted, a four-character label or a grade that is empty or too long is refused, and an
    // answer without a slash is refused whole.
    const Case cases[] = {
        {u"高一/5"_s, {}, u"高一5"_s},
        {u"高二/6/7"_s, {}, u"高二6"_s},
        {u"初一/"_s, {}, u"初一"_s},
        {u"高一/1234"_s, u"班别输入不合法！"_s, {}},
        {u"高一年/5"_s, u"年级不能为空也不能超过2个字的长度。"_s, {}},
        {u"/5"_s, u"年级不能为空也不能超过2个字的长度。"_s, {}},
        {u"高一5"_s, u"年级和班别输入不合法。"_s, {}},
        {u""_s, u"年级和班别输入不合法。"_s, {}},
    };
    for (const Case& c : cases) {
        const qsizetype before = classes().size();
        const Status s = rows.addClass(c.answer);
        EXPECT_EQ(s.error(), c.message) << c.answer.toStdString();
        // The table grows by one row only for an accepted answer.
        EXPECT_EQ(classes().size(), before + (c.added.isEmpty() ? 0 : 1)) << c.answer.toStdString();
        if (!c.added.isEmpty()) {
            EXPECT_EQ(classes().last(), c.added);
            EXPECT_TRUE(state.ClassList.endsWith(c.added + u'/'));
        }
    }
}

TEST_F(DivisionRowsTest, AddClassHoldsGradeAndLabelToTheNameRule)
{
    struct Case { QString answer; QString says; QString added; };
    const Case cases[] = {
        {u"高一/1.1"_s, u"班别“1.1”中含有“.”"_s, {}},
        {u"高一/1+"_s, u"班别“1+”中含有“+”"_s, {}},
        {u"高一/1\t2"_s, u"控制字符"_s, {}},
        // What is between the two characters the clerk sees is named before the length it adds.
        {u"高.一/1"_s, u"年级名“高.一”中含有“.”"_s, {}},
        {u"高\u200B一/1"_s, u"年级名“高□一”中含有看不见的格式字符"_s, {}},
        {u"高./1"_s, u"年级名“高.”中含有“.”"_s, {}},
        {u"𠮷/1"_s, u"年级不能为空也不能超过2个字的长度。"_s, {}},   // one character in two units
        {u"高一/𠮷𠮷𠮷"_s, {}, u"高一𠮷𠮷𠮷"_s},
        // Blanks around either part go, as at every door: the class is stored in its one form.
        {u" 高二\u3000/\t5 "_s, {}, u"高二5"_s},
    };
    for (const Case& c : cases) {
        const qsizetype before = classes().size();
        const Status s = rows.addClass(c.answer);
        if (c.added.isEmpty()) {
            ASSERT_FALSE(s.ok()) << c.answer.toStdString();
            EXPECT_TRUE(s.error().contains(c.says)) << c.answer.toStdString() << ": " << s.error().toStdString();
            EXPECT_EQ(classes().size(), before) << c.answer.toStdString();
        } else {
            EXPECT_TRUE(s.ok()) << c.answer.toStdString() << ": " << s.error().toStdString();
            EXPECT_EQ(classes().last(), c.added);
        }
    }
}

// One length rule for the editor and every door: a label of three characters the editor makes
// comes back through the program's own 分工表 export in either form; a grade of one character,
// which would split 初10 as 初1 + 0, is refused by the editor as by the imports.
TEST_F(DivisionRowsTest, AClassTheEditorMakesComesBackThroughTheProgramsOwnExport)
{
    // A three-character label is accepted; a one-character grade is refused with the same length
    // message the imports give.
    ASSERT_TRUE(rows.addClass(u"高一/101"_s).ok());
    EXPECT_EQ(rows.addClass(u"初/10"_s).error(), u"年级不能为空也不能超过2个字的长度。"_s);
    const Result<RowSet> table = DivisionTable(t.db, state).read();
    ASSERT_TRUE(table.ok());
    // Each door writes its own file type and reads it back: the two text entries share one format,
    // and the workbook uses .xlsx.
    for (const auto& [entry, file] : {std::pair{DivisionEntry::TextPanel, u"分工表.txt"_s}, std::pair{DivisionEntry::TextMenu, u"分工表.txt"_s},
                                      std::pair{DivisionEntry::Workbook, u"分工表.xlsx"_s}}) {
        SCOPED_TRACE(file.toStdString());
        const QString path = t.folder() + file;
        ASSERT_TRUE((entry == DivisionEntry::Workbook ? DivisionExport::writeWorkbook(*table, path)
                                                      : DivisionExport::writeText(*table, path))
                        .ok());
        // A fresh database and state started on its folder give the import an empty table, so no
        // filled-table refusal applies.
        TestDb fresh;
        SharedState empty;
        empty.startUp(fresh.folder());
        DivisionImport in(fresh.db, empty);
        const DivisionImport::Checked checked = in.readChecked(entry, path);
        ASSERT_TRUE(checked.file.has_value()) << checked.messages.join(u'|').toStdString();
        const Status written = in.write(entry, *checked.file);
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        // The grade and the label come back as 高一 and 101, not re-split elsewhere in the joined
        // name.
        EXPECT_EQ(fresh.column(u"SELECT 年级 || '|' || 班别 FROM 设课表 WHERE 班别 = '101'"_s), QStringList{u"高一|101"_s});
        EXPECT_EQ(fresh.column(u"SELECT count(*) FROM 设课表"_s), column(u"SELECT count(*) FROM 设课表"_s));
    }
}

TEST_F(DivisionRowsTest, DeletingARowRemovesOnlyThatClassesTraces)
{
    // A window reloading on the write must already find the class gone from the shared lists.
    QStringList listsSeen;
    // Each 设课表 change records ClassList as it is at that moment; the single expected entry proves
    // the state is updated before the signal.
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&](const DataChange& change) {
        if (change.touches(u"设课表"_s))
            listsSeen << state.ClassList;
    });
    dialogs.answerYes();
    // Unlocked, the one selected row, 0 (高一1), is deleted, even though the current row is 2.
    const Result<QString> r = rows.deleteRow(false, 2, {0}, shown());
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(), u"已完成删除。"_s);
    EXPECT_EQ(dialogs.asked().first().title, u"列表编辑"_s);
    EXPECT_EQ(classes(), (QStringList{u"高一2"_s, u"高一11"_s, u"高二1"_s}));
    // 高三 9 left the table long ago (renamed): its timetable stays.
    EXPECT_EQ(column(u"SELECT 班级 FROM 班级课表 ORDER BY rowid"_s), (QStringList{u"高一11"_s, u"高三9"_s}));
    EXPECT_EQ(column(u"SELECT DISTINCT 班级名 FROM 任课表 ORDER BY rowid"_s),
              (QStringList{u"高一2"_s, u"高一11"_s, u"高二1"_s}));
    // 李四's 周二 lesson for 高一1 is blanked, while his 周三 lesson for 高一11 stays.
    EXPECT_EQ(value(u"SELECT 周二 || '|' || 周三 FROM 教师课表 WHERE 教师 = '李四'"_s), u"|高一11.数学"_s);
    // Emptied teacher rows stay; teachers without assignments (孙八, 周九) are not removed.
    EXPECT_EQ(value(u"SELECT 周一 || '|' || 周三 FROM 教师课表 WHERE 教师 = '张三'"_s), u"|"_s);
    EXPECT_EQ(teachers().size(), 7);
    EXPECT_EQ(state.ClassList, u"/高一2/高一11/高二1/"_s);
    EXPECT_EQ(state.ClassCount, 3);
    EXPECT_EQ(listsSeen, QStringList{u"/高一2/高一11/高二1/"_s});
}

TEST_F(DivisionRowsTest, DeleteRowNeedsExactlyOneSelectedRowOrALockedCurrentRow)
{
    // Unlocked, both an empty selection and a two-row selection are refused before any question is
    // asked.
    for (const QList<int>& selection : {QList<int>{}, QList<int>{0, 1}}) {
        const Result<QString> r = rows.deleteRow(false, 0, selection, shown());
        EXPECT_EQ(r.error(), u"一次只允许删一行。"_s);
    }
    dialogs.answerNo();
    // Locked, the current row 3 (高二1) is the target; answering No leaves all four classes.
    const Result<QString> declined = rows.deleteRow(true, 3, {}, shown());
    EXPECT_FALSE(declined.ok());
    EXPECT_EQ(dialogs.lastText(),
              u"当前分工表因为系统已开始排课而被锁定，确实要删除分工表内 高二1  一行吗？(注意：该行是由行首黑色三角标记的！)"_s);
    EXPECT_EQ(classes().size(), 4);

    dialogs.answerYes();
    ASSERT_TRUE(rows.deleteRow(true, 3, {}, shown()).ok());
    EXPECT_EQ(classes(), (QStringList{u"高一1"_s, u"高一2"_s, u"高一11"_s}));
    // The deleted class's 任课表 assignments go with it.
    EXPECT_EQ(column(u"SELECT count(*) FROM 任课表 WHERE 班级名 = '高二1'"_s), QStringList{u"0"_s});
}

TEST_F(DivisionRowsTest, DeleteClassPicksByNumberAndReportsWhatHappened)
{
    // Unlocked, deleteClass refuses at once and points to row editing instead.
    EXPECT_EQ(rows.deleteClass(false).error(),
              u"当前状态为解锁状态，不建议使用【更新】菜单,建议直接操作编辑【添加行】!"_s);
    struct Case { QString answer; QString message; };
    // The answer is a 1-based number into ClassNames. With four classes, 5 and 0 read as a missing
    // class, while 6 and -1 read as invalid input.
    const Case refused[] = {
        {u"5"_s, u"指定的班级名不存在！"_s}, {u"0"_s, u"指定的班级名不存在！"_s},
        {u"6"_s, u"输入班级不合法！"_s},     {u"-1"_s, u"输入班级不合法！"_s},
    };
    for (const Case& c : refused) {
        dialogs.answerInput(c.answer);
        EXPECT_EQ(rows.deleteClass(true).error(), c.message) << c.answer.toStdString();
    }
    EXPECT_EQ(dialogs.asked().last().title, u"输入班级"_s);
    EXPECT_EQ(dialogs.asked().last().kind, u"inputlist"_s);
    EXPECT_EQ(dialogs.asked().last().text, u"请输入要删去的班级名前的数字:"_s);
    // The prompt lists each class after its number, one per line, in table order.
    EXPECT_EQ(dialogs.asked().last().detail, u"1--高一1\n2--高一2\n3--高一11\n4--高二1"_s);

    // 2.5 rounds to the even neighbour, 2.
    dialogs.answerInput(u"2.5"_s);
    dialogs.answerYes();
    const Result<QString> r = rows.deleteClass(true);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(), u"已完成删除。"_s);
    EXPECT_EQ(dialogs.lastText(), u"确实要删除班级高一2 吗？"_s);
    EXPECT_EQ(classes(), (QStringList{u"高一1"_s, u"高一11"_s, u"高二1"_s}));

    // A name the table no longer holds is reported, not claimed as deleted.
    state.ClassNames[1] = u"高九9"_s;
    dialogs.answerInput(u"1"_s);
    dialogs.answerYes();
    EXPECT_EQ(rows.deleteClass(true).error(), u"分工表中找不到班级高九9，没有删除任何内容。"_s);
    EXPECT_EQ(classes().size(), 3);
}

TEST_F(DivisionRowsTest, MovingSwapsContentsKeepsKeysAndReordersTheClasses)
{
    const QStringList keys = column(u"SELECT 编号 FROM 设课表 ORDER BY rowid"_s);
    // Row 1 moves up to row 0; the returned 0 is its new index, and the contents swap while each
    // rowid keeps its 编号.
    const Result<int> up = rows.moveRow(1, -1, false, true, shown());
    ASSERT_TRUE(up.ok()) << up.error().toStdString();
    EXPECT_EQ(up.value(), 0);
    EXPECT_EQ(classes(), (QStringList{u"高一2"_s, u"高一1"_s, u"高一11"_s, u"高二1"_s}));
    EXPECT_EQ(column(u"SELECT 编号 FROM 设课表 ORDER BY rowid"_s), keys);
    EXPECT_EQ(state.ClassList, u"/高一2/高一1/高一11/高二1/"_s);
    EXPECT_EQ(state.ClassNames.value(1), u"高一2"_s);
    // Null cells of the moved row: hours become 0, teachers the empty text.
    EXPECT_EQ(value(u"SELECT quote(数学) || quote(数学数) FROM 设课表 ORDER BY rowid LIMIT 1"_s), u"''0"_s);
    // 高一1's teacher travels with its class to row 1.
    EXPECT_EQ(cell(u"高一1"_s, u"数学"_s), u"李四"_s);

    // Row 2 (高一11) moves down past 高二1 to the last row.
    ASSERT_TRUE(rows.moveRow(2, 1, false, true, shown()).ok());
    EXPECT_EQ(classes(), (QStringList{u"高一2"_s, u"高一1"_s, u"高二1"_s, u"高一11"_s}));

    struct Case { int row; int delta; bool locked; bool selected; QString message; };
    // Moves past the top or the bottom fail with an empty message. Locked rows and unselected rows
    // are refused with text that names the direction.
    const Case refused[] = {
        {0, -1, false, true, {}},
        {3, 1, false, true, {}},
        {1, -1, true, true, u"表格被锁不能进行操作。"_s},
        {1, -1, false, false, u"须先选定表内需要上移的一行。"_s},
        {1, 1, false, false, u"须先选定表内需要下移的一行。"_s},
    };
    for (const Case& c : refused) {
        const Result<int> r = rows.moveRow(c.row, c.delta, c.locked, c.selected, shown());
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.message);
    }
    // None of the refused moves changed the order.
    EXPECT_EQ(classes(), (QStringList{u"高一2"_s, u"高一1"_s, u"高二1"_s, u"高一11"_s}));
}

TEST_F(DivisionRowsTest, DeletingTheLastRowLeavesAnEmptyClassList)
{
    // Row 0 is deleted four times, emptying the table one class at a time.
    for (int i = 0; i < 3; ++i) {
        dialogs.answerYes();
        ASSERT_TRUE(rows.deleteRow(false, 0, {0}, shown()).ok());
    }
    dialogs.answerYes();
    ASSERT_TRUE(rows.deleteRow(false, 0, {0}, shown()).ok());
    EXPECT_TRUE(classes().isEmpty());
    EXPECT_EQ(state.ClassCount, 0);
    // With no classes left, ClassList keeps only its leading slash.
    EXPECT_EQ(state.ClassList, u"/"_s);
    // Only 高三9's timetable row, which names no class in 设课表, survives.
    EXPECT_EQ(column(u"SELECT 班级 FROM 班级课表"_s), QStringList{u"高三9"_s});
    EXPECT_EQ(column(u"SELECT count(*) FROM 任课表"_s), QStringList{u"0"_s});
    EXPECT_EQ(teachers().size(), 7);
}

} // namespace
