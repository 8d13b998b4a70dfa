/*
 * Tests the one-key backup. PlanBackup::collect gathers the fixture plan into a BackupPlan,
 * BackupWriter::lines turns it into text lines, and BackupReader::read parses those lines back.
 * PlanBackup::save writes the lines as GB18030 with CRLF endings, and PlanQuestions::backup puts a
 * file dialog and a yes/no question in front of the save. The cases check the golden file, a full
 * round trip and periods with no row. They also check refused values that the reader would split,
 * refused division columns, and the name of the file that gets written.
 */
#include "division/backupreader.h"
#include "division/backupwriter.h"
#include "division/planbackup.h"
#include "division/ui/planquestions.h"

#include "backupfixture.h"

using namespace Qt::StringLiterals;

namespace {

class Backup : public BackupFixture {
protected:
    // On failure the expectation is recorded and an empty BackupPlan is returned, so the test goes
    // on and its later comparisons fail visibly.
    BackupPlan collected()
    {
        const Result<BackupPlan> plan = PlanBackup::collect(t.db);
        EXPECT_TRUE(plan.ok()) << plan.error().toStdString();
        return plan ? *plan : BackupPlan{};
    }
    QStringList written(const BackupPlan& plan)
    {
        // The date is fixed so the output can be compared line for line with the golden lines.
        const Result<QStringList> lines = BackupWriter::lines(plan, u"2024/5/6"_s);
        EXPECT_TRUE(lines.ok()) << lines.error().toStdString();
        return lines ? *lines : QStringList{};
    }
    // The values of the record of `name` in the block that follows the tag.
    QStringList record(const QStringList& lines, const QString& tag, const QString& name)
    {
        // If the tag is missing, indexOf gives -1, i starts at 0 and the i > 0 test ends the loop
        // at once. The scan stops at the next line equal to the tag. A matching record has its
        // last two characters dropped before it is split on commas.
        for (qsizetype i = lines.indexOf(tag) + 1; i > 0 && i < lines.size() && lines[i] != tag; ++i)
            if (lines[i].startsWith(name + u','))
                return lines[i].chopped(2).split(u',');
        return {};
    }
};

} // namespace

TEST_F(Backup, GoldenFileOfTheFixturePlan)
{
    const QString file = path(u"备份.txt"_s);
    const Result<QStringList> saved = PlanBackup::save(t.db, file, u"2024/5/6"_s);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_TRUE(saved->isEmpty());

    const QByteArray raw = bytes(file);
    // The file must end with the [结束] line and its CRLF, encoded as GB18030.
    EXPECT_TRUE(raw.endsWith(TextFile::encodeGb18030(u"[结束]\r\n"_s)));
    // Every LF in the file is part of a CRLF, so no bare newline is written.
    EXPECT_EQ(raw.count("\n"), raw.count("\r\n"));
    const std::optional<QString> text = TextFile::decodeGb18030(raw);
    ASSERT_TRUE(text.has_value());
    // Re-encoding the decoded text gives the same bytes, so the decode lost nothing.
    EXPECT_EQ(TextFile::encodeGb18030(*text), raw);
    // Splitting on CRLF leaves one empty string after the final terminator, hence the appended
    // QString().
    EXPECT_EQ(text->split(u"\r\n"_s), goldenLines() + QStringList{QString()});
}

TEST_F(Backup, WhatIsWrittenReadsBackAsTheSamePlan)
{
    const BackupPlan plan = collected();
    ASSERT_EQ(plan.classWeeks.size(), 3);
    ASSERT_EQ(plan.teacherWeeks.size(), 7);
    const Result<BackupReader::Reading> reading = BackupReader::read(written(plan));
    ASSERT_TRUE(reading.ok()) << reading.error().toStdString();
    const BackupPlan& read = reading->plan;
    // Equality covers the whole plan, not just the counts checked above.
    EXPECT_TRUE(read == plan);
    // The kinds survive: the limit and the hours are numbers, the phone a text.
    EXPECT_EQ(read.teachers[1][3].toDouble(), 100.0);
    EXPECT_EQ(read.teachers[0][2], QVariant(u"13900000001"_s));
    // An empty cell reads back as a null QVariant, while a 0 in the hours column reads back as the
    // number 0.
    EXPECT_EQ(read.divisionRows[1][6], QVariant());
    EXPECT_EQ(read.divisionRows[1][7].toDouble(), 0.0);
}

// A period with no row keeps its place: the later periods' lessons are not moved forward.
TEST_F(Backup, APeriodWithoutARowIsWrittenAsEmptyCells)
{
    t.exec(u"DELETE FROM 班级课表 WHERE 班级 = '高一1' AND 节序 = 2"_s);
    t.exec(u"DELETE FROM 教师课表 WHERE 教师 = '王五' AND 节序 = 2"_s);
    const QStringList lines = written(collected());

    const QStringList cls = record(lines, u"[班级表]"_s, u"高一1"_s);
    // The record is the name followed by 15 cells grouped five days at a time: entries 1–5 are
    // period 1, 6–10 are period 2 (the deleted row) and 11–15 are period 3.
    ASSERT_EQ(cls.size(), 1 + 15);
    EXPECT_EQ(cls.mid(6, 5), QStringList(5, QString()));
    EXPECT_EQ(cls.mid(11, 5), (QStringList{u"."_s, u"英语.王五"_s, u"语文.张三"_s, u"数学.李四"_s, u"."_s}));
    const QStringList teacher = record(lines, u"[教师表]"_s, u"王五"_s);
    ASSERT_EQ(teacher.size(), 1 + 15);
    // Entry 12 is day 2 of period 3, the same place where the class record holds 英语.王五.
    EXPECT_EQ(teacher[12], u"高一1.英语"_s);

    const Result<BackupReader::Reading> read = BackupReader::read(lines);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const Week week = read->plan.week;
    // Read back, day 2 of period 3 still holds the lesson while day 1 of period 2 is empty, so the
    // gap did not shift the later periods.
    EXPECT_EQ(read->plan.classWeeks[0].cells[week.index(2, 3)], (BackupPlan::ClassLesson{u"英语"_s, u"王五"_s}));
    EXPECT_FALSE(read->plan.classWeeks[0].cells[week.index(1, 2)].has_value());
}

TEST_F(Backup, AValueTheReadingWouldSplitIsRefusedAndNothingIsWritten)
{
    // Each case pairs one change with a piece of the message the refusal must contain.
    struct Case {
        QString change;
        QString message;
    };
    const QVector<Case> cases{
        {u"UPDATE 教师表 SET 教师名 = '张,三' WHERE 教师名 = '张三'"_s, u"教师表中的“张,三”含有“,”"_s},
        {u"UPDATE 教师表 SET 手机号 = '139>01' WHERE 教师名 = '张三'"_s, u"教师表中的“139>01”含有“>”"_s},
        {u"UPDATE 设课表 SET 语文 = '张' || char(10) || '三' WHERE 班别 = '1'"_s, u"含有换行"_s},
        {u"UPDATE 条件 SET 范围 = '/高一1/[结束]'"_s, u"排课条件中的“/高一1/[结束]”含有“[结束]”"_s},
        {u"UPDATE 条件 SET 条件名 = '见[设课表]'"_s, u"含有“[设课表]”"_s},
        {u"UPDATE 班级课表 SET 周一 = '语.文' WHERE 班级 = '高一1' AND 节序 = 1"_s, u"班级课表中的“语.文”含有“.”"_s},
        {u"UPDATE 班级课表 SET 师二 = '李.四' WHERE 班级 = '高一1' AND 节序 = 1"_s, u"班级课表中的“李.四”含有“.”"_s},
        {u"UPDATE 教师课表 SET 周二 = '开会,下午' WHERE 教师 = '周九' AND 节序 = 2"_s, u"教师课表中的“开会,下午”"_s},
        {u"UPDATE 作息表 SET 上课分 = '0>' WHERE 节序 = '1'"_s, u"作息表中的“0>”"_s},
    };
    // The target file is pre-filled so the test can check that a refused save leaves it untouched.
    const QString file = path(u"旧备份.txt"_s);
    // Each change is one an older build or another program made, past the checks of the plan's
    // connection; every case starts from the plan as the fixture left it.
    const QString plan = t.db.path();
    // A copy of the fixture database is restored before each case, so the changes never stack up.
    const QString fixture = path(u"起点.db"_s);
    t.db.close();
    ASSERT_TRUE(QFile::copy(plan, fixture));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.toStdString());
        t.db.close();
        ASSERT_TRUE(QFile::remove(plan) && QFile::copy(fixture, plan));
        ASSERT_TRUE(t.db.open(plan).ok());
        writeFile(file, {u"旧内容"_s});
        // Each change goes in through storeAsEarlier, not through the checks of the normal write
        // path.
        t.storeAsEarlier(c.change);
        const Result<QStringList> saved = PlanBackup::save(t.db, file, u"2024/5/6"_s);
        ASSERT_FALSE(saved.ok());
        EXPECT_TRUE(saved.error().contains(c.message)) << saved.error().toStdString();
        // After a refused save, the old file still holds exactly its old bytes.
        EXPECT_EQ(bytes(file), TextFile::encodeGb18030(u"旧内容\r\n"_s));
    }
}

TEST_F(Backup, DivisionColumnsThatAreNotCoursePairsAreRefused)
{
    // A course column with no matching 备注数 column breaks the pairing that the backup relies on.
    t.exec(u"ALTER TABLE 设课表 ADD COLUMN 备注 TEXT"_s);
    const Result<BackupPlan> plan = PlanBackup::collect(t.db);
    ASSERT_FALSE(plan.ok());
    EXPECT_EQ(plan.error(), u"开班设课分工表的“备注”列后应为“备注数”列，请先在【开班设课】窗口改正。"_s);
}

// The fixture's plan holds a class capacity, which no backup file holds.
const QString kLeftOut = u"本方案中以下数据不在一键备份文件中，一键恢复时不能恢复：班容量。"
                         "一键清空时，本系统先把整个排课方案复制一份留存在数据文件夹中，这些数据在其中完整保留。"_s;

TEST_F(Backup, TheMenuEntryAsksAndClosesWithThePath)
{
    const QString file = path(u"方案.txt"_s);
    // The scripted dialogs answer in order: the file chooser first, then the yes/no question.
    dialogs.answerFile(file);
    dialogs.answerYes();
    const Result<QString> done = PlanQuestions::backup(t.db, dialogs, kBackupDay);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The success text gives the path, then a newline, then the note on the data the backup leaves
    // out.
    EXPECT_EQ(*done, u"已完成一键备份文件的输出,该文件可做为一键恢复的依据。请记住其文件名及保存位置："_s + file + u'\n' + kLeftOut);
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked()[0].kind, u"save"_s);
    EXPECT_EQ(dialogs.asked()[1].text,
              u"输出的一键备份文件将命名保存在："_s + file
                  + u"（该文件在需要时可用来恢复当前排课系统内现有数据【包括：班级课表 教师课表 开班设课分工表 年级名 教师名 "
                    "作息时间参数 排课条件 但不备份目前的代课表 换课表 组合课表和自定义课表内容】）"_s
                  + kLeftOut + u" 确认继续吗？"_s);
    const Result<QStringList> lines = TextFile::readLines(file);
    ASSERT_TRUE(lines.ok());
    // The first line is not compared; every line after it must match the golden file.
    EXPECT_EQ(lines->mid(1), goldenLines().mid(1));
}

TEST_F(Backup, NoFileNoAnswerAndAFileThatCannotBeMadeWriteNothing)
{
    // An empty name stands for a chooser closed without picking a file.
    dialogs.answerFile(QString());
    const Result<QString> noFile = PlanQuestions::backup(t.db, dialogs, kBackupDay);
    ASSERT_FALSE(noFile.ok());
    EXPECT_EQ(noFile.error(), u"未指定文件名！"_s);

    const QString file = path(u"方案.txt"_s);
    dialogs.answerFile(file);
    dialogs.answerNo();
    const Result<QString> declined = PlanQuestions::backup(t.db, dialogs, kBackupDay);
    ASSERT_TRUE(declined.ok());
    // Declining is not an error: the result is ok with empty text, and no file is created.
    EXPECT_TRUE(declined->isEmpty());
    EXPECT_FALSE(QFile::exists(file));

    // The closing message is never shown for a file that was not written.
    const QString nowhere = path(u"没有的文件夹/方案.txt"_s);
    dialogs.answerFile(nowhere);
    dialogs.answerYes();
    const Result<QString> failed = PlanQuestions::backup(t.db, dialogs, kBackupDay);
    ASSERT_FALSE(failed.ok());
    // A folder that does not exist makes the write fail; the error names the path and says no
    // partial file is left behind.
    EXPECT_TRUE(failed.error().startsWith(u"一键备份未完成：无法写入文件："_s + nowhere + u"。没有留下不完整的文件。"_s))
        << qPrintable(failed.error());
}

// A name typed without ".txt" used to be written as typed, and the restore's dialog, listing text
// files or "*.*", then showed no such file.
TEST_F(Backup, TheFileIsAlwaysATextFile)
{
    // Each case pairs the name typed in the dialog with the name that must actually be written.
    const struct {
        QString typed;
        QString written;
    } cases[] = {
        {u"备份A"_s, u"备份A.txt"_s},
        {u"备份B.txt"_s, u"备份B.txt"_s},
        {u"备份C.TXT"_s, u"备份C.TXT"_s},
        {u"备份D.bak"_s, u"备份D.bak.txt"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        dialogs.answerFile(path(c.typed));
        dialogs.answerYes();
        // This call also passes the test folder as a fourth argument.
        const Result<QString> done = PlanQuestions::backup(t.db, dialogs, kBackupDay, t.folder());

        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        EXPECT_EQ(*done, u"已完成一键备份文件的输出,该文件可做为一键恢复的依据。请记住其文件名及保存位置："_s + path(c.written)
                             + u'\n' + kLeftOut);
        ASSERT_EQ(dialogs.asked().size(), 2);
        EXPECT_EQ(dialogs.asked()[0].title, u"一键备份"_s);
        EXPECT_TRUE(dialogs.asked()[1].text.startsWith(u"输出的一键备份文件将命名保存在："_s + path(c.written) + u"（"_s));
        EXPECT_TRUE(QFile::exists(path(c.written)));
    }
    // The typed name without an extension is never created as a file of its own.
    EXPECT_FALSE(QFile::exists(path(u"备份A"_s)));
}
