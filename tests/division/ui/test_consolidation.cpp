#include "core/changenotifier.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "division/consolidation.h"
#include "division/divisionrowseditor.h"
#include "division/propagationentries.h"
#include "division/ui/divisiondialogquestions.h"
#include "division/ui/planquestions.h"
#include "division/unlockcheck.h"

#include "support/scripteddialogs.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

using Row = QVariantList;   // 年级, 班别, 语文, 语文数, 数学, 数学数
const QVariant Null;

// A small division table over 语文 and 数学, a known grade 高一 and a known teacher 李四, and an
// old assignment row that a refused save must leave in place.
class CheckAndSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& column : {u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s})
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + column + u" TEXT"_s);
        t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        t.exec(u"INSERT INTO 教师表 VALUES ('李四', '高一', '13800000002', 1)"_s);
        t.exec(u"INSERT INTO 任课表 VALUES ('旧师', '高一9', '语文', 3, '高一')"_s);
        state.startUp(t.folder());
        StateLoader::load(PlanStateSource(t.db), state);
    }
    // `earlier`: as a grid of an older build or another program stored them, past the checks of
    // the plan's connection.
    void addRows(const QVector<Row>& rows, bool earlier = false)
    {
        const QString insert = u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数, 数学, 数学数) VALUES (?, ?, ?, ?, ?, ?)"_s;
        for (const Row& r : rows) {
            if (earlier)
                t.storeAsEarlier(insert, r);
            else
                t.exec(insert, r);
        }
    }
    QStringList column(const QString& sql) const { return t.column(sql); }
    QStringList assignments() const
    {
        return column(u"SELECT 教师 || ',' || 班级名 || ',' || 课程 || ',' || CAST(节数 AS INTEGER) || ',' || 年级 "
                      "FROM 任课表 ORDER BY rowid"_s);
    }
    // 核计保存 as the editor runs it: the question (not asked while locked), the save, and what
    // it shows afterwards.
    Result<QString> save(bool locked = false)
    {
        if (!locked)
            dialogs.answerYes();
        Consolidation consolidation(t.db, &t.notifier);
        const Result<QString> done = PlanQuestions::checkAndSave(consolidation, dialogs, locked);
        PlanQuestions::showSaveOutcome(consolidation, done, dialogs);
        return done;
    }
    // The lines of the one list window the save showed last; empty when it showed none.
    QStringList listedNotes() const
    {
        const auto& asked = dialogs.asked();
        if (asked.isEmpty() || asked.last().kind != u"list"_s)
            return {};
        return asked.last().detail.split(u'\n');
    }

    static bool nothingUnsaved(Consolidation& consolidation)
    {
        const Result<bool> unsaved = consolidation.unsaved();
        return unsaved.ok() && !unsaved.value();
    }

    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(CheckAndSave, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        QVector<Row> rows;
        QString expected;
    };
    const QVector<Case> cases{
        {"teacher missing", {{u"高二"_s, u"1"_s, Null, u"4"_s, u"李四"_s, Null}},
         u"第 3 列语文 出现 无教师名却有任课节数4的情况 须先修正！（第 1 行 高二1）"_s},
        {"teacher of blanks on the second row",
         {{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, u"李四"_s, u"2"_s}, {u"高二"_s, u"2"_s, u"王五"_s, u"4"_s, u"  "_s, u"2"_s}},
         u"第 5 列数学 出现 无教师名却有任课节数2的情况 须先修正！（第 2 行 高二2）"_s},
        {"null class", {{u"高二"_s, Null, u"王五"_s, u"4"_s, u"李四"_s, Null}}, u"年级和班别栏目内容不能为空。"_s},
        // 高 + 一12 would join to the name of 高一 + 12: a grade is two characters.
        {"one-character grade",
         {{u"高一"_s, u"12"_s, u"王五"_s, u"4"_s, u"李四"_s, Null}, {u"高"_s, u"一12"_s, u"王五"_s, u"4"_s, Null, u"0"_s}},
         u"分工表第 2 行不能保存：年级名“高”只有一个字。年级名统一为两个字（如“高一”“初二”），班级名在年级名的两个字之后才是班别，请修改。"_s},
        {"pending class", {{u"高二"_s, u"1待定"_s, u"王五"_s, u"4"_s, u"李四"_s, Null}},
         u"设置表内仍有待定班级数据，请先编辑好该班。"_s},
        {"31 periods", {{u"高二"_s, u"1"_s, u"王五"_s, u"31"_s, u"李四"_s, Null}}, u"第 语文数 列 节数过大！（第 1 行 高二1）"_s},
        {"100 periods", {{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, u"李四"_s, u"100"_s}}, u"第 数学数 列 节数过大！（第 1 行 高二1）"_s},
        {"2.5 periods", {{u"高二"_s, u"1"_s, u"王五"_s, u"2.5"_s, u"李四"_s, Null}}, u"第 语文数 列 节数不合法！（第 1 行 高二1）"_s},
        {"-1 periods", {{u"高二"_s, u"1"_s, u"王五"_s, u"-1"_s, u"李四"_s, Null}}, u"第 语文数 列 节数不合法！（第 1 行 高二1）"_s},
        {"letters on the second row",
         {{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, u"李四"_s, Null}, {u"高二"_s, u"2"_s, u"王五"_s, u"4"_s, u"李四"_s, u"2a"_s}},
         u"第 数学数 列 节数不合法！（第 2 行 高二2）"_s},
        // Checks run phase by phase: the duplicate further down comes before the bad hours above it.
        {"phase order",
         {{u"高二"_s, u"1"_s, u"王五"_s, u"abc"_s, u"李四"_s, Null}, {u"高二"_s, u"2"_s, u"王五"_s, u"4"_s, Null, Null},
          {u"高二"_s, u"2"_s, u"王五"_s, u"4"_s, Null, Null}},
         u"高二2有同名不可接受，请修改。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM 设课表"_s);
        addRows(c.rows, true);
        state.ClassCount = 77;
        const Result<QString> done = save();
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), c.expected);
        // The new grade 高二 and the new teacher 王五 were announced but not written.
        EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
        EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表"_s), QStringList{u"李四"_s});
        EXPECT_EQ(assignments(), QStringList{u"旧师,高一9,语文,3,高一"_s});
        EXPECT_TRUE(column(u"SELECT 1 FROM 设课表 WHERE 数学数 = '0' AND 数学 = '李四'"_s).isEmpty());
        EXPECT_TRUE(column(u"SELECT 课程名 FROM 课程表"_s).isEmpty());
        EXPECT_EQ(state.ClassCount, 77);
        EXPECT_EQ(state.GradeList, u"/高一/"_s);
        EXPECT_EQ(state.TeacherList, u"/李四/"_s);
    }
}

// A grade of one character 年级表 holds (an older build restored it) is refused by the save as any
// such grade is, and the refusal says where it is renamed together with its classes.
TEST_F(CheckAndSave, AStoredOneCharacterGradeIsRefusedPointingToItsRename)
{
    t.storeAsEarlier(u"INSERT INTO 年级表 VALUES ('七')"_s);
    addRows({{u"七"_s, u"1"_s, u"李四"_s, u"4"_s, Null, Null}});
    const Result<QString> done = save();
    ASSERT_FALSE(done.ok());
    EXPECT_EQ(done.error(), u"分工表第 1 行不能保存：年级名“七”只有一个字。年级名统一为两个字（如“高一”“初二”），"
                            "班级名在年级名的两个字之后才是班别，请修改。（在“年级 教师 作息”窗口的年级名列表中选定该年级后点“改 名”，"
                            "其班级随之改名。）"_s);
    EXPECT_EQ(assignments(), QStringList{u"旧师,高一9,语文,3,高一"_s});
}

TEST_F(CheckAndSave, NamesThatBreakTheLessonTextsOrOutgrowTheirColumnsAreRefusedWithTheirRow)
{
    const QString longTeacher(5000, u'张');
    const QString longClass(10000, u'1');
    struct Case {
        const char* name;
        QVector<Row> rows;
        QString says;
    };
    const QVector<Case> cases{
        {"class 1.1 beside class 1",
         {{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, Null, Null}, {u"高二"_s, u"1.1"_s, u"王五"_s, u"4"_s, Null, Null}},
         u"分工表第 2 行不能保存：班别“1.1”中含有“.”"_s},
        {"class 1/2", {{u"高二"_s, u"1/2"_s, u"王五"_s, u"4"_s, Null, Null}}, u"分工表第 1 行不能保存：班别“1/2”中含有“/”"_s},
        {"teacher 张/李", {{u"高二"_s, u"1"_s, u"张/李"_s, u"4"_s, Null, Null}},
         u"分工表第 1 行不能保存：教师名“张/李”中含有“/”"_s},
        {"teacher with a plus", {{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, u"张+李"_s, u"2"_s}},
         u"分工表第 1 行不能保存：教师名“张+李”中含有“+”"_s},
        {"teacher with a line break", {{u"高二"_s, u"1"_s, u"王\n五"_s, u"4"_s, Null, Null}},
         u"分工表第 1 行不能保存：教师名“王□五”中含有控制字符"_s},
        {"grade with a tab", {{u"高\t"_s, u"1"_s, u"王五"_s, u"4"_s, Null, Null}}, u"分工表第 1 行不能保存：年级名"_s},
        {"teacher of 5,000 characters", {{u"高二"_s, u"1"_s, longTeacher, u"4"_s, Null, Null}},
         u"分工表第 1 行不能保存：教师名“张张张张张张张张张张…”超过4个字"_s},
        {"class of 10,000 characters", {{u"高二"_s, longClass, u"王五"_s, u"4"_s, Null, Null}},
         u"分工表第 1 行不能保存：班别“1111111111…”超过3个字"_s},
        {"grade of three characters", {{u"高二年"_s, u"1"_s, u"王五"_s, u"4"_s, Null, Null}},
         u"分工表第 1 行不能保存：年级名“高二年”超过2个字"_s},
        {"five characters beyond the basic plane", {{u"高二"_s, u"1"_s, u"𠮷𠮷𠮷𠮷𠮷"_s, u"4"_s, Null, Null}},
         u"分工表第 1 行不能保存：教师名“𠮷𠮷𠮷𠮷𠮷”超过4个字"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.exec(u"DELETE FROM 设课表"_s);
        addRows(c.rows, true);
        dialogs.clear();
        const Result<QString> done = save();
        ASSERT_FALSE(done.ok());
        EXPECT_TRUE(done.error().startsWith(c.says)) << qPrintable(done.error());
        // Refused before anything was announced or written: the question, then the refusal alone.
        EXPECT_EQ(dialogs.texts().size(), 2) << qPrintable(dialogs.texts().join(u'\n'));
        EXPECT_EQ(dialogs.asked().last().kind, u"message"_s);
        EXPECT_EQ(dialogs.lastText(), done.error());
        EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
        EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表"_s), QStringList{u"李四"_s});
        EXPECT_EQ(assignments(), QStringList{u"旧师,高一9,语文,3,高一"_s});
        EXPECT_TRUE(column(u"SELECT 课程名 FROM 课程表"_s).isEmpty());
    }

    // A course column named elsewhere with a separator, or longer than a course name may be.
    for (const auto& [course, says] : {std::pair{u"物+"_s, u"课程名“物+”中含有“+”"_s},
                                       std::pair{u"信息技术"_s, u"课程名“信息技术”超过2个字"_s}}) {
        TestDb other;
        other.exec(u"ALTER TABLE 设课表 ADD COLUMN \""_s + course + u"\" TEXT"_s);
        other.exec(u"ALTER TABLE 设课表 ADD COLUMN \""_s + course + u"数\" TEXT"_s);
        other.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '1')"_s);
        const Result<QString> done = Consolidation(other.db).checkAndSave(false);
        ASSERT_FALSE(done.ok());
        EXPECT_TRUE(done.error().contains(says)) << qPrintable(done.error());
        EXPECT_TRUE(other.column(u"SELECT 课程名 FROM 课程表"_s).isEmpty());
    }
}

TEST_F(CheckAndSave, LockedHeadingAndDeclinedSaves)
{
    EXPECT_EQ(save(true).error(), u"！警示：由于表格被锁,保存操作没能进行。请先解锁！"_s);
    EXPECT_EQ(dialogs.messages(), QStringList{u"！警示：由于表格被锁,保存操作没能进行。请先解锁！"_s});
    EXPECT_EQ(dialogs.texts().size(), 1);

    dialogs.clear();
    dialogs.answerNo();
    Consolidation consolidation(t.db, &t.notifier);
    const Result<QString> declined = PlanQuestions::checkAndSave(consolidation, dialogs, false);
    ASSERT_TRUE(declined.ok());
    EXPECT_TRUE(declined->isEmpty());
    PlanQuestions::showSaveOutcome(consolidation, declined, dialogs);
    EXPECT_EQ(dialogs.texts(), QStringList{u"保存前须由用户自行删去任课教师全为空的列和节数列，现在进行保存吗？"_s});

    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 英语 TEXT"_s);
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 英语节 TEXT"_s);
    EXPECT_EQ(save().error(), u"英语 列后 应为：英语数"_s);
}

TEST_F(CheckAndSave, ValidPlanDerivesTablesAndStateAndSecondRunAddsNothing)
{
    addRows({{u"高一"_s, u"1"_s, u"张三"_s, u"5"_s, u"李四"_s, Null},
             {u"高二"_s, u"1"_s, u" 王五"_s, u"4"_s, u""_s, u"0"_s},
             {u"高一"_s, u"2"_s, u"张三"_s, u"5"_s, u"李四"_s, u"4"_s}},
            true);
    // A window reloading on the write must already find the saved lists in the shared state.
    QStringList listsSeen;
    QObject::connect(&t.notifier, &ChangeNotifier::changed, [&](const DataChange& change) {
        if (change.touches(u"设课表"_s))
            listsSeen << state.ClassList + state.CourseList;
    });
    const Result<QString> done = save();

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(listsSeen, QStringList{u"/高一1/高二1/高一2//语文/数学/"_s});
    EXPECT_EQ(*done, u"保存操作完成。"_s);
    // The question, then one window led by how the save ended, listing what it noted on its way.
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.lastText(), u"保存操作完成。"_s);
    EXPECT_EQ(listedNotes(), (QStringList{u"提示：/高二/ 为新出现年级，将被添入到【年级教师作息】窗口！"_s,
                                          u"提示：张三 为新出现教师。将被加入【年级教师作息】窗口！"_s,
                                          u"提示：王五 为新出现教师。将被加入【年级教师作息】窗口！"_s,
                                          u"提示：已完成核查及计算总节数，接下来进行保存。"_s,
                                          u"已保存课程表"_s, u"已保存任课表"_s}));
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高一"_s, u"高二"_s}));
    EXPECT_EQ(column(u"SELECT 教师名 || '/' || 年级 FROM 教师表 ORDER BY rowid"_s),
              (QStringList{u"李四/高一"_s, u"张三/高一"_s, u"王五/高二"_s}));
    EXPECT_EQ(column(u"SELECT 课程名 FROM 课程表 ORDER BY rowid"_s), (QStringList{u"语文"_s, u"数学"_s}));
    // The empty 数学 cell of 高二1 gives no row; the old row is gone; a null hours cell became 0;
    // 王五, stored with a blank before him, is named in his one form.
    EXPECT_EQ(assignments(), (QStringList{u"张三,高一1,语文,5,高一"_s, u"李四,高一1,数学,0,高一"_s,
                                          u"王五,高二1,语文,4,高二"_s, u"张三,高一2,语文,5,高一"_s,
                                          u"李四,高一2,数学,4,高一"_s}));
    EXPECT_EQ(column(u"SELECT 数学数 FROM 设课表 ORDER BY rowid"_s), (QStringList{u"0"_s, u"0"_s, u"4"_s}));
    EXPECT_EQ(state.ClassCount, 3);
    EXPECT_EQ(state.ClassList, u"/高一1/高二1/高一2/"_s);
    EXPECT_EQ(state.ClassNames.mid(1, 3), (QStringList{u"高一1"_s, u"高二1"_s, u"高一2"_s}));
    EXPECT_EQ(state.ClassWeeklyPeriods, (QVector<int>{0, 5, 4, 9}));
    EXPECT_EQ(state.CourseNames, (QStringList{QString(), u"语文"_s, u"数学"_s}));
    EXPECT_EQ(state.CourseCount, 2);
    EXPECT_EQ(state.GradeList, u"/高一/高二/"_s);
    EXPECT_EQ(state.TeacherList, u"/李四/张三/王五/"_s);

    dialogs.clear();
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(listedNotes().size(), 3);   // only the progress notes
    EXPECT_EQ(column(u"SELECT count(*) FROM 年级表"_s), QStringList{u"2"_s});
    EXPECT_EQ(column(u"SELECT count(*) FROM 教师表"_s), QStringList{u"3"_s});
    EXPECT_EQ(assignments().size(), 5);
}

// Without a window the save runs whole and hands back what it noted, in the order it found it.
TEST_F(CheckAndSave, RunsWithoutAWindowAndHandsBackItsNotes)
{
    addRows({{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, Null, Null}});
    Consolidation consolidation(t.db, &t.notifier);
    const Result<QString> done = consolidation.checkAndSave(false);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"保存操作完成。"_s);
    EXPECT_EQ(consolidation.notes(), (QStringList{u"提示：/高二/ 为新出现年级，将被添入到【年级教师作息】窗口！"_s,
                                                  u"提示：王五 为新出现教师。将被加入【年级教师作息】窗口！"_s,
                                                  u"提示：已完成核查及计算总节数，接下来进行保存。"_s,
                                                  u"已保存课程表"_s, u"已保存任课表"_s}));
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高一"_s, u"高二"_s}));
    // A second run starts its notes afresh: nothing is new any more.
    ASSERT_TRUE(consolidation.checkAndSave(false).ok());
    EXPECT_EQ(consolidation.notes().size(), 3);
}

TEST_F(CheckAndSave, FreshDatabaseWithoutListsAnnouncesTeachersOnce)
{
    t.exec(u"DELETE FROM 教师表"_s);
    t.exec(u"DELETE FROM 年级表"_s);
    state = SharedState();
    addRows({{u"高一"_s, u"1"_s, u"张三"_s, u"5"_s, u"张三"_s, u"4"_s}});
    ASSERT_TRUE(save().ok());
    dialogs.clear();
    ASSERT_TRUE(save().ok());
    EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表"_s), QStringList{u"张三"_s});
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
}

// Who is new is decided from the tables, whatever the shared lists last held, so nobody is
// added a second time; the shared lists are then read back from the tables.
TEST_F(CheckAndSave, NamesTheTablesHoldAreNotAddedAgain)
{
    t.storeAsEarlier(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('王五 ', '高二')"_s);
    t.exec(u"INSERT INTO 年级表 VALUES ('高二')"_s);
    state.TeacherList = u"/李四/"_s;
    state.GradeList = u"/高一/"_s;
    addRows({{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, u"赵六"_s, u"2"_s}});
    ASSERT_TRUE(save().ok());

    EXPECT_EQ(column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s), (QStringList{u"李四"_s, u"王五 "_s, u"赵六"_s}));
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表 ORDER BY rowid"_s), (QStringList{u"高一"_s, u"高二"_s}));
    EXPECT_EQ(listedNotes().filter(u"新出现"_s),
              QStringList{u"提示：赵六 为新出现教师。将被加入【年级教师作息】窗口！"_s});
    EXPECT_EQ(state.TeacherList, u"/李四/王五 /赵六/"_s);
    EXPECT_EQ(state.GradeList, u"/高一/高二/"_s);
}

TEST_F(CheckAndSave, FailedWriteRollsBackEverything)
{
    addRows({{u"高二"_s, u"1"_s, u"王五"_s, u"4"_s, u"李四"_s, Null}});
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 教师表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    state.ClassCount = 77;
    const Result<QString> done = save();

    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().startsWith(u"保存过程出现错误，本次保存的全部更改已撤销："_s)) << done.error().toStdString();
    // What happened leads the one window shown; nothing in it claims a table saved.
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_TRUE(dialogs.lastText().startsWith(u"保存过程出现错误，本次保存的全部更改已撤销："_s));
    EXPECT_FALSE(dialogs.asked().last().detail.contains(u"已保存"_s)) << dialogs.asked().last().detail.toStdString();
    EXPECT_EQ(column(u"SELECT 年级名 FROM 年级表"_s), QStringList{u"高一"_s});
    EXPECT_EQ(assignments(), QStringList{u"旧师,高一9,语文,3,高一"_s});
    EXPECT_EQ(column(u"SELECT 数学数 FROM 设课表"_s), QStringList{u"<null>"_s});
    EXPECT_EQ(state.ClassCount, 77);
}

TEST(UnlockCheck, SeesLessonsPlacedAfterTheEditorOpened)
{
    TestDb t;
    const QString refusal = u"重要提示：当前系统内已有班级课表和教师课表的排课内容，不能进行解锁编辑！"
                            "但可以在不解锁的情况下利用“更新”功能"_s;
    EXPECT_TRUE(UnlockCheck::check(t.db).ok());
    // Single characters and empty cells are not lessons.
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三) VALUES ('高一1', 1, '', '语', NULL)"_s);
    EXPECT_TRUE(UnlockCheck::check(t.db).ok());
    // A lesson placed on a board while the editor stays open is seen at the next click.
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周日) VALUES ('高一1', 2, '语文')"_s);
    const Status refused = UnlockCheck::check(t.db);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), refusal);
    t.exec(u"DELETE FROM 班级课表"_s);
    EXPECT_TRUE(UnlockCheck::check(t.db).ok());
}

// Whether the editor has anything to save is whether a check and save would write anything: what
// the grid changed in 设课表 alone waits for it, a row that gives nothing does not.
TEST_F(CheckAndSave, UnsavedIsWhatASaveWouldStillWrite)
{
    struct Case {
        const char* name;
        QStringList changes;
        bool unsaved;
        bool earlier = false;   // written as an older build wrote, past the plan's connection
    };
    const QVector<Case> cases{
        {"nothing changed", {}, false},
        {"periods typed", {u"UPDATE 设课表 SET 语文数 = '6'"_s}, true},
        {"a teacher new to 教师表", {u"UPDATE 设课表 SET 数学 = '王五', 数学数 = '2'"_s}, true},
        {"a known teacher in an empty cell", {u"UPDATE 设课表 SET 数学 = '李四', 数学数 = '2'"_s}, true},
        {"class renamed", {u"UPDATE 设课表 SET 班别 = '2'"_s}, true},
        {"a row of a grade new to 年级表", {u"INSERT INTO 设课表 (年级, 班别) VALUES ('高二', '1')"_s}, true},
        {"a course column added", {u"ALTER TABLE 设课表 ADD COLUMN 英语 TEXT"_s, u"ALTER TABLE 设课表 ADD COLUMN 英语数 TEXT"_s}, true},
        {"periods the save refuses", {u"UPDATE 设课表 SET 语文数 = 'abc'"_s}, true},
        // A grade of one character an older build stored waits for its rename, not for a save.
        {"a grade of one character 年级表 holds",
         {u"INSERT INTO 年级表 VALUES ('七')"_s, u"UPDATE 设课表 SET 年级 = '七'"_s,
          u"UPDATE 任课表 SET 班级名 = '七1', 年级 = '七'"_s},
         false, true},
        {"a grade of one character not in 年级表",
         {u"UPDATE 设课表 SET 年级 = '七'"_s, u"UPDATE 任课表 SET 班级名 = '七1', 年级 = '七'"_s}, true, true},
        {"an assignment the table no longer gives", {u"INSERT INTO 任课表 VALUES ('旧师', '高一9', '语文', 3, '高一')"_s}, true},
        // An empty class row gives nothing to derive; its empty periods read as 0 everywhere.
        {"an empty class row", {u"INSERT INTO 设课表 (年级, 班别) VALUES ('高一', '3')"_s}, false},
        // The same assignment written anew, with blanks around the name and its periods as text.
        {"the same assignment in another form",
         {u"UPDATE 任课表 SET 教师 = ' ' || 教师 || ' ', 节数 = CAST(节数 AS TEXT) || ' '"_s,
          u"INSERT INTO 任课表 SELECT * FROM 任课表"_s, u"DELETE FROM 任课表 WHERE rowid = (SELECT min(rowid) FROM 任课表)"_s},
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDb other;
        for (const QString& column : {u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s})
            other.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + column + u" TEXT"_s);
        other.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
        other.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES ('李四', '高一')"_s);
        other.exec(u"INSERT INTO 设课表 (年级, 班别, 语文, 语文数) VALUES ('高一', '1', '李四', '5')"_s);
        Consolidation consolidation(other.db);
        ASSERT_TRUE(consolidation.checkAndSave(false).ok());
        ASSERT_TRUE(nothingUnsaved(consolidation));
        if (c.earlier)
            other.storeAsEarlier(c.changes);
        else
            for (const QString& change : c.changes)
                other.exec(change);
        const Result<bool> unsaved = consolidation.unsaved();
        ASSERT_TRUE(unsaved.ok()) << unsaved.error().toStdString();
        EXPECT_EQ(*unsaved, c.unsaved);
        EXPECT_TRUE(consolidation.notes().isEmpty());
        // The question follows, naming 解锁 while the grid is locked.
        const QString unlocked = consolidation.closingQuestion(false);
        const QString locked = consolidation.closingQuestion(true);
        if (c.unsaved) {
            EXPECT_EQ(unlocked, u"关闭前请先进行保存操作，以便保存新近所做的修改内容，现在关闭吗？"_s);
            EXPECT_EQ(locked, u"分工表有尚未核计保存的修改。表格现被锁，要保存须先点菜单“解锁”，再点“核计保存”。现在关闭吗？"_s);
        } else {
            EXPECT_TRUE(unlocked.isEmpty()) << unlocked.toStdString();
            EXPECT_TRUE(locked.isEmpty()) << locked.toStdString();
        }
    }
}

// The 更新 menu and toolbox store their change through every table at once: after them a save
// would write nothing, so closing the editor has nothing to ask.
TEST_F(CheckAndSave, StoredUpdatesLeaveNothingUnsaved)
{
    addRows({{u"高一"_s, u"1"_s, u"李四"_s, u"5"_s, Null, Null}, {u"高一"_s, u"2"_s, u"李四"_s, u"5"_s, u"李四"_s, u"4"_s}});
    ASSERT_TRUE(save().ok());
    Consolidation consolidation(t.db);
    ASSERT_TRUE(nothingUnsaved(consolidation));
    DivisionDialogQuestions questions(dialogs);
    PropagationEntries updates(t.db, state, questions, &t.notifier);
    DivisionRowsEditor rows(t.db, state, questions, &t.notifier);
    struct Step {
        const char* name;
        std::function<bool()> run;
    };
    const QVector<Step> steps{
        {"toolbox: a new teacher",
         [&] {
             dialogs.answerYes();
             return updates.updateByToolbox(u"高一1"_s, u"语文"_s, u"王五"_s, u"4"_s).ok();
         }},
        {"toolbox: the teacher taken out",
         [&] {
             dialogs.answerYes();
             return updates.updateByToolbox(u"高一2"_s, u"数学"_s, QString(), u"0"_s).ok();
         }},
        {"menu: class 2, course 2",
         [&] {
             dialogs.answerInput(u"2"_s);
             dialogs.answerInput(u"2"_s);
             dialogs.answerInput(u"赵六/3"_s);
             dialogs.answerYes();
             return updates.updateByMenu(true).ok();
         }},
        {"add a class", [&] { return rows.addClass(u"高一/3"_s).ok(); }},
        {"delete class 1",
         [&] {
             dialogs.answerInput(u"1"_s);
             dialogs.answerYes();
             return rows.deleteClass(true).ok();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.run());
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(nothingUnsaved(consolidation));
        EXPECT_TRUE(consolidation.closingQuestion(true).isEmpty());
    }
    // The steps did what they say.
    EXPECT_EQ(assignments(), (QStringList{u"李四,高一2,语文,5,高一"_s, u"赵六,高一2,数学,3,高一"_s}));
    EXPECT_EQ(column(u"SELECT trim(年级) || trim(班别) FROM 设课表 ORDER BY rowid"_s), (QStringList{u"高一2"_s, u"高一3"_s}));
}
