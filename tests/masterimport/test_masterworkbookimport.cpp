#include "core/namerules.h"
#include "importfixture.h"

#include "division/consolidation.h"
#include "masterimport/masterlayouts.h"

using namespace Qt::StringLiterals;

namespace {

const QString kOwnRefusal = u"本系统已有设定任教分开工表，当前系统内的分工表为空时才能进行抄排。所以本次操作结束！"_s;
const QString kNoSheet = u"没有限定表，操作结束。请关闭已打开的有关文件。"_s;

// A class row of our own layout: its name, then its lesson cells from Monday's first period.
QStringList cls(const QString& name, const QStringList& lessons)
{
    return QStringList{name} + lessons;
}

// A sheet of either layout and what its import is refused with.
struct LayoutCase {
    const char* name;
    bool twoRow;
    SheetData sheet;
    QString expected;
};

} // namespace

TEST(MasterWorkbookImport, IsRefusedWhileTheDivisionHasRowsAndChangesNothing)
{
    ImportFixture f;
    f.t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
    const QStringList before = f.snapshot();
    MasterWorkbookImport import(f.t.db, f.state, &f.notifier);
    EXPECT_EQ(import.refusal(MasterWorkbookImport::Layout::Own), kOwnRefusal);
    EXPECT_EQ(import.refusal(MasterWorkbookImport::Layout::TwoRow),
              u"本系统已有设定任教分开工表，分工表为空时才能进行抄排。所以本次操作结束！"_s);
    // The second test, after the sheet is chosen.
    f.answerAll(u"2"_s, 3);
    const Result<QString> done = f.importOwn(ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s})}));
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), kOwnRefusal);
    EXPECT_EQ(f.snapshot(), before);
}

TEST(MasterWorkbookImport, TakesPeriodsFromRowTwoAndDaysFromTheBlocksStartingWithOne)
{
    ImportFixture f;
    const SheetData sheet = ImportFixture::ownSheet(5, 8, {cls(u"高一1"_s, {})});
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.dialogs.answerInput(u"4"_s);
    f.dialogs.answerYes();
    const Result<MasterPlan> plan = MasterLayouts::readOwn(sheet, f.questions);
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    EXPECT_EQ(plan->week, (Week{5, 8, 4}));
    EXPECT_EQ(f.dialogs.texts().value(1), u"打开的文件中,每周上课天数为：5,准确吗？"_s);
}

TEST(MasterWorkbookImport, StopsOnAWrongFirstPeriodNumberOrANumberBeforeIt)
{
    struct Case {
        int col;
        QString value;
        QString message;
    };
    const QVector<Case> cases{
        {1, u"2"_s, u"打开的文件中 2行2列必须为星期一的第一节的节序号： 1  ;本次操作结束，请关闭已打开的文件。"_s},
        {0, u"3"_s, u"获取 每天上课节数为 0 ，本次操作结束。请关闭已打开的文件。"_s},
    };
    for (const Case& c : cases) {
        ImportFixture f;
        SheetData sheet = ImportFixture::ownSheet(5, 8, {cls(u"高一1"_s, {u"语文  张三"_s})});
        sheet.rows[1][c.col] = c.value;
        f.answerAll(u"2"_s, 4);   // stopped after the classes are counted
        const Result<QString> done = f.importOwn(sheet);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), c.message);
        EXPECT_EQ(f.rows(u"SELECT * FROM 参数"_s), QStringList());
    }
}

TEST(MasterWorkbookImport, TakesOnlyASheetNamedByOneDigit)
{
    for (const QString& answer : {u"a"_s, u"12"_s, QString(), u"0"_s, u"2"_s}) {
        ImportFixture f;
        f.dialogs.answerYes();
        f.dialogs.answerInput(answer);
        const Result<QString> done = f.importOwn(ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {})}, u"总表"_s));
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), kNoSheet) << answer.toStdString();
        EXPECT_EQ(f.dialogs.texts().value(1),
                  u"所指定文件中含有下列 表：\n1-总表\n，请指定你所需要的表名（输入前面编码数字）！"_s);
    }
}

// The first empty name ends the classes; named rows below it are a damaged sheet, refused naming
// the empty row and how many named rows follow it, never dropped without a word.
TEST(MasterWorkbookImport, ReadsClassesDownToTheFirstEmptyNameUpToTheDivisionsLimit)
{
    struct Case {
        bool twoRow;
        int names;
        int emptyClass;   // the class (from 0) whose name is left empty, -1 for none
        int expected;     // the classes read, or 0 when the sheet is refused
        QString refusal = {};
    };
    const QString damaged = u"行 1 列 的班级名是空的，但它下面还有 %1 行写有班级名：空行以下的班级不会被读入，"
                            "表格可能已损坏。请删去空行或补上班级名后再抄排。本次抄排未进行，数据未作任何改动。"_s;
    const Case cases[] = {
        {false, 8, 7, 7}, {false, 150, -1, 150}, {true, 8, 7, 7}, {true, 150, -1, 150},
        {false, 12, 7, 0, u"10"_s + damaged.arg(4)}, {true, 12, 7, 0, u"18"_s + damaged.arg(4)},
        {false, 117, 57, 0, u"60"_s + damaged.arg(59)},
    };
    for (const Case& c : cases) {
        QVector<QStringList> own;
        QVector<std::pair<QStringList, QStringList>> twoRow;
        for (int i = 0; i < c.names; ++i) {
            const QString name = i == c.emptyClass ? QString() : u"高一"_s + QString::number(i + 1);
            own << cls(name, {u"语文  张三"_s});
            twoRow << std::pair{QStringList{name, u"语文"_s}, QStringList{u"张三"_s}};
        }
        ImportFixture f;
        if (c.twoRow)
            f.dialogs.answerYes();   // the first class's name
        if (c.expected > 0)
            f.dialogs.answerNo();
        const Result<MasterPlan> plan = c.twoRow ? MasterLayouts::readTwoRow(ImportFixture::twoRowSheet({u"上1"_s}, 1, twoRow), f.questions)
                                                 : MasterLayouts::readOwn(ImportFixture::ownSheet(1, 1, own), f.questions);
        ASSERT_FALSE(plan.ok());
        EXPECT_TRUE(f.dialogs.allAnswersUsed()) << c.twoRow << " " << c.names;
        if (c.expected == 0) {
            EXPECT_EQ(plan.error(), c.refusal) << c.twoRow << " " << c.names;
            continue;
        }
        EXPECT_EQ(f.dialogs.lastText(),
                  u"从打开文件中获取 班级数为 "_s + QString::number(c.expected) + u" ，继续吗？若不，请关闭已打开的文件。"_s)
            << c.twoRow << " " << c.names;
    }
}

// A two-row sheet holds the course alone in its cell: a name longer than a course column takes
// is refused, never cut to its first two characters ("生物学" stored as "生物") under a report of
// success. A teacher with a blank inside is refused by the one name rule.
TEST(MasterWorkbookImport, RefusesACourseItWouldCutAndABlankInsideATeacher)
{
    const QString unchanged = u"本次抄排未进行，数据未作任何改动。"_s;
    {
        ImportFixture f;
        const QStringList before = f.snapshot();
        const SheetData sheet = ImportFixture::twoRowSheet(
            {u"上1"_s, u"上2"_s}, 1, {{{u"高一1"_s, u"语文"_s, u" 生物学 "_s}, {u"张三"_s, u"李四"_s}}});
        f.answerAllTwoRow();
        const Result<QString> done = f.importTwoRow(sheet);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), u"4行 3 列 的课程名“生物学”超过 2 个字，抄入时会被截短为“生物”。"
                                "请在文件中改为 2 个字的课程名后再抄排。"_s + unchanged);
        EXPECT_EQ(f.snapshot(), before);
    }
    {
        ImportFixture f;
        const QStringList before = f.snapshot();
        f.answerAll(u"1"_s);
        const Result<QString> done =
            f.importOwn(ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s, u"数学  赵 六"_s})}));
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), u"3行 3 列 的任课教师“赵 六”不合要求："_s
                                    + NameRules::characterRefusal(ValueKind::Teacher, u"赵 六"_s) + unchanged);
        EXPECT_EQ(f.snapshot(), before);
    }
}

TEST(MasterWorkbookImport, SplitsTheTeacherAfterTheCoursesTwoCharacters)
{
    for (const QString& cell : {u"语文  张三"_s, u"语文\n张三"_s, u" 语文  张三 "_s, u"语文\r\n张三"_s}) {
        const MasterLayouts::LessonCell lesson = MasterLayouts::splitLesson(cell);
        EXPECT_EQ(lesson.course, u"语文"_s);
        EXPECT_EQ(lesson.teacher, u"张三"_s);
    }
    EXPECT_EQ(MasterLayouts::splitLesson(u"自习"_s).teacher, QString());
}

TEST(MasterWorkbookImport, WritesTheWholePlanAndPlacesEveryLesson)
{
    ImportFixture f;
    QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
    // Two days of two periods.
    const SheetData sheet = ImportFixture::ownSheet(
        2, 2,
        {cls(u"高一1"_s, {u"语文  张三"_s, u"通用\n李四"_s, u"语文  张三"_s, QString()}),
         cls(u"高一 2"_s, {u"数学  王五"_s, u"语文  赵六"_s, QString(), u"自习"_s})});
    f.answerAll(u"1"_s);
    const Result<QString> done = f.importOwn(sheet);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // 自习 alone has no teacher: no board places a lesson without its teacher, so it is named.
    EXPECT_EQ(*done, u"抄排完成：总课表共 2 个班级、6 节课，已排入 5 节，以下 1 节未能排入：\n高一2：星期二第2节 自习（该课程没有任课教师，请在分工表中补上后手工排入）"_s);
    EXPECT_EQ(replaced.count(), 1);

    EXPECT_EQ(f.rows(u"SELECT 每周天数, 每天节数, 上午节数 FROM 参数"_s), QStringList{u"2|2|1"_s});
    QStringList courses = MasterPlan::presetCourses();
    courses << u"通用"_s;
    EXPECT_EQ(f.rows(u"SELECT 课程名 FROM 课程表"_s), courses);
    QStringList columns{u"编号"_s, u"年级"_s, u"班别"_s};
    for (const QString& c : courses)
        columns << c << c + u"数"_s;
    const auto cols = selectRows(f.t.sql(), u"SELECT name FROM pragma_table_info('设课表')"_s);
    QStringList present;
    for (const QVariantList& r : cols->rows)
        present << r.first().toString();
    EXPECT_EQ(present, columns);
    EXPECT_EQ(f.rows(u"SELECT 年级, 班别, 语文, 语文数, 数学, 数学数, 自习, 自习数, 通用, 通用数 FROM 设课表"_s),
              (QStringList{u"高一|1|张三|2|~|0|~|0|李四|1"_s, u"高一|2|赵六|1|王五|1|~|1|~|0"_s}));
    // A row for every class and listed course, 0 periods included.
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 任课表"_s), QStringList{u"32"_s});
    EXPECT_EQ(f.rows(u"SELECT 年级, 班级名, 课程, 节数, 教师 FROM 任课表 WHERE 课程 IN ('通用', '物理') ORDER BY rowid"_s),
              (QStringList{u"高一|高一1|物理|0|~"_s, u"高一|高一1|通用|1|李四"_s, u"高一|高一2|物理|0|~"_s,
                           u"高一|高一2|通用|0|~"_s}));
    EXPECT_EQ(f.rows(u"SELECT 教师名 FROM 教师表"_s), (QStringList{u"张三"_s, u"李四"_s, u"赵六"_s, u"王五"_s}));
    EXPECT_EQ(f.rows(u"SELECT 年级名, 班别 FROM 班级表"_s), (QStringList{u"高一|1"_s, u"高一|2"_s}));
    EXPECT_EQ(f.rows(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
    // The board placed them: class weeks and the teachers' cells.
    EXPECT_EQ(f.rows(u"SELECT 班级, 节序, 周一, 周二, 师一, 师二 FROM 班级课表 ORDER BY 班级, 节序"_s),
              (QStringList{u"高一1|1|语文|语文|张三|张三"_s, u"高一1|2|通用||李四|"_s, u"高一2|1|数学||王五|"_s,
                           u"高一2|2|语文||赵六|"_s}));
    EXPECT_EQ(f.rows(u"SELECT 节序, 周一, 周二 FROM 教师课表 WHERE 教师 = '张三' ORDER BY 节序"_s),
              (QStringList{u"1|高一1.语文|高一1.语文"_s, u"2||"_s}));
}

// The copy writes a 任课表 row for every course of its list, also for a course a class lacks (no
// teacher, 0 lessons), which no board reads: closing 分工表 afterwards asks nothing, as nothing
// waits for a check and save.
TEST(MasterWorkbookImport, TheDivisionClosesWithoutAQuestionAfterTheCopy)
{
    ImportFixture f;
    const SheetData sheet = ImportFixture::ownSheet(
        2, 2,
        {cls(u"高一1"_s, {u"语文  张三"_s, u"通用\n李四"_s, u"语文  张三"_s, QString()}),
         cls(u"高一 2"_s, {u"数学  王五"_s, u"语文  赵六"_s, QString(), QString()})});
    f.answerAll(u"1"_s);
    const Result<QString> done = f.importOwn(sheet);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    ASSERT_NE(f.rows(u"SELECT count(*) FROM 任课表 WHERE 教师 IS NULL OR 教师 = ''"_s), QStringList{u"0"_s});

    Consolidation consolidation(f.t.db);
    const Result<bool> unsaved = consolidation.unsaved();
    ASSERT_TRUE(unsaved.ok()) << unsaved.error().toStdString();
    EXPECT_FALSE(*unsaved);
    EXPECT_TRUE(consolidation.closingQuestion(false).isEmpty());
    EXPECT_TRUE(consolidation.closingQuestion(true).isEmpty());
}

TEST(MasterWorkbookImport, ATeacherConflictNamesTheLaterCellAndWritesNothing)
{
    ImportFixture f;
    QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
    const QStringList before = f.snapshot();
    f.answerAll();
    const Result<QString> done = f.importOwn(ImportFixture::ownSheet(
        2, 2, {cls(u"高一1"_s, {u"数学  王五"_s}), cls(u"高一2"_s, {u"语文  张三"_s, u"数学  王五"_s, u"语文  李四"_s})}));
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), u"4行 4 列 出现同名课不同教师名，本次操作结束，请关闭已打开文件 。"_s);
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(replaced.count(), 0);
    // Nothing stands in the way of a corrected workbook.
    f.dialogs.clear();
    f.answerAll();
    const Result<QString> again = f.importOwn(ImportFixture::ownSheet(2, 2, {cls(u"高一1"_s, {u"语文  张三"_s})}));
    EXPECT_TRUE(again.ok()) << again.error().toStdString();
}

TEST(MasterWorkbookImport, RefusesBeforeAnyWriteWhatTheTablesCannotHold)
{
    QStringList many;
    for (int i = 0; i < 16; ++i)
        many << QString(QChar(u'甲' + i)) + u"课  张三"_s;
    struct Case {
        QString name;
        SheetData sheet;
        QString days;      // typed as the corrected days, empty to accept the count
        QString morning;
        QString expected;  // the start of the refusal
    };
    const QVector<Case> cases{
        {u"31 courses"_s, ImportFixture::ownSheet(4, 4, {cls(u"高一1"_s, many)}), {}, u"2"_s,
         u"文件中的课程连同预设课程共 31 门，分工表最多容纳 30 门课程。"_s},
        {u"8 days"_s, ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s})}), u"8"_s, u"1"_s,
         u"每周上课天数为 8 ，本系统只能安排 1 至 7 天。"_s},
        // Eleven digits are no int: past the limits all the same, not whatever a cast makes of them.
        {u"eleven-digit days"_s, ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s})}), u"12345678901"_s,
         u"1"_s, u"每周上课天数为 2147483647 ，本系统只能安排 1 至 7 天。"_s},
        {u"eleven-digit morning"_s, ImportFixture::ownSheet(1, 4, {cls(u"高一1"_s, {u"语文  张三"_s})}), {},
         u"-12345678901"_s, u"每天上午上课节数为 -2147483647 ，须在 0 至 4 节之间。"_s},
        {u"13 periods"_s, ImportFixture::ownSheet(1, 13, {cls(u"高一1"_s, {u"语文  张三"_s})}), {}, u"4"_s,
         u"每天上课节数为 13 ，本系统只能安排 1 至 12 节。"_s},
        {u"morning past the day"_s, ImportFixture::ownSheet(1, 4, {cls(u"高一1"_s, {u"语文  张三"_s})}), {}, u"5"_s,
         u"每天上午上课节数为 5 ，须在 0 至 4 节之间。"_s},
        {u"course that is no column"_s, ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s, u"x'张三"_s})}),
         {}, u"1"_s, u"3行 3 列 的课程名“x'”不能作为课程："_s},
        {u"teacher over four characters"_s,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  欧阳修文"_s, u"数学  司马相如子"_s})}), {}, u"1"_s,
         u"3行 3 列 的任课教师“司马相如子”不合要求："_s},
    };
    for (const Case& c : cases) {
        ImportFixture f;
        QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
        const QStringList before = f.snapshot();
        f.dialogs.answerYes();
        f.dialogs.answerInput(u"1"_s);
        f.dialogs.answerYes();
        f.dialogs.answerYes();
        if (c.days.isEmpty()) {
            f.dialogs.answerYes();
        } else {
            f.dialogs.answerNo();
            f.dialogs.answerInput(c.days);
            f.dialogs.answerYes();
        }
        f.dialogs.answerInput(c.morning);
        f.dialogs.answerYes();
        const Result<QString> done = f.importOwn(c.sheet);
        ASSERT_FALSE(done.ok()) << c.name.toStdString();
        EXPECT_TRUE(done.error().startsWith(c.expected)) << c.name.toStdString() << ": " << done.error().toStdString();
        EXPECT_TRUE(done.error().endsWith(u"本次抄排未进行，数据未作任何改动。"_s)) << c.name.toStdString();
        EXPECT_EQ(f.snapshot(), before) << c.name.toStdString();
        EXPECT_EQ(replaced.count(), 0) << c.name.toStdString();
    }
}

TEST(MasterWorkbookImport, RefusesCraftedClassRowsBeforeAnyWriteNamingTheCells)
{
    const QString rule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
    const QString unchanged = u"本次抄排未进行，数据未作任何改动。"_s;
    struct Case {
        QString file;
        bool twoRow;
        QString expected;
        int asked = 0;   // the questions before the refusal, where it comes before the last
    };
    const QVector<Case> cases{
        {u"class-slash.tsv"_s, false, u"4行 1 列 的班级名不合要求：年级名“1/”中含有“/”"_s + rule + unchanged},
        {u"class-plus.tsv"_s, false, u"4行 1 列 的班级名不合要求：年级名“1+”中含有“+”"_s + rule + unchanged},
        {u"class-dot.tsv"_s, false, u"4行 1 列 的班级名不合要求：年级名“.班”中含有“.”"_s + rule + unchanged},
        {u"class-tab.tsv"_s, false,
         u"4行 1 列 的班级名不合要求：班别“□2”中含有控制字符（如换行、制表符）"_s + rule + unchanged},
        {u"class-bell.tsv"_s, false,
         u"4行 1 列 的班级名不合要求：班别“2□”中含有控制字符（如换行、制表符）"_s + rule + unchanged},
        {u"class-20.tsv"_s, false, u"4行 1 列 的班级名不合要求：班别“很很很很很很很很很很…”超过3个字，请修改。"_s + unchanged},
        {u"class-60.tsv"_s, false, u"4行 1 列 的班级名不合要求：班别“很很很很很很很很很很…”超过3个字，请修改。"_s + unchanged},
        {u"class-twice.tsv"_s, false, u"3行 1 列 和 5行 1 列 是同一个班级“高一1”，一个班级只能占一行。"_s + unchanged},
        {u"class-twice-spaced.tsv"_s, false, u"3行 1 列 和 4行 1 列 是同一个班级“高一1”，一个班级只能占一行。"_s + unchanged},
        {u"classes-151.tsv"_s, false,
         u"打开的文件中班级多于 150 个：153行 1 列 的“高三49”已是第 151 个班级，分工表最多容纳 150 个班级。"_s + unchanged,
         3},
        {u"tworow-classes-151.tsv"_s, true,
         u"打开的文件中班级多于 150 个：304行 1 列 的“高三49”已是第 151 个班级，分工表最多容纳 150 个班级。"_s + unchanged,
         4},
    };
    for (const Case& c : cases) {
        ImportFixture f;
        QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
        const QStringList before = f.snapshot();
        if (c.twoRow)
            f.answerAllTwoRow(c.asked > 0 ? c.asked : 8);
        else
            f.answerAll(u"1"_s, c.asked > 0 ? c.asked : 7);
        const SheetData sheet = ImportFixture::craftedSheet(c.file);
        const Result<QString> done = c.twoRow ? f.importTwoRow(sheet) : f.importOwn(sheet);
        ASSERT_FALSE(done.ok()) << c.file.toStdString();
        EXPECT_EQ(done.error(), c.expected) << c.file.toStdString();
        EXPECT_EQ(f.snapshot(), before) << c.file.toStdString();
        EXPECT_EQ(replaced.count(), 0) << c.file.toStdString();
    }
}

TEST(MasterWorkbookImport, NeverTakesOutALessonAlreadyThereAndNamesWhatItLeftOut)
{
    ImportFixture f;
    // An earlier plan left 高一1 with 语文 on Monday's first period and 数学 on Tuesday's.
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 师一, 师二) VALUES ('高一1', 1, '语文', '数学', '张三', '王五')"_s);
    f.answerAll(u"1"_s);
    const Result<QString> done =
        f.importOwn(ImportFixture::ownSheet(2, 1, {cls(u"高一1"_s, {u"语文  张三"_s, u"语文  张三"_s})}));
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(f.rows(u"SELECT 周一, 周二, 师一, 师二 FROM 班级课表 WHERE 班级 = '高一1'"_s),
              QStringList{u"语文|数学|张三|王五"_s});
    EXPECT_EQ(*done, u"抄排完成：总课表共 1 个班级、2 节课，已排入 1 节，以下 1 节未能排入：\n高一1：星期二第1节 语文（该节已有 数学）"_s);
}

TEST(MasterWorkbookImport, TwoRowLayoutTakesTheWeekFromThePeriodCodes)
{
    ImportFixture f;
    const QStringList codes{u"上1"_s, u"上2"_s, u"上3"_s, u"上4"_s, u"下1"_s, u"下2"_s, u"下3"_s};
    QStringList courses{u"高一1"_s};
    QStringList teachers;
    for (int c = 2; c <= 36; ++c) {
        courses << (c == 12 ? u"化学"_s : QString());
        teachers << (c == 12 ? u"孙七"_s : QString());
    }
    const SheetData sheet = ImportFixture::twoRowSheet(codes, 5, {{courses, teachers}});
    f.answerAllTwoRow();
    const Result<QString> done = f.importTwoRow(sheet);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(f.rows(u"SELECT 每周天数, 每天节数, 上午节数 FROM 参数"_s), QStringList{u"5|7|4"_s});
    EXPECT_TRUE(f.dialogs.texts().contains(u"打开的文件中,每天上课节数为：7,准确吗？"_s));
    EXPECT_TRUE(f.dialogs.texts().contains(u"打开的文件中,每天上午节数为：4,准确吗？"_s));
    // Column 12 is lesson 11: day 2, period 4, cell 17 of the board's numbering.
    EXPECT_EQ(Week({5, 7, 4}).index(2, 4) + 1, 17);
    EXPECT_EQ(f.rows(u"SELECT 节序, 周二, 师二 FROM 班级课表 WHERE 周二 IS NOT NULL AND 周二 <> ''"_s),
              QStringList{u"4|化学|孙七"_s});
}

TEST(MasterWorkbookImport, TwoRowLayoutNeedsExactlyTheFirstCodeInRowThree)
{
    for (const QString& first : {u"上1 "_s, u"1"_s}) {
        ImportFixture f;
        const SheetData sheet = ImportFixture::twoRowSheet({first, u"上2"_s}, 1, {{{u"高一1"_s, u"语文"_s}, {u"张三"_s}}});
        f.answerAllTwoRow(5);   // stopped after the classes are counted
        const Result<QString> done = f.importTwoRow(sheet);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(),
                  u"打开的文件中 3行2列必须为星期一的第一节的节序号： 上1  ;本次操作结束，请关闭已打开的文件。"_s);
    }
}

TEST(MasterWorkbookImport, TwoRowLayoutGivesLessonsWithoutATeacherTheClassName)
{
    const QStringList codes{u"上1"_s, u"上2"_s, u"下1"_s};
    {
        ImportFixture f;
        const SheetData sheet = ImportFixture::twoRowSheet(
            codes, 1, {{{u"高一1"_s, u"自习"_s, u"自习"_s, u"语文"_s}, {u"自习"_s, QString(), u"张三"_s}}});
        f.answerAllTwoRow();
        const Result<QString> done = f.importTwoRow(sheet);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        EXPECT_EQ(f.rows(u"SELECT 自习, 自习数, 语文 FROM 设课表"_s), QStringList{u"高一1|2|张三"_s});
        EXPECT_EQ(f.rows(u"SELECT 教师名 FROM 教师表"_s), (QStringList{u"张三"_s, u"高一1"_s}));
    }
    {
        ImportFixture f;
        const SheetData sheet = ImportFixture::twoRowSheet(
            codes, 1, {{{u"高一1"_s, u"自习"_s, u"自习"_s}, {QString(), u"王五"_s}}});
        f.answerAllTwoRow();
        const Result<QString> done = f.importTwoRow(sheet);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), u"4行 3 列 出现同名课不同教师名，本次操作结束，请关闭已打开文件 。"_s);
    }
    {
        // A class name the class rule takes but too long for a teacher column refuses the
        // import, naming the class cell.
        ImportFixture f;
        const SheetData sheet = ImportFixture::twoRowSheet(codes, 1, {{{u"高一101"_s, u"自习"_s}, {QString()}}});
        f.answerAllTwoRow();
        const Result<QString> done = f.importTwoRow(sheet);
        ASSERT_FALSE(done.ok());
        EXPECT_TRUE(done.error().startsWith(u"4行 1 列 的任课教师“高一101”不合要求："_s)) << done.error().toStdString();
    }
}

// A cell the import cannot read whole is refused naming it, in either layout, before anything
// is written: a teacher without a course ("  王霞" would become a course named 王霞, a teacher
// under an empty course cell would be dropped) and a class named by its grade alone.
TEST(MasterWorkbookImport, RefusesATeacherWithoutACourseAndAClassWithoutItsLabel)
{
    const QString unchanged = u"本次抄排未进行，数据未作任何改动。"_s;
    const QString alone = u" 列 开头是空白，只写有“王霞”，读不出是课程还是教师：课程名须写在格首（前面不留空白），"
                          "再空两格（或换行）写任课教师。请在文件中改正后再抄排。"_s + unchanged;
    const QString gradeOnly = u"的班级名“高一”只有年级，班别不能为空。请在文件中写全班级名（如“高一1”）后再抄排。"_s + unchanged;
    const QStringList codes{u"上1"_s, u"上2"_s};
    const LayoutCase cases[] = {
        {"own: two blanks and a teacher", false,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s, u"  王霞"_s})}), u"3行 3"_s + alone},
        {"own: a line feed and a teacher", false,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s}), cls(u"高一2"_s, {u"\n王霞 "_s})}),
         u"4行 2"_s + alone},
        {"own: a grade alone", false,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s}), cls(u" 高一 "_s, {u"语文  李四"_s})}),
         u"4行 1 列 "_s + gradeOnly},
        {"two-row: a teacher under no course", true,
         ImportFixture::twoRowSheet(codes, 1, {{{u"高一1"_s, u"语文"_s}, {u"张三"_s, u"王霞"_s}}}),
         u"5行 3 列 写有任课教师“王霞”，但其上的 4行 3 列 没有课程名。请在文件中补上课程名或删去该教师后再抄排。"_s
             + unchanged},
        {"two-row: a grade alone", true,
         ImportFixture::twoRowSheet(codes, 1, {{{u"高一1"_s, u"语文"_s}, {u"张三"_s}}, {{u"高一"_s, u"语文"_s}, {u"李四"_s}}}),
         u"6行 1 列 "_s + gradeOnly},
    };
    for (const LayoutCase& c : cases) {
        ImportFixture f;
        QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
        const QStringList before = f.snapshot();
        c.twoRow ? f.answerAllTwoRow() : f.answerAll(u"1"_s);
        const Result<QString> done = c.twoRow ? f.importTwoRow(c.sheet) : f.importOwn(c.sheet);
        ASSERT_FALSE(done.ok()) << c.name;
        EXPECT_EQ(done.error(), c.expected) << c.name;
        EXPECT_TRUE(f.dialogs.allAnswersUsed()) << c.name;
        EXPECT_EQ(f.snapshot(), before) << c.name;
        EXPECT_EQ(replaced.count(), 0) << c.name;
    }
}

// A total in any cell of a class's rows (its name, a lesson, a teacher under a course) would come
// in as a class, a course or a teacher: it is refused naming that cell, before anything is written
// and, once the sheet is chosen, before the class count and the week are asked (the two-row
// layout first asks about its first class).
TEST(MasterWorkbookImport, RefusesATotalInAnyCellOfAClassNamingTheCell)
{
    const QString total = u"”，是合计行，不是数据：它的数目会被当作一条记录读入。请删去表格中的合计行后再导入。"
                          "本次抄排未进行，数据未作任何改动。"_s;
    const QStringList codes{u"上1"_s, u"上2"_s};
    const LayoutCase cases[] = {
        {"own: a total with its count in a lesson", false,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s, u"合计 40节"_s})}),
         u"3行 3 列 ：这一行写有“合计 40节"_s + total},
        {"own: a total alone in a lesson", false,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语文  张三"_s}), cls(u"高一2"_s, {u"總計"_s})}),
         u"4行 2 列 ：这一行写有“總計"_s + total},
        {"own: a total for the class", false, ImportFixture::ownSheet(1, 2, {cls(u"合计"_s, {u"40"_s})}),
         u"3行 1 列 ：这一行写有“合计"_s + total},
        {"two-row: a total among the courses", true,
         ImportFixture::twoRowSheet(codes, 1, {{{u"高一1"_s, u"语文"_s, u"小计"_s}, {u"张三"_s, u"40"_s}}}),
         u"4行 3 列 ：这一行写有“小计"_s + total},
        {"two-row: a total under a course", true,
         ImportFixture::twoRowSheet(codes, 1, {{{u"高一1"_s, u"语文"_s, u"数学"_s}, {u"张三"_s, u"共计：40节"_s}}}),
         u"5行 3 列 ：这一行写有“共计：40节"_s + total},
    };
    for (const LayoutCase& c : cases) {
        ImportFixture f;
        QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
        const QStringList before = f.snapshot();
        c.twoRow ? f.answerAllTwoRow(4) : f.answerAll(u"1"_s, 3);
        const Result<QString> done = c.twoRow ? f.importTwoRow(c.sheet) : f.importOwn(c.sheet);
        ASSERT_FALSE(done.ok()) << c.name;
        EXPECT_EQ(done.error(), c.expected) << c.name;
        EXPECT_TRUE(f.dialogs.allAnswersUsed()) << c.name;
        EXPECT_EQ(f.snapshot(), before) << c.name;
        EXPECT_EQ(replaced.count(), 0) << c.name;
    }
}

// Beside the refusals: a cell opening with a blank that holds course and teacher, and teachers of
// one and of four characters and with a middle dot all come in; a course alone is named, not placed.
TEST(MasterWorkbookImport, TakesShortLongAndDottedTeachersAndACourseAlone)
{
    ImportFixture f;
    const SheetData sheet = ImportFixture::ownSheet(
        1, 4, {cls(u"高一1"_s, {u"语文  王"_s, u" 数学  欧阳修文"_s, u"英语\n古丽·娜"_s, u"自习"_s})});
    f.answerAll(u"2"_s);
    const Result<QString> done = f.importOwn(sheet);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"抄排完成：总课表共 1 个班级、4 节课，已排入 3 节，以下 1 节未能排入：\n高一1：星期一第4节 自习（该课程没有任课教师，请在分工表中补上后手工排入）"_s);
    EXPECT_EQ(f.rows(u"SELECT 语文, 数学, 英语, 自习, 自习数 FROM 设课表"_s), QStringList{u"王|欧阳修文|古丽·娜|~|1"_s});
    EXPECT_EQ(f.rows(u"SELECT 教师名 FROM 教师表"_s), (QStringList{u"王"_s, u"欧阳修文"_s, u"古丽·娜"_s}));
    EXPECT_EQ(f.rows(u"SELECT 班级, 节序, 周一, 师一 FROM 班级课表 ORDER BY 节序"_s),
              (QStringList{u"高一1|1|语文|王"_s, u"高一1|2|数学|欧阳修文"_s, u"高一1|3|英语|古丽·娜"_s, u"高一1|4||"_s}));
}

// What the lesson columns would drop, or a fault found first at a later cell, is named at its own
// cell: a lesson right of the week's last period (column 50 of a week of 48), and a teacher name
// no teacher may have, named before the clash it makes with the same course's next cell.
TEST(MasterWorkbookImport, NamesALessonPastTheWeekAndAWrongTeacherAtTheirOwnCells)
{
    const QString unchanged = u"本次抄排未进行，数据未作任何改动。"_s;
    const QStringList codes{u"上1"_s, u"上2"_s};
    SheetData week48 = ImportFixture::ownSheet(6, 8, {cls(u"高一1"_s, {u"语文  张三"_s})});
    week48.rows[2].resize(50);
    week48.rows[2][49] = u"数学  李四"_s;
    const LayoutCase cases[] = {
        {"own: column 50 of 48 lessons", false, week48,
         u"3行 50 列 写有“数学  李四”，但每周的课只占第 2 至 49 列（共 48 节），这一格不会被抄入。请删去它，或改正表头的天数和节数后再抄排。"_s
             + unchanged},
        {"two-row: a teacher past the week", true,
         ImportFixture::twoRowSheet(codes, 1, {{{u"高一1"_s, u"语文"_s}, {u"张三"_s, QString(), u"王霞"_s}}}),
         u"5行 4 列 写有“王霞”，但每周的课只占第 2 至 3 列（共 2 节），这一格不会被抄入。请删去它，或改正表头的天数和节数后再抄排。"_s
             + unchanged},
        {"own: a substitute's mark in B3", false,
         ImportFixture::ownSheet(1, 2, {cls(u"高一1"_s, {u"语课 王霞（代）"_s, u"语课 王霞"_s})}),
         u"3行 2 列 的任课教师“王霞（代）”不合要求："_s},
    };
    for (const LayoutCase& c : cases) {
        ImportFixture f;
        const QStringList before = f.snapshot();
        c.twoRow ? f.answerAllTwoRow() : f.answerAll(u"1"_s);
        const Result<QString> done = c.twoRow ? f.importTwoRow(c.sheet) : f.importOwn(c.sheet);
        ASSERT_FALSE(done.ok()) << c.name;
        EXPECT_TRUE(done.error().startsWith(c.expected)) << c.name << ": " << done.error().toStdString();
        EXPECT_TRUE(done.error().endsWith(unchanged)) << c.name;
        EXPECT_EQ(f.snapshot(), before) << c.name;
    }
}
