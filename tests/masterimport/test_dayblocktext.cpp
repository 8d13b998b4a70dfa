#include "core/namerules.h"
#include "dayblockfixture.h"

#include "masterimport/dayblocktext.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString kEnd = u"抄入操作已结束，现在系统里完成了一套符合文本备份的排课方案。"_s;
const QString kMorning = u"上午上课节数不妥，结束操作。"_s;

// Two classes, two days of three periods: 高一1 has 语文 twice, 数学 twice, 英语 once; 高一2
// has 语文 once (another teacher), 数学 twice, 英语 twice, and a free first period on day 2.
QString smallLesson(int k, int d, int p)
{
    static const QStringList one{u"语文 张三"_s, u"数学  李四"_s, QString(), u"数学 李四"_s, u"语文 张三"_s, u"英语 王五"_s};
    static const QStringList two{u"数学 李四"_s, u"英语 王五"_s, u"语文 赵六 "_s, QString(), u"英语 王五"_s, u"数学 李四"_s};
    return (k == 0 ? one : two)[(d - 1) * 3 + p - 1];
}

QStringList smallFile()
{
    return DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 2, 3, smallLesson);
}

// An earlier plan: a week with a class capacity, a class with a head teacher, a course column
// the file does not use, and lessons of a class and a teacher the file does not name.
void seedEarlierPlan(DayBlockFixture& f)
{
    f.t.exec(u"INSERT INTO 参数 VALUES (5, 8, 4, 50)"_s);
    f.t.exec(u"INSERT INTO 班级表 VALUES ('高一', '1', '某某')"_s);
    f.t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    f.t.exec(u"INSERT INTO 教师表 (教师名) VALUES ('钱七'), ('张三')"_s);
    f.t.exec(u"INSERT INTO 课程表 VALUES ('音乐')"_s);
    f.t.exec(u"ALTER TABLE 设课表 ADD COLUMN 音乐 VARCHAR(4)"_s);
    f.t.exec(u"ALTER TABLE 设课表 ADD COLUMN 音乐数 NUMERIC"_s);
    f.t.exec(u"INSERT INTO 设课表 (年级, 班别, 音乐, 音乐数) VALUES ('高二', '5', '钱七', 1)"_s);
    f.t.exec(u"INSERT INTO 任课表 VALUES ('钱七', '高二5', '音乐', 1, '高二')"_s);
    f.t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高二5', 1, '音乐', '钱七')"_s);
    f.t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('钱七', 1, '高二5.音乐')"_s);
}

} // namespace

TEST(DayBlockText, ImportsTheWholePlanOverAnEarlierOneInOneGo)
{
    DayBlockFixture f;
    seedEarlierPlan(f);
    QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
    f.answerWeek(u"2"_s);
    const Result<QString> done = f.import(smallFile());
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, kEnd);
    EXPECT_EQ(f.dialogs.texts(),
              (QStringList{u"初查该文件，设定每天上课节数为  3 确认继续吗？"_s,
                           u"经查文件，全校班级有： /高一1/高一2/ 继续吗?"_s,
                           u"初查文件，设定每周上课天数为  2 天 ，确认继续吗？"_s,
                           u"请协助确认，该方案的 上午上课节数为几节？"_s,
                           u"已获得课程总数： 3语文/数学/英语/"_s,
                           u"已获得教师总数： 4"_s,
                           u"已完成基本数据抄入，接下来继续进行班级课表抄入。过程需要较长时间，请耐心等待。。。。"_s}));
    EXPECT_EQ(replaced.count(), 1);

    EXPECT_EQ(f.rows(u"SELECT * FROM 参数"_s), QStringList{u"2|3|2|50"_s});
    EXPECT_EQ(f.rows(u"SELECT * FROM 班级表"_s), (QStringList{u"高一|1|某某"_s, u"高一|2|~"_s}));
    EXPECT_EQ(f.rows(u"SELECT * FROM 年级表"_s), QStringList{u"高一"_s});
    EXPECT_EQ(f.rows(u"SELECT 教师名 FROM 教师表"_s),
              (QStringList{u"钱七"_s, u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s}));
    EXPECT_EQ(f.rows(u"SELECT * FROM 课程表"_s), (QStringList{u"语文"_s, u"数学"_s, u"英语"_s}));
    // The column the file does not use stays, empty; the periods count the cells of the week.
    EXPECT_EQ(f.rows(u"SELECT 年级, 班别, 音乐, 音乐数, 语文, 语文数, 数学, 数学数, 英语, 英语数 FROM 设课表"_s),
              (QStringList{u"高一|1|~|~|张三|2|李四|2|王五|1"_s, u"高一|2|~|~|赵六|1|李四|2|王五|2"_s}));
    EXPECT_EQ(f.rows(u"SELECT * FROM 任课表"_s),
              (QStringList{u"张三|高一1|语文|2|高一"_s, u"李四|高一1|数学|2|高一"_s, u"王五|高一1|英语|1|高一"_s,
                           u"赵六|高一2|语文|1|高一"_s, u"李四|高一2|数学|2|高一"_s, u"王五|高一2|英语|2|高一"_s}));
    // The earlier plan's lessons are gone; the file's stand in both timetables.
    EXPECT_EQ(f.rows(u"SELECT 班级, 节序, 周一, 周二, 周三, 师一, 师二 FROM 班级课表 WHERE 班级 = '高一1'"_s),
              (QStringList{u"高一1|1|语文|数学|~|张三|李四"_s, u"高一1|2|数学|语文|~|李四|张三"_s,
                           u"高一1|3||英语|~||王五"_s}));
    EXPECT_EQ(f.rows(u"SELECT DISTINCT 班级 FROM 班级课表"_s), (QStringList{u"高一1"_s, u"高一2"_s}));
    EXPECT_EQ(f.rows(u"SELECT 教师, 节序, 周一, 周二 FROM 教师课表 WHERE 教师 = '张三'"_s),
              (QStringList{u"张三|1|高一1.语文|"_s, u"张三|2||高一1.语文"_s, u"张三|3||"_s}));
    EXPECT_EQ(f.rows(u"SELECT 节序, 周一, 周二 FROM 教师课表 WHERE 教师 = '李四'"_s),
              (QStringList{u"1|高一2.数学|高一1.数学"_s, u"2|高一1.数学|"_s, u"3||高一2.数学"_s}));
    EXPECT_EQ(f.rows(u"SELECT * FROM 教师课表 WHERE 教师 = '钱七'"_s), QStringList());
}

TEST(DayBlockText, RefusesAnInconsistentDayOneHeaderWithItsOwnText)
{
    DayBlockFixture f;
    QStringList lines = smallFile();
    lines[1] += u'\t';
    const QStringList before = f.snapshot();
    const Result<QString> done = f.import(lines);
    ASSERT_FALSE(done.ok());
    // The line is quoted as every refusal quotes outside text: tabs shown, a long line cut.
    EXPECT_EQ(done.error(), QString(lines[1]).replace(u'\t', u'□') + u" 一行中存在 不一致的 星期  此文件疑似不合规，不予抄入。"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList());
    EXPECT_EQ(f.snapshot(), before);

    // A header of two million characters is quoted clipped, never whole: a whole one would stop
    // the window repainting for half a minute before the box came up.
    lines[1] += QString(2'000'000, u'节');
    const Result<QString> huge = f.import(lines);
    ASSERT_FALSE(huge.ok());
    EXPECT_LT(huge.error().size(), 120);
    EXPECT_TRUE(huge.error().endsWith(u"… 一行中存在 不一致的 星期  此文件疑似不合规，不予抄入。"_s)) << huge.error().left(200).toStdString();
    EXPECT_EQ(f.snapshot(), before);
}

TEST(DayBlockText, TakesAMorningAboveNoughtAndBelowTenRoundedHalfToEven)
{
    struct Case {
        std::optional<QString> answer;   // nullopt: the box cancelled
        std::optional<int> morning;      // nullopt: the import ends with the message
    };
    const QVector<Case> cases{{u"0"_s, {}},   {u"10"_s, {}}, {QString(), {}}, {std::nullopt, {}}, {u"两节"_s, {}},
                              {u"2.5"_s, 2}, {u"0.5"_s, 0}, {u" 3 "_s, 3},  {u"4"_s, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(u"(cancel)"_s).toStdString());
        DayBlockFixture f;
        for (int i = 0; i < 3; ++i)
            f.dialogs.answerYes();
        if (c.answer)
            f.dialogs.answerInput(*c.answer);
        else
            f.dialogs.answerInputCancel();
        const QStringList before = f.snapshot();
        const Result<QString> done = f.import(smallFile());
        if (!c.morning) {
            ASSERT_FALSE(done.ok());
            EXPECT_EQ(done.error(), kMorning);
            EXPECT_EQ(f.snapshot(), before);
        } else {
            ASSERT_TRUE(done.ok()) << done.error().toStdString();
            EXPECT_EQ(f.rows(u"SELECT 上午节数 FROM 参数"_s), QStringList{QString::number(*c.morning)});
        }
    }
}

TEST(DayBlockText, ReadsUpToTheEndMarkOrTheLongestFileAndRefusesAFileEndingBefore)
{
    QStringList lines = smallFile();
    lines << u"不再读取"_s;
    const Result<QStringList> content = DayBlockText::contentLines(lines);
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(*content, lines.mid(0, lines.size() - 2));

    // Line 1065 ends the longest file the limits allow: 7 days of 150 classes.
    QStringList long_(1200, u"x"_s);
    const Result<QStringList> cut = DayBlockText::contentLines(long_);
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(cut->size(), 1064);

    DayBlockFixture f;
    seedEarlierPlan(f);
    const QStringList before = f.snapshot();
    const Result<QString> done = f.import(smallFile().mid(0, 8));   // refused before any question
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), u"文件只有 8 行，到文件末尾也没有含“[结束]”的结束行。此文件未抄入，数据未作任何改动。"_s);
    EXPECT_EQ(f.snapshot(), before);
}

// Each refusal names its line or its limit; nothing is asked and nothing changes.
TEST(DayBlockText, RefusesAWrongFileNamingTheLineOrTheLimit)
{
    const QStringList classes{u"高一1"_s, u"高一2"_s};
    // Each class its own teacher: a teacher in two classes at once is a refusal of its own.
    const auto plain = [](int k, int, int p) { return p == 1 ? (k == 0 ? u"语文 张三"_s : u"语文 李四"_s) : QString(); };
    const auto with = [&](int line, const QString& text) {
        QStringList lines = DayBlockFixture::file(classes, 2, 3, plain);
        lines[line - 1] = text;
        return lines;
    };
    struct Case {
        QString name;
        QStringList lines;
        QString message;
    };
    const QVector<Case> cases{
        {u"a later block names a class missing from day 1"_s, with(8, u"高一9\t语文 张三\t\t"_s),
         u"文件第 8 行：班级“高一9”不在第一天的班级中。"_s},
        {u"a course of three characters"_s, with(3, u"高一1\t语文课 张三\t\t"_s),
         u"文件第 3 行第 1 节的课程名“语文课”不是2个字。"_s},
        {u"a course with a quote"_s, with(4, u"高一2\t\t语' 张三\t"_s),
         u"文件第 4 行第 2 节的课程名“语'”不能作为课程：课程名“语'”含有引号、空格、分隔符或控制字符，不能作为列名。"_s},
        {u"a lesson without a blank"_s, with(3, u"高一1\t语文张三\t\t"_s),
         u"文件第 3 行第 1 节“语文张三”中课程名与任课教师之间没有空格。"_s},
        {u"a teacher of five characters"_s, with(7, u"高一1\t\t\t语文 欧阳修修修"_s),
         u"文件第 7 行第 3 节的任课教师“欧阳修修修”不合要求：教师名“欧阳修修修”超过4个字，请修改。"_s},
        {u"a row with fewer cells than periods"_s, with(8, u"高一2\t语文 张三"_s),
         u"文件第 8 行：班级“高一2”只有 1 节课的格子，每天应有 3 节。"_s},
        {u"a class twice in a later block"_s, with(8, u"高一1\t\t\t"_s), u"文件第 8 行：班级“高一1”在第 2 天出现了两次。"_s},
        // A total in a lesson cell would come in as course 合计 taught by "3节".
        {u"a total in a lesson cell"_s, with(3, u"高一1\t语文 张三\t合计 3节\t"_s),
         u"文件第 3 行第 2 节：这一行写有“合计 3节”，是合计行，不是数据：它的数目会被当作一条记录读入。请删去表格中的合计行后再导入。"_s},
        {u"a total alone in a later day's lesson cell"_s, with(8, u"高一2\t總計\t\t"_s),
         u"文件第 8 行第 1 节：这一行写有“總計”，是合计行，不是数据：它的数目会被当作一条记录读入。请删去表格中的合计行后再导入。"_s},
        {u"a class twice on day 1"_s, with(4, u"高一1\t\t\t"_s), u"文件第 4 行：班级“高一1”在第一天的课表中出现了两次。"_s},
        {u"a teacher in two classes at once"_s, with(8, u"高一2\t语文 张三\t\t"_s),
         u"文件第 8 行第 1 节：张三 在周二第1节已有“高一1.语文”，不能再排 高一2 的语文课。"_s},
        {u"a header of a later day"_s, with(6, u"班级\t第1节\t第2节\t第3节"_s),
         u"文件第 6 行应是第 2 天的表头（首格为“班级”，第二格如“星期二第1节”）。"_s},
        {u"8 day blocks"_s, DayBlockFixture::file(classes, 8, 3, plain),
         u"文件第 30 行：文件中的上课天数（第 8 天）超过了本系统的上限 7 。"_s},
        {u"13 periods"_s, DayBlockFixture::file(classes, 1, 13, plain),
         u"文件第 2 行：文件中的每天上课节数 13 节超过了本系统的上限 12 。"_s},
        {u"151 classes"_s,
         DayBlockFixture::file([] {
             QStringList many;
             for (int i = 1; i <= 151; ++i)
                 many << u"高一"_s + QString::number(i);
             return many;
         }(), 1, 1, plain),
         u"文件第 153 行：文件中的班级数超过了本系统的上限 150 。"_s},
        {u"31 courses"_s,
         DayBlockFixture::file(classes, 7, 3, [](int k, int d, int p) -> QString {
             return u"课"_s + QChar(0x4E00 + k * 21 + (d - 1) * 3 + p) + (k == 0 ? u" 张三"_s : u" 李四"_s);
         }),
         u"文件第 16 行：文件中的课程数超过了本系统的上限 30 。"_s},
        {u"301 teachers"_s,
         DayBlockFixture::file({u"高一1"_s, u"高一2"_s, u"高一3"_s, u"高一4"_s}, 7, 12, [](int k, int d, int p) -> QString {
             return u"语文 师"_s + QString::number(k * 84 + (d - 1) * 12 + p);
         }),
         u"文件第 30 行：文件中的教师数超过了本系统的上限 300 。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        DayBlockFixture f;
        seedEarlierPlan(f);
        const QStringList before = f.snapshot();
        const Result<QString> done = f.import(c.lines);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), QString(c.message + u"此文件未抄入，数据未作任何改动。"_s));
        EXPECT_EQ(f.dialogs.texts(), QStringList());
        EXPECT_EQ(f.snapshot(), before);
    }
}

TEST(DayBlockText, AsksAboutASecondTeacherOfACourseAndKeepsTheLastOnYes)
{
    // 高一1 has 语文 with 张三 on day 1 and with 孙八 on day 2.
    const auto lesson = [](int k, int d, int p) -> QString {
        if (k == 0 && p == 1)
            return d == 1 ? u"语文 张三"_s : u"语文 孙八"_s;
        return p == 2 ? (k == 0 ? u"数学 李四"_s : u"数学 周九"_s) : QString();
    };
    const QStringList lines = DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 2, 2, lesson);
    const QString question = u" 发现有不一致的教师孙八任教 语文 ,在 高一1班级："_s + QString(lines[6]).replace(u'\t', u'□')
                             + u"  结束本次抄入操作，还是继续带错抄入？继续吗？"_s;
    for (const bool yes : {true, false}) {
        DayBlockFixture f;
        seedEarlierPlan(f);
        const QStringList before = f.snapshot();
        f.answerWeek();
        yes ? f.dialogs.answerYes() : f.dialogs.answerNo();
        const Result<QString> done = f.import(lines);
        EXPECT_EQ(f.dialogs.texts().value(6), question);
        if (yes) {
            ASSERT_TRUE(done.ok()) << done.error().toStdString();
            EXPECT_EQ(f.rows(u"SELECT 语文, 语文数 FROM 设课表 WHERE 班别 = '1'"_s), QStringList{u"孙八|2"_s});
            EXPECT_EQ(f.rows(u"SELECT 教师, 节数 FROM 任课表 WHERE 班级名 = '高一1' AND 课程 = '语文'"_s),
                      QStringList{u"孙八|2"_s});
            // The timetables keep each cell's own teacher.
            EXPECT_EQ(f.rows(u"SELECT 师一, 师二 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 1"_s),
                      QStringList{u"张三|孙八"_s});
        } else {
            ASSERT_FALSE(done.ok());
            EXPECT_EQ(done.error(), QString());
            EXPECT_EQ(f.snapshot(), before);
        }
    }
}

// Blanks around a teacher's name are trimmed; one inside it is refused, as the teacher grid
// refuses it, so no table stores "欧阳 修" beside a typed "欧阳修".
TEST(DayBlockText, TrimsATeacherNameAndRefusesABlankInsideIt)
{
    {
        DayBlockFixture f;
        f.answerWeek(u"1"_s);
        const Result<QString> done = f.import(DayBlockFixture::file({u"高一1"_s}, 1, 2, [](int, int, int p) {
            return p == 1 ? u"语文  欧阳修 "_s : QString();
        }));
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        const QString name = u"欧阳修"_s;
        EXPECT_EQ(f.rows(u"SELECT 语文 FROM 设课表"_s), QStringList{name});
        EXPECT_EQ(f.rows(u"SELECT 教师名 FROM 教师表"_s), QStringList{name});
        EXPECT_EQ(f.rows(u"SELECT 周一, 师一 FROM 班级课表 WHERE 节序 = 1"_s), QStringList{u"语文|"_s + name});
    }
    DayBlockFixture f;
    const QStringList before = f.snapshot();
    const Result<QString> done = f.import(DayBlockFixture::file({u"高一1"_s}, 1, 2, [](int, int, int p) {
        return p == 1 ? u"语文  欧阳 修 "_s : QString();
    }));
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), u"文件第 3 行第 1 节的任课教师“欧阳 修”不合要求："_s
                                + NameRules::characterRefusal(ValueKind::Teacher, u"欧阳 修"_s)
                                + DayBlockText::notImported());
    EXPECT_EQ(f.snapshot(), before);
}

TEST(DayBlockText, ReadsTheSameClassNamesFromGbkAndUtf8)
{
    DayBlockFixture f;
    const QStringList lines = smallFile();
    const QString gbk = f.t.folder() + u"gbk.txt"_s;
    const QString utf8 = f.t.folder() + u"utf8.txt"_s;
    ASSERT_TRUE(TextFile::writeLines(gbk, lines).ok());
    QFile out(utf8);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(lines.join(u"\r\n"_s).toUtf8());
    out.close();
    for (const QString& path : {gbk, utf8}) {
        const Result<QStringList> read = DayBlockText::read(path);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        const Result<DayBlockPlan> plan = DayBlockText::parse(*read, 0);
        ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
        EXPECT_EQ(plan->classes, (QStringList{u"高一1"_s, u"高一2"_s}));
        EXPECT_EQ(plan->teachers, (QStringList{u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s}));
    }
    f.answerWeek();
    const Result<QString> done = DayBlockTextImport(f.t.db, f.state, &f.notifier).run(gbk, f.questions);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(f.rows(u"SELECT 年级名 || 班别 FROM 班级表"_s), (QStringList{u"高一1"_s, u"高一2"_s}));
}

TEST(DayBlockText, AFailureWhileWritingLeavesThePlanAsItWas)
{
    DayBlockFixture f;
    seedEarlierPlan(f);
    // The last table written refuses, after everything else has been written.
    f.t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 教师课表 BEGIN SELECT RAISE(ABORT, '只读'); END"_s);
    const QStringList before = f.snapshot();
    QSignalSpy replaced(&f.notifier, &ChangeNotifier::planReplaced);
    f.answerWeek();
    const Result<QString> done = f.import(smallFile());
    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().startsWith(u"抄入写入数据库时出错，已全部撤销。此文件未抄入，数据未作任何改动。"_s))
        << done.error().toStdString();
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_EQ(replaced.count(), 0);
}

TEST(DayBlockText, TakesTheWeekAndTheClassesAsTheBlocksLayThemOut)
{
    const auto lesson = [](int k, int d, int p) -> QString {
        return p == 1 ? QStringList{u"语文 张三"_s, u"数学 李四"_s}[k] + QString::number(d) : QString();
    };
    // One block whose end line follows the last class row.
    const Result<DayBlockPlan> one = DayBlockText::parse(
        DayBlockText::contentLines(DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 1, 2, lesson)).value(), 0);
    ASSERT_TRUE(one.ok()) << one.error().toStdString();
    EXPECT_EQ(one->week, (Week{1, 2, 0}));

    // A later block listing the classes in another order: each row goes to the class it names.
    QStringList swapped = DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 2, 2, lesson);
    swapped.swapItemsAt(6, 7);
    const Result<DayBlockPlan> two = DayBlockText::parse(DayBlockText::contentLines(swapped).value(), 0);
    ASSERT_TRUE(two.ok()) << two.error().toStdString();
    EXPECT_EQ(two->lessons[0][two->week.index(2, 1)], (Lesson{u"语文"_s, u"张三2"_s}));
    EXPECT_EQ(two->lessons[1][two->week.index(2, 1)], (Lesson{u"数学"_s, u"李四2"_s}));

    // Line 2 not starting with exactly "班级": the periods of the week already set are tested.
    QStringList loose = DayBlockFixture::file({u"高一1"_s}, 1, 2, lesson);
    loose[1].replace(0, 2, u"班级 "_s);
    const QStringList content = DayBlockText::contentLines(loose).value();
    const Result<DayBlockPlan> kept = DayBlockText::parse(content, 2);
    ASSERT_TRUE(kept.ok()) << kept.error().toStdString();
    EXPECT_EQ(kept->week.periods, 2);
    const Result<DayBlockPlan> none = DayBlockText::parse(content, 0);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), QString(loose[1]).replace(u'\t', u'□') + u" 一行中存在 不一致的 星期  此文件疑似不合规，不予抄入。"_s);

    // A blank line before the end line is named as what it is.
    QStringList trailing = DayBlockFixture::file({u"高一1"_s}, 1, 2, lesson);
    trailing.insert(trailing.size() - 1, QString());
    const Result<DayBlockPlan> refused = DayBlockText::parse(DayBlockText::contentLines(trailing).value(), 0);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith(u"文件第 4 行是空行，其后就是结束行"_s)) << refused.error().toStdString();
}

// A broken sequence is never replaced by a guess, which would store a teacher no one wrote
// ("�六"), and a GB18030 file with stray bytes is refused for those bytes, not as having no end line.
TEST(DayBlockText, AFileThatIsNotTextIsRefusedNamingItsLineAndChangesNothing)
{
    DayBlockFixture f;
    seedEarlierPlan(f);
    const QStringList before = f.snapshot();
    const QStringList lines = smallFile();   // line 4: 高一2 on day 1, with 赵六
    const QByteArray gb = TextFile::encodeGb18030(lines.join(u"\r\n"_s) + u"\r\n"_s);
    const QByteArray gbZhao = TextFile::encodeGb18030(u"赵六"_s);
    const QByteArray utf8 = lines.join(u"\r\n"_s).toUtf8();
    const QByteArray utf8Zhao = u"赵六"_s.toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"GB18030 with three stray bytes", QByteArray(gb).insert(gb.indexOf(gbZhao), "\x80\xFF\x80")},
        {"UTF-8 with one sequence cut short", QByteArray(utf8).replace(utf8Zhao, utf8Zhao.mid(1))},
    };
    for (const auto& c : cases) {
        const QString path = f.t.folder() + u"总课表.txt"_s;
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        f.dialogs.clear();
        const Result<QString> done = DayBlockTextImport(f.t.db, f.state, &f.notifier).run(path, f.questions);
        ASSERT_FALSE(done.ok()) << c.what;
        EXPECT_EQ(done.error(), u"文件“"_s + QDir::toNativeSeparators(path)
                                    + u"”第 4 行有无法识别的字节，既不是 GB18030 也不是 UTF-8 编码的文字。"
                                      u"此文件未抄入，数据未作任何改动。"_s)
            << c.what;
        EXPECT_TRUE(f.dialogs.texts().isEmpty()) << c.what;
        EXPECT_EQ(f.snapshot(), before) << c.what;
    }
}

// Lines outside the blocks hold nothing: a note or a class row too many on the line between two
// days, a cell right of the day's last period, or a line after the last day, each would be
// dropped; each is named by its line and what it holds.
TEST(DayBlockText, NamesTextOutsideTheBlocksAndABlankLineBeforeTheEnd)
{
    const auto lesson = [](int k, int, int p) { return p == 1 ? (k == 0 ? u"语文 张三"_s : u"语文 李四"_s) : QString(); };
    const auto file = [&](int line, const QString& text, bool insert = false) {
        QStringList lines = DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 3, 3, lesson);
        if (insert)
            lines.insert(line - 1, text);
        else
            lines[line - 1] = text;
        return lines;
    };
    const struct {
        const char* name;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"a note between day 2 and day 3", file(9, u"备注：周三下午大扫除"_s),
         u"文件第 9 行应是第 2 天与第 3 天之间的空行，却写有“备注：周三下午大扫除”（第 2 天应只有 2 个班级）：这一行不会被抄入。请删去它或改为空行后再抄入。"_s},
        {"a third row of day 2", file(9, u"高一1\t\t\t"_s),
         u"文件第 9 行应是第 2 天与第 3 天之间的空行，却写有“高一1□□□”（第 2 天应只有 2 个班级）：这一行不会被抄入。请删去它或改为空行后再抄入。"_s},
        {"a lesson in a fourth period", file(3, u"高一1\t语文 张三\t\t\t数学 王霞"_s),
         u"文件第 3 行第 4 个课格写有“数学 王霞”，但每天只有 3 节（见第 2 行的表头），这一格不会被抄入。请删去它或在表头补上这一节后再抄入。"_s},
        {"a note after the last day", file(13, u"制表：王霞"_s, true),
         u"文件第 13 行在第 3 天的课表之后、结束行之前写有“制表：王霞”：这一行不属于任何一天，不会被抄入。请删去它后再抄入。"_s},
        {"a blank line before the end", file(13, QString(), true),
         u"文件第 13 行是空行，其后就是结束行：最后一天（第 3 天）的课表之后应紧接含“[结束]”的结束行。请删去这个空行（或在它之后写出第 4 天的课表）后再抄入。"_s},
    };
    for (const auto& c : cases) {
        const Result<DayBlockPlan> plan = DayBlockText::parse(DayBlockText::contentLines(c.lines).value(), 0);
        ASSERT_FALSE(plan.ok()) << c.name;
        EXPECT_EQ(plan.error(), c.expected + DayBlockText::notImported()) << c.name;
    }
}
