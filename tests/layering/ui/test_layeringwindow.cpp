/*
 * Drives LayeringWindow through its named buttons against a test database, with every dialog
 * answer queued ahead of the click that asks for it and read back through the scripted dialogs.
 * The fixture seeds five system classes, inserts 选课回信 rows, writes level result workbooks and
 * reads tables back as texts, so each test can compare stored rows exactly. The tests cover
 * importing level results, sorting and exporting the student grid, the count boxes, building and
 * clearing the nine-row level roster table, the detail box, and how the grids take a change of
 * window width.
 */
#include "layering/ui/layeringwindow.h"

#include "choicetables/levelrosterstorage.h"
#include "core/appcontext.h"
#include "core/sharedstate.h"
#include "layering/levelstudentmodel.h"
#include "platform/settings.h"
#include "platform/workbook.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/xlsxparts.h"
#include "support/windowcontext.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The fixture's class list holds an empty first entry ahead of 高一1 to 高一5, with ClassCount 5
// matching the five names after it and ClassList joining them between slashes.
class LayeringWindowTest : public ::testing::Test, public WindowContext {
protected:
    LayeringWindowTest()
    {
        state.startUp(t.folder());
        state.ClassNames = QStringList{QString()};
        for (int i = 1; i <= 5; ++i)
            state.ClassNames << u"高一"_s + QString::number(i);
        state.ClassCount = 5;
        state.ClassList = u"/高一1/高一2/高一3/高一4/高一5/"_s;
    }

    // Each test seeds its rows before opening, so the window reads them; rows added after opening
    // only show once students().reload() is called, as several tests do.
    std::unique_ptr<LayeringWindow> open() { return std::make_unique<LayeringWindow>(ctx); }

    // An empty number or home class is stored as NULL rather than an empty text, and the home
    // class fills both 导师班 and 班级; levels left out are NULL.
    void addStudent(const QString& name, const QString& number, const QString& homeClass, const QVariant& chinese = {},
                    const QVariant& maths = {}, const QVariant& english = {})
    {
        t.exec(u"INSERT INTO 选课回信 (姓名, 学号, 导师班, 班级, 语文层, 数学层, 英语层) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
               {name, number.isEmpty() ? QVariant() : QVariant(number), homeClass.isEmpty() ? QVariant() : QVariant(homeClass),
                homeClass.isEmpty() ? QVariant() : QVariant(homeClass), chinese, maths, english});
    }

    // A level result workbook: the given rows under 姓名, 学号, 分层结果 (after another column),
    // stored as Excel stores cells, so "_x0000_" in a text is a NUL.
    QString resultBook(const QVector<QStringList>& rows)
    {
        // A blank 班级 column leads every row, so the data sits in columns B to D and the import has
        // to find its columns by header rather than by position.
        QVector<QStringList> cells{{u"班级"_s, u"姓名"_s, u"学号"_s, u"分层结果"_s}};
        for (const QStringList& row : rows)
            cells << (QStringList{QString()} + row);
        const QString path = t.folder() + u"分层结果.xlsx"_s;
        EXPECT_TRUE(XlsxParts::write(path, {{u"分层"_s, XlsxParts::sheetXml(cells)}}));
        return path;
    }

    // NULL becomes "<null>" so a stored NULL and a stored empty text compare differently, as the
    // import test relies on for "/A//B/".
    QVector<QStringList> stored(const QString& sql)
    {
        QVector<QStringList> out;
        const auto rows = selectRows(t.sql(), sql);
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows->rows) {
            QStringList texts;
            for (const QVariant& v : r)
                texts << (v.isNull() ? u"<null>"_s : v.toString());
            out << texts;
        }
        return out;
    }

    // The twelve count boxes in window order: for 语文, 数学 and 英语 in turn, the A, B and C counts
    // with "人" and then that subject's total without it.
    QStringList boxes(LayeringWindow& w)
    {
        QStringList out;
        for (QLineEdit* box : w.countBoxes())
            out << box->text();
        return out;
    }

    // The button must exist and be enabled; a failed ASSERT here returns from this helper only, so
    // the caller carries on.
    static void click(LayeringWindow& w, const QString& name)
    {
        auto* b = w.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(b->isEnabled()) << name.toStdString();
        b->click();
    }
};

} // namespace

TEST_F(LayeringWindowTest, OpensWithBothGridsThePanelHiddenAndTheManualAllocationHidden)
{
    addStudent(u"甲"_s, u"1"_s, u"高一1"_s, u"A"_s);
    auto w = open();
    EXPECT_EQ(w->objectName(), u"frmYSYFenCeng"_s);
    EXPECT_EQ(w->windowTitle(), u"语数英分层窗口：在此导入学生语数英分层结果，并获得语数英分层的统计数据"_s);
    EXPECT_EQ(w->students().fields(), LevelStudentModel::shownFields());
    EXPECT_EQ(w->students().rowCount(), 1);
    EXPECT_EQ(w->levelRosters().fields(),
              (QStringList{u"层名"_s, u"总人数"_s, u"班名姓名串"_s, u"开课班及人数"_s, u"上课名单"_s}));
    auto* panel = w->findChild<QGroupBox*>(u"Frame1"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    // Command1 shows the Frame1 panel and Command3 hides it again.
    click(*w, u"Command1"_s);
    EXPECT_FALSE(panel->isHidden());
    click(*w, u"Command3"_s);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(w->findChild<QPushButton*>(u"Command6"_s)->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>(u"Command9"_s)->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>(u"Command12"_s)->isHidden());
}

TEST_F(LayeringWindowTest, ImportUpdatesByNumberOrNameAndAddsNewStudentsInOneGo)
{
    addStudent(u"甲"_s, {}, u"高一1"_s);
    addStudent(u"丙"_s, u"31"_s, u"高一2"_s);
    addStudent(u"丙"_s, u"32"_s, u"高一3"_s);
    addStudent(u"阿依古丽·买买提"_s, u"33"_s, u"高一4"_s);
    // Names of one to four characters and with a middle dot come in alike.
    const QString path = resultBook({{u"甲"_s, u"11"_s, u"/A/B/A/"_s},
                                     {u"丙"_s, u"32"_s, u"/C/C/C/"_s},
                                     {u"丙"_s, u"31"_s, u"/A//B/"_s},
                                     {u"丁 "_s, u"41"_s, u" /B/A/C/ "_s},
                                     {u"阿依古丽·买买提"_s, u"33"_s, u"/B/B/A/"_s},
                                     {u"欧阳文杰"_s, u"42"_s, u"/C/C/B/"_s}});
    auto w = open();
    // Answers are taken in the order the window asks: the confirmation first, then the file
    // dialog.
    dialogs.answerYes();
    dialogs.answerFile(path);
    click(*w, u"Command2"_s);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastText().toStdString();
    // 甲 had no number and is matched by name, taking 11; the two 丙 are told apart by number, each
    // getting his own levels; "/A//B/" stores an empty 数学层, not NULL; "丁 " and " /B/A/C/ " are
    // trimmed; the two unknown students are appended in sheet order with no home class.
    EXPECT_EQ(stored(u"SELECT 姓名, 学号, 导师班, 班级, 语文层, 数学层, 英语层 FROM 选课回信 ORDER BY rowid"_s),
              (QVector<QStringList>{{u"甲"_s, u"11"_s, u"高一1"_s, u"高一1"_s, u"A"_s, u"B"_s, u"A"_s},
                                    {u"丙"_s, u"31"_s, u"高一2"_s, u"高一2"_s, u"A"_s, u""_s, u"B"_s},
                                    {u"丙"_s, u"32"_s, u"高一3"_s, u"高一3"_s, u"C"_s, u"C"_s, u"C"_s},
                                    {u"阿依古丽·买买提"_s, u"33"_s, u"高一4"_s, u"高一4"_s, u"B"_s, u"B"_s, u"A"_s},
                                    {u"丁"_s, u"41"_s, u"<null>"_s, u"<null>"_s, u"B"_s, u"A"_s, u"C"_s},
                                    {u"欧阳文杰"_s, u"42"_s, u"<null>"_s, u"<null>"_s, u"C"_s, u"C"_s, u"B"_s}}));
    EXPECT_EQ(w->students().rowCount(), 6);
}

TEST_F(LayeringWindowTest, ImportRefusalsWriteNothing)
{
    addStudent(u"甲"_s, u"1"_s, u"高一1"_s, u"A"_s, u"A"_s, u"A"_s);
    const auto before = stored(u"SELECT * FROM 选课回信"_s);
    auto w = open();

    // An empty row 2: the question, and Yes has nothing above it to write.
    const QString emptyFirst = resultBook({{u""_s, u""_s, u""_s}, {u"甲"_s, u"1"_s, u"/C/C/C/"_s}});
    dialogs.answerYes();
    dialogs.answerFile(emptyFirst);
    // The second Yes answers the empty-row question; since the empty row is sheet row 2, there is
    // no row above it to write.
    dialogs.answerYes();
    click(*w, u"Command2"_s);
    EXPECT_EQ(dialogs.lastText(), u"提示：第  2行 怀疑为空行，导入数据将结束于该行,现在开始填入吗?。"_s);

    // A malformed result further down stops before the good row above it is written.
    dialogs.clear();
    const QString bad = resultBook({{u"甲"_s, u"1"_s, u"/C/C/C/"_s}, {u"乙"_s, u"2"_s, u"/1/B/C/"_s}});
    dialogs.answerYes();
    dialogs.answerFile(bad);
    click(*w, u"Command2"_s);
    // "/1/B/C/" on row 3 refuses the whole sheet, so the good row 2 for 甲 is not written either.
    EXPECT_EQ(dialogs.messages(), QStringList{u"提示：第  3行 分层结果不合规，请修改保存后继续重导。\n选课回信表未改动。"_s});

    // A new student's number with a NUL in it (a workbook holds it as _x0000_) would be written
    // into 选课回信.学号: the sheet is refused.
    dialogs.clear();
    const QString nul = resultBook({{u"甲"_s, u"1"_s, u"/C/C/C/"_s}, {u"新生"_s, u"9_x0000_"_s, u"/A/B/C/"_s}});
    dialogs.answerYes();
    dialogs.answerFile(nul);
    click(*w, u"Command2"_s);
    // The NUL is shown as "□" in the message.
    EXPECT_EQ(dialogs.messages(), QStringList{u"提示：第  3行 学号“9□”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。\n"
                                              u"选课回信表未改动。"_s});

    // A row whose 学号 is another student's: matched by number alone, 甲 would get 乙's levels.
    dialogs.clear();
    const QString taken = resultBook({{u"甲"_s, u"1"_s, u"/C/C/C/"_s}, {u"乙"_s, u"1"_s, u"/B/B/B/"_s}});
    dialogs.answerYes();
    dialogs.answerFile(taken);
    click(*w, u"Command2"_s);
    // 学号 "1" already belongs to 甲, so a row naming 乙 with it is refused rather than updating 甲.
    EXPECT_EQ(dialogs.messages(), QStringList{u"提示：第  3行 学号“1”在选课回信中属于“甲”，与本行姓名“乙”不符，请修改保存后继续重导。\n"
                                              u"选课回信表未改动。"_s});

    // A cancelled file dialog and an unreadable file say so.
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(QString());
    click(*w, u"Command2"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"未选择分层结果文件，导入已取消。"_s});
    dialogs.clear();
    QFile junk(t.folder() + u"坏.xlsx"_s);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    dialogs.answerYes();
    dialogs.answerFile(junk.fileName());
    click(*w, u"Command2"_s);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(u"无法读取指定的分层结果文件："_s)) << dialogs.messages()[0].toStdString();

    EXPECT_EQ(stored(u"SELECT * FROM 选课回信"_s), before);
    // Every queued answer was asked for, so no refusal came before a question the test expected to
    // be reached.
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

TEST_F(LayeringWindowTest, SortAnswersOneToFourOnlyAndTheExportFollowsTheOrder)
{
    // 高一10 after 高一2: the class order, not the characters' collation.
    addStudent(u"甲"_s, u"1"_s, u"高一10"_s, u"B"_s, u"A"_s, u"C"_s);
    addStudent(u"乙"_s, u"2"_s, u"高一1"_s, u"C"_s, u"C"_s, u"A"_s);
    addStudent(u"丙"_s, u"3"_s, u"高一2"_s, u"A"_s, u"B"_s, u"B"_s);
    auto w = open();
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < w->students().rowCount(); ++r)
            out << w->students().text(r, u"姓名"_s);
        return out;
    };
    // The cases run in order on one window: the four refused answers come first, so they must
    // leave the insertion order 甲, 乙, 丙 untouched. Then 1 sorts by 语文 (丙 A, 甲 B, 乙 C), 2 by 数学 (甲
    // A, 丙 B, 乙 C), 3 by 英语 (乙 A, 丙 B, 甲 C), and 4 by home class (高一1, 高一2, 高一10), which gives the
    // same order as 3.
    const struct {
        std::optional<QString> answer;
        QStringList order;
    } cases[] = {
        {u" 1"_s, {u"甲"_s, u"乙"_s, u"丙"_s}},  {u"5"_s, {u"甲"_s, u"乙"_s, u"丙"_s}},
        {u""_s, {u"甲"_s, u"乙"_s, u"丙"_s}},    {std::nullopt, {u"甲"_s, u"乙"_s, u"丙"_s}},
        {u"1"_s, {u"丙"_s, u"甲"_s, u"乙"_s}},   {u"2"_s, {u"甲"_s, u"丙"_s, u"乙"_s}},
        {u"3"_s, {u"乙"_s, u"丙"_s, u"甲"_s}},   {u"4"_s, {u"乙"_s, u"丙"_s, u"甲"_s}},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        if (c.answer)
            dialogs.answerInput(*c.answer);
        else
            dialogs.answerInputCancel();
        click(*w, u"Command11"_s);
        EXPECT_EQ(dialogs.lastText(),
                  u"请输入对应的数字：\r\n1 按语文层...\r\n2 按数学层...\r\n3 按英语层...\r\n4 按导师班...\r\n"_s);
        EXPECT_EQ(names(), c.order) << c.answer.value_or(u"(cancel)"_s).toStdString();
    }

    // The order lasts: a re-read after a write keeps it, and the export writes it.
    const QString path = t.folder() + u"学生.xlsx"_s;
    dialogs.answerFile(path);
    // Command10 saves to the path given in the file dialog and then hands that path to the opener.
    click(*w, u"Command10"_s);
    EXPECT_EQ(opener.opened, QStringList{path});
    const auto book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book->active().name, u"学生语数英分层结果表"_s);
    EXPECT_EQ(book->active().rows.value(0), LevelStudentModel::shownFields());
    // Row 1 is the first data row: 乙 first and 甲 last, in the order left by the last sort, with
    // 导师班 in column 3.
    EXPECT_EQ(book->active().cell(1, 1), u"乙"_s);
    EXPECT_EQ(book->active().cell(3, 1), u"甲"_s);
    EXPECT_EQ(book->active().cell(3, 3), u"高一10"_s);
}

TEST_F(LayeringWindowTest, RefreshListsMissingDataThenCounts)
{
    auto empty = open();
    click(*empty, u"Command8"_s);
    // With no students there is nothing to question, and every box shows zero.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(boxes(*empty), (QStringList{u"0人"_s, u"0人"_s, u"0人"_s, u"0"_s, u"0人"_s, u"0人"_s, u"0人"_s, u"0"_s,
                                          u"0人"_s, u"0人"_s, u"0人"_s, u"0"_s}));
    empty.reset();

    addStudent(u"甲"_s, u"1"_s, u"高一1"_s, u"A"_s, u"B"_s, u"C"_s);
    addStudent(u"乙"_s, u"2"_s, {}, u"a"_s, u"A"_s, {});
    addStudent(u"丁"_s, u"4"_s, u"高一2"_s, u"D"_s, u"A"_s, u"B"_s);
    auto w = open();
    dialogs.answerNo();
    click(*w, u"Command8"_s);
    // 乙 has no home class and no 英语层, and 丁's 语文层 "D" is not a level, so both are listed; the
    // answer No leaves the boxes unfilled.
    EXPECT_EQ(dialogs.lastText(),
              u"左表内下列学生行内 导师班 和语文层、数学层、英语层栏目内容为空，需要改正，忽略错误继续操作吗？ \r\n乙/丁/"_s);
    EXPECT_EQ(boxes(*w)[0], QString());
    dialogs.answerYes();
    click(*w, u"Command8"_s);
    // With Yes: for 语文, 甲's A and 乙's lowercase "a" count as A, giving 2, while 丁's D counts
    // nowhere, so the total is 2; for 数学 the counts are 2, 1 and 0 out of 3; for 英语 they are 0, 1
    // and 1 out of 2, since 乙 has none.
    EXPECT_EQ(boxes(*w), (QStringList{u"2人"_s, u"0人"_s, u"0人"_s, u"2"_s, u"2人"_s, u"1人"_s, u"0人"_s, u"3"_s, u"0人"_s,
                                      u"1人"_s, u"1人"_s, u"2"_s}));

    // A row without a name (a blank, as an older build stored it) stops the refresh and keeps the boxes.
    t.storeAsEarlier(u"INSERT INTO 选课回信 (姓名, 学号, 导师班, 班级, 语文层, 数学层, 英语层) VALUES (' ', '5', '高一1', '高一1', 'A', 'A', 'A')"_s);
    ASSERT_TRUE(w->students().reload().ok());
    dialogs.clear();
    // The blank-name row is found after the reload, and the refresh stops with the boxes still
    // showing the earlier counts.
    click(*w, u"Command8"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"左表存在姓名为空的情况，须予以修改！"_s});
    EXPECT_EQ(boxes(*w)[0], u"2人"_s);
}

TEST_F(LayeringWindowTest, StatisticsBuildNineRowsOnceAndClearEmptiesThem)
{
    // 100 A students in 高一1, 100 B in 高一2 and 120 C in 高一5, with the same level in all three
    // subjects; the typed capacity 50.5 gives classes of 50.
    for (int i = 0; i < 100; ++i)
        addStudent(u"A"_s + QString::number(i), QString::number(i), u"高一1"_s, u"A"_s, u"A"_s, u"A"_s);
    for (int i = 0; i < 100; ++i)
        addStudent(u"B"_s + QString::number(i), QString::number(100 + i), u"高一2"_s, u"B"_s, u"B"_s, u"B"_s);
    for (int i = 0; i < 120; ++i)
        addStudent(u"C"_s + QString::number(i), QString::number(200 + i), u"高一5"_s, u"C"_s, u"C"_s, u"C"_s);
    auto w = open();
    dialogs.answerYes();
    dialogs.answerInput(u"50.5"_s);
    click(*w, u"Command5"_s);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"请先确认，左表内所有的分层学生的导师班名称都包含在下列班名中：/高一1/高一2/"_s));
    EXPECT_EQ(dialogs.asked()[1].title, u"教室容纳人数"_s);
    const auto added = [](const QString& prefix) -> QString {
        return u"提示: 由于班级数目不够,自动增加了开课班名:"_s + prefix + u"+1班, 你也可以改写这个班级名。"_s;
    };
    // Each subject's C level needs a third class when 120 students are split 50 at a time, and the
    // five system classes run out, so one extra class is named per subject.
    EXPECT_EQ(dialogs.messages(), (QStringList{added(u"语"_s), added(u"数"_s), added(u"英"_s)}));
    const auto rows = stored(u"SELECT 层名, 总人数, 开课班及人数, 上课名单 FROM 分层班级名单 ORDER BY rowid"_s);
    ASSERT_EQ(rows.size(), 9);
    // Nine rows are written, one per subject and level. 语文层A splits 100 as 50 and 50 over 高一1班 and
    // 高一2班, 语文层C puts 120 into 50, 50 and 20 across 高一5班 and two added names, and 数学层B continues
    // with 高一3班 and 高一4班.
    EXPECT_EQ(rows[0], (QStringList{u"语文层A"_s, u"100"_s, u"/高一1班50/高一2班50/"_s, u"<null>"_s}));
    EXPECT_EQ(rows[2], (QStringList{u"语文层C"_s, u"120"_s, u"/高一5班50/语+1班50/语C班20/"_s, u"<null>"_s}));
    EXPECT_EQ(rows[4][2], u"/高一3班50/高一4班50/"_s);
    EXPECT_EQ(w->levelRosters().rowCount(), 9);
    // Box 3 is the 语文 total: 100 + 100 + 120 = 320.
    EXPECT_EQ(boxes(*w)[3], u"320"_s);

    // A second run is refused until the table is cleared.
    dialogs.clear();
    click(*w, u"Command5"_s);
    EXPECT_EQ(dialogs.texts(), QStringList{u"统计前请先清空窗口下方（分层名单及班级分布表内容）！"_s});
    dialogs.answerNo();
    // Clearing asks first; No keeps all nine rows, Yes empties the model and the stored table,
    // while the count boxes keep their figures.
    click(*w, u"Command4"_s);
    EXPECT_EQ(dialogs.lastText(), u"确实要清空吗？"_s);
    EXPECT_EQ(w->levelRosters().rowCount(), 9);
    dialogs.answerYes();
    click(*w, u"Command4"_s);
    EXPECT_EQ(w->levelRosters().rowCount(), 0);
    EXPECT_TRUE(stored(u"SELECT * FROM 分层班级名单"_s).isEmpty());
    EXPECT_EQ(boxes(*w)[3], u"320"_s);
}

TEST_F(LayeringWindowTest, StatisticsWithABadCapacityLeaveThePlanToTheClerk)
{
    addStudent(u"甲"_s, u"1"_s, u"高一1"_s, u"A"_s, u"A"_s, u"A"_s);
    addStudent(u"外"_s, u"2"_s, u"初三9"_s, u"A"_s, u"A"_s, u"A"_s);
    auto w = open();
    // Cleared between the capacities.
    for (const QString& typed : {u"abc"_s, u"-1"_s, u"101"_s}) {
        dialogs.clear();
        dialogs.answerYes();
        // 外 is in 初三9, which is not among the system classes, so a second question lists that
        // student.
        dialogs.answerYes();   // the student of no system class
        dialogs.answerInput(typed);
        click(*w, u"Command5"_s);
        // However many they are, the students are listed in one window that fits the screen.
        ASSERT_GE(dialogs.asked().size(), 2);
        EXPECT_EQ(dialogs.asked()[1].kind, u"yesnolist"_s);
        EXPECT_EQ(dialogs.asked()[1].text,
                  u"左表内下列 1 名学生的导师班不是系统内的班级，他们计入总人数但不列入班名姓名串，忽略错误继续操作吗？"_s);
        EXPECT_EQ(dialogs.asked()[1].detail, u"外（初三9）"_s);
        EXPECT_EQ(dialogs.messages(), QStringList{u"输入的分层教学语数英课程的班级教室容纳人数不合法！按0值接收。"_s});
        const auto rows = stored(u"SELECT 总人数, 班名姓名串, 开课班及人数 FROM 分层班级名单 ORDER BY rowid"_s);
        ASSERT_EQ(rows.size(), 9);
        // 外 counts in 总人数 (2) but not in 班名姓名串, and with capacity 0 the class split is left as a
        // placeholder to fill in.
        EXPECT_EQ(rows[0], (QStringList{u"2"_s, u"/高一1班/1人-甲/"_s, u"待填：/某班某数/某班某数/..."_s}));
        dialogs.answerYes();
        click(*w, u"Command4"_s);
    }
    // An empty name stops before anything is asked of the capacity.
    addStudent(QString(), u"3"_s, u"高一1"_s, u"A"_s, u"A"_s, u"A"_s);
    ASSERT_TRUE(w->students().reload().ok());
    dialogs.clear();
    // Only the first confirmation is queued, because the empty-name check comes before the
    // capacity is asked.
    dialogs.answerYes();
    click(*w, u"Command5"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"左表存在姓名为空的情况，须予以修改！"_s});
    EXPECT_TRUE(stored(u"SELECT * FROM 分层班级名单"_s).isEmpty());
}

// The choose-three planning stores the 班号 of 选课分班 in 导师班, the fixed-two path the class name;
// either way the students count in their classes, and only a 加强班's number is questioned.
TEST_F(LayeringWindowTest, StatisticsReadTheHomeClassWhicheverPathStoredIt)
{
    // 班号 15 and 16 name 高一1 and 高一2 through 年级 and 班别, while 17 is a 加强班 with neither.
    t.exec(u"INSERT INTO 选课分班 (备注, 班号, 年级, 班别) VALUES ('OK', '15', '高一', '1'), ('OK', '16', '高一', '2'), "
           u"('加强班', '17', NULL, NULL)"_s);
    const struct {
        const char* what;
        QStringList stored;   // 导师班 of 甲, 乙, 丙
    } cases[] = {{"choose-three numbers", {u"15"_s, u"16"_s, u"16"_s}},
                 {"fixed-two class names", {u"高一1"_s, u"高一2"_s, u"高一2"_s}}};
    for (const auto& c : cases) {
        t.exec(u"DELETE FROM 选课回信"_s);
        addStudent(u"甲"_s, u"1"_s, c.stored[0], u"A"_s, u"A"_s, u"A"_s);
        addStudent(u"乙"_s, u"2"_s, c.stored[1], u"A"_s, u"B"_s, u"A"_s);
        addStudent(u"丙"_s, u"3"_s, c.stored[2], u"B"_s, u"A"_s, u"A"_s);
        auto w = open();
        dialogs.clear();
        dialogs.answerYes();
        dialogs.answerInput(u"0"_s);
        click(*w, u"Command5"_s);
        // Just two dialogs, the confirmation and the capacity, so under either path no student is
        // questioned as being outside the system classes.
        EXPECT_EQ(dialogs.asked().size(), 2) << c.what << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(stored(u"SELECT 班名姓名串 FROM 分层班级名单 WHERE 层名 = '语文层A'"_s),
                  (QVector<QStringList>{QStringList{u"/高一1班/1人-甲/高一2班/1人-乙/"_s}}))
            << c.what;
        dialogs.answerYes();
        click(*w, u"Command4"_s);
    }
    t.exec(u"UPDATE 选课回信 SET 导师班 = '17' WHERE 姓名 = '丙'"_s);
    auto w = open();
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerNo();
    click(*w, u"Command5"_s);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked()[1].kind, u"yesnolist"_s);
    // Moving 丙 to 17 brings the listed question, with the 加强班 reason beside his name; answering No
    // writes no roster rows.
    EXPECT_EQ(dialogs.asked()[1].detail, u"丙（17：选课分班班号 17 是加强班，不是导师班）"_s);
    EXPECT_TRUE(stored(u"SELECT * FROM 分层班级名单"_s).isEmpty());
}

TEST_F(LayeringWindowTest, DoubleClickShowsListsLineByLine)
{
    ASSERT_TRUE(LevelRosterStorage(t.db)
                    .append({{u"语文层A"_s, u"2"_s, u"/高一1班/2人-甲-乙/"_s, u"/高一1班50/"_s, {}}})
                    .ok());
    auto w = open();
    QPlainTextEdit* box = w->detailBox();
    w->showDetail(0, 2);
    // The 班名姓名串 text is split at each slash into one line per part, so its leading and trailing
    // slashes give the two empty lines.
    EXPECT_EQ(box->toPlainText().split(u'\n'), (QStringList{u""_s, u"高一1班"_s, u"2人-甲-乙"_s, u""_s}));
    for (int column : {0, 1, 3}) {
        // These run after column 2's four lines are shown; column 3's own text would split into
        // three lines, so each of these clicks leaves a four-line text in the box.
        w->showDetail(0, column);
        EXPECT_EQ(box->toPlainText().split(u'\n').size(), 4) << column;
    }
    w->showDetail(0, 4);
    // The null 上课名单 empties the box.
    EXPECT_EQ(box->toPlainText(), QString());
}

TEST_F(LayeringWindowTest, ExportOfLevelRostersRefusesAnEmptyTable)
{
    auto w = open();
    click(*w, u"Command7"_s);
    // With no roster rows, Command7 shows the same "表为空！" refusal as RecordSheet gives, and the
    // opener is never called.
    EXPECT_EQ(dialogs.messages(), QStringList{u"表为空！"_s});
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(LayeringWindowTest, OnlyTheLevelRostersAndTheDetailBoxWiden)
{
    auto w = open();
    // The window is shown before resizing so the layouts have real geometry to measure.
    w->show();
    w->resize(1200, 700);
    auto* left = w->findChild<QTableView*>(u"DataGrid1"_s);
    auto* lower = w->findChild<QTableView*>(u"DataGrid2"_s);
    const int leftWidth = left->width();
    const int lowerWidth = lower->width();
    const int boxWidth = w->detailBox()->width();
    w->resize(1300, 700);
    // All 100 extra pixels go to the lower roster grid and the detail box, and the student grid's
    // width stays the same.
    EXPECT_EQ(lower->width() - lowerWidth, 100);
    EXPECT_EQ(w->detailBox()->width() - boxWidth, 100);
    EXPECT_EQ(left->width(), leftWidth);
    // Narrowed, the level side gives way first and the student grid keeps its width.
    w->resize(950, 700);
    EXPECT_EQ(left->width(), leftWidth);
    EXPECT_LT(lower->width(), lowerWidth);
}
