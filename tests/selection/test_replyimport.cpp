#include "selection/replyimport.h"
#include "selection/replytablemodel.h"
#include "selection/replyworkbook.h"

#include "selectionfixture.h"
#include "sheetfile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What the clerk answers when restoring a backup: each field from the column carrying its name.
ColumnMapping byTitles(const ImportSheet& sheet, const QStringList& fields)
{
    ColumnMapping mapping{fields, {}};
    for (const QString& field : fields)
        mapping.columns << int(sheet.titles().indexOf(field)) + 1;
    return mapping;
}

QList<int> refusedSheetRows(const MappedRows& rows)
{
    QList<int> out;
    for (const RefusedRow& r : rows.refused)
        out << r.sheetRow;
    return out;
}

QStringList everyRow(TestDb& t)
{
    return t.column(u"SELECT coalesce(学号,'') || '|' || coalesce(班级,'') || '|' || 姓名 || '|' || coalesce(选课回信,'') "
                    u"|| '|' || coalesce(物理分,'') || '|' || coalesce(物教,'') FROM 选课回信 ORDER BY rowid"_s);
}

TEST(ReplyImport, ABackupComesBackWholeEvenWhereItsFirstColumnsAreEmpty)
{
    SelectionFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 选课回信, 物理分, 物教) VALUES ('1', '高一1', '张三', '/物理/化学/生物/', 8.5, '吴')"_s);
    f.t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('李四', '/历史/地理/政治/')"_s);  // no number, no class
    f.t.exec(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 选课回信) VALUES ('3', '高一2', '王五', '待输入')"_s);
    ReplyTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    ASSERT_TRUE(model.sortBy(u"姓名"_s).ok());
    const QStringList before = everyRow(f.t);

    const QString path = f.t.folder() + u"备份.xlsx"_s;
    ASSERT_TRUE(ReplyWorkbook::exportBackup(model, path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());
    // The backup walks the grid's order, every cell as text.
    EXPECT_EQ(book->active().cell(1, 2), u"李四"_s);
    const ImportSheet sheet(book->active());

    ASSERT_TRUE(model.clear().ok());
    const ColumnMapping mapping = byTitles(sheet, model.fields());
    const MappedRows rows = ReplyImport::rows(sheet, mapping);
    EXPECT_TRUE(rows.refused.isEmpty()) << refusedRowsText(rows.refused).toStdString();
    const Result<int> added = ReplyImport::store(model, mapping, rows.rows);
    ASSERT_TRUE(added.ok()) << added.error().toStdString();
    EXPECT_EQ(added.value(), 3);
    QStringList after = everyRow(f.t);
    std::sort(after.begin(), after.end());
    QStringList expected = before;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
}

TEST(ReplyImport, BadRowsAreListedByRowAndTheOthersStillRead)
{
    SelectionFixture f;
    const QString path = f.t.folder() + u"结果.xlsx"_s;
    writeSheetFile(path, {{u"班级"_s, u"姓名"_s, u"选课"_s, u"物理分"_s},
                          {u"高一1"_s, u"张三"_s, u"/历史/化学/物理/"_s, u"9"_s},
                          {u"高一1"_s, u""_s, u"/物理/化学/生物/"_s, u""_s},
                          {u""_s, u""_s, u""_s, u""_s},
                          {u"高一2"_s, u"李四"_s, u"理化生"_s, u""_s},
                          {u"高一2"_s, u"王五"_s, u"/物理/化学/生物/"_s, u"九"_s},
                          {u"高一2"_s, u"赵六"_s, u"/地理/政治/信息/"_s, u""_s},
                          {u"高一3"_s, u"赵六"_s, u"/地理/政治/信息/"_s, u""_s},
                          {u""_s, u"钱七"_s, u"/生物/地理/历史/"_s, u"7"_s}});
    const ImportSheet sheet(WorkbookReader::read(path)->active());
    ColumnMapping mapping{{u"班级"_s, u"姓名"_s, u"选课回信"_s, u"物理分"_s}, {1, 2, 3, 4}};
    const MappedRows rows = ReplyImport::rows(sheet, mapping);
    EXPECT_EQ(refusedSheetRows(rows), (QList<int>{3, 5, 6, 7, 8}));
    EXPECT_TRUE(refusedRowsText(rows.refused).contains(u"第 7 行：姓名“赵六”与第 8 行同名"_s));

    ReplyTableModel model(f.t.db, &f.t.notifier);
    int announced = 0;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { announced += c.touches(u"选课回信"_s); });
    ASSERT_TRUE(ReplyImport::store(model, mapping, rows.rows).ok());
    EXPECT_EQ(announced, 1);   // one transaction, one notice
    EXPECT_EQ(f.t.column(u"SELECT coalesce(班级,'') || 姓名 || 选课回信 || '|' || coalesce(物理分,'') FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"高一1张三/物理/化学/历史/|9.0"_s, u"钱七/生物/历史/地理/|7.0"_s}));
}

// A student or a class holding a character that shows nothing would look like another one and
// never be matched: the row stays out, named with its cause.
TEST(ReplyImport, InvisibleCharactersKeepTheirRowOut)
{
    SelectionFixture f;
    const QString path = f.t.folder() + u"结果.xlsx"_s;
    writeSheetFile(path, {{u"班级"_s, u"姓名"_s, u"选课"_s, u"导师班"_s},
                          {u"高一1"_s, u"张三"_s, u"/物理/化学/生物/"_s, u"高一1"_s},
                          {u"高一1"_s, u"李\u200B四"_s, u"/物理/化学/生物/"_s, u"高一1"_s},
                          {u"高一1"_s, u"王五"_s, u"/物理/化学/生物/"_s, u"高一\u202E1"_s},
                          {u"高一\u00AD2"_s, u"赵六"_s, u"/物理/化学/生物/"_s, u"高一2"_s}});
    const ImportSheet sheet(WorkbookReader::read(path)->active());
    const ColumnMapping mapping{{u"班级"_s, u"姓名"_s, u"选课回信"_s, u"导师班"_s}, {1, 2, 3, 4}};
    const MappedRows rows = ReplyImport::rows(sheet, mapping);
    EXPECT_EQ(refusedSheetRows(rows), (QList<int>{3, 4, 5}));
    const QString text = refusedRowsText(rows.refused);
    for (const QString& cause : {u"姓名“李□四”中不能有看不见的格式字符"_s, u"导师班“高一□1”中不能有看不见的格式字符"_s,
                                 u"班级“高一□2”中不能有看不见的格式字符"_s})
        EXPECT_TRUE(text.contains(cause)) << text.toStdString();
    EXPECT_EQ(rows.rows.size(), 1);
}

} // namespace

// A total row below the data, right under it or after a blank row, is no student: its count
// would be taken as a name of the class "合计".
TEST(ReplyImport, ATotalRowBelowTheDataIsRefusedNamingIt)
{
    for (const bool blankBefore : {false, true}) {
        SelectionFixture f;
        const QString path = f.t.folder() + u"结果.xlsx"_s;
        QVector<QStringList> rows{{u"学号"_s, u"班级"_s, u"姓名"_s},
                                  {u"1001"_s, u"高一1"_s, u"张三"_s},
                                  {u"1002"_s, u"高一1"_s, u"李四"_s}};
        if (blankBefore)
            rows << QStringList{QString(), QString(), QString()};
        rows << QStringList{QString(), u"合 计"_s, u"2"_s};
        writeSheetFile(path, rows);
        const ImportSheet sheet(WorkbookReader::read(path)->active());
        const ColumnMapping mapping{{u"学号"_s, u"班级"_s, u"姓名"_s}, {1, 2, 3}};
        const MappedRows taken = ReplyImport::rows(sheet, mapping);
        const int totalRow = blankBefore ? 5 : 4;
        EXPECT_EQ(refusedSheetRows(taken), QList<int>{totalRow});
        EXPECT_TRUE(refusedRowsText(taken.refused).startsWith(u"第 "_s + QString::number(totalRow)
                                                              + u" 行：这一行写有“合 计”，是合计行，不是数据"_s))
            << qPrintable(refusedRowsText(taken.refused));
    }
}

// A 学号 two rows share is shown whole: numbers of one year differ only in their last digits.
TEST(ReplyImport, ASharedNumberIsShownWhole)
{
    const ImportSheet sheet(SheetData{u"s"_s,
                                      {{u"学号"_s, u"班级"_s, u"姓名"_s},
                                       {u"202601000017"_s, u"高一1"_s, u"张三"_s},
                                       {u"202601000017"_s, u"高一1"_s, u"李四"_s}},
                                      {}, {}});
    const MappedRows rows = ReplyImport::rows(sheet, ColumnMapping{{u"学号"_s, u"班级"_s, u"姓名"_s}, {1, 2, 3}});
    EXPECT_TRUE(refusedRowsText(rows.refused).contains(u"学号“202601000017”与第 3 行相同"_s))
        << qPrintable(refusedRowsText(rows.refused));
}

// A 学号 or a name typed into the grid as another student's would give two students one number or
// one name: refused naming both rows, as the replies door refuses a sheet giving one twice.
TEST(ReplyTableModel, ANumberOrNameAnotherRowHoldsIsRefusedNamingBothRows)
{
    SelectionFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名) VALUES ('1001', '张三'), ('1002', '李四'), (NULL, '王五')"_s);
    ReplyTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QStringList refusals;
    QObject::connect(&model, &ReplyTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    const int number = int(model.fields().indexOf(u"学号"_s));
    const int name = int(model.fields().indexOf(u"姓名"_s));
    const QStringList before = f.t.column(u"SELECT coalesce(学号, '~') || '|' || 姓名 FROM 选课回信 ORDER BY rowid"_s);

    struct Case { int row, column; QString typed, says; };
    const Case cases[] = {
        {1, number, u"1001"_s, u"学号“1001”已在第 1 行，第 2 行不能再填这个学号"_s},
        {2, number, u" 1002 "_s, u"学号“1002”已在第 2 行，第 3 行不能再填这个学号"_s},
        {0, name, u"李四"_s, u"姓名“李四”已在第 2 行，第 1 行不能再填这个姓名"_s},
    };
    for (const Case& c : cases) {
        refusals.clear();
        EXPECT_FALSE(model.setData(model.index(c.row, c.column), c.typed)) << c.typed.toStdString();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals.first().contains(c.says)) << refusals.first().toStdString();
    }
    // One number filled into two rows at once is the same repeat.
    const Status filled = model.fillColumn({1, 2}, u"学号"_s, u"1003"_s);
    ASSERT_FALSE(filled.ok());
    EXPECT_TRUE(filled.error().contains(u"学号“1003”已在第 2 行，第 3 行"_s)) << filled.error().toStdString();
    EXPECT_EQ(f.t.column(u"SELECT coalesce(学号, '~') || '|' || 姓名 FROM 选课回信 ORDER BY rowid"_s), before);

    // A row keeps its own number; a new one is written.
    EXPECT_TRUE(model.setData(model.index(0, number), u"1001"_s));
    EXPECT_TRUE(model.setData(model.index(2, number), u"1003"_s));
    EXPECT_EQ(f.t.column(u"SELECT 学号 FROM 选课回信 ORDER BY rowid"_s), (QStringList{u"1001"_s, u"1002"_s, u"1003"_s}));

    // An older plan holding one name twice: a row given its own name again keeps it.
    f.t.exec(u"UPDATE 选课回信 SET 姓名 = '张三' WHERE 学号 = '1002'"_s);
    ASSERT_TRUE(model.reload().ok());
    refusals.clear();
    EXPECT_TRUE(model.setData(model.index(1, name), u"张三"_s)) << refusals.join(u'\n').toStdString();
}

// 回信号码 holds a phone, in the grid and at the door alike: blanks, dashes, brackets, full-width
// digits and what shows nothing are refused naming the cause.
TEST(ReplyTableModel, AReplyNumberTakesOnlyWhatAPhoneHolds)
{
    SelectionFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (姓名) VALUES ('张三')"_s);
    ReplyTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    QStringList refusals;
    QObject::connect(&model, &ReplyTableModel::writeFailed, [&](const QString& m) { refusals << m; });
    const int column = int(model.fields().indexOf(u"回信号码"_s));
    const std::pair<QString, QString> refused[] = {
        {u"139 0000 1111"_s, u"“ ”（U+0020）"_s},
        {u"１３９００００１１１１"_s, u"“１”（U+FF11）"_s},
        {u"(0571)88888888"_s, u"“(”（U+0028）"_s},
        {u"139-0000-1111"_s, u"“-”（U+002D）"_s},
        {u"1390000\u200B1111"_s, u"看不见的格式字符"_s},
    };
    for (const auto& [typed, says] : refused) {
        refusals.clear();
        EXPECT_FALSE(model.setData(model.index(0, column), typed)) << typed.toStdString();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_TRUE(refusals.first().startsWith(u"第 1 行“回信号码”：回信号码“"_s) && refusals.first().contains(says))
            << refusals.first().toStdString();

        // The door with columns given by number refuses the same cell, naming its row.
        SheetData sheet;
        sheet.rows = {{u"班级"_s, u"姓名"_s, u"号码"_s}, {u"高一1"_s, u"李四"_s, typed}};
        const MappedRows rows =
            ReplyImport::rows(ImportSheet(sheet), ColumnMapping{{u"班级"_s, u"姓名"_s, u"回信号码"_s}, {1, 2, 3}});
        ASSERT_EQ(rows.refused.size(), 1) << typed.toStdString();
        EXPECT_EQ(rows.refused.first().sheetRow, 2);
        EXPECT_TRUE(rows.refused.first().reason.contains(says)) << rows.refused.first().reason.toStdString();
    }
    EXPECT_EQ(f.t.column(u"SELECT coalesce(回信号码, '~') FROM 选课回信"_s), QStringList{u"~"_s});
    EXPECT_TRUE(model.setData(model.index(0, column), u"+8613900001111"_s));
    EXPECT_TRUE(model.setData(model.index(0, column), u"13900001111"_s));
    EXPECT_EQ(f.t.column(u"SELECT 回信号码 FROM 选课回信"_s), QStringList{u"13900001111"_s});
}
