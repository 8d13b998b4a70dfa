#include "division/divisionexport.h"
#include "division/divisionimport.h"

#include "core/sharedstate.h"
#include "platform/workbook.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Three classes and two courses, with the empty cells an edited table holds.
class DivisionExportTest : public ::testing::Test {
protected:
    DivisionExportTest()
    {
        for (const QString& course : {u"语文"_s, u"数学"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + course + u" VARCHAR(4)"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + course + u"数 NUMERIC"_s);
        }
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高一', '1', '张三', 6, '李四', 2.5)"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高一', NULL, NULL, NULL, '李四', NULL)"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高二', '03', '王五', 0, '', NULL)"_s);
    }
    RowSet read()
    {
        const Result<RowSet> rows = selectRows(t.sql(), u"SELECT * FROM 设课表"_s);
        EXPECT_TRUE(rows.ok());
        return rows ? *rows : RowSet{};
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList tableText(const QSqlDatabase& db)
    {
        QStringList out;
        const Result<RowSet> rows = selectRows(db, u"SELECT 年级, 班别, 语文, 语文数, 数学, 数学数 FROM 设课表 ORDER BY 编号"_s);
        for (const QVariantList& row : rows->rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? u"<null>"_s : v.toString());
            out << cells.join(u',');
        }
        return out;
    }

    TestDb t;
    SharedState state;
};

TEST_F(DivisionExportTest, TextFileMatchesTheGoldenBytesAndTheTableStaysUnchanged)
{
    const QString path = t.folder() + u"分工表.txt"_s;
    const QStringList before = tableText(t.sql());
    ASSERT_TRUE(DivisionExport::writeText(read(), path).ok());
    EXPECT_EQ(bytes(path), bytes(QStringLiteral(LUMO_TEST_DATA "/division/export/分工表.txt")));
    // "0" goes into the file only: the empty cells stay empty in the table.
    EXPECT_EQ(tableText(t.sql()), before);
    EXPECT_EQ(before.value(1), u"高一,<null>,<null>,<null>,李四,<null>"_s);
}

TEST_F(DivisionExportTest, PeriodsWithoutTeacherRefuseAndKeepTheEarlierFile)
{
    const QString path = t.folder() + u"分工表.txt"_s;
    ASSERT_TRUE(DivisionExport::writeText(read(), path).ok());
    const QByteArray earlier = bytes(path);
    struct Case { QString update; QString expected; };
    for (const Case& c : std::vector<Case>{
             {u"UPDATE 设课表 SET 语文 = '' WHERE 班别 = '03'; UPDATE 设课表 SET 语文数 = 4 WHERE 班别 = '03'"_s,
              u"第4 列 出现节数但无对应任教名，导出无效， 请检查修改后重新导出！"_s},
             {u"UPDATE 设课表 SET 语文数 = 0 WHERE 班别 = '03'; UPDATE 设课表 SET 数学数 = 1 WHERE 班别 = '03'"_s,
              u"第6 列 出现节数但无对应任教名，导出无效， 请检查修改后重新导出！"_s}}) {
        for (const QString& statement : c.update.split(u"; "_s))
            t.exec(statement);
        const Status s = DivisionExport::writeText(read(), path);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), c.expected);
        EXPECT_EQ(bytes(path), earlier);
    }
}

TEST_F(DivisionExportTest, UnwritableFolderIsReportedAsAFailure)
{
    const Status s = DivisionExport::writeText(read(), t.folder() + u"missing/分工表.txt"_s);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(u"分工表文件没有写出："_s));
    EXPECT_FALSE(DivisionExport::writeWorkbook(read(), t.folder() + u"missing/分工表.xlsx"_s).ok());
    EXPECT_EQ(DivisionExport::emptyRefusal(RowSet{}), u"表为空！"_s);
}

TEST_F(DivisionExportTest, WorkbookHasSequenceInA1TheFieldsAndTheRows)
{
    const QString path = t.folder() + u"分工表.xlsx"_s;
    ASSERT_TRUE(DivisionExport::writeWorkbook(read(), path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    const SheetData& sheet = book->active();
    EXPECT_EQ(sheet.name, u"教学任务分工表"_s);
    EXPECT_EQ(sheet.rows.value(0), (QStringList{u"序"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s}));
    EXPECT_EQ(sheet.rows.value(1), (QStringList{u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"6"_s, u"李四"_s, u"2.5"_s}));
    EXPECT_EQ(sheet.rows.value(2), (QStringList{u"2"_s, u"高一"_s, QString(), QString(), QString(), u"李四"_s, QString()}));
    EXPECT_EQ(sheet.rows.size(), 4);
}

// An exported file of either form brings the same table into an empty plan.
TEST_F(DivisionExportTest, BothFormsImportBackIntoAnEmptyPlan)
{
    // An empty teacher cell comes back as an empty text.
    t.exec(u"UPDATE 设课表 SET 班别 = '2', 语文 = '', 语文数 = 0 WHERE 班别 IS NULL"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 5 WHERE 班别 = '1'"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 3 WHERE 数学数 IS NULL AND 数学 = '李四'"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 0 WHERE 数学数 IS NULL"_s);
    t.exec(u"UPDATE 设课表 SET 语文数 = 4 WHERE 班别 = '03'"_s);
    const RowSet table = read();
    const QStringList expected = tableText(t.sql());
    struct Form { DivisionEntry entry; QString file; };
    for (const Form& form : {Form{DivisionEntry::TextPanel, u"分工表.txt"_s}, Form{DivisionEntry::Workbook, u"分工表.xlsx"_s}}) {
        const QString path = t.folder() + form.file;
        const bool text = form.entry == DivisionEntry::TextPanel;
        ASSERT_TRUE((text ? DivisionExport::writeText(table, path) : DivisionExport::writeWorkbook(table, path)).ok());
        TestDb fresh;
        DivisionImport in(fresh.db, state);
        const DivisionImport::Checked checked = in.readChecked(form.entry, path);
        ASSERT_TRUE(checked.file.has_value()) << checked.messages.join(u'|').toStdString();
        ASSERT_TRUE(in.write(form.entry, *checked.file).ok());
        EXPECT_EQ(fresh.db.columns(u"设课表"_s), t.db.columns(u"设课表"_s)) << form.file.toStdString();
        QStringList got = tableText(fresh.sql());
        EXPECT_EQ(got, expected) << form.file.toStdString();
    }
}

} // namespace
