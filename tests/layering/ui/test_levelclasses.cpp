/*
 * Drives the layering window's buttons against a scratch database to check two things: how level
 * rosters become per-class lists, and how printing writes notices and a filled copy of the student
 * timetables. Each test seeds 分层班级名单 and 选课回信 through the fixture's inserts. It queues the answers
 * the scripted dialogs give, in the order the window asks, and clicks a button by object name. It
 * then reads back the stored columns, the texts shown and the files handed to the opener. The
 * fixture's constructor sets a four-class week of five days and eight periods in the shared state
 * before any window is built.
 */
#include "layering/ui/layeringwindow.h"

#include "core/appcontext.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "layering/levelstudentmodel.h"
#include "platform/settings.h"
#include "platform/workbook.h"
#include "studenttimetables/studenttimetablesheet.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Seven students over three home classes: three in 高二1班 and two each in 高二2班 and 高二3班. It serves
// as the 班名姓名串 of rosters whose total is 7.
const QString kSeven = u"/高二1班/3人-甲-乙-丙/高二2班/2人-丁-戊/高二3班/2人-己-庚/"_s;

class LevelClassesTest : public ::testing::Test, public WindowContext {
protected:
    LevelClassesTest()
    {
        state.startUp(t.folder());
        // The list has an empty first entry before the four names, so it holds five items while
        // ClassCount is 4.
        state.ClassNames = QStringList{QString(), u"高二1"_s, u"高二2"_s, u"高二3"_s, u"高二5"_s};
        state.ClassCount = 4;
        state.ClassList = u"/高二1/高二2/高二3/高二5/"_s;
        state.DaysPerWeek = 5;
        state.PeriodsPerDay = 8;
        state.MorningPeriods = 4;
    }

    // lists defaults to a null QVariant, which stored() reads back as "<null>".
    void addRoster(const QString& level, const QString& total, const QString& homes, const QVariant& plan,
                   const QVariant& lists = {})
    {
        t.exec(u"INSERT INTO 分层班级名单 (层名, 总人数, 班名姓名串, 开课班及人数, 上课名单) VALUES (?, ?, ?, ?, ?)"_s,
               {level, total, homes, plan, lists});
    }

    void addStudent(const QString& name, const QString& number, const QString& homeClass, const QVariant& chinese,
                    const QVariant& maths, const QVariant& english)
    {
        t.exec(u"INSERT INTO 选课回信 (姓名, 学号, 导师班, 语文层, 数学层, 英语层) VALUES (?, ?, ?, ?, ?, ?)"_s,
               {name, number, homeClass, chinese, maths, english});
    }

    // Rows come back in insertion order, so item k belongs to the k-th addRoster call.
    QStringList stored(const QString& field) const
    {
        return t.column(u"SELECT "_s + field + u" FROM 分层班级名单 ORDER BY rowid"_s);
    }

    // A failed ASSERT_NE returns only from this helper. The test is marked failed, but its body
    // goes on after the call.
    static void click(LayeringWindow& w, const QString& name)
    {
        auto* b = w.findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }

    // Hashes the whole file so a test can show the source workbook was left byte-for-byte
    // unchanged.
    static QByteArray digest(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // A student timetable workbook of the block writer with the given students, saved as a file.
    QString timetableBook(const QVector<std::pair<QString, QString>>& students)
    {
        // Sized for the given student count and the fixture's week of 5 days, 8 periods and 4
        // morning periods. Student k (from 1) goes in block k, all with home class 高二1.
        StudentTimetableSheet sheet(int(students.size()), 5, 8, 4);
        for (int k = 1; k <= students.size(); ++k)
            sheet.writeHeader(k, students[k - 1].first, u"高二1"_s, students[k - 1].second);
        const QString path = t.folder() + u"学生课表.xlsx"_s;
        EXPECT_TRUE(writeWorkbook({sheet.grid()}, 0, path).ok());
        return path;
    }
};

} // namespace

TEST_F(LevelClassesTest, AllocationWritesNoListUnlessEveryRowAllocates)
{
    // Row A's plan lacks the outer slashes. The No run leaves it as typed; the Yes run stores it
    // normalised.
    addRoster(u"语文层A"_s, u"7"_s, kSeven, u"高二1班2/高二2班5"_s, u"旧"_s);
    addRoster(u"语文层B"_s, u"7"_s, kSeven, u"/高二1班7/高二3班0/"_s, u"旧"_s);
    LayeringWindow w(ctx);

    // Declining the confirmation leaves every column untouched, plan text included.
    dialogs.answerNo();
    click(w, u"Command6"_s);
    EXPECT_EQ(stored(u"开课班及人数"_s), (QStringList{u"高二1班2/高二2班5"_s, u"/高二1班7/高二3班0/"_s}));

    dialogs.answerYes();
    click(w, u"Command6"_s);
    // Row B's 高二3班0 draws the message naming 高二3. The refusal also leaves row A's list alone,
    // though row A's own 2+5 adds up to its total of 7.
    EXPECT_EQ(dialogs.messages(), QStringList{u"请检查开课班高二3 的人数！"_s});
    // The normalised plans are kept; no list changed.
    EXPECT_EQ(stored(u"开课班及人数"_s), (QStringList{u"/高二1班2/高二2班5/"_s, u"/高二1班7/高二3班0/"_s}));
    EXPECT_EQ(stored(u"上课名单"_s), (QStringList{u"旧"_s, u"旧"_s}));

    // Without 高二3班0, row B's single class takes all seven students, so both rows now allocate.
    t.exec(u"UPDATE 分层班级名单 SET 开课班及人数 = '/高二1班7/' WHERE 层名 = '语文层B'"_s);
    dialogs.clear();
    dialogs.answerYes();
    click(w, u"Command6"_s);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // In row A, 高二1班 takes two of its own three (甲, 乙). 高二2班 takes its own 丁 and 戊 first, then the
    // leftovers 丙, 己 and 庚 to reach 5.
    EXPECT_EQ(stored(u"上课名单"_s),
              (QStringList{u"/高二1班2/-甲-乙/高二2班5/-丁-戊-丙-己-庚-"_s, u"/高二1班7/-甲-乙-丙-丁-戊-己-庚-"_s}));
    EXPECT_EQ(w.levelRosters().text(1, u"上课名单"_s), u"/高二1班7/-甲-乙-丙-丁-戊-己-庚-"_s);
    // The detail box ends on the last row's 班名姓名串.
    EXPECT_EQ(w.detailBox()->toPlainText(), QString(kSeven).replace(u'/', u'\n'));
    EXPECT_EQ(w.findChild<QTableView*>(u"DataGrid2"_s)->currentIndex().column(), 2);
}

TEST_F(LevelClassesTest, AllocationQuestionsAndTheHiddenVariant)
{
    // An empty table.
    LayeringWindow empty(ctx);
    dialogs.answerYes();
    click(empty, u"Command6"_s);
    EXPECT_EQ(dialogs.lastText(), u"分层名单及班级分布表尚为空，须进行分层结果的统计。"_s);

    addRoster(u"语文层A"_s, u"7"_s, kSeven, u"/语A班7/"_s);
    LayeringWindow w(ctx);
    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerNo();   // 语A is no class of the system
    click(w, u"Command6"_s);
    // The first text is the confirmation; the second, about 语A, is declined, and that leaves the
    // list null.
    EXPECT_TRUE(dialogs.texts()[0].endsWith(u"现在确认[开课班及人数]无误，由系统 落实上课名单 吗？"_s));
    EXPECT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(stored(u"上课名单"_s), QStringList{u"<null>"_s});

    t.exec(u"UPDATE 分层班级名单 SET 开课班及人数 = '/高二1班2/高二2班5/'"_s);
    dialogs.clear();
    dialogs.answerYes();
    // Command12 asks a single question. Its expected lists follow home classes rather than the
    // counts: 高二1班 gets all three of 高二1 though its count is 2.
    click(w, u"Command12"_s);
    EXPECT_TRUE(dialogs.texts()[0].endsWith(u"操作。现在由系统 落实上课名单 吗？"_s));
    EXPECT_EQ(stored(u"上课名单"_s), QStringList{u"/高二1班2/-甲-乙-丙/高二2班5/-丁-戊-己-庚/"_s});
}

TEST_F(LevelClassesTest, PrintWritesTheSheetsAndNotesACopyOfTheTimetables)
{
    LayeringWindow none(ctx);
    click(none, u"Command9"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"分层名单及班级分布表尚为空，须进行分层结果的统计。"_s});

    addStudent(u"乙"_s, u"2"_s, u"高二2"_s, u"A"_s, u"A"_s, u"A"_s);
    addStudent(u"甲"_s, u"1"_s, u"高二1"_s, u"A"_s, u"B"_s, u"C"_s);
    addStudent(u"丙"_s, u"3"_s, u"高二1"_s, u"A"_s, QVariant(), u"A"_s);   // a Null level: not on the notice
    addRoster(u"语文层A"_s, u"3"_s, {}, {}, u"/高二3班55/-甲-乙-丙-"_s);
    addRoster(u"数学层A"_s, u"1"_s, {}, {}, u"/高二1班40/-乙-"_s);
    addRoster(u"数学层B"_s, u"1"_s, {}, {}, u"/高二5班50/-甲-"_s);
    addRoster(u"英语层C"_s, u"1"_s, {}, {}, u"/高二1班40/-甲-"_s);
    // The book order 甲, 丙, 乙 puts 丙's block second, the one expected to stay empty below.
    const QString source = timetableBook({{u"甲"_s, u"1"_s}, {u"丙"_s, u"3"_s}, {u"乙"_s, u"2"_s}});
    const QByteArray before = digest(source);
    const QString sheets = t.folder() + u"通知单.xlsx"_s;
    const QString copy = t.folder() + u"学生课表（分层）.xlsx"_s;

    LayeringWindow w(ctx);
    dialogs.clear();
    // Answers are queued in the order asked: the notice's path, Yes, the timetable to read, a name
    // equal to the source, a different name, then Yes.
    dialogs.answerFile(sheets);
    dialogs.answerYes();          // go on to the timetables
    dialogs.answerFile(source);
    dialogs.answerFile(source);   // the source itself is refused
    dialogs.answerFile(copy);
    dialogs.answerYes();          // 丙 is not on the notice: go on
    click(w, u"Command9"_s);
    // With every queued answer consumed, the window asked no fewer questions than were scripted.
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(dialogs.messages(),
              (QStringList{u"请在接下来显示的本机文件浏览窗内，指定已有的学生课表文件所在目录和文件名！"_s,
                           u"新的文件名不能与原学生课表相同，请另取一个文件名。"_s,
                           u"除提示外，已完成 2 个学生课表的分层信息填写，另存为 "_s + QDir::toNativeSeparators(copy)
                               + u" ，原学生课表未作改动。"_s}));
    // Both written files are opened, the notice first; the source is not opened.
    EXPECT_EQ(opener.opened, (QStringList{sheets, copy}));
    EXPECT_EQ(digest(source), before);
    EXPECT_TRUE(w.progressBar()->isHidden());
    // The student list stays in the order of 导师班.
    EXPECT_EQ(w.students().text(0, u"导师班"_s), u"高二1"_s);

    const Result<WorkbookData> notice = WorkbookReader::read(sheets);
    ASSERT_TRUE(notice.ok());
    // The notices sit on the third sheet, with 甲's starting at row 1 and 乙's at row 5.
    const SheetData& first = notice->sheets[2];
    EXPECT_EQ(first.name, u"语数英分层上课通知单"_s);
    EXPECT_EQ(first.cell(1, 1), u"甲"_s);
    EXPECT_EQ(first.cell(5, 1), u"乙"_s);
    const Result<WorkbookData> written = WorkbookReader::read(copy);
    ASSERT_TRUE(written.ok());
    const SheetData& timetable = written->sheets[0];
    EXPECT_EQ(timetable.name, u"固二走一学生课表"_s);
    // Rows 23, 36 and 49 hold the notes of 甲, 丙 and 乙, 13 rows apart. 乙's 英 stays bare because no
    // 英语层A roster exists.
    EXPECT_EQ(timetable.cell(23, 4), u"分层：语A高二3数B高二5英C高二1"_s);
    EXPECT_EQ(timetable.cell(36, 4), QString());
    EXPECT_EQ(timetable.cell(49, 4), u"分层：语A高二3数A高二1英"_s);
}

// 2、落实上课名单 was refused, so no row has its list: 3、打印分层课表及考勤表 writes nothing and names
// the step to run.
TEST_F(LevelClassesTest, PrintAfterARefusedAllocationNamesTheStepToRun)
{
    addStudent(u"甲"_s, u"1"_s, u"高二1"_s, u"A"_s, u"A"_s, u"A"_s);
    // Row A asks for 2+9 = 11 from a roster of 7. The allocation is refused and neither row gets a
    // list.
    addRoster(u"语文层A"_s, u"7"_s, kSeven, u"/高二1班2/高二3班9/"_s);
    addRoster(u"语文层B"_s, u"7"_s, kSeven, u"/高二1班7/"_s);
    LayeringWindow w(ctx);
    dialogs.answerYes();
    click(w, u"Command6"_s);
    ASSERT_EQ(dialogs.messages().size(), 1);   // the refusal of the allocation
    ASSERT_EQ(stored(u"上课名单"_s), (QStringList{u"<null>"_s, u"<null>"_s}));

    dialogs.clear();
    click(w, u"Command9"_s);
    // Every row without a list is named, the names joined by 、.
    EXPECT_EQ(dialogs.texts(),
              QStringList{u"分层名单及班级分布表内 语文层A、语文层B 尚未落实上课名单，请先进行“2、落实上课名单”"
                          u"（若被拒绝，按提示修改开课班及人数后重做），再打印分层课表及考勤表。"_s});
    EXPECT_TRUE(opener.opened.isEmpty());
}

// 甲's 语文层 changed from A to B after "2、落实上课名单": the print names him, asks to redo both
// steps and writes nothing, rather than a notice of 语文 "B" without a class and sheets listing
// him under A.
TEST_F(LevelClassesTest, ALevelChangedAfterTheListsStopsThePrint)
{
    addStudent(u"甲"_s, u"1"_s, u"高二1"_s, u"B"_s, u"A"_s, u"A"_s);
    addStudent(u"乙"_s, u"2"_s, u"高二1"_s, u"B"_s, u"A"_s, u"A"_s);
    // 甲 is listed under 语文层A though 选课回信 now gives him B. 乙 is B and on B's list, so only 甲 is
    // reported.
    addRoster(u"语文层A"_s, u"1"_s, u"/高二1班/1人-甲/"_s, u"/高二1班1/"_s, u"/高二1班1/-甲-"_s);
    addRoster(u"语文层B"_s, u"1"_s, u"/高二1班/1人-乙/"_s, u"/高二2班1/"_s, u"/高二2班1/-乙-"_s);
    LayeringWindow w(ctx);
    dialogs.clear();
    click(w, u"Command9"_s);
    ASSERT_EQ(dialogs.asked().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.asked()[0].kind, u"list"_s);
    EXPECT_EQ(dialogs.asked()[0].text,
              u"以下学生的语数英分层在“1、统计”和“2、落实上课名单”之后已改动，分层名单及班级分布表与之不符，"
              u"分层课表及考勤表没有打印。请重做“1、统计”和“2、落实上课名单”后再打印："_s);
    EXPECT_EQ(dialogs.asked()[0].detail, u"高二1 甲：语文层B 的上课名单内没有该生"_s);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(LevelClassesTest, NotesReportNoOrACancelledChoiceInsteadOfACount)
{
    addStudent(u"甲"_s, u"1"_s, u"高二1"_s, u"A"_s, u"B"_s, u"C"_s);
    addRoster(u"语文层A"_s, u"1"_s, {}, {}, u"/高二3班55/-甲-"_s);
    const QString source = timetableBook({{u"甲"_s, u"1"_s}});
    LayeringWindow w(ctx);
    const struct {
        QStringList answers;   // "yes", "no", or a file ("" cancels)
        QString last;
    } cases[] = {
        {{u"no"_s}, u"没有填写分层信息，学生课表未作改动。"_s},
        {{u"yes"_s, QString()}, u"未选择学生课表文件，没有填写分层信息。"_s},
        {{u"yes"_s, source, QString()}, u"未指定新的文件名，没有填写分层信息，原学生课表未作改动。"_s},
        {{u"yes"_s, source, t.folder() + u"无此目录/副本.xlsx"_s}, u"填写了分层信息的学生课表未能写入："_s},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        opener.opened.clear();
        // Each case first chooses where the notice goes, so exactly that one file is opened
        // whatever follows.
        dialogs.answerFile(t.folder() + u"通知单.xlsx"_s);
        for (const QString& a : c.answers) {
            if (a == u"yes"_s)
                dialogs.answerYes();
            else if (a == u"no"_s)
                dialogs.answerNo();
            else
                dialogs.answerFile(a);
        }
        click(w, u"Command9"_s);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(dialogs.lastText().startsWith(c.last)) << dialogs.lastText().toStdString();
        // The notice is written and opened in every case; only the timetable copy is withheld or
        // fails.
        EXPECT_EQ(opener.opened.size(), 1);
    }
}
