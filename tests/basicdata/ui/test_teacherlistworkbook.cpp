#include "basicdata/ui/basicdatafixture.h"

#include "basicdata/teacherworkbook.h"
#include "platform/workbook.h"
#include "support/testdata.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// ---- The teacher list's workbook, in and out ----

// teachers.xlsx, written by hand as another program would (shared and inline strings, phone numbers
// as numbers): a header row, names in rows 2 to 7 (one with inner blanks, one with a line break, one
// of five characters, one already stored, one repeated), a blank row 8 and one name below it. The
// name of five characters, the repeated one and the name below the blank row are faults: the list
// is refused whole, each faulty row named, and the name already stored is none.
TEST_F(BasicDataTest, ImportRefusesAListWithAFaultyRowWholeNamingEachRow)
{
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('赵敏')"_s);
    ASSERT_TRUE(data.teachers().reload().ok());
    const QVector<QStringList> before = table(u"SELECT 教师名, 手机号, 年级 FROM 教师表 ORDER BY rowid"_s);
    dialogs.answerYes();
    dialogs.answerFile(testDataDir() + u"/basicdata/teachers.xlsx"_s);
    data.importTeachers();

    EXPECT_EQ(table(u"SELECT 教师名, 手机号, 年级 FROM 教师表 ORDER BY rowid"_s), before);
    EXPECT_EQ(data.teachers().rowCount(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << qPrintable(dialogs.messages().join(u'\n'));
    ASSERT_EQ(dialogs.asked().size(), 3);
    const ScriptedDialogs::Asked& list = dialogs.asked().last();
    EXPECT_EQ(list.kind, u"list"_s);
    EXPECT_EQ(list.text, TeacherWorkbook::faultHeading(3));
    EXPECT_EQ(list.detail, u"第 5 行：教师名“欧阳修远志”超过4个字，请修改。\n"
                           "第 7 行：姓名“张伟”与第 2 行重复，同一名单中每位教师只能写一次。\n"
                           "第 8 行：姓名为空，但它下面还有 1 行写有内容：空行以下的姓名不会被读入，名单可能已损坏"
                           "（空行、合并的单元格或没有保存值的公式）。请删去空行或补上姓名后再导入。"_s);
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The same list mended (teachers-clean.xlsx: a name of four characters, one of one and one with a
// middle dot in place of the faulty rows, the blank row now row 9 and nothing below it) comes in
// whole; the name already stored is listed and not added again.
TEST_F(BasicDataTest, ImportTakesAListWithoutFaultsAndListsTheNamesAlreadyStored)
{
    t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('赵敏')"_s);
    ASSERT_TRUE(data.teachers().reload().ok());
    const QString book = testDataDir() + u"/basicdata/teachers-clean.xlsx"_s;
    dialogs.answerYes();
    dialogs.answerFile(book);
    data.importTeachers();

    EXPECT_EQ(table(u"SELECT 教师名, 手机号, 年级 FROM 教师表 ORDER BY rowid"_s),
              (QVector<QStringList>{{u"赵敏"_s, u"NULL"_s, u"NULL"_s},
                                    {u"张伟"_s, u"13800000001"_s, u"NULL"_s},
                                    {u"李娜"_s, u"13900000002"_s, u"NULL"_s},
                                    {u"王芳"_s, u"NULL"_s, u"NULL"_s},
                                    {u"欧阳修远"_s, u"13800000005"_s, u"NULL"_s},
                                    {u"王"_s, u"13800000007"_s, u"NULL"_s},
                                    {u"古丽·娜"_s, u"NULL"_s, u"NULL"_s}}));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{u"完成导入。结束在空行:第  9 行。"_s, u"提示：名单文件的EXCEL表需要手工关闭! \""_s}));
    ASSERT_EQ(dialogs.asked().size(), 5);
    EXPECT_EQ(dialogs.asked()[3].kind, u"list"_s);
    EXPECT_EQ(dialogs.asked()[3].text, u"以下 1 个姓名教师表中已有，没有再导入："_s);
    EXPECT_EQ(dialogs.asked()[3].detail, u"第 6 行 “赵敏”"_s);
    EXPECT_EQ(opener.opened, QStringList{book});
    // The list is shown as a file the program read, never one it saved.
    EXPECT_EQ(opener.origins, QList<FileOpener::Origin>{FileOpener::Origin::Read});
    EXPECT_EQ(data.teachers().rowCount(), 7);
}

TEST_F(BasicDataTest, ImportThatDoesNotHappenChangesNothing)
{
    dialogs.answerNo();
    data.importTeachers();
    EXPECT_EQ(dialogs.messages(),
              QStringList{u"按照您的选择将暂不进行名单文件的导入,请自行关闭名单文件的EXCEL表!"_s});

    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(QString());   // no file chosen
    data.importTeachers();
    EXPECT_EQ(dialogs.messages(), QStringList{u"没有选择名单文件，未导入任何教师。"_s});

    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(testDataDir() + u"/basicdata/broken.xlsx"_s);
    data.importTeachers();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().endsWith(u"未导入任何教师。"_s));
    EXPECT_TRUE(rows(u"SELECT * FROM 教师表"_s).isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(BasicDataWithoutWindow, ImportReturnsItsFindingsAndOpensNothing)
{
    TestDb t;
    SharedState state;
    StateReloader reloader(std::make_unique<PlanStateSource>(t.db), state, t.notifier);
    state.startUp(t.folder());
    BasicData data(t.db, state, &t.notifier);
    data.load();

    const BasicData::Outcome broken = data.importTeachers(testDataDir() + u"/basicdata/broken.xlsx"_s);
    EXPECT_FALSE(broken.done);
    ASSERT_EQ(broken.messages.size(), 1);
    EXPECT_TRUE(broken.messages.first().endsWith(u"未导入任何教师。"_s));

    const BasicData::Outcome refused = data.importTeachers(testDataDir() + u"/basicdata/teachers.xlsx"_s);
    EXPECT_FALSE(refused.done);
    EXPECT_TRUE(refused.messages.isEmpty());
    EXPECT_EQ(refused.listHeading, TeacherWorkbook::faultHeading(3));
    EXPECT_EQ(refused.list.size(), 3);
    EXPECT_TRUE(t.column(u"SELECT 教师名 FROM 教师表"_s).isEmpty());

    const BasicData::Outcome imported = data.importTeachers(testDataDir() + u"/basicdata/teachers-clean.xlsx"_s);
    EXPECT_TRUE(imported.done);
    EXPECT_EQ(imported.messages, QStringList{u"完成导入。结束在空行:第  9 行。"_s});
    EXPECT_TRUE(imported.list.isEmpty());
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s),
              (QStringList{u"张伟"_s, u"李娜"_s, u"王芳"_s, u"欧阳修远"_s, u"赵敏"_s, u"王"_s, u"古丽·娜"_s}));
}

TEST(TeacherWorkbook, ReadLimitIsReportedAndPhonesNeedTheirHeader)
{
    SheetData sheet;
    sheet.rows << QStringList{u"姓名"_s, u"电话"_s};
    for (int r = 2; r <= 700; ++r)
        sheet.rows << QStringList{u"师"_s + QString::number(r), u"1380000"_s};
    const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {});
    EXPECT_EQ(list.teachers.size(), 598);
    EXPECT_EQ(list.teachers.last().name, u"师599"_s);
    EXPECT_TRUE(list.teachers.first().phone.isEmpty());
    EXPECT_EQ(list.blankRow, 0);
    EXPECT_EQ(list.beyondLimit, 101);
}

TEST_F(BasicDataTest, ExportWritesTheGridOrderAndReadsBack)
{
    t.exec(u"INSERT INTO 教师表 (教师名, 年级, 手机号, 监考限数) VALUES ('张伟', '高一', '013800000001', 3), "
           "('李娜', '跨级', NULL, NULL)"_s);
    ASSERT_TRUE(data.teachers().reload().ok());
    ASSERT_TRUE(data.teachers().setSorted(true).ok());
    QTemporaryDir out;
    const QString path = out.filePath(u"教师名单.xlsx"_s);
    dialogs.answerFile(path);
    data.exportTeachers();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(opener.opened, QStringList{path});
    EXPECT_EQ(opener.origins, QList<FileOpener::Origin>{FileOpener::Origin::Saved});

    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << qPrintable(book.error());
    const SheetData& sheet = book->sheets.first();
    EXPECT_EQ(sheet.rows.value(0), (QStringList{u"教师名"_s, u"年级"_s, u"手机号"_s, u"监考限数"_s}));
    EXPECT_EQ(sheet.rows.value(1), (QStringList{u"李娜"_s, u"跨级"_s, QString(), QString()}));
    EXPECT_EQ(sheet.rows.value(2), (QStringList{u"张伟"_s, u"高一"_s, u"013800000001"_s, u"3"_s}));
}

// The program's own export imported back: into the same plan every name is already stored and
// nothing is added; into a plan without teachers every name comes back in the grid's order.
TEST_F(BasicDataTest, TheOwnExportImportsBack)
{
    t.exec(u"INSERT INTO 教师表 (教师名, 年级, 手机号) VALUES ('王', '高一', '13800000001'), ('欧阳修远', NULL, NULL), "
           "('古丽·娜', '跨级', '13900000002')"_s);
    ASSERT_TRUE(data.teachers().reload().ok());
    QTemporaryDir out;
    const QString path = out.filePath(u"教师名单.xlsx"_s);
    dialogs.answerFile(path);
    data.exportTeachers();
    const QStringList names{u"王"_s, u"欧阳修远"_s, u"古丽·娜"_s};

    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(path);
    data.importTeachers();
    EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), names);
    ASSERT_EQ(dialogs.asked().size(), 5);
    EXPECT_EQ(dialogs.asked()[2].text, u"完成导入。结束在空行:第  5 行。"_s);
    EXPECT_EQ(dialogs.asked()[3].text, u"以下 3 个姓名教师表中已有，没有再导入："_s);

    t.exec(u"DELETE FROM 教师表"_s);
    ASSERT_TRUE(data.teachers().reload().ok());
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(path);
    data.importTeachers();
    EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), names);
    // The list puts 年级 before 手机号: the phones are found by their title.
    EXPECT_EQ(column(u"SELECT COALESCE(手机号, '') FROM 教师表 ORDER BY rowid"_s),
              (QStringList{u"13800000001"_s, QString(), u"13900000002"_s}));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{u"完成导入。结束在空行:第  5 行。"_s, u"提示：名单文件的EXCEL表需要手工关闭! \""_s}));
}

// A banner merged over the titles would make its title row a teacher and drop every phone.
TEST(TeacherWorkbook, ABannerAboveTheTitlesIsRefusedNamingRowOne)
{
    for (const QStringList& titles : {QStringList{u"教师名"_s, u"手机号"_s}, QStringList{u"姓名"_s, QString()}}) {
        SheetData sheet;
        sheet.rows << QStringList{u"2026学年教师名单"_s, QString()} << titles << QStringList{u"王霞"_s, u"13800000001"_s};
        const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {});
        ASSERT_EQ(list.faults.size(), 1) << qPrintable(titles.first());
        EXPECT_TRUE(list.faults.first().startsWith(u"第 1 行：这一行是表格上方的大标题"_s)) << qPrintable(list.faults.first());
        EXPECT_TRUE(list.faults.first().contains(u"各列标题须写在第 1 行"_s));
        EXPECT_TRUE(list.teachers.isEmpty());
    }
}

// Every row the teacher rule or the phone rule refuses, and every name given a second time, is a
// fault named by its row; a name already stored is none. The names that pass are still read.
TEST(TeacherWorkbook, FaultsAreNamedByTheirRowAndStoredNamesAreNone)
{
    SheetData sheet;
    sheet.rows << QStringList{u"姓名"_s, u"手机号"_s};
    struct Row { QString name; QString phone; QString fault; };
    const Row table[] = {
        {u"张/李"_s, {}, u"教师名“张/李”中含有“/”"_s},
        {u"王.五"_s, {}, u"教师名“王.五”中含有“.”"_s},
        {u"赵+六"_s, {}, u"教师名“赵+六”中含有“+”"_s},
        {u"钱\t七"_s, {}, u"教师名“钱□七”中含有控制字符"_s},
        {u"𠮷𠮷𠮷𠮷"_s, {}, {}},
        {u"欧阳𠮷𠮷𠮷"_s, {}, u"教师名“欧阳𠮷𠮷𠮷”超过4个字，请修改。"_s},
        {u"\n"_s, {}, u"姓名只有换行，没有文字。"_s},
        {u"李四"_s, u"138\t0000"_s, u"手机号“138□0000”中不能有控制字符"_s},
        {u"赵敏"_s, {}, {}},
        {u"𠮷𠮷𠮷𠮷"_s, {}, u"姓名“𠮷𠮷𠮷𠮷”与第 6 行重复，同一名单中每位教师只能写一次。"_s},
        {u"阿依·买"_s, u" 139 0000 "_s, {}},
        // Looks like 王霞 and would be a second teacher the one-slot rule cannot connect with him.
        {u"王\u200B霞"_s, {}, u"教师名“王□霞”中含有看不见的格式字符"_s},
    };
    for (const Row& r : table)
        sheet.rows << QStringList{r.name, r.phone};
    const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {u"赵敏"_s});
    QStringList expected;
    for (int i = 0; i < int(std::size(table)); ++i)
        if (!table[i].fault.isEmpty())
            expected << u"第 "_s + QString::number(i + 2) + u" 行："_s + table[i].fault;
    ASSERT_EQ(list.faults.size(), expected.size()) << qPrintable(list.faults.join(u'\n'));
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(list.faults[i].startsWith(expected[i])) << qPrintable(list.faults[i]);
    EXPECT_EQ(list.known, QStringList{u"第 10 行 “赵敏”"_s});
    ASSERT_EQ(list.teachers.size(), 2);
    EXPECT_EQ(list.teachers[0].name, u"𠮷𠮷𠮷𠮷"_s);
    EXPECT_EQ(list.teachers[1].name, u"阿依·买"_s);
    EXPECT_EQ(list.teachers[1].phone, u"1390000"_s);
    EXPECT_EQ(list.blankRow, 14);
}

// A phone is digits, after one "+" at most, or nothing; a name of digits alone is a serial number
// read as a name. Each such row is a fault naming the cell and the character, and a list whose
// titles stand over the wrong columns (教师名 over the serial numbers, 手机号 over the names) gives
// no teacher "1" with a phone "周晓燕".
TEST(TeacherWorkbook, APhoneHoldsDigitsAndATeacherNameIsNoNumber)
{
    const struct {
        QString name;
        QString phone;
        QString fault;   // empty: read
    } rows[] = {
        {u"1"_s, u"周晓燕"_s, u"教师名“1”只有数字"_s},
        {u"王霞"_s, u"周晓燕"_s, u"手机号“周晓燕”中的“周”（U+5468）不是手机号能用的字符"_s},
        // A total word in any cell makes the row a total row, named as such before its phone.
        {u"李明"_s, u"合计"_s, u"这一行写有“合计”，是合计行"_s},
        {u"张伟"_s, u"8人"_s, u"手机号“8人”中的“人”（U+4EBA）"_s},
        {u"赵敏"_s, u"138１"_s, u"手机号“138１”中的“１”（U+FF11）"_s},
        {u"钱七"_s, u"138²"_s, u"手机号“138²”中的“²”（U+00B2）"_s},
        {u"孙八"_s, u"86+138"_s, u"手机号“86+138”中的“+”（U+002B）"_s},
        {u"周九"_s, u"+8613800000001"_s, {}},
        {u"吴十"_s, u"13800000001"_s, {}},
        {u"郑一"_s, QString(), {}},
    };
    SheetData sheet;
    sheet.rows << QStringList{u"教师名"_s, u"手机号"_s};
    QStringList expected;
    for (const auto& r : rows) {
        sheet.rows << QStringList{r.name, r.phone};
        if (!r.fault.isEmpty())
            expected << u"第 "_s + QString::number(sheet.rows.size()) + u" 行："_s + r.fault;
    }
    const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {});
    ASSERT_EQ(list.faults.size(), expected.size()) << list.faults.join(u'\n').toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(list.faults[i].startsWith(expected[i])) << list.faults[i].toStdString();
    QStringList read;
    for (const TeacherWorkbook::Teacher& t : list.teachers)
        read << t.name + u'|' + t.phone;
    EXPECT_EQ(read, (QStringList{u"周九|+8613800000001"_s, u"吴十|13800000001"_s, u"郑一|"_s}));
}

// The list ends at its first blank name. A name or phone below it (a blank line, a merged cell, a
// formula read empty) or a phone beside it would be dropped without a word: a fault naming the
// blank row and how many rows follow. Blank rows at the end, and a column the list does not
// read, end it as before.
TEST(TeacherWorkbook, ABlankNameWithTextBelowOrBesideItIsAFault)
{
    const QString below = u"第 3 行：姓名为空，但它下面还有 %1 行写有内容：空行以下的姓名不会被读入，名单可能已损坏"
                          "（空行、合并的单元格或没有保存值的公式）。请删去空行或补上姓名后再导入。"_s;
    const struct Case {
        const char* name;
        QString phoneTitle;
        QVector<QStringList> rows;   // below the titles, from row 2
        QStringList faults;
        int teachers;
    } cases[] = {
        {"a blank row between names", u"手机号"_s,
         {{u"张伟"_s, u"13800000001"_s}, {}, {u"李娜"_s, QString()}, {u"王芳"_s, QString()}},
         {below.arg(2)}, 1},
        {"a phone under a blank name", u"手机号"_s,
         {{u"张伟"_s, u"13800000001"_s}, {u"  "_s, QString()}, {QString(), u"13800000003"_s}}, {below.arg(1)}, 1},
        {"a phone beside the last blank name", u"手机号"_s,
         {{u"张伟"_s, u"13800000001"_s}, {QString(), u"13800000002"_s}},
         {u"第 3 行：姓名为空，但这一行写有手机号。请补上姓名或删去这一行后再导入。"_s}, 1},
        {"trailing blank rows", u"手机号"_s, {{u"张伟"_s, u"13800000001"_s}, {u" "_s, u" "_s}, {}}, {}, 1},
        {"a column the list does not read", u"电话"_s,
         {{u"张伟"_s, u"13800000001"_s}, {QString(), u"13800000002"_s}, {QString(), u"13800000003"_s}}, {}, 1},
    };
    for (const Case& c : cases) {
        SheetData sheet;
        sheet.rows << QStringList{u"姓名"_s, c.phoneTitle};
        for (const QStringList& row : c.rows)
            sheet.rows << (row.isEmpty() ? QStringList{QString(), QString()} : row);
        const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {});
        EXPECT_EQ(list.faults, c.faults) << c.name;
        EXPECT_EQ(list.blankRow, 3) << c.name;
        EXPECT_EQ(list.teachers.size(), c.teachers) << c.name;
    }
}

// The list's columns are found by their titles: a 序号 column before the names gives no teacher
// "1", and a list without a name title is refused naming what is missing.
TEST(TeacherWorkbook, ColumnsAreFoundByTheirTitles)
{
    const struct Case {
        const char* name;
        QStringList titles;
        QVector<QStringList> rows;
        QStringList names;     // the teachers read
        QStringList phones;
        QString fault;         // what the one fault says, or empty
    } cases[] = {
        {"序号 before 姓名", {u"序号"_s, u"姓名"_s, u"手机号"_s},
         {{u"1"_s, u"王霞"_s, u"13800000001"_s}, {u"2"_s, u"李明"_s, u"13800000002"_s}},
         {u"王霞"_s, u"李明"_s}, {u"13800000001"_s, u"13800000002"_s}, {}},
        {"手机号 before 教师名", {u"手机号"_s, u"序号"_s, u"教师名"_s},
         {{u"13800000001"_s, u"1"_s, u"王霞"_s}}, {u"王霞"_s}, {u"13800000001"_s}, {}},
        {"no name title", {u"序号"_s, u"老师"_s, u"手机号"_s},
         {{u"1"_s, u"王霞"_s, u"13800000001"_s}}, {}, {}, u"第 1 行：没有标题为“教师名”或“姓名”的一列"_s},
        {"a phone beside a blank name in column 2", {u"序号"_s, u"姓名"_s, u"手机号"_s},
         {{u"1"_s, u"王霞"_s, u"13800000001"_s}, {u"2"_s, QString(), u"13800000002"_s}},
         {u"王霞"_s}, {u"13800000001"_s}, u"第 3 行：姓名为空，但这一行写有手机号"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetData sheet;
        sheet.rows << c.titles << c.rows;
        const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {});
        QStringList names, phones;
        for (const TeacherWorkbook::Teacher& t : list.teachers) {
            names << t.name;
            phones << t.phone;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(phones, c.phones);
        EXPECT_EQ(list.faults.size(), c.fault.isEmpty() ? 0 : 1);
        EXPECT_TRUE(list.faults.value(0).startsWith(c.fault)) << list.faults.join(u'\n').toStdString();
    }
}
