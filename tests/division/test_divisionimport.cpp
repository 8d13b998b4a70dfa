/*
 * Tests DivisionImport through its four entries, in the order the helper import() follows:
 * refusal(), then readChecked() to parse and check the file, then write() to change the plan. The
 * fixture's plan has an old course column pair, one grade, one teacher and one course but no class
 * rows, so a full import must replace that course's columns. Refused files and failed writes are
 * checked to leave 设课表, the grade table and the teacher table exactly as they were. Supplement
 * imports, course and class limits, text encodings and the advised teacher names each get a test.
 * A last test reads broken workbooks through DivisionFile::readWorkbook and checks that each error
 * message says what is wrong.
 */
#include "support/testdata.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "division/divisionfile.h"
#include "division/divisionimport.h"
#include "division/divisionsample.h"

#include "core/sharedstate.h"
#include "platform/workbook.h"
#include "support/testdb.h"
#include "support/xlsxparts.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// An empty plan with one old course column, a grade and a teacher already entered.
class DivisionImportTest : public ::testing::Test {
protected:
    // 旧课 exists as a column pair and as a course row, but no class uses it.
    DivisionImportTest()
    {
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 旧课 VARCHAR(4)"_s);
        t.exec(u"ALTER TABLE 设课表 ADD COLUMN 旧课数 NUMERIC"_s);
        t.exec(u"INSERT INTO 年级表 (年级名) VALUES ('高一')"_s);
        t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('李四')"_s);
        t.exec(u"INSERT INTO 课程表 (课程名) VALUES ('旧课')"_s);
    }

    // Empty cells are skipped rather than written as empty text, so an empty row such as {} leaves
    // nothing in the sheet.
    QString writeSheet(const QVector<QStringList>& rows, const QString& name = u"in.xlsx"_s)
    {
        WorkbookWriter book;
        book.addSheet(u"任务单"_s);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                if (!rows[r][c].isEmpty())
                    book.writeText(r, c, rows[r][c]);
        const QString path = t.folder() + name;
        EXPECT_TRUE(book.save(path).ok());
        return path;
    }
    // The text is written as UTF-8 without a BOM, and the full path is returned.
    QString writeText(const QString& text, const QString& name = u"in.txt"_s)
    {
        QFile f(t.folder() + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return f.fileName();
    }
    // Imports a file through one entry; the messages of a refusal, or empty on success.
    QStringList import(DivisionEntry entry, const QString& path)
    {
        // The notifier is passed so that a successful write announces the change that the reloader
        // and the first test listen for.
        DivisionImport in(t.db, state, &t.notifier);
        if (const QString refused = in.refusal(entry); !refused.isEmpty())
            return {refused};
        const DivisionImport::Checked checked = in.readChecked(entry, path);
        if (!checked.file)
            return checked.messages;
        const Status s = in.write(entry, *checked.file);
        return s ? QStringList() : QStringList{s.error()};
    }
    // The table as text rows: every column, "<null>" for no value.
    QStringList table()
    {
        // The first line lists the column names without the first column, 编号, and each row
        // likewise drops its first value.
        QStringList out{t.db.columns(u"设课表"_s).mid(1).join(u',')};
        const Result<RowSet> rows = selectRows(t.sql(), u"SELECT * FROM 设课表 ORDER BY 编号"_s);
        for (const QVariantList& row : rows->rows) {
            QStringList cells;
            for (int c = 1; c < row.size(); ++c)
                cells << (row[c].isNull() ? u"<null>"_s : row[c].toString());
            out << cells.join(u',');
        }
        return out;
    }

    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
};

// The periods headings read 节, yet the import names them after the course plus 数. The padded grade
// and teacher test trimming, "05" tests the numeric parse, and the class with no 语文 tests empty
// cells.
const QVector<QStringList> kSheet{
    {u"序"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"节"_s, u"数学"_s, u"节"_s},
    {u"1"_s, u" 高一"_s, u"1"_s, u"张三 "_s, u"6"_s, u"李四"_s, u"05"_s},
    {u"2"_s, u"高二"_s, u"2"_s, u""_s, u""_s, u"李四"_s, u"5"_s},
};

TEST_F(DivisionImportTest, FullImportReplacesTheCourseColumnsAndAddsGradesTeachersAndRows)
{
    // One changed signal per import is expected, however many tables the write touches.
    int notices = 0;
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&] { ++notices; });
    EXPECT_TRUE(import(DivisionEntry::Workbook, writeSheet(kSheet)).isEmpty());
    // The 旧课 pair is gone and the courses of the file replace it. An empty teacher cell becomes
    // empty text while its empty periods stay null, and class "1" is stored unpadded by a full
    // import.
    EXPECT_EQ(table(), (QStringList{u"年级,班别,语文,语文数,数学,数学数"_s, u"高一,1,张三,6,李四,5"_s,
                                    u"高二,2,,<null>,李四,5"_s}));
    EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高一"_s, u"高二"_s}));
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), (QStringList{u"李四"_s, u"张三"_s}));
    // The assignments are the check and save's; the import leaves them.
    EXPECT_EQ(t.column(u"SELECT 课程名 FROM 课程表"_s), QStringList{u"旧课"_s});
    // The state reflects the import only through the notifier and the reloader, which shows that
    // the write announced itself.
    EXPECT_EQ(state.GradeList, u"/高一/高二/"_s);
    EXPECT_EQ(state.TeacherCount, 2);
    EXPECT_EQ(notices, 1);
    // A filled table refuses the next full import before the file is read.
    EXPECT_EQ(import(DivisionEntry::Workbook, t.folder() + u"none.xlsx"_s),
              QStringList{u"若已有开班设课数据的情况则系统不支持导入。"_s});
}

TEST_F(DivisionImportTest, RefusedFileOrFailedWriteLeavesThePlanAsItWas)
{
    const QStringList before = table();
    QVector<QStringList> sheet = kSheet;
    // A five-character teacher, one character over the length the round-trip tests bring in, makes
    // the checks refuse the file with a single message.
    sheet[2][5] = u"李四五六七"_s;
    EXPECT_EQ(import(DivisionEntry::Workbook, writeSheet(sheet)).size(), 1);
    EXPECT_EQ(table(), before);

    // A write that fails on the last class row, after the columns, grades and teachers went in.
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 设课表 WHEN NEW.年级 = '高二' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    // The trigger aborts the insert of the 高二 row, after the first class went in. Grades,
    // teachers, columns and rows all return to their earlier state, so the write runs as one unit.
    const QStringList failed = import(DivisionEntry::Workbook, writeSheet(kSheet));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().startsWith(u"导入失败，分工表保持导入前的内容："_s)) << failed.first().toStdString();
    EXPECT_EQ(table(), before);
    EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表"_s), QStringList{u"李四"_s});
}

TEST_F(DivisionImportTest, ReadOnlyDatabaseRefusesTheWriteWithoutChange)
{
    const QString path = writeSheet(kSheet);
    // A second, read-only connection to the same file can read and check the sheet, but its write
    // must fail.
    Database readOnly;
    ASSERT_TRUE(readOnly.openReadOnly(t.db.path()).ok());
    DivisionImport in(readOnly, state);
    const DivisionImport::Checked checked = in.readChecked(DivisionEntry::Workbook, path);
    ASSERT_TRUE(checked.file.has_value()) << checked.messages.join(u'|').toStdString();
    EXPECT_FALSE(in.write(DivisionEntry::Workbook, *checked.file).ok());
    readOnly.close();
    // Reopening through the original connection shows the old 旧课 pair still in place after 编号, 年级
    // and 班别, with no rows.
    EXPECT_EQ(t.db.columns(u"设课表"_s).mid(3), (QStringList{u"旧课"_s, u"旧课数"_s}));
    EXPECT_TRUE(t.column(u"SELECT 年级 FROM 设课表"_s).isEmpty());
}

// A sheet the checks refuse writes nothing: no course column of its title, no grade, no teacher.
TEST_F(DivisionImportTest, SheetsWithoutAClassRowOrWithAFractionOfPeriodsChangeNothing)
{
    // The single class row lacks its 序, so the table ends just under the heading and has no
    // classes.
    QVector<QStringList> noSequence{kSheet[0], kSheet[1]};
    noSequence[1][0] = QString();
    QVector<QStringList> fraction = kSheet;
    fraction[2][6] = u"2.5"_s;
    // Sheet row 3 is empty while row 4 holds a class. Messages count rows and columns from 1, as
    // in "3行 7列" for the 2.5 in the fraction case.
    const QVector<QStringList> gap{kSheet[0], kSheet[1], {}, kSheet[2]};
    QVector<QStringList> unnumbered = kSheet;
    unnumbered[2][0] = QString();
    struct Case { const char* name; QVector<QStringList> rows; QString expected; };
    // A heading without any class row fails first on the empty grade name.
    const std::vector<Case> cases{
        {"title alone", {kSheet[0]}, u"表内年级名不能为空！"_s},
        {"row 2 without its sequence", noSequence,
         u"表内第 2 行 A列的序号为空：A列为空的行是表的结尾，其下各行都不读，表内就没有班级行了。"
         "请在A列写上序号后再导入。没有导入任何内容。"_s},
        {"periods 2.5", fraction, u"请校正  3行 7列的节数“2.5”：节数须为0到99的整数！请修改存盘后再导入。"_s},
        {"a blank row between classes", gap,
         u"表内第 3 行 A列的序号为空，但它下面还有 1 行写有内容：A列为空的行是表的结尾，其下各行都不读，表格可能已损坏"
         "（空行、合并的序号单元格或没有保存值的公式）。请删去空行或在A列写上序号后再导入。没有导入任何内容。"_s},
        {"the last class without 序", unnumbered,
         u"表内第 3 行 A列的序号为空，但这一行写有内容：A列为空的行是表的结尾，这一行不会被读入。"
         "请在A列写上序号或删去这一行后再导入。没有导入任何内容。"_s},
    };
    const QStringList before = table();
    const QStringList grades = t.column(u"SELECT 年级名 FROM 年级表"_s);
    const QStringList teachers = t.column(u"SELECT 教师名 FROM 教师表"_s);
    // Each case starts from the same plan, because every refusal must have written nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(import(DivisionEntry::Workbook, writeSheet(c.rows)), QStringList{c.expected}) << c.name;
        EXPECT_EQ(table(), before) << c.name;
        EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表"_s), grades) << c.name;
        EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表"_s), teachers) << c.name;
    }
}

// A text the checks refuse writes nothing: no course column of its title, no grade, no teacher.
TEST_F(DivisionImportTest, TextsWithoutAClassLineOrWithAFractionOfPeriodsChangeNothing)
{
    // Thirteen courses make a long heading. The title-alone case must still be refused for having
    // no class line.
    QString title = u"序\t年级\t班别"_s;
    for (const QString& course : {u"语文"_s, u"数学"_s, u"英语"_s, u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s,
                                  u"地理"_s, u"政治"_s, u"音乐"_s, u"体育"_s, u"美术"_s, u"信息"_s})
        title += u'\t' + course + u"\t节"_s;
    struct Case { const char* name; QString text; QString expected; };
    // "4.0" is refused as not an integer, while "05" in kSheet is accepted.
    const std::vector<Case> cases{
        {"empty", QString(), u"所选的文件是空的，既没有标题行，也没有班级行。没有导入任何内容。"_s},
        {"title alone", title + u"\r\n"_s, u"文件只有标题行，没有班级行：标题行之下须每个班级占一行。没有导入任何内容。"_s},
        {"periods 4.0", u"序\t年级\t班别\t语文\t节\r\n1\t高二\t1\t赵六\t4.0\r\n"_s,
         u"请校正  2行 5列的节数“4.0”：节数须为0到99的整数！请修改存盘后再导入。"_s},
    };
    const QStringList before = table();
    const QStringList grades = t.column(u"SELECT 年级名 FROM 年级表"_s);
    const QStringList teachers = t.column(u"SELECT 教师名 FROM 教师表"_s);
    // The two text entries must give the same messages.
    for (const DivisionEntry entry : {DivisionEntry::TextPanel, DivisionEntry::TextMenu})
        for (const Case& c : cases) {
            EXPECT_EQ(import(entry, writeText(c.text)), QStringList{c.expected}) << c.name;
            EXPECT_EQ(table(), before) << c.name;
            EXPECT_EQ(t.column(u"SELECT 年级名 FROM 年级表"_s), grades) << c.name;
            EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表"_s), teachers) << c.name;
        }
}

TEST_F(DivisionImportTest, SupplementAppendsClassesPaddedAndFillsExistingAndNewCourses)
{
    // The existing class is stored as "01". The sheet's class "1" of 高一 counts as the same class,
    // so the supplement is refused and names the grade-class it clashes on.
    t.exec(u"INSERT INTO 设课表 (年级, 班别, 旧课, 旧课数) VALUES ('高一', '01', '赵六', 3)"_s);
    EXPECT_EQ(import(DivisionEntry::Supplement, writeSheet(kSheet)),
              QStringList{u"第 2行年级班别组成高一1 不能与系统内现有的分工表重复！请修改存盘后再导入。"_s});

    // 旧课 already exists and 物理 is new, so one sheet has to fill an existing column pair and add a
    // new one.
    const QVector<QStringList> sheet{
        {u"序"_s, u"年级"_s, u"班别"_s, u"旧课"_s, u"节"_s, u"物理"_s, u"节"_s},
        {u"1"_s, u"高一"_s, u"3"_s, u"王五"_s, u"07"_s, u""_s, u""_s},
        {u"2"_s, u"高三"_s, u"12"_s, u""_s, u"0"_s, u"张三"_s, u"2"_s},
    };
    EXPECT_TRUE(import(DivisionEntry::Supplement, writeSheet(sheet)).isEmpty());
    // A supplement pads classes to two digits (3 becomes 03, 12 stays), while the row already
    // present gets null in the new 物理 columns. In the new rows an empty teacher becomes empty text
    // and empty periods become 0.
    EXPECT_EQ(table(), (QStringList{u"年级,班别,旧课,旧课数,物理,物理数"_s, u"高一,01,赵六,3,<null>,<null>"_s,
                                    u"高一,03,王五,7,,0"_s, u"高三,12,,0,张三,2"_s}));
    // The new teachers follow the existing one in the order they first appear.
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), (QStringList{u"李四"_s, u"王五"_s, u"张三"_s}));
}

// The import panel's advice names teachers the program takes: written into a 分工表 as advised
// (a four-character name, a namesake with a digit, a self-study class under its own name, a joint
// class under both surnames), every entry brings each in as written.
TEST_F(DivisionImportTest, TheTeacherNamesThePanelAdvisesComeInAtEveryEntry)
{
    // The advice and the caption come from DivisionSample, so the names tested are the ones the
    // panel actually shows, and each must appear quoted in the caption.
    const QStringList advised = DivisionSample::adviceTeachers();
    ASSERT_EQ(advised.size(), 4);
    for (const QString& name : advised)
        EXPECT_TRUE(DivisionSample::rulesCaption().contains(u"“"_s + name + u"”"_s)) << name.toStdString();
    // One class row holds the four advised names, one per course, each with 2 periods.
    QStringList header{u"序"_s, u"年级"_s, u"班别"_s};
    QStringList row{u"1"_s, u"高一"_s, u"1"_s};
    QStringList courses{u"语文"_s, u"数学"_s, u"自习"_s, u"体育"_s};
    for (qsizetype k = 0; k < advised.size(); ++k) {
        header << courses[k] << u"节"_s;
        row << advised[k] << u"2"_s;
    }
    // Both 1 and 01 are read because a supplement pads the class while a full import keeps it as
    // written.
    const auto stored = [](const QSqlDatabase& db) {
        const Result<RowSet> rows = selectRows(db, u"SELECT 语文, 数学, 自习, 体育 FROM 设课表 WHERE 年级 = '高一' AND 班别 IN ('1', '01')"_s);
        if (!rows)
            return QStringList{rows.error()};
        QStringList names;
        for (const QVariant& v : rows->rows.value(0))
            names << v.toString();
        return names;
    };

    EXPECT_EQ(import(DivisionEntry::Workbook, writeSheet({header, row})), QStringList());
    EXPECT_EQ(stored(t.sql()), advised);
    // Emptying 设课表 makes a full import allowed again; the columns from the workbook import remain.
    t.exec(u"DELETE FROM 设课表"_s);
    EXPECT_EQ(import(DivisionEntry::TextPanel, writeText(header.join(u'\t') + u"\r\n"_s + row.join(u'\t'))), QStringList());
    EXPECT_EQ(stored(t.sql()), advised);
    // A supplement needs a class already present and no clash. Class 02 provides one, and the
    // imported class becomes 01.
    t.exec(u"DELETE FROM 设课表 WHERE 班别 = '1'"_s);
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '02')"_s);
    EXPECT_EQ(import(DivisionEntry::Supplement, writeSheet({header, row})), QStringList());
    EXPECT_EQ(stored(t.sql()), advised);
    for (const QString& name : advised)
        EXPECT_TRUE(t.column(u"SELECT 教师名 FROM 教师表"_s).contains(name)) << name.toStdString();
}

// The entry is refused before the file is read, just as a full import is refused over a filled
// table.
TEST_F(DivisionImportTest, SupplementRefusesAnEmptyTable)
{
    EXPECT_EQ(import(DivisionEntry::Supplement, writeSheet(kSheet)),
              QStringList{u"若已有开班设课数据的情况下，才支持补充导入。"_s});
}

TEST_F(DivisionImportTest, TextEntriesImportInOneRunEveryLineIncludedTheLast)
{
    // The last line has no line end and must still be read. Its "06" must become 6, and the
    // trailing space of the first teacher must be trimmed.
    const QString text = u"序\t年级\t班别\t语文\t节\t数学\t节\r\n1\t高一\t1\t张三 \t6\t\t0\r\n2\t高一\t2\t王五\t06\t李四\t5"_s;
    EXPECT_TRUE(import(DivisionEntry::TextPanel, writeText(text)).isEmpty());
    EXPECT_EQ(table(), (QStringList{u"年级,班别,语文,语文数,数学,数学数"_s, u"高一,1,张三,6,,0"_s, u"高一,2,王五,6,李四,5"_s}));
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), (QStringList{u"李四"_s, u"张三"_s, u"王五"_s}));

    // The menu entry trims names as every door does, adds no teachers and runs only while no
    // class is loaded.
    TestDb other;
    // This import writes into a second database while sharing the fixture's state, so only the
    // state decides the menu entry's refusal.
    DivisionImport menu(other.db, state, &other.notifier);
    // A nonzero ClassCount alone makes the menu entry refuse, whatever the target table holds.
    state.ClassCount = 2;
    EXPECT_EQ(menu.refusal(DivisionEntry::TextMenu), u"当前系统内已有分工数据，不能导入。"_s);
    state.ClassCount = 0;
    const DivisionImport::Checked checked = menu.readChecked(DivisionEntry::TextMenu, writeText(text));
    ASSERT_TRUE(checked.file.has_value());
    ASSERT_TRUE(menu.write(DivisionEntry::TextMenu, *checked.file).ok());
    const Result<RowSet> rows = selectRows(other.sql(), u"SELECT 语文, 数学数 FROM 设课表 ORDER BY 编号"_s);
    ASSERT_EQ(rows->rows.size(), 2);
    EXPECT_EQ(rows->rows[0][0].toString(), u"张三"_s);
    EXPECT_EQ(rows->rows[1][1].toDouble(), 5);
    // The teacher table of the second database stays empty, showing that this entry adds no
    // teachers.
    EXPECT_TRUE(other.column(u"SELECT 教师名 FROM 教师表"_s).isEmpty());
}

// The limit of courses is what the table can really hold: a file at it is written, one course
// more is refused before anything is written, with the limit named instead of the driver's text.
TEST_F(DivisionImportTest, CoursesUpToTheTablesLimitComeInAndOneMoreIsRefusedFirst)
{
    const auto fileOf = [](int courses) -> QString {
        QString title = u"序\t年级\t班别"_s;
        QString line = u"1\t高一\t1"_s;
        for (int k = 0; k < courses; ++k) {
            title += u'\t' + QString(QChar(0x4E00 + k)) + u"\t节"_s;
            line += k == 0 ? u"\t张三\t4"_s : u"\t\t"_s;
        }
        return title + u"\r\n"_s + line + u"\r\n"_s;
    };
    // 999 courses are refused with the limit of 998 named, and the columns stay untouched.
    EXPECT_EQ(import(DivisionEntry::TextPanel, writeText(fileOf(999), u"多.txt"_s)),
              QStringList{u"文件中有999门课程，超过分工表998门课程的上限，不能完成导入。"_s});
    EXPECT_EQ(t.db.columns(u"设课表"_s).mid(3), (QStringList{u"旧课"_s, u"旧课数"_s}));

    EXPECT_TRUE(import(DivisionEntry::TextPanel, writeText(fileOf(998), u"满.txt"_s)).isEmpty());
    // 998 courses give 3 + 2 × 998 = 1999 columns: 编号, 年级 and 班别 plus a pair for each course, with
    // the old pair replaced.
    EXPECT_EQ(t.db.columns(u"设课表"_s).size(), 3 + 2 * 998);
    EXPECT_EQ(t.column(u"SELECT 一 || '/' || 一数 FROM 设课表"_s), QStringList{u"张三/4"_s});
}

TEST_F(DivisionImportTest, UnreadableFilesAreRefusedWithAMessage)
{
    // Text bytes in a file named .xlsx must be refused as an unreadable workbook, not read as
    // text.
    const QStringList workbook = import(DivisionEntry::Workbook, writeText(u"not a workbook"_s, u"x.xlsx"_s));
    ASSERT_EQ(workbook.size(), 1);
    EXPECT_TRUE(workbook.first().startsWith(u"无法读取工作簿：文件已损坏或不是Excel格式。"_s)) << qPrintable(workbook.first());
    // A missing text file gives the read-failure message and leaves the columns unchanged.
    const QStringList text = import(DivisionEntry::TextPanel, t.folder() + u"missing.txt"_s);
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text.first().startsWith(u"不能读取所选的文件"_s));
    EXPECT_EQ(t.db.columns(u"设课表"_s).mid(3), (QStringList{u"旧课"_s, u"旧课数"_s}));
}

// A broken sequence is never replaced by a guess, which would make a teacher ("�五") no one wrote.
TEST_F(DivisionImportTest, AFileThatIsNotTextIsRefusedNamingItsLine)
{
    const QString text = u"序\t年级\t班别\t语文\t节\r\n1\t高一\t1\t张三\t6\r\n2\t高一\t2\t王五\t6\r\n"_s;
    QByteArray utf8 = text.toUtf8();
    // Dropping the last byte of 王's three-byte UTF-8 form leaves an incomplete sequence.
    utf8.replace(u"王"_s.toUtf8(), u"王"_s.toUtf8().left(2));
    QByteArray gb = TextFile::encodeGb18030(text);
    // Bytes are inserted before 王五 that the expected message calls neither GB18030 nor UTF-8, so
    // the reader must not fall back to a replacement character.
    gb.insert(gb.indexOf(TextFile::encodeGb18030(u"王五"_s)), "\x80\xFF\x80");
    const QStringList before = table();
    const QStringList teachers = t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s);
    for (const DivisionEntry entry : {DivisionEntry::TextPanel, DivisionEntry::TextMenu})
        for (const QByteArray& bytes : {utf8, gb}) {
            QFile f(t.folder() + u"坏.txt"_s);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            EXPECT_EQ(import(entry, f.fileName()),
                      QStringList{u"不能读取所选的文件，没有导入任何内容。文件“"_s + QDir::toNativeSeparators(f.fileName())
                                  + u"”第 3 行有无法识别的字节，既不是 GB18030 也不是 UTF-8 编码的文字。"_s});
            EXPECT_EQ(table(), before);
            EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), teachers);
        }
}

} // namespace

// A workbook the reader cannot take is answered with what is wrong with it (a cell without a
// value, a damaged file, one too large to read), never as a file Excel may need reinstalling for.
TEST(DivisionFileReading, AnUnreadableWorkbookIsNamedByWhatIsWrongWithIt)
{
    QTemporaryDir dir;
    const QString ns = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main"_s;
    // Each test sheet is written by XlsxParts as a minimal workbook whose only sheet is named s.
    const auto book = [&](const QString& name, const QString& sheetXml) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(XlsxParts::write(path, {{u"s"_s, sheetXml}}));
        return path;
    };
    // Nine nested entities, each repeating the one below it ten times, expand the 8 characters of
    // a0 to 8 × 10⁹ characters in one cell. The reader must call this file damaged instead of
    // expanding it.
    QString laughs = u"<!DOCTYPE worksheet [<!ENTITY a0 \"哈哈哈哈哈哈哈哈\">"_s;
    for (int i = 1; i <= 9; ++i)
        laughs += u"<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">"_s.arg(i).arg(i - 1);
    laughs += u"]><worksheet xmlns=\""_s + ns + u"\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a9;</t></is></c></row>"
                                                   "</sheetData></worksheet>"_s;
    // The file starts with the zip signature but has no archive behind it.
    const QString garbage = dir.filePath(u"garbage.xlsx"_s);
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not a zip at all");
    }
    const struct {
        const char* what;
        QString path;
        QString says;
    } cases[] = {
        {"an error value", testDataDir() + u"/platform/xlscells/errors.xlsx"_s,
         u"无法读取工作簿：工作表“s”中有读不出内容的单元格：A3（Excel错误值 #N/A）"_s},
        {"a damaged file", garbage, u"无法读取工作簿：文件已损坏"_s},
        {"an entity bomb", book(u"laughs.xlsx"_s, laughs), u"无法读取工作簿：文件已损坏"_s},
        {"cells spread over the whole grid",
         book(u"spread.xlsx"_s, u"<worksheet xmlns=\""_s + ns
                                    + u"\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                      "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row></sheetData></worksheet>"_s),
         u"内容太多，超出了可以读取的范围"_s},
    };
    for (const auto& c : cases) {
        const Result<DivisionFile> file = DivisionFile::readWorkbook(c.path);
        ASSERT_FALSE(file.ok()) << c.what;
        EXPECT_TRUE(file.error().startsWith(u"无法读取工作簿："_s) && file.error().contains(c.says))
            << c.what << ": " << qPrintable(file.error());
        // No message, whatever the case, may point to reinstalling (重装).
        EXPECT_FALSE(file.error().contains(u"重装"_s)) << c.what << ": " << qPrintable(file.error());
    }
}
