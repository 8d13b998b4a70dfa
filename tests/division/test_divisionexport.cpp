/*
 * Tests the export of the division table 设课表 to a tab-separated text file and to a workbook, and
 * the import that brings either file back. The fixture adds two courses, each as a teacher column
 * plus a periods column named with a trailing 数, and fills three rows that hold nulls, an empty
 * teacher and a fractional period count. read() yields the RowSet that DivisionExport takes, and
 * tableText() renders the table so that tests can compare it before and after. Round trips export
 * from the fixture database and then import through DivisionImport's readChecked and write into a
 * fresh TestDb.
 */
#include "support/testdata.h"
#include "division/divisionexport.h"
#include "division/divisionimport.h"

#include "core/sharedstate.h"
#include "platform/textfile.h"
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
        // Each course needs both columns: the export and import pair a course's teacher column
        // with the column of the same name plus 数 that holds its periods.
        for (const QString& course : {u"语文"_s, u"数学"_s}) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + course + u" VARCHAR(4)"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + course + u"数 NUMERIC"_s);
        }
        // Row 1 is complete and has 2.5 periods. Row 2 leaves the class, teacher and periods null.
        // Row 3 has a class with a leading zero, 0 periods and an empty rather than null maths
        // teacher.
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高一', '1', '张三', 6, '李四', 2.5)"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高一', NULL, NULL, NULL, '李四', NULL)"_s);
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高二', '03', '王五', 0, '', NULL)"_s);
    }
    // There is no ORDER BY, so rows come in SQLite's scan order. A failed query is recorded by the
    // EXPECT and then gives an empty RowSet.
    RowSet read()
    {
        const Result<RowSet> rows = selectRows(t.sql(), u"SELECT * FROM 设课表"_s);
        EXPECT_TRUE(rows.ok());
        return rows ? *rows : RowSet{};
    }
    // A file that cannot be opened reads as an empty array.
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
    // The golden file pins every byte of the output, so any change in encoding, separators, line
    // ends or how nulls are written shows up here.
    ASSERT_TRUE(DivisionExport::writeText(read(), path).ok());
    EXPECT_EQ(bytes(path), bytes(testDataDir() + QStringLiteral("/division/export/分工表.txt")));
    // "0" goes into the file only: the empty cells stay empty in the table.
    EXPECT_EQ(tableText(t.sql()), before);
    EXPECT_EQ(before.value(1), u"高一,<null>,<null>,<null>,李四,<null>"_s);
}

// Both refusals name the periods column by its 1-based position over 年级, 班别 and the course pairs,
// so 语文数 is column 4 and 数学数 is column 6. After the refusal the earlier file must still hold its
// bytes, which means the check runs before anything is written to the path.
TEST_F(DivisionExportTest, PeriodsWithoutTeacherRefuseAndKeepTheEarlierFile)
{
    const QString path = t.folder() + u"分工表.txt"_s;
    ASSERT_TRUE(DivisionExport::writeText(read(), path).ok());
    const QByteArray earlier = bytes(path);
    struct Case { QString update; QString expected; };
    // The updates accumulate. The second case sets 语文数 back to 0 first, so that only the 数学数 of
    // class 03 is left without a teacher.
    for (const Case& c : std::vector<Case>{
             {u"UPDATE 设课表 SET 语文 = '' WHERE 班别 = '03'; UPDATE 设课表 SET 语文数 = 4 WHERE 班别 = '03'"_s,
              u"第4 列 出现节数但无对应任教名，导出无效， 请检查修改后重新导出！"_s},
             {u"UPDATE 设课表 SET 语文数 = 0 WHERE 班别 = '03'; UPDATE 设课表 SET 数学数 = 1 WHERE 班别 = '03'"_s,
              u"第6 列 出现节数但无对应任教名，导出无效， 请检查修改后重新导出！"_s}}) {
        // Each update runs as its own statement.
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
    // The missing subfolder is not created, so both forms fail. Only the text form's message
    // prefix is pinned.
    const Status s = DivisionExport::writeText(read(), t.folder() + u"missing/分工表.txt"_s);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(u"分工表文件没有写出："_s));
    EXPECT_FALSE(DivisionExport::writeWorkbook(read(), t.folder() + u"missing/分工表.xlsx"_s).ok());
    EXPECT_EQ(DivisionExport::emptyRefusal(RowSet{}), u"表为空！"_s);
}

TEST_F(DivisionExportTest, WorkbookHasSequenceInA1TheFieldsAndTheRows)
{
    const QString path = t.folder() + u"分工表.xlsx"_s;
    // The sheet prepends a 序 column numbered from 1, writes nulls as empty cells and writes
    // numbers as their text. Four rows means the heading row plus the three classes.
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

// An exported file of either form brings the same table into an empty plan, and so does the text
// after an editor left a blank line at its end or saved it in UTF-8 with LF line ends; a teacher
// of four characters, as the editor takes one, comes back too.
TEST_F(DivisionExportTest, BothFormsImportBackIntoAnEmptyPlan)
{
    // These edits leave no null cell and give every nonzero period count a teacher, so the
    // imported table can equal the exported one cell for cell. The four-character teacher is the
    // longest that the VARCHAR(4) column is given here.
    t.exec(u"UPDATE 设课表 SET 语文 = '欧阳晓燕' WHERE 班别 = '1'"_s);
    // An empty teacher cell comes back as an empty text.
    t.exec(u"UPDATE 设课表 SET 班别 = '2', 语文 = '', 语文数 = 0 WHERE 班别 IS NULL"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 5 WHERE 班别 = '1'"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 3 WHERE 数学数 IS NULL AND 数学 = '李四'"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 0 WHERE 数学数 IS NULL"_s);
    t.exec(u"UPDATE 设课表 SET 语文数 = 4 WHERE 班别 = '03'"_s);
    const RowSet table = read();
    const QStringList expected = tableText(t.sql());
    enum class Edit { None, BlankLastLine, Utf8WithLf };
    struct Form { DivisionEntry entry; QString file; Edit edit = Edit::None; };
    // The first two forms are exported unchanged. The text forms go through both text entries
    // between them.
    for (const Form& form : {Form{DivisionEntry::TextPanel, u"分工表.txt"_s}, Form{DivisionEntry::Workbook, u"分工表.xlsx"_s},
                             Form{DivisionEntry::TextPanel, u"空行.txt"_s, Edit::BlankLastLine},
                             Form{DivisionEntry::TextMenu, u"换行.txt"_s, Edit::Utf8WithLf}}) {
        const QString path = t.folder() + form.file;
        const bool text = form.entry != DivisionEntry::Workbook;
        ASSERT_TRUE((text ? DivisionExport::writeText(table, path) : DivisionExport::writeWorkbook(table, path)).ok());
        if (form.edit != Edit::None) {
            const Result<QString> written = TextFile::readAll(path);
            ASSERT_TRUE(written.ok());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QString edited = form.edit == Edit::BlankLastLine ? *written + u"\r\n"_s
                                                                   : QString(*written).replace(u"\r\n"_s, u"\n"_s);
            ASSERT_TRUE(form.edit == Edit::BlankLastLine || !edited.contains(u'\r'));
            f.write(form.edit == Edit::BlankLastLine ? TextFile::encodeGb18030(edited) : edited.toUtf8());
        }
        // A new TestDb per form makes every import a full import into an empty plan. The column
        // check shows that the import recreates the same course column pairs.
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

// The division table's limit of classes holds for both forms out and every entry back in: a full
// table goes out and comes back exact, one class more is refused both ways with the limit named.
TEST_F(DivisionExportTest, AFullTableOfClassesGoesOutAndComesBackThroughEitherForm)
{
    t.exec(u"DELETE FROM 设课表"_s);
    // Classes 1 to 75 fall in each of two grades, giving the 150-class limit exactly. Row i has
    // teacher 师(i mod 7) and i mod 9 + 1 periods, and every fifth row has an empty maths teacher
    // with 0 periods, so no row is refused. For example, i = 76 gives 高二, class 1, 师6, 5 periods,
    // 李四 with 3.
    for (int i = 1; i <= 150; ++i)
        t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES (?, ?, ?, ?, ?, ?)"_s,
               {i <= 75 ? u"高一"_s : u"高二"_s, QString::number((i - 1) % 75 + 1), QString(u"师"_s + QString::number(i % 7)),
                i % 9 + 1, i % 5 ? u"李四"_s : u""_s, i % 5 ? 3 : 0});
    const RowSet table = read();
    const QStringList expected = tableText(t.sql());
    ASSERT_EQ(expected.size(), 150);
    struct Form { DivisionEntry entry; QString file; };
    // Both text entries read the same file name, and each pass overwrites it before reading.
    for (const Form& form : {Form{DivisionEntry::TextPanel, u"分工表.txt"_s}, Form{DivisionEntry::TextMenu, u"分工表.txt"_s},
                             Form{DivisionEntry::Workbook, u"分工表.xlsx"_s}}) {
        const QString path = t.folder() + form.file;
        const bool text = form.entry != DivisionEntry::Workbook;
        ASSERT_TRUE((text ? DivisionExport::writeText(table, path) : DivisionExport::writeWorkbook(table, path)).ok());
        TestDb fresh;
        DivisionImport in(fresh.db, state);
        const DivisionImport::Checked checked = in.readChecked(form.entry, path);
        ASSERT_TRUE(checked.file.has_value()) << checked.messages.join(u'|').toStdString();
        ASSERT_TRUE(in.write(form.entry, *checked.file).ok());
        EXPECT_EQ(tableText(fresh.sql()), expected) << form.file.toStdString();
    }

    // One class more: neither form is written, and a file made elsewhere is refused on reading.
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES ('高三', '1', '王五', 2, '', 0)"_s);
    // With the 151st class neither form may write anything. The text refusal only has to contain
    // the message, while the workbook's must equal it.
    const RowSet over = read();
    const QString refusedOut = u"分工表有151个班级，超过150个班级上限，导出的文件不能再导入，没有导出。"_s;
    const Status textOut = DivisionExport::writeText(over, t.folder() + u"多.txt"_s);
    const Status bookOut = DivisionExport::writeWorkbook(over, t.folder() + u"多.xlsx"_s);
    ASSERT_FALSE(textOut.ok());
    EXPECT_TRUE(textOut.error().contains(refusedOut)) << textOut.error().toStdString();
    ASSERT_FALSE(bookOut.ok());
    EXPECT_EQ(bookOut.error(), refusedOut);
    EXPECT_FALSE(QFile::exists(t.folder() + u"多.txt"_s));
    EXPECT_FALSE(QFile::exists(t.folder() + u"多.xlsx"_s));

    // A file of 151 classes is built by hand in both forms, because the export refuses to write
    // one. It has one course and sequence numbers 1 to 151.
    QStringList lines{u"序\t年级\t班别\t语文\t语文数"_s};
    WorkbookWriter book;
    book.addSheet(u"任务单"_s);
    const QStringList headings = lines.first().split(u'\t');
    for (int c = 0; c < headings.size(); ++c)
        book.writeText(0, c, headings[c]);
    for (int i = 1; i <= 151; ++i) {
        lines << QString::number(i) + u"\t高一\t"_s + QString::number(i) + u"\t张三\t4"_s;
        const QStringList cells = lines.last().split(u'\t');
        for (int c = 0; c < cells.size(); ++c)
            book.writeText(i, c, cells[c]);
    }
    QFile textIn(t.folder() + u"多入.txt"_s);
    ASSERT_TRUE(textIn.open(QIODevice::WriteOnly));
    // The text is UTF-8 with CRLF line ends and a final CRLF.
    textIn.write(lines.join(u"\r\n"_s).toUtf8() + "\r\n");
    textIn.close();
    ASSERT_TRUE(book.save(t.folder() + u"多入.xlsx"_s).ok());
    const QString refusedIn = u"超过150个班级上限,不能完成导入,请联络开发商."_s;
    for (const auto& [entry, file] : {std::pair{DivisionEntry::TextPanel, u"多入.txt"_s},
                                      std::pair{DivisionEntry::TextMenu, u"多入.txt"_s},
                                      std::pair{DivisionEntry::Workbook, u"多入.xlsx"_s}}) {
        // The refusal comes from readChecked itself, before any write, and it is the only message.
        TestDb fresh;
        const DivisionImport::Checked checked = DivisionImport(fresh.db, state).readChecked(entry, t.folder() + file);
        EXPECT_FALSE(checked.file.has_value()) << file.toStdString();
        EXPECT_EQ(checked.messages, QStringList{refusedIn}) << file.toStdString();
    }
}

} // namespace
