/*
 * Tests the forced import of an outside division workbook and the adding of administrative-class
 * rows from it, both run from the unit plan window. The fixture writes a DivisionSheet's non-empty
 * cells to an .xlsx in the test folder and queues the scripted answers each run asks for, in
 * order. It then clicks Command32 in the import frame or triggers the addAdministrativeRows
 * action. A good import replaces 选课回信 and 分层计划 and leaves the old 走班过程 row. Each refused run must
 * leave the tables exactly as addOldData made them and raise no notice that Heard records.
 */
#include "unitplan/ui/unitplanwindow.h"

#include "choicetables/heard.h"
#include "core/rowtablemodel.h"
#include "core/textrules.h"
#include "platform/workbook.h"
#include "selection/replytablemodel.h"
#include "unitplan/divisionworkbook.h"
#include "unitplan/plantablemodel.h"
#include "unitplanfixture.h"

#include "divisionsheet.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class DivisionImportActionsTest : public ::testing::Test {
protected:
    std::unique_ptr<UnitPlanWindow> open()
    {
        // Each call builds a fresh window from the fixture's context, so the refusal cases start
        // with no state left over from an earlier case.
        auto w = std::make_unique<UnitPlanWindow>(f.ctx);
        w->resize(1340, 720);
        return w;
    }
    // The sheet as an .xlsx file in the test's folder.
    QString write(const DivisionSheet& d, const QString& name = u"division.xlsx"_s)
    {
        WorkbookWriter book;
        book.addSheet(u"分班"_s);
        // Empty cells are not written, so they are absent from the file instead of holding empty
        // text.
        for (int r = 0; r < d.sheet.rows.size(); ++r)
            for (int c = 0; c < d.sheet.rows[r].size(); ++c)
                if (!d.sheet.rows[r][c].isEmpty())
                    book.writeText(r, c, d.sheet.rows[r][c]);
        const QString path = f.t.folder() + name;
        const Status saved = book.save(path);
        EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
        return path;
    }
    // The sheet as an .xlsx file whose cells A`first` to A`last` are merged, as a clerk leaves them
    // when he merges two 学号 cells: the merged range keeps the first cell's text only.
    QString writeMergedNumbers(const DivisionSheet& d, int first, int last)
    {
        WorkbookWriter book;
        book.addSheet(u"分班"_s);
        for (int r = 0; r < d.sheet.rows.size(); ++r)
            for (int c = 0; c < d.sheet.rows[r].size(); ++c)
                if (!d.sheet.rows[r][c].isEmpty() && !(c == 0 && r >= first - 1 && r <= last - 1))
                    book.writeText(r, c, d.sheet.rows[r][c]);
        book.merge(first - 1, 0, last - 1, 0, d.sheet.rows[first - 1][0]);
        const QString path = f.t.folder() + u"merged.xlsx"_s;
        const Status saved = book.save(path);
        EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
        return path;
    }
    // The answers of a run of the import that reaches the header check with this file; the layout
    // question is asked only of a file that reads as a workbook.
    void answerUpToTheSheet(const QString& path, bool readable = true)
    {
        // These three yeses, then the file, match the order of the first questions that the
        // successful import records: two warnings and the file question.
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        f.dialogs.answerFile(path);
        // An unreadable file stops before the layout question, and a yes queued for it would be
        // left unused.
        if (readable)
            f.dialogs.answerYes();
    }
    // A whole run of the import with this file, the grade typed and the academic counts answered.
    void importFile(UnitPlanWindow& w, const QString& path, const QString& grade, bool academicCounts)
    {
        answerUpToTheSheet(path);
        f.dialogs.answerInput(grade);
        // The academic-counts question follows the grade, so its answer is queued after it.
        if (academicCounts)
            f.dialogs.answerYes();
        else
            f.dialogs.answerNo();
        w.controls().importFrame->findChild<QPushButton*>(u"Command32"_s)->click();
    }
    // The answers of a run of the administrative rows up to the file's layout question.
    void answerAdministrativeRowsUpToTheLayout(const QString& path)
    {
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        f.dialogs.answerFile(path);
        // The administrative run asks two questions before the file and none in between, so this
        // last yes answers the layout question.
        f.dialogs.answerYes();
    }
    // The answers of a run of the administrative rows with this file: grade 高二, 信息 not an exam subject.
    void answerAdministrativeRows(const QString& path)
    {
        answerAdministrativeRowsUpToTheLayout(path);
        f.dialogs.answerInput(u"高二"_s);
        f.dialogs.answerNo();
    }
    void addOldData()
    {
        // Each refused case expects tables() to come back as exactly this data: the reply 旧生, the
        // unit 物走9 and one process row.
        f.t.exec(u"INSERT INTO 选课回信 (姓名, 导师班) VALUES ('旧生', '9')"_s);
        f.addMovingUnit(u"高一"_s, u"9"_s, u"物走"_s, 1);
        f.t.exec(u"INSERT INTO 走班过程 (选课回信, 人数) VALUES ('/物理/化学/生物/', '1')"_s);
    }
    QStringList tables()
    {
        // Names, then unit names, then the process row count are joined into one list, so a single
        // comparison covers all three tables.
        return f.t.column(u"SELECT 姓名 FROM 选课回信"_s) + f.t.column(u"SELECT 单元名称 FROM 分层计划"_s)
            + f.t.column(u"SELECT COUNT(*) FROM 走班过程"_s);
    }
    // Students of one class into 选课回信 as the import leaves them.
    void addClass(const QString& homeClass, const QString& prefix, int count, bool earlier = false)
    {
        const QString insert = u"INSERT INTO 选课回信 (姓名, 导师班, 物理班, 化学班, 生物班) VALUES (?, ?, ?, ?, ?)"_s;
        for (int i = 1; i <= count; ++i) {
            // The student's home class is used for 导师班 and also for the three subject classes.
            const QVariantList values{QString(prefix + QString::number(i)), homeClass, homeClass, homeClass, homeClass};
            if (earlier)
                f.t.storeAsEarlier(insert, values);
            else
                f.t.exec(insert, values);
        }
    }

    UnitPlanFixture f;
};

} // namespace

TEST_F(DivisionImportActionsTest, TheMenuEntryShowsTheFrameAndCloseHidesIt)
{
    auto w = open();
    w->show();
    const PlanWindowControls& c = w->controls();
    ASSERT_TRUE(c.forcedImport->isEnabled());
    ASSERT_TRUE(c.addAdministrativeRows->isEnabled());
    EXPECT_FALSE(c.importFrame->isVisible());
    c.forcedImport->trigger();
    EXPECT_TRUE(c.importFrame->isVisible());
    const auto* note = c.importFrame->findChild<QLabel*>(u"Label19"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), u"注：此处格式模板中的“班级”指原行政班，“班号”指新分班"_s);
    auto* run = c.importFrame->findChild<QPushButton*>(u"Command32"_s);
    auto* close = c.importFrame->findChild<QPushButton*>(u"Command33"_s);
    ASSERT_TRUE(run && close);
    EXPECT_EQ(run->text(), u"外部分班强制导入"_s);
    close->click();
    EXPECT_FALSE(c.importFrame->isVisible());
    EXPECT_TRUE(f.dialogs.asked().isEmpty());
}

TEST_F(DivisionImportActionsTest, AnImportAsksEverythingThenReplacesBothTables)
{
    addOldData();
    DivisionSheet d;
    // That is 20 + 25 + 40 = 85 students: classes 3 and 4 for 物化生 and class 3 for 物化地.
    d.students(u"生"_s, 20, u"物化生"_s, u"3"_s).students(u"地"_s, 25, u"物化地"_s, u"3"_s);
    d.students(u"行"_s, 40, u"物化生"_s, u"4"_s);
    const QString path = write(d);
    auto w = open();
    importFile(*w, path, u"高二"_s, true);

    EXPECT_EQ(f.dialogs.texts(),
              (QStringList{DivisionWorkbook::firstWarning(), DivisionWorkbook::secondWarning(),
                           DivisionWorkbook::chooseFileQuestion(), u"Excel 工作簿 (*.xlsx *.xls)"_s,
                           DivisionWorkbook::layoutQuestion(), DivisionWorkbook::gradePrompt(),
                           DivisionWorkbook::academicCountsQuestion(),
                           DivisionWorkbook::doneMessage({u"4"_s})}));
    // Class 4 with its 40 students yields no unit, and the closing message names it at its end.
    EXPECT_TRUE(f.dialogs.lastText().endsWith(u"----->4"_s));
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 选课回信"_s), QStringList{u"85"_s});
    EXPECT_EQ(storedRows(f.t, u"SELECT 年级, 单元名称, 学生数, 业生人数, 业历人数 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"高二|生走3|20|~|20"_s, u"高二|地走3|25|25|25"_s}));
    // The import replaced the other two tables but left the old process row.
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 走班过程"_s), QStringList{u"1"_s});
    EXPECT_EQ(w->plan().rowCount(), 2) << "the plan grid shows the new units";
    EXPECT_EQ(w->replies().rowCount(), 85);
    EXPECT_EQ(w->controls().replyCountLabel->text(), u"学生数： 85"_s);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << "the wait pointer is gone";
}

TEST_F(DivisionImportActionsTest, ARefusedImportChangesNothing)
{
    struct Case {
        const char* what;
        std::function<QString(DivisionSheet&)> sheet;   // gives the file to pick
        std::function<void(ScriptedDialogs&)> after;     // answers after the layout question
        QString message;                                 // the run's last text starts with it
    };
    // Its 13 students take rows 2 to 14, so the one added student is row 15, the row the messages
    // name.
    const auto good = [](DivisionSheet& d) { d.students(u"甲"_s, 13, u"物化生"_s, u"1"_s); };
    const auto none = [](ScriptedDialogs&) {};   // refused before the grade is asked
    const Case cases[]{
        {"F1 with a blank", [&](DivisionSheet& d) { good(d); d.set(1, 5, u"生物 "_s); return write(d); }, none,
         u"6 列 应为 生物，请修改后重新导入。"_s},
        {"K 81 in row 15", [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"81"_s); return write(d); },
         none, u" 15行 K列的班号仅限数字。请重填班号列 再进行导入。"_s},
        {"K -1 in row 15", [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"-1"_s); return write(d); },
         none, u" 15行 K列的班号仅限数字。请重填班号列 再进行导入。"_s},
        {"four subjects in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"李四"_s, u"物化生地"_s, u"1"_s); return write(d); }, none,
         u" 15行 李四选课不合规！"_s},
        {"K 05.5 in row 15", [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"05.5"_s); return write(d); },
         none, u" 15行 K列 班别“05.5”中含有“.”。"_s},
        {"K of eleven characters in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"07很很很很很很很很很"_s); return write(d); },
         none, u" 15行 K列 班别“07很很很很很很很很…”超过3个字，请修改。"_s},
        {"a slash in the name of row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"张/三"_s, u"物化生"_s, u"1"_s); return write(d); }, none,
         u" 15行 B列 姓名“张/三”中不能有“/”。"_s},
        {"a BEL in the former class of row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"1"_s).set(15, 2, u"高一\a"_s); return write(d); },
         none, u" 15行 C列 班级“高一□”中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s},
        {"a garbled number in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"1"_s, u"10\uFFFD"_s); return write(d); }, none,
         u" 15行 A列 "_s + TextRules::numberRefusal(u"10\uFFFD"_s)},
        {"a number given twice",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"1"_s, u"1001"_s); return write(d); }, none,
         u" 15行 A列 学号“1001”与第 2 行重复。"_s},
        {"a garbled class number in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"03\uFFFD"_s); return write(d); }, none,
         u" 15行 K列 "_s + TextRules::labelRefusal(u"班号"_s, ValueKind::ClassLabel, u"03\uFFFD"_s)},
        {"a former class of two classes in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"1"_s).set(15, 2, u"高一1/2班"_s); return write(d); },
         none, u" 15行 C列 班级“高一1/2班”中不能有“.”“/”“+”。"_s},
        {"a former class of 500 characters in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u"1"_s).set(15, 2, QString(500, u'班')); return write(d); },
         none, u" 15行 C列 班级“班班班班班班班班班班…”超过10个字。"_s},
        {"an empty class number in row 15",
         [&](DivisionSheet& d) { good(d); d.student(u"王"_s, u"物化生"_s, u""_s); return write(d); }, none,
         u" 15行 K列的班号为空。请重填班号列 再进行导入。"_s},
        {"header only", [&](DivisionSheet& d) { return write(d); }, none, u"分班表第2行的学号为空"_s},
        // Students below an empty 学号 were dropped after both tables had been cleared.
        {"an empty 学号 in row 5 of 600 students",
         [&](DivisionSheet& d) { d.students(u"乙"_s, 600, u"物化生"_s, u"1"_s).set(5, 0, {}); return write(d); }, none,
         u" 5行 A列的学号为空，但它下面还有 596 行写有内容："_s},
        {"a blank row 100 of 600 students",
         [&](DivisionSheet& d) {
             d.students(u"乙"_s, 600, u"物化生"_s, u"1"_s);
             for (int c = 0; c < 12; ++c)
                 d.set(100, c, {});
             return write(d);
         },
         none, u" 100行 A列的学号为空，但它下面还有 501 行写有内容："_s},
        // A merged range reads as Excel shows it: both rows carry the one number.
        {"A5:A6 merged", [&](DivisionSheet& d) { good(d); return writeMergedNumbers(d, 5, 6); }, none,
         u" 6行 A列 学号“1004”与第 5 行重复。"_s},
        {"cancelled grade", [&](DivisionSheet& d) { good(d); return write(d); },
         [](ScriptedDialogs& dialogs) { dialogs.answerInputCancel(); }, DivisionWorkbook::notImportedMessage()},
        {"grade not a grade name", [&](DivisionSheet& d) { good(d); return write(d); },
         [](ScriptedDialogs& dialogs) { dialogs.answerInput(u"高二年级"_s); }, u"年级名“高二年级”超过2个字"_s},
        {"no file picked", [](DivisionSheet&) { return QString(); }, none, u"1 列 应为 学号，请修改后重新导入。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the three tables and seeds the old data again, so every case checks the
        // same starting state.
        f.t.exec(u"DELETE FROM 选课回信"_s);
        f.t.exec(u"DELETE FROM 分层计划"_s);
        f.t.exec(u"DELETE FROM 走班过程"_s);
        addOldData();
        auto w = open();
        f.dialogs.clear();
        DivisionSheet d;
        answerUpToTheSheet(c.sheet(d));
        c.after(f.dialogs);
        // Heard is set up just before the click, and the case expects it to record no notice from
        // a refused run.
        Heard heard(f.t);
        w->controls().importFrame->findChild<QPushButton*>(u"Command32"_s)->click();
        EXPECT_TRUE(f.dialogs.lastText().startsWith(c.message)) << f.dialogs.lastText().toStdString();
        EXPECT_EQ(tables(), (QStringList{u"旧生"_s, u"物走9"_s, u"1"_s}));
        EXPECT_TRUE(heard.notices().isEmpty());
    }
}

// Names with a middle dot and of one to four characters come in, and blank rows after the last
// student end the sheet.
TEST_F(DivisionImportActionsTest, NamesOfEveryShapeAndBlankRowsAfterTheStudentsImport)
{
    addOldData();
    DivisionSheet d;
    d.student(u"阿依古丽·买买提"_s, u"物化生"_s, u"1"_s).student(u"王"_s, u"物化地"_s, u"1"_s);
    // These whitespace-only cells fall after the third student, and they end the sheet without any
    // error.
    d.student(u"欧阳文杰"_s, u"物化地"_s, u"1"_s).set(5, 0, u"  "_s).set(6, 11, u" "_s);
    const QString path = write(d);
    auto w = open();
    importFile(*w, path, u"高二"_s, false);
    EXPECT_EQ(f.dialogs.lastText(), DivisionWorkbook::doneMessage({}));
    EXPECT_EQ(f.t.column(u"SELECT 姓名 FROM 选课回信 ORDER BY rowid"_s),
              (QStringList{u"阿依古丽·买买提"_s, u"王"_s, u"欧阳文杰"_s}));
    // Each unit lists its students between slashes: 生走1 holds one name and 地走1 holds two.
    EXPECT_EQ(storedRows(f.t, u"SELECT 单元名称, 学生名单 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"生走1|/阿依古丽·买买提/"_s, u"地走1|/王/欧阳文杰/"_s}));
}

TEST_F(DivisionImportActionsTest, NoToTheLayoutQuestionOrAnUnreadableFileStopsWithItsMessage)
{
    addOldData();
    DivisionSheet d;
    d.students(u"甲"_s, 3, u"物化生"_s, u"1"_s);
    QByteArray whole;
    {
        QFile file(write(d));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    const QString truncated = f.t.folder() + u"truncated.xlsx"_s;
    const QString hostile = f.t.folder() + u"hostile.xlsx"_s;
    // The truncated copy keeps the first half of a valid workbook's bytes.
    for (const auto& [path, bytes] : {std::pair{truncated, whole.left(whole.size() / 2)},
                                      std::pair{hostile, QByteArray("PK\x03\x04 not a workbook at all")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto w = open();
    for (const QString& path : {truncated, hostile}) {
        f.dialogs.clear();
        answerUpToTheSheet(path, false);
        w->controls().importFrame->findChild<QPushButton*>(u"Command32"_s)->click();
        EXPECT_TRUE(f.dialogs.lastText().startsWith(u"无法读取工作簿"_s)) << f.dialogs.lastText().toStdString();
        // Neither file reaches the layout question, which is why its answer was not queued.
        EXPECT_FALSE(f.dialogs.texts().contains(DivisionWorkbook::layoutQuestion()));
    }
    f.dialogs.clear();
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.dialogs.answerFile(write(d));
    // This No answers the layout question for a good file, so the import stops with nothing
    // changed.
    f.dialogs.answerNo();
    w->controls().importFrame->findChild<QPushButton*>(u"Command32"_s)->click();
    EXPECT_EQ(f.dialogs.lastText(), u"按照您的选择将不进行导入。"_s);
    EXPECT_EQ(tables(), (QStringList{u"旧生"_s, u"物走9"_s, u"1"_s}));
}

TEST_F(DivisionImportActionsTest, AdministrativeRowsAreAddedOnceAndTheTotalShown)
{
    // The existing 1165 plus classes 12 and 13 (45 + 40 = 85) give a total of 1250, with 85 in 行政班
    // rows.
    f.addMovingUnit(u"高二"_s, u"3"_s, u"生走"_s, 1165);
    addClass(u"12"_s, u"甲"_s, 45);
    addClass(u"13"_s, u"乙"_s, 40);
    DivisionSheet d;
    const QString path = write(d);
    auto w = open();
    const auto run = [&] {
        f.dialogs.clear();
        answerAdministrativeRows(path);
        w->controls().addAdministrativeRows->trigger();
    };
    run();
    EXPECT_EQ(w->controls().planTotalLabel->text(), u"学生总数1250行政班85"_s);
    EXPECT_EQ(f.dialogs.lastText(), u"已完成从指定的强制分班表向当前走班单元计划表中导入常规行政班级数据。"_s);
    EXPECT_EQ(storedRows(f.t, u"SELECT 单元名称, 学生数, 业历人数, 业历地点, 业信人数 FROM 分层计划 ORDER BY 编号"_s),
              (QStringList{u"生走3|1165|~|~|~"_s, u"行政班12|45|45|高二12|~"_s, u"行政班13|40|40|高二13|~"_s}));
    EXPECT_EQ(w->plan().rowCount(), 3);

    // The second run adds no row, shows 行政班0 and ends by naming the classes already present.
    run();
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"3"_s}) << "no duplicate";
    EXPECT_TRUE(f.dialogs.lastText().endsWith(u"12、13"_s)) << f.dialogs.lastText().toStdString();
    EXPECT_EQ(w->controls().planTotalLabel->text(), u"学生总数1250行政班0"_s);
}

TEST_F(DivisionImportActionsTest, AdministrativeRowsNeedAChoiceTableAndAGoodHeader)
{
    DivisionSheet good;
    DivisionSheet bad;
    // A trailing space in column K's header is enough to refuse the sheet.
    bad.set(1, 10, u"班号 "_s);
    auto w = open();
    struct Case {
        QString path;
        QString message;
    };
    // The first case has a bad header, and the second has a good header but an empty 选课回信; both
    // stop before the grade is asked.
    for (const Case& c : {Case{write(bad, u"bad.xlsx"_s), u"11 列 应为 班号，请修改后重新导入。"_s},
                          Case{write(good), u"选课回信(学生选择结果)表不能为空!"_s}}) {
        f.dialogs.clear();
        answerAdministrativeRowsUpToTheLayout(c.path);
        w->controls().addAdministrativeRows->trigger();
        EXPECT_EQ(f.dialogs.lastText(), c.message);
        for (const auto& asked : f.dialogs.asked())
            EXPECT_NE(asked.kind, u"input"_s) << "no grade is asked";
    }
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"0"_s});
}

TEST_F(DivisionImportActionsTest, AdministrativeRowsRefuseAClassTextThatIsNoClassLabel)
{
    addClass(u"12"_s, u"甲"_s, 3);
    // These two students become reply rows 4 and 5, after the three in class 12, so the refusal
    // names rows 4 and 5.
    addClass(u"1+2"_s, u"乙"_s, 2, true);   // as an older build stored it
    const QString path = write(DivisionSheet());
    auto w = open();
    answerAdministrativeRowsUpToTheLayout(path);
    Heard heard(f.t);
    w->controls().addAdministrativeRows->trigger();
    EXPECT_EQ(f.dialogs.lastText(),
              u"选课回信第 4 行 导师班 班别“1+2”中含有“+”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。\n"
              u"选课回信第 5 行 导师班 班别“1+2”中含有“+”。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。\n"
              u"请在选课回信表中修改后重试，走班单元计划表未改动。"_s);
    for (const auto& asked : f.dialogs.asked())
        EXPECT_NE(asked.kind, u"input"_s) << "no grade is asked";
    EXPECT_EQ(f.t.column(u"SELECT COUNT(*) FROM 分层计划"_s), QStringList{u"0"_s});
    EXPECT_TRUE(heard.notices().isEmpty());
}
