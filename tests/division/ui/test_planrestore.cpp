#include "core/changenotifier.h"
#include "core/helpers.h"
#include "core/namerules.h"
#include "division/planbackup.h"
#include "division/planrestore.h"
#include "division/planwipe.h"
#include "division/ui/planquestions.h"
#include "timetable/timetablestorage.h"

#include "backupfixture.h"
#include "support/plantables.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kNotCleared = u"当前排课方案数据未清空，不能进行恢复操作！（须在“开班设课”、“年级教师参数”两个输入窗口里完成清空操作。"
                            "如果完成清空后仍然出现此提示则须重新启动运行Lumo。"_s;
const QString kQuestion = u"提示:一键恢复是指按照以前一键备份保存的全校排课方案，将其数据【班级课表 教师课表 开班设课分工表 年级名 "
                          "教师名 作息时间参数 排课条件】恢复到当前排课系统里。恢复前须准备并指定备份文件；现在继续吗?。"_s;
const QString kTeacherQuestion =
    u"一键恢复将恢复任教分工、排课条件、班级课表等数据。恢复之前请先选择是否也恢复教师课表，"
    "【选择恢复：教师课表取自备份文件，并与班级课表对齐；选择不恢复：按班级课表重新生成各教师的课，"
    "备份中教师课表另写的内容（如会议、值日）不恢复。】恢复吗？"_s;
const QString kDone = u"已完成一键恢复！建议在开班设课窗进行【核计保存】,若有出错或异常，建议先结束本软件再重新运行。"
                      "!重要建议: 一键恢复完成后 到班级排课窗口每班点击一次[保存]操作."_s;
const QString kUnchanged = u"恢复未进行，数据未作任何改动。"_s;
// The file dialog's filter, text files first.
const QString kFilter = u"文本文件 (*.txt);;所有文件 (*.*);;批处理文件 (*.bat)"_s;

class Restore : public BackupFixture {
protected:
    Restore() { file = path(u"备份.txt"_s); }

    QStringList dump(const PlanTable& c) { return planTableRows(t.sql(), c); }
    QHash<QString, QStringList> dumpAll() { return planTablesOf(t.sql()); }
    int rows(const QString& table)
    {
        return t.column(u"SELECT count(*) FROM "_s + table).value(0).toInt();
    }
    void backUp()
    {
        const Result<QStringList> s = PlanBackup::save(t.db, file, u"2024/5/6"_s);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    void wipe()
    {
        const Result<QString> s = PlanWipe(t.db, state, &t.notifier).deleteAllRows();
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        dialogs.clear();
    }
    Result<QString> restoreFile(const QString& chosen, bool teachers = true)
    {
        dialogs.answerYes();
        dialogs.answerFile(chosen);
        teachers ? dialogs.answerYes() : dialogs.answerNo();
        return PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
    }
    // A file refused while it is read, or a plan not emptied: the teacher timetables are never
    // asked about.
    Result<QString> refusedRestore(const QString& chosen)
    {
        dialogs.clear();
        dialogs.answerYes();
        dialogs.answerFile(chosen);
        const Result<QString> done = PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        return done;
    }

    // The closing list window: its text, then its lines.
    QStringList closing() const
    {
        const QVector<ScriptedDialogs::Asked>& asked = dialogs.asked();
        if (asked.isEmpty() || asked.last().kind != u"list"_s)
            return {};
        return QStringList{asked.last().text} + asked.last().detail.split(u'\n');
    }

    QString file;
};

} // namespace

class RestoreAfterEitherClear : public Restore, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreAfterEitherClear, BringsBackEveryTable)
{
    const QHash<QString, QStringList> before = dumpAll();
    backUp();
    PlanWipe wiping(t.db, state, &t.notifier);
    const Result<QString> wiped = GetParam() ? wiping.replaceFile() : wiping.deleteAllRows();
    ASSERT_TRUE(wiped.ok()) << wiped.error().toStdString();
    ASSERT_EQ(rows(u"设课表"_s), 0);
    QSignalSpy announced(&t.notifier, &ChangeNotifier::changed);

    const Result<QString> done = restoreFile(file);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The closing advice and what came back stand in one list window, not in a box each.
    EXPECT_TRUE(done->isEmpty());
    EXPECT_EQ(dialogs.texts(), (QStringList{kQuestion, kFilter, kTeacherQuestion, kDone}));
    EXPECT_EQ(closing(), (QStringList{kDone, u"作息时间：每周 5 天，每天 3 节，上午 2 节。"_s,
                                      u"开班设课分工表：3 个班级，3 门课程。"_s, u"教师名单：备份文件中的 7 位教师。"_s,
                                      u"班级课表：2 个班级。"_s, u"已恢复教师课表，并已与班级课表对齐。"_s,
                                      u"排课条件：1 条。"_s}));
    EXPECT_TRUE(dialogs.allAnswersUsed());
    for (const PlanTable& c : planTables())
        EXPECT_EQ(dump(c), before.value(c.table)) << c.table.toStdString();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_TRUE(announced[0][0].value<DataChange>().touches(u"教师课表"_s));
    EXPECT_EQ(state.ClassCount, 3);
    EXPECT_EQ(state.TeacherCount, 7);
    EXPECT_EQ(state.ClassNames.value(3), u"高二1"_s);
    EXPECT_EQ(state.CourseNames, (QStringList{QString(), u"语文"_s, u"数学"_s, u"英语"_s}));
    EXPECT_EQ(state.PeriodStartHour.value(3), u"14"_s);
}

// No backup holds the class capacity, so the clears keep it for the restore that follows.
TEST_P(RestoreAfterEitherClear, KeepsTheClassCapacity)
{
    t.exec(u"UPDATE 参数 SET 班容量 = 50"_s);
    backUp();
    PlanWipe wiping(t.db, state, &t.notifier);
    const Result<QString> wiped = GetParam() ? wiping.replaceFile() : wiping.deleteAllRows();
    ASSERT_TRUE(wiped.ok()) << wiped.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT 班容量 FROM 参数"_s), QStringList{u"50"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 参数 WHERE 每周天数 IS NOT NULL OR 每天节数 IS NOT NULL"_s),
              QStringList{u"0"_s});
    EXPECT_EQ(state.DaysPerWeek, 0);
    EXPECT_EQ(state.ClassCapacity, 50);

    const Result<QString> done = restoreFile(file);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT 每周天数 || '/' || 每天节数 || '/' || 班容量 FROM 参数"_s), QStringList{u"5/3/50"_s});
    EXPECT_EQ(state.ClassCapacity, 50);
}
INSTANTIATE_TEST_SUITE_P(ByFileAndTableByTable, RestoreAfterEitherClear, ::testing::Bool());

TEST_F(Restore, RefusedWhileThePlanIsNotCleared)
{
    backUp();
    const Result<QString> refused = PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), kNotCleared);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

// The file dialogs of the backup and the restore start in the data folder, where the plan is,
// not in whatever folder the program was started from, and are titled with their menu entry.
TEST_F(Restore, FileDialogsStartInTheDataFolder)
{
    state.AppFolder = t.folder();
    const auto fileDialogs = [this] {
        QStringList folders;
        for (const ScriptedDialogs::Asked& a : dialogs.asked())
            if (a.kind == u"open"_s || a.kind == u"save"_s)
                folders << a.kind + u':' + a.title + u':' + a.proposed;
        return folders;
    };
    dialogs.answerFile(QString());
    ASSERT_FALSE(PlanQuestions::backup(t.db, dialogs, kBackupDay, state.AppFolder).ok());
    EXPECT_EQ(fileDialogs(), (QStringList{u"save:一键备份:"_s + t.folder()}));
    wipe();
    dialogs.answerYes();
    dialogs.answerFile(QString());
    ASSERT_FALSE(PlanQuestions::restore(t.db, state, dialogs, &t.notifier).ok());
    EXPECT_EQ(fileDialogs(), (QStringList{u"open:一键恢复:"_s + t.folder()}));
}

TEST_F(Restore, NoAnswerOrNoFileChangesNothing)
{
    backUp();
    wipe();
    dialogs.answerNo();
    const Result<QString> declined = PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
    ASSERT_TRUE(declined.ok());
    EXPECT_TRUE(declined->isEmpty());
    dialogs.answerYes();
    dialogs.answerFile(QString());
    const Result<QString> noFile = PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
    ASSERT_FALSE(noFile.ok());
    EXPECT_EQ(noFile.error(), u"未指定文件名！"_s);
    EXPECT_EQ(dialogs.texts(), (QStringList{kQuestion, kQuestion, kFilter}));
    // The clear kept the class capacity and nothing of the week.
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 参数 WHERE 每周天数 IS NULL AND 班容量 = 50"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"参数"_s), 1);
}

// The refusal comes before anything is written: the week and the bell times stay as they were.
TEST_F(Restore, ADivisionRowLeftRefusesBeforeAnythingIsWritten)
{
    backUp();
    wipe();
    t.exec(u"INSERT INTO 设课表 (年级, 班别) VALUES ('高三', '1')"_s);
    t.exec(u"UPDATE 参数 SET 每周天数 = 6, 每天节数 = 8, 上午节数 = 4, 班容量 = 45"_s);
    t.exec(u"INSERT INTO 作息表 (节序, 上课时) VALUES ('1', '07')"_s);

    const Result<QString> refused = refusedRestore(file);

    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), kNotCleared + u"）"_s);
    EXPECT_EQ(t.column(u"SELECT 每周天数 || 每天节数 || 上午节数 || 班容量 FROM 参数"_s), QStringList{u"68445"_s});
    EXPECT_EQ(t.column(u"SELECT 上课时 FROM 作息表"_s), QStringList{u"07"_s});
}

TEST_F(Restore, ABrokenFileChangesNothingAndTheRestoreCanBeTriedAgain)
{
    backUp();
    wipe();
    const QHash<QString, QStringList> empty = dumpAll();
    QStringList lines = goldenLines();
    lines[25].replace(u" 5 "_s, u" 五 "_s);
    const QString broken = path(u"坏.txt"_s);
    writeFile(broken, lines);

    const Result<QString> refused = refusedRestore(broken);

    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"备份文件第 26 行有误：“数学”的节数“ 五 ”应为0到99的整数。"_s + kUnchanged);
    EXPECT_EQ(dumpAll(), empty);
    EXPECT_EQ(state.ClassCount, 0);

    dialogs.clear();
    const Result<QString> again = restoreFile(file);
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    EXPECT_EQ(rows(u"设课表"_s), 3);
}

TEST_F(Restore, AFailedWriteUndoesEveryTable)
{
    backUp();
    wipe();
    const QHash<QString, QStringList> empty = dumpAll();
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 条件 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);

    // The teacher timetables are asked about before the write, which then fails.
    const Result<QString> failed = restoreFile(file);

    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().startsWith(u"恢复过程出现错误，本次恢复已全部撤销，数据未作任何改动："_s))
        << failed.error().toStdString();
    EXPECT_EQ(dumpAll(), empty);
    EXPECT_EQ(t.db.columns(u"设课表"_s).mid(3),
              (QStringList{u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s, u"英语"_s, u"英语数"_s}));
    EXPECT_EQ(state.ClassCount, 0);
    EXPECT_EQ(state.TeacherCount, 0);
}

namespace {

// Another program reading the plan's file (a backup tool, a viewer) while the clerk thinks over
// the question about the teacher timetables.
class ReadWhileAsked : public ScriptedDialogs {
public:
    explicit ReadWhileAsked(QString path) : m_path(std::move(path)) {}
    bool askYesNo(const QString& text, const QString& title) override
    {
        if (text == kTeacherQuestion)
            outsideRead = read();
        return ScriptedDialogs::askYesNo(text, title);
    }
    bool outsideRead = false;

private:
    bool read() const
    {
        bool read = false;
        {
            QSqlDatabase outside = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"outside"_s);
            outside.setDatabaseName(m_path);
            QSqlQuery q(outside);
            read = outside.open() && q.exec(u"SELECT count(*) FROM 设课表"_s) && q.next();
            q = QSqlQuery();
            outside.close();
        }
        QSqlDatabase::removeDatabase(u"outside"_s);
        return read;
    }
    QString m_path;
};

} // namespace

// The question comes before the write: another program reading the file meanwhile reads it, and
// the restore after the answer completes.
TEST_F(Restore, AnotherProgramReadingWhileTheClerkIsAskedLetsTheRestoreComplete)
{
    backUp();
    wipe();
    ReadWhileAsked asking(t.db.path());
    asking.answerYes();
    asking.answerFile(file);
    asking.answerYes();
    const Result<QString> done = PlanQuestions::restore(t.db, state, asking, &t.notifier);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(asking.outsideRead);
    EXPECT_EQ(asking.texts(), (QStringList{kQuestion, kFilter, kTeacherQuestion, kDone}));
    EXPECT_EQ(rows(u"设课表"_s), 3);
    EXPECT_GT(rows(u"教师课表"_s), 0);
}

// Values go by column name, never by position: another order of columns keeps each value under
// its own course.
TEST_F(Restore, ValuesGoToTheirCourseWhateverColumnsTheEmptiedTableHad)
{
    backUp();
    const QVector<QStringList> emptiedColumns{
        {u"数学"_s, u"英语"_s, u"语文"_s},   // the same courses in another order
        {u"英语"_s, u"物理"_s, u"语文"_s},   // one course missing, one the file lacks
        {},
    };
    for (const QStringList& courses : emptiedColumns) {
        SCOPED_TRACE(courses.join(u' ').toStdString());
        wipe();
        for (const QString& column : t.db.columns(u"设课表"_s).mid(3))
            t.exec(u"ALTER TABLE 设课表 DROP COLUMN "_s + column);
        for (const QString& course : courses) {
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + course + u" VARCHAR(4)"_s);
            t.exec(u"ALTER TABLE 设课表 ADD COLUMN "_s + course + u"数 NUMERIC"_s);
        }

        const Result<QString> done = restoreFile(file);

        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        EXPECT_EQ(t.db.columns(u"设课表"_s).mid(3),
                  (QStringList{u"语文"_s, u"语文数"_s, u"数学"_s, u"数学数"_s, u"英语"_s, u"英语数"_s}));
        EXPECT_EQ(t.column(u"SELECT 语文 || 语文数 || 数学 || 数学数 || 英语 || 英语数 FROM 设课表"_s),
                  (QStringList{u"张三4李四4王五3"_s, u"赵六5李四60"_s, u"钱七4赵六5王五3"_s}));
        EXPECT_EQ(t.column(u"SELECT 课程名 FROM 课程表"_s), (QStringList{u"语文"_s, u"数学"_s, u"英语"_s}));
    }
}

TEST_F(Restore, TeachersKeepTheirLimitAndAnEmptyTeacherIsNoTeacher)
{
    backUp();
    wipe();
    // A teacher the division names but the teacher block lacks.
    QStringList lines = goldenLines();
    lines.removeAt(lines.indexOf(u"钱七,高二,,,>"_s));
    writeFile(file, lines);

    ASSERT_TRUE(restoreFile(file).ok());

    EXPECT_EQ(t.column(u"SELECT 教师名 || '/' || 监考限数 FROM 教师表 WHERE 监考限数 IS NOT NULL"_s),
              (QStringList{u"张三/2"_s, u"李四/100"_s, u"王五/0"_s, u"赵六/1"_s, u"孙八/1"_s, u"周九/1"_s}));
    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 WHERE 监考限数 IS NULL"_s), QStringList{u"钱七"_s});
    EXPECT_EQ(state.TeacherCount, 7);
    EXPECT_FALSE(state.TeacherNames.mid(1).contains(QString()));
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 任课表 WHERE trim(教师) = ''"_s), QStringList{u"0"_s});
}

// Without the file's teacher timetables each teacher's week is made from the class weeks alone,
// so no board or save can then book a teacher where another class already has him.
TEST_F(Restore, NoToTheTeacherTimetablesMakesThemFromTheClassWeeks)
{
    backUp();
    wipe();
    const Result<QString> done = restoreFile(file, false);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(dialogs.texts(), (QStringList{kQuestion, kFilter, kTeacherQuestion, kDone}));
    EXPECT_TRUE(closing().contains(u"教师课表未从备份文件恢复：已按班级课表重新生成各教师的课，"
                                   "备份中教师课表另写的内容（如会议、值日）未恢复。"_s));
    EXPECT_FALSE(closing().contains(u"已恢复教师课表，并已与班级课表对齐。"_s));
    EXPECT_EQ(rows(u"班级课表"_s), 6);
    EXPECT_EQ(t.column(u"SELECT 周二 || '/' || 周三 FROM 教师课表 WHERE 教师 = '李四' AND 节序 = 1"_s),
              QStringList{u"高一1.数学/高一2.数学"_s});
    // The note and the joint copy were the file's only.
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 教师课表 WHERE 教师 IN ('周九', '孙八')"_s), QStringList{u"0"_s});

    // The class-mode board's placement of 李四 into 高一2 where 高一1 has him is refused.
    const Status placed =
        TimetableStorage(t.db).writeLesson(Week{5, 3, 2}, u"高一2"_s, Week{5, 3, 2}.index(2, 1), {},
                                           Lesson{u"数学"_s, u"李四"_s});
    EXPECT_EQ(placed.error(), u"保存失败：李四 在周二第1节已有“高一1.数学”，不能再排 高一2 的数学课。"_s);
}

TEST_F(Restore, TeacherTimetablesAreBroughtInLineWithTheClasses)
{
    // 张三 lost a lesson of 高一1; 王五 holds one 高一1 no longer has; 孙八's joint copy stays.
    t.exec(u"UPDATE 教师课表 SET 周三 = NULL WHERE 教师 = '张三' AND 节序 = 3"_s);
    t.exec(u"UPDATE 教师课表 SET 周一 = '高一1.英语' WHERE 教师 = '王五' AND 节序 = 3"_s);
    backUp();
    wipe();

    ASSERT_TRUE(restoreFile(file).ok());

    EXPECT_EQ(t.column(u"SELECT 周三 FROM 教师课表 WHERE 教师 = '张三' AND 节序 = 3"_s), QStringList{u"高一1.语文"_s});
    EXPECT_EQ(t.column(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '王五' AND 节序 = 3"_s), QStringList{u""_s});
    EXPECT_EQ(t.column(u"SELECT 周一 FROM 教师课表 WHERE 教师 = '孙八' AND 节序 = 1"_s), QStringList{u"高一1.语文"_s});
    EXPECT_EQ(t.column(u"SELECT 周二 FROM 教师课表 WHERE 教师 = '周九' AND 节序 = 2"_s), QStringList{u"开会"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 教师课表 WHERE 教师 = '钱七'"_s), QStringList{u"0"_s});
}

// The class timetables are checked with the boards' rule before anything is written: a file that
// gives a teacher a lesson the division gives another, or a lesson where his own week holds
// something else, is refused, never restored with the two sides disagreeing.
TEST_F(Restore, AFileWhoseWeeksDisagreeOrIsNotTextIsRefusedNamingTheLine)
{
    backUp();
    wipe();
    const QHash<QString, QStringList> empty = dumpAll();
    const QStringList golden = goldenLines();
    ASSERT_TRUE(golden[28].startsWith(u"高一1,语文.张三,"_s) && golden[29].startsWith(u"高一2,语文.赵六,"_s)
                && golden[36].startsWith(u"赵六,高一2.语文,"_s));
    const auto edited = [&golden](int line, const QString& from, const QString& to) {
        QStringList lines = golden;
        lines[line - 1].replace(from, to);
        return TextFile::encodeGb18030(lines.join(u"\r\n"_s) + u"\r\n"_s);
    };
    QByteArray strayBytes = TextFile::encodeGb18030(golden.join(u"\r\n"_s) + u"\r\n"_s);
    strayBytes.insert(strayBytes.indexOf(TextFile::encodeGb18030(u"钱七,高二"_s)), "\x80\xFF\x80");
    const struct {
        const char* what;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"a teacher of another class", edited(30, u"高一2,语文.赵六,"_s, u"高一2,语文.张三,"_s),
         u"备份文件第 30 行有误：高一2 周一第1节的“语文.张三”：分工表中该班的“语文”由 赵六 任教，不是 张三。"_s},
        {"a teacher's week holding another class then", edited(37, u"赵六,高一2.语文,"_s, u"赵六,高二1.数学,"_s),
         u"备份文件第 37 行有误：赵六 在周一第1节已有“高二1.数学”，不能再排 高一2 的语文课。"_s},
        {"a teacher's week holding a note then", edited(37, u"赵六,高一2.语文,"_s, u"赵六,开会,"_s),
         u"备份文件第 37 行有误：赵六 在周一第1节已有“开会”，不能再排 高一2 的语文课。"_s},
        {"stray bytes", strayBytes,
         u"文件“"_s + QDir::toNativeSeparators(path(u"坏.txt"_s))
             + u"”第 19 行有无法识别的字节，既不是 GB18030 也不是 UTF-8 编码的文字。"_s},
    };
    for (const auto& c : cases) {
        QFile broken(path(u"坏.txt"_s));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(c.bytes);
        broken.close();
        dialogs.clear();
        const Result<QString> refused = refusedRestore(broken.fileName());
        ASSERT_FALSE(refused.ok()) << c.what;
        EXPECT_EQ(refused.error(), c.refusal + kUnchanged) << c.what;
        EXPECT_EQ(dumpAll(), empty) << c.what;
        EXPECT_EQ(state.ClassCount, 0) << c.what;
    }

    // The teacher of a joint copy (孙八) and of a note elsewhere (周九) leave the file as it was.
    dialogs.clear();
    const Result<QString> done = restoreFile(file);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
}

// A backup is checked for what its lines name, not only for their number of fields: none of
// these is restored, since each would store names the grids refuse or timetables whose class and
// teacher sides disagree. (A name an older build took, which its characters left out mend, comes
// back mended instead: see the restore of an older backup below.) Line numbers are the golden file's: 15 张三 in [教师], 29 and 30 the
// weeks of 高一1 and 高一2, 34 张三's week, 41 the end of [教师表].
TEST_F(Restore, AFileNamingWhatNoGridWouldTakeIsRefusedNamingTheLine)
{
    backUp();
    wipe();
    const QHash<QString, QStringList> empty = dumpAll();
    const QString at15 = u"备份文件第 15 行有误："_s;
    const QString at29 = u"备份文件第 29 行有误：高一1 周一第1节的“%1”："_s;
    const QString unlisted = u"不在教师名单中，分工表中也没有他任课"_s;
    const QString notTaught = u"不是该班在分工表中所开的课程"_s;
    const struct {
        const char* what;
        int line;
        QString from;
        QString to;
        QString refusal;
    } cases[] = {
        {"a listed teacher too long", 15, u"张三,"_s, u"欧阳诸葛司马,"_s,
         at15 + NameRules::refusal(ValueKind::Teacher, u"欧阳诸葛司马"_s)},
        {"a listed teacher without a name", 15, u"张三,"_s, u" ,"_s, at15 + u"教师名不能为空。"_s},
        {"a teacher's grade no grade can be", 15, u"张三,高一,"_s, u"张三,高/一,"_s,
         at15 + NameRules::characterRefusal(ValueKind::Grade, u"高/一"_s)},
        {"a BEL in a lesson's teacher", 29, u"高一1,语文.张三,"_s, u"高一1,语文.张\a三,"_s,
         at29.arg(u"语文.张□三"_s) + NameRules::characterRefusal(ValueKind::Teacher, u"张\a三"_s)},
        {"two teachers in one lesson", 29, u"高一1,语文.张三,"_s, u"高一1,语文.张三/李四,"_s,
         at29.arg(u"语文.张三/李四"_s) + NameRules::characterRefusal(ValueKind::Teacher, u"张三/李四"_s)},
        {"a teacher no list holds", 29, u"高一1,语文.张三,"_s, u"高一1,语文.无名氏,"_s,
         at29.arg(u"语文.无名氏"_s) + u"教师“无名氏”"_s + unlisted + u"。"_s},
        {"a course the plan lacks", 29, u"高一1,语文.张三,"_s, u"高一1,书法.张三,"_s,
         at29.arg(u"书法.张三"_s) + u"“书法”"_s + notTaught + u"。"_s},
        {"a teacher without a course", 29, u"高一1,语文.张三,"_s, u"高一1,.张三,"_s,
         at29.arg(u".张三"_s) + u"有教师而没有课程。"_s},
        {"a course the class has no periods of", 30, u"高一2,语文.赵六,.,"_s, u"高一2,语文.赵六,英语.王五,"_s,
         u"备份文件第 30 行有误：高一2 周二第1节的“英语.王五”：“英语”"_s + notTaught + u"。"_s},
        {"a class not in the division", 31, u"高二1,>"_s, u"高二1,>高九9,语文.张三,>"_s,
         u"备份文件第 31 行有误：班级“高九9”不是分工表中的班级，它的课表不能恢复。"_s},
        {"a class given twice", 31, u"高二1,>"_s, u"高二1,>高一2,.,语文.赵六,>"_s,
         u"备份文件第 31 行有误：班级“高一2”的课表在前面已出现过，一个班级只能有一份课表。"_s},
        {"a lesson in the week of no listed teacher", 40, u"周九,"_s,
         u"吴十,高一1.语文"_s + QString(u","_s).repeated(15) + u">周九,"_s,
         u"备份文件第 40 行有误：教师“吴十”"_s + unlisted + u"，他课表中的“高一1.语文”没有班级与之对应，不能恢复。"_s},
        {"a teacher's week given twice", 40, u"周九,"_s, u"赵六,>周九,"_s,
         u"备份文件第 40 行有误：教师“赵六”的课表在前面已出现过，一位教师只能有一份课表。"_s},
        {"a teacher's week showing another lesson of the class", 34, u"张三,高一1.语文,"_s, u"张三,高一1.数学,"_s,
         u"备份文件第 34 行有误：张三 在周一第1节已有“高一1.数学”，不能再排 高一1 的语文课。"_s},
    };
    const QStringList golden = goldenLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = golden;
        ASSERT_TRUE(lines[c.line - 1].contains(c.from));
        lines[c.line - 1].replace(c.from, c.to);
        const QString broken = path(u"坏.txt"_s);
        writeFile(broken, lines);

        const Result<QString> refused = refusedRestore(broken);

        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), c.refusal + kUnchanged);
        EXPECT_EQ(dumpAll(), empty);
        EXPECT_EQ(state.ClassCount, 0);
        EXPECT_EQ(state.TeacherCount, 0);
    }
}

// A backup an older build wrote, holding names the rules refuse now (teachers 王-霞 and 王霞(语)
// beside a listed 王霞, a course with an invisible character, a class label in brackets), is
// restored with each name mended alike in every table that names it, once the clerk has seen
// the list of changes and said Yes; on No nothing is written.
TEST_F(Restore, AnOlderBackupRestoresItsNamesMendedOnceTheChangesAreAccepted)
{
    const QHash<QString, QStringList> before = dumpAll();
    QStringList lines = goldenLines();
    for (QString& line : lines)
        line.replace(u"王五"_s, u"王-霞"_s).replace(u"赵六"_s, u"王霞(语)"_s).replace(u"李四"_s, u"王霞"_s)
            .replace(u"语文"_s, u"语\u200B文"_s).replace(u"高一1"_s, u"高一(1)"_s).replace(u"高一,1,"_s, u"高一,(1),"_s);
    const QString older = path(u"旧版备份.txt"_s);
    writeFile(older, lines);
    wipe();
    const QHash<QString, QStringList> empty = dumpAll();
    const QStringList changes{
        u"课程名“语□文”恢复为“语文”：去掉了“□”（U+200B）。"_s,
        u"教师名“王-霞”恢复为“王霞2”：去掉了“-”（U+002D），“王霞”已有，加了数字以示区别。"_s,
        u"教师名“王霞(语)”恢复为“王霞语”：去掉了“(”（U+0028）、“)”（U+0029）。"_s,
        u"班级“高一(1)”恢复为“高一1”：班别去掉了“(”（U+0028）、“)”（U+0029）。"_s,
    };
    const auto renamesAsked = [this] {
        for (const ScriptedDialogs::Asked& a : dialogs.asked())
            if (a.kind == u"yesnolist"_s)
                return a.detail.split(u'\n');
        return QStringList();
    };

    dialogs.answerYes();
    dialogs.answerFile(older);
    dialogs.answerNo();
    const Result<QString> declined = PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
    ASSERT_TRUE(declined.ok()) << declined.error().toStdString();
    EXPECT_TRUE(declined->isEmpty());
    EXPECT_EQ(renamesAsked(), changes);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(dumpAll(), empty);

    dialogs.clear();
    dialogs.answerYes();
    dialogs.answerFile(older);
    dialogs.answerYes();
    dialogs.answerYes();
    const Result<QString> done = PlanQuestions::restore(t.db, state, dialogs, &t.notifier);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(renamesAsked(), changes);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    for (const QString& change : changes)
        EXPECT_TRUE(closing().contains(u"已改名："_s + change + u"如需另取名称，请在相应窗口改名。"_s)) << change.toStdString();
    // Every table as the plan was, each mended teacher under his new name wherever it stood.
    const auto renamed = [](QStringList rows) {
        for (QString& row : rows)
            row.replace(u"王五"_s, u"王霞2"_s).replace(u"赵六"_s, u"王霞语"_s).replace(u"李四"_s, u"王霞"_s);
        rows.sort();
        return rows;
    };
    for (const PlanTable& c : planTables()) {
        QStringList after = dump(c);
        after.sort();
        EXPECT_EQ(after, renamed(before.value(c.table))) << c.table.toStdString();
    }
}

// What the program itself wrote comes back whole, with lessons outnumbering periods lowered after
// they were placed, a course cut to no periods whose teacher stays, and the notes of a teacher
// taken off the list (the grid leaves his timetable rows).
TEST_F(Restore, APlanTheProgramWroteComesBackWhole)
{
    t.exec(u"UPDATE 设课表 SET 语文数 = 1 WHERE 年级 = '高一' AND 班别 = '1'"_s);
    t.exec(u"UPDATE 设课表 SET 数学数 = 0 WHERE 年级 = '高一' AND 班别 = '2'"_s);
    t.exec(u"UPDATE 任课表 SET 节数 = 1 WHERE 班级名 = '高一1' AND 课程 = '语文'"_s);
    t.exec(u"UPDATE 任课表 SET 节数 = 0 WHERE 班级名 = '高一2' AND 课程 = '数学'"_s);
    t.exec(u"DELETE FROM 教师表 WHERE 教师名 = '周九'"_s);
    const QHash<QString, QStringList> before = dumpAll();
    backUp();
    wipe();

    const Result<QString> done = restoreFile(file);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    for (const PlanTable& c : planTables())
        EXPECT_EQ(dump(c), before.value(c.table)) << c.table.toStdString();
}

// Names come in as every grid stores them: a blank an older import left around a name in the
// division or the teacher list is trimmed, and both timetables name the same teacher.
TEST_F(Restore, NamesAreTrimmedAsTheGridsStoreThem)
{
    t.storeAsEarlier({u"UPDATE 设课表 SET 数学 = ' 李四' WHERE 年级 = '高一' AND 班别 = '1'"_s,
                      u"UPDATE 教师表 SET 教师名 = '李四 ', 年级 = ' 高一' WHERE 教师名 = '李四'"_s,
                      u"UPDATE 班级课表 SET 师二 = '李四 ' WHERE 班级 = '高一1' AND 节序 = 1"_s});
    backUp();
    wipe();

    const Result<QString> done = restoreFile(file);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT 数学 FROM 设课表 WHERE 班别 = '1' AND 年级 = '高一'"_s), QStringList{u"李四"_s});
    EXPECT_EQ(t.column(u"SELECT 教师名 || '|' || 年级 FROM 教师表 WHERE 教师名 LIKE '%李四%'"_s), QStringList{u"李四|高一"_s});
    EXPECT_EQ(t.column(u"SELECT 师二 FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = '1'"_s), QStringList{u"李四"_s});
    EXPECT_EQ(t.column(u"SELECT 周二 FROM 教师课表 WHERE 教师 = '李四' AND 节序 = '1'"_s), QStringList{u"高一1.数学"_s});
}

// A class renamed in the division grid leaves its timetable rows under the old name, on no
// board; the backup leaves them out, so the program's own file passes the restore's check that
// every class record is a class of the division.
TEST_F(Restore, RowsLeftUnderAClassNameTheDivisionNoLongerHasStayOutOfTheBackup)
{
    t.exec(u"UPDATE 设课表 SET 班别 = '5' WHERE 年级 = '高一' AND 班别 = '2'"_s);
    backUp();
    wipe();

    const Result<QString> done = restoreFile(file);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(t.column(u"SELECT DISTINCT 班级 FROM 班级课表"_s), QStringList{u"高一1"_s});
    EXPECT_EQ(t.column(u"SELECT 年级 || 班别 FROM 设课表"_s), (QStringList{u"高一1"_s, u"高一5"_s, u"高二1"_s}));
}

// Each of these used to be restored: a lesson under a teacher the division does not give the
// class (his week then held it beside the division's teacher), a record laid out on a week of
// another shape (lessons moved to other days), a bell time or a condition no grid or text import
// takes, a line garbled by another encoding. Line numbers are the golden file's: 4 the week, 7 and
// 9 the bell times of periods 1 and 3, 25 高一2's division, 29 and 30 the weeks of 高一1 and 高一2,
// 37 赵六's week, 43 the condition.
TEST_F(Restore, AFileTheProgramCouldNotHaveWrittenIsRefusedNamingTheLine)
{
    backUp();
    wipe();
    const QHash<QString, QStringList> empty = dumpAll();
    const QStringList golden = goldenLines();
    const auto gb = [](const QStringList& lines) { return TextFile::encodeGb18030(lines.join(u"\r\n"_s) + u"\r\n"_s); };
    const auto edited = [&](std::initializer_list<std::tuple<int, QString, QString>> edits) {
        QStringList lines = golden;
        for (const auto& [line, from, to] : edits) {
            EXPECT_TRUE(lines[line - 1].contains(from)) << line;
            lines[line - 1].replace(from, to);
        }
        return gb(lines);
    };
    const QString broken = path(u"坏.txt"_s);
    const QString lesson = u"备份文件第 %1 行有误：%2的“%3”：分工表中该班的“%4”"_s;
    // A teacher the file lists, in UTF-8 among lines of GB18030.
    const QByteArray utf8Line = gb(golden.mid(0, 21)) + u"张静,高一,,,>\r\n"_s.toUtf8() + gb(golden.mid(21));
    const QString limits = u"-1,"_s.repeated(8);
    const struct {
        const char* what;
        QByteArray bytes;
        QString refusal;
    } cases[] = {
        {"a teacher the division does not give the class", edited({{29, u"高一1,语文.张三,"_s, u"高一1,语文.周九,"_s}}),
         lesson.arg(29).arg(u"高一1 周一第1节"_s, u"语文.周九"_s, u"语文"_s) + u"由 张三 任教，不是 周九。"_s},
        // A joint teacher's lessons stand in his own week; the class's cell names the division's.
        {"the joint teacher in the class's cell", edited({{29, u"高一1,语文.张三,"_s, u"高一1,语文.孙八,"_s}}),
         lesson.arg(29).arg(u"高一1 周一第1节"_s, u"语文.孙八"_s, u"语文"_s) + u"由 张三 任教，不是 孙八。"_s},
        {"a teacher for a course the division gives none",
         edited({{25, u",, 0 ,"_s, u",, 2 ,"_s}, {30, u"高一2,语文.赵六,.,"_s, u"高一2,语文.赵六,英语.王五,"_s}}),
         lesson.arg(30).arg(u"高一2 周二第1节"_s, u"英语.王五"_s, u"英语"_s) + u"没有任课教师，不是 王五。"_s},
        {"seven days over records of five", edited({{4, u"3,7,3,5,2,"_s, u"3,7,3,7,2,"_s}}),
         u"备份文件第 29 行有误：课表记录有15格，少于每周21节（每周7天，每天3节）。"_s},
        {"a class week one cell short", edited({{30, u",.,.,.,.,>"_s, u",.,.,.,>"_s}}),
         u"备份文件第 30 行有误：课表记录有14格，少于每周15节（每周5天，每天3节）。"_s},
        {"a teacher week one cell short", edited({{37, u",,,>"_s, u",,>"_s}}),
         u"备份文件第 37 行有误：课表记录有14格，少于每周15节（每周5天，每天3节）。"_s},
        {"a bell hour no grid takes", edited({{7, u"08,00,08,45>"_s, u"ab,00,08,45>"_s}}),
         u"备份文件第 7 行有误：作息表第1节的上课时“ab”不合法：上课时须为一到两位数字。"_s},
        {"an end minute of three digits", edited({{9, u"15,15>"_s, u"15,150>"_s}}),
         u"备份文件第 9 行有误：作息表第3节的下课分“150”不合法：下课分须为一到两位数字。"_s},
        {"an hour no clock shows", edited({{7, u"08,00,08,45>"_s, u"25,00,08,45>"_s}}),
         u"备份文件第 7 行有误：作息表第1节的上课时“25”不合法：上课时须在0到23之间。"_s},
        {"a period that ends before it starts", edited({{7, u"08,00,08,45>"_s, u"08,00,07,45>"_s}}),
         u"备份文件第 7 行有误：作息表第1节的下课时间不晚于上课时间。"_s},
        {"a condition of 10 limits", gb(golden.mid(0, 42) + QStringList{u"c1,课程,语文,/高一1/,2,0,"_s + limits + u">"_s}
                                        + golden.mid(43)),
         u"备份文件第 43 行有误：排课条件记录只有 10 个条件值，应有 84 个。"_s},
        {"a limit no cell holds", gb(golden.mid(0, 42) + QStringList{u"c1,课程,语文,/高一1/,1e308"_s + u",-1"_s.repeated(83) + u">"_s}
                                     + golden.mid(43)),
         u"备份文件第 43 行有误：排课条件的限数“1e308”不是 -1、0 或正整数（格中的条件值只能是这些）。"_s},
        {"a negative limit", gb(golden.mid(0, 42) + QStringList{u"c1,课程,语文,/高一1/,2,-5"_s + u",-1"_s.repeated(82) + u">"_s}
                                 + golden.mid(43)),
         u"备份文件第 43 行有误：排课条件的限数“-5”不是 -1、0 或正整数（格中的条件值只能是这些）。"_s},
        {"a line of another encoding", utf8Line,
         u"文件“"_s + QDir::toNativeSeparators(broken)
             + u"”第 22 行与前面各行的编码不同（GB18030 与 UTF-8），同一文件的各行应是同一种编码。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();

        const Result<QString> refused = refusedRestore(broken);

        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), c.refusal + kUnchanged);
        EXPECT_EQ(dumpAll(), empty);
        EXPECT_EQ(state.ClassCount, 0);
    }

    // The path a refusal names ends before the sentence that follows it.
    const QString missing = path(u"没有.txt"_s);
    const Result<QString> refused = refusedRestore(missing);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"无法读取文件“"_s + QDir::toNativeSeparators(missing) + u"”。"_s + kUnchanged);
}

// The program's own backups come back exactly whatever the week's days, with lessons on the sixth
// and seventh day and names of one and four characters and with a middle dot; a line of a
// teacher without a timetable ("陆,>") reads as GB18030 where its bytes would also be UTF-8.
class OwnBackup : public Restore, public ::testing::WithParamInterface<int> {};

TEST_P(OwnBackup, ComesBackExactly)
{
    const int days = GetParam();
    const QVector<std::pair<QString, QString>> renamed{
        {u"钱七"_s, u"陆"_s}, {u"张三"_s, u"欧阳丰人"_s}, {u"王五"_s, u"买·提"_s}, {u"赵六"_s, u"阿·依木"_s}};
    const QStringList teacherColumns{u"设课表.语文"_s, u"设课表.数学"_s, u"设课表.英语"_s, u"任课表.教师"_s,
                                     u"教师表.教师名"_s, u"教师课表.教师"_s, u"班级课表.师一"_s, u"班级课表.师二"_s,
                                     u"班级课表.师三"_s, u"班级课表.师四"_s, u"班级课表.师五"_s};
    for (const auto& [from, to] : renamed)
        for (const QString& column : teacherColumns) {
            const QStringList tc = column.split(u'.');
            t.exec(u"UPDATE "_s + tc[0] + u" SET "_s + tc[1] + u" = '"_s + to + u"' WHERE "_s + tc[1] + u" = '"_s + from
                   + u"'"_s);
        }
    t.exec(u"UPDATE 参数 SET 每周天数 = "_s + QString::number(days));
    if (days >= 6) {
        t.exec(u"UPDATE 班级课表 SET 周六 = '语文', 师六 = '阿·依木' WHERE 班级 = '高一2' AND 节序 = 3"_s);
        t.exec(u"UPDATE 教师课表 SET 周六 = '高一2.语文' WHERE 教师 = '阿·依木' AND 节序 = 3"_s);
    }
    if (days == 7) {
        t.exec(u"UPDATE 班级课表 SET 周日 = '数学', 师日 = '李四' WHERE 班级 = '高一1' AND 节序 = 1"_s);
        t.exec(u"UPDATE 教师课表 SET 周日 = '高一1.数学' WHERE 教师 = '李四' AND 节序 = 1"_s);
    }
    ASSERT_EQ(t.column(u"SELECT count(*) FROM 教师表 WHERE 教师名 IN ('陆', '欧阳丰人', '买·提', '阿·依木')"_s),
              QStringList{u"4"_s});
    const QHash<QString, QStringList> before = dumpAll();
    backUp();
    wipe();

    const Result<QString> done = restoreFile(file);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    for (const PlanTable& c : planTables())
        EXPECT_EQ(dump(c), before.value(c.table)) << c.table.toStdString();
    EXPECT_EQ(state.DaysPerWeek, days);
}
INSTANTIATE_TEST_SUITE_P(FiveSixAndSevenDays, OwnBackup, ::testing::Values(5, 6, 7));
