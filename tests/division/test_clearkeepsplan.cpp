// Every clear keeps the whole plan aside before it empties anything, and the backup, the clears
// and the restore name what no one-key backup holds: a plan holding every kind of data goes
// through 一键备份 → a clear → 一键恢复, and taking the copy back gives every table as it was.
#include "division/backupleftout.h"
#include "division/clearedrows.h"
#include "division/planbackup.h"
#include "division/planclear.h"
#include "division/planrestore.h"
#include "division/planwipe.h"
#include "platform/copyaside.h"
#include "platform/failuredetail.h"
#include "platform/filefaults.h"
#include "platform/keptplan.h"
#include "platform/schema.h"

#include "backupfixture.h"
#include "support/plantables.h"
#include "support/wholeplan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

bool renamesUnasked(const QString&, const QStringList&)
{
    ADD_FAILURE() << "renames asked";
    return false;
}

// Every kind of data a plan holds: the backup's small plan, and a row or two in every table and
// column the backup leaves out.
class EveryKind : public BackupFixture {
protected:
    EveryKind()
    {
        t.runScript(u"division/backup/everykind.sql"_s);
        StateLoader::load(PlanStateSource(t.db), state);
    }
    QString planPath() const { return t.db.path(); }
    // The copies a clear kept beside the plan.
    QStringList copies() const
    {
        return QFileInfo(planPath()).dir().entryList({QFileInfo(planPath()).fileName() + u"-清空前*"_s},
                                                     QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QString copiedPlan(const QString& folder) const
    {
        return QDir(folder).filePath(QFileInfo(planPath()).fileName());
    }

    const QString file = path(u"备份.txt"_s);
};

// What the plan of the fixture holds beyond the backup, as every message names it.
const QString kEmptied = u"班主任 1 个班、尚未开班的年级名 1 个、搭班 1 条、联合任教 1 条、代课记录 1 条、换课记录 1 条、"
                         "代课换课统计 1 条、组合课表（教学单元） 1 行、自定义课表 1 行、选课学生名单 2 人、选课回信 2 条、"
                         "学生选课志愿变更表 1 条、走班单元计划 2 个单元、走班分班过程 1 行、走班互斥 1 条、走班开课要求 1 条、"
                         "语数英分层班级名单 1 行、6选3/7选3选课分班 1 行、学生课表 3 行、监考考场 1 个、短信信箱 1 条、"
                         "短信草稿箱 1 条、旧版的教师条件名和课程条件名 2 行"_s;

struct Way {
    const char* name;
    std::function<Result<QString>(EveryKind&, Database&, SharedState&, ChangeNotifier&)> clear;
};

void PrintTo(const Way& way, std::ostream* os)
{
    *os << way.name;
}

const Way kWholePlanWays[] = {
    {"一键清空", [](EveryKind&, Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).replaceFile(); }},
    {"逐表清空", [](EveryKind&, Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).deleteAllRows(); }},
};

class BackupClearRestore : public EveryKind, public ::testing::WithParamInterface<Way> {
protected:
    Result<QString> clear() { return GetParam().clear(*this, t.db, state, t.notifier); }
};

} // namespace

TEST_P(BackupClearRestore, TheCopyHoldsEveryRowAndTakingItBackGivesThePlanAsItWas)
{
    const QHash<QString, QStringList> before = wholePlanRows(t.sql());
    const QHash<QString, QStringList> carried = planTablesOf(t.sql());
    const Result<QStringList> notes = PlanBackup::save(t.db, file, u"2024/5/6"_s);
    ASSERT_TRUE(notes.ok()) << notes.error().toStdString();

    const Result<QString> kept = clear();
    ASSERT_TRUE(kept.ok()) << kept.error().toStdString();
    EXPECT_EQ(*kept, CopyAside::keptName(planPath(), u"清空前"_s, 1)) << kept->toStdString();
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 选课回信"_s), QStringList{u"0"_s});
    // One file, whole on its own: no journal holds part of it.
    EXPECT_LE(QFileInfo(copiedPlan(*kept) + u"-wal"_s).size(), 0);
    const QHash<QString, QStringList> copied = wholePlanRowsOf(copiedPlan(*kept));
    EXPECT_TRUE(differingTables(copied, before).isEmpty()) << differingTables(copied, before).join(u' ').toStdString();

    const Result<PlanRestore::Report> restored =
        PlanRestore(t.db, state, &t.notifier).restoreFile(file, renamesUnasked, [] { return true; });
    ASSERT_TRUE(restored.ok()) << restored.error().toStdString();
    const QHash<QString, QStringList> back = planTablesOf(t.sql());
    for (const PlanTable& table : planTables())
        if (table.table != u"年级表"_s) {
            EXPECT_EQ(back.value(table.table), carried.value(table.table)) << table.table.toStdString();
        }
    // A grade without classes is no part of the file: the report names it.
    EXPECT_EQ(back.value(u"年级表"_s), (QStringList{u"年级名"_s, u"高一"_s, u"高二"_s}));
    EXPECT_EQ(restored->lines.last(),
              u"未恢复（一键备份文件不含）："_s + kEmptied + u"。它们仍完整保存在最近一次清空前留存的排课方案中（文件夹“"_s
                  + QDir::toNativeSeparators(*kept) + u"”）。"_s + KeptPlan::takeBack(*kept, planPath()));

    // Taken back as the restore's report says: the copy's file in place of the plan's, the plan's
    // journal moved out of the data folder.
    const QString plan = planPath();
    t.db.close();
    ASSERT_TRUE(QFile::remove(plan));
    ASSERT_TRUE(QFile::copy(QDir(*kept).filePath(QFileInfo(plan).fileName()), plan));
    if (QFileInfo::exists(plan + u"-wal"_s)) {
        ASSERT_TRUE(QFile::rename(plan + u"-wal"_s, path(u"moved-wal"_s)));
    }
    QFile::remove(plan + u"-shm"_s);
    ASSERT_TRUE(t.db.open(plan).ok());
    const QHash<QString, QStringList> takenBack = wholePlanRows(t.sql());
    EXPECT_TRUE(differingTables(takenBack, before).isEmpty()) << differingTables(takenBack, before).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EitherWay, BackupClearRestore, ::testing::ValuesIn(kWholePlanWays),
                         [](const auto& info) { return info.index == 0 ? "ReplaceFile" : "RowByRow"; });

// Every way into a clear keeps the plan first, and its done message names the folder and the
// way back.
TEST_F(EveryKind, EveryClearKeepsTheWholePlanAndSaysWhere)
{
    const struct {
        const char* name;
        std::function<Result<QString>(Database&, SharedState&, ChangeNotifier&)> clear;
        QString said;
    } ways[] = {
        {"一键清空", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).run(PlanWipe::Way::ReplaceFile); },
         u"已完成一键清空操作。"_s},
        {"逐表清空", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).run(PlanWipe::Way::RowByRow); },
         u"已完成全部表的逐表清空操作."_s},
        {"完全清空", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanClear(db, s, &n).clearAll(); },
         u"已完成完全清空操作。"_s},
        {"清空内容", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanClear(db, s, &n).clearContents(false); },
         u"已完成清空！"_s},
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const QHash<QString, QStringList> before = wholePlanRows(t.sql());
        const Result<QString> done = way.clear(t.db, state, t.notifier);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        const QString folder = CopyAside::keptName(planPath(), u"清空前"_s, ++n);
        EXPECT_EQ(copies().size(), n);
        EXPECT_TRUE(done->startsWith(way.said)) << done->toStdString();
        EXPECT_TRUE(done->endsWith(u"\n"_s + PlanClear::keptNotice(folder, planPath()))) << done->toStdString();
        const QHash<QString, QStringList> copied = wholePlanRowsOf(copiedPlan(folder));
        EXPECT_TRUE(differingTables(copied, before).isEmpty()) << differingTables(copied, before).join(u' ').toStdString();
        EXPECT_EQ(t.column(u"SELECT count(*) FROM 班级课表"_s), QStringList{u"0"_s});
        // Something for the next way to empty.
        t.exec(u"INSERT INTO 年级表 (年级名) SELECT '高一' WHERE NOT EXISTS (SELECT 1 FROM 年级表)"_s);
        t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', 1, '语文', '张三')"_s);
    }
}

// A copy that cannot be made (a full disk, a read-only folder) stops every clear before it
// empties anything, saying why; no copy is left behind.
TEST_F(EveryKind, AClearThatCannotKeepThePlanClearsNothingAndSaysWhy)
{
    const struct {
        const char* name;
        std::function<Result<QString>(Database&, SharedState&, ChangeNotifier&)> clear;
    } ways[] = {
        {"一键清空", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).run(PlanWipe::Way::ReplaceFile); }},
        {"逐表清空", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanWipe(db, s, &n).run(PlanWipe::Way::RowByRow); }},
        {"完全清空", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanClear(db, s, &n).clearAll(); }},
        {"清空内容", [](Database& db, SharedState& s, ChangeNotifier& n) { return PlanClear(db, s, &n).clearContents(false); }},
    };
    const struct {
        FileFaults::Point point;
        FileFaults::Fault fault;
        QString cause;
    } faults[] = {
        {FileFaults::Point::Write, FileFaults::Fault::DiskFull, u"磁盘空间已满。"_s},
        {FileFaults::Point::Create, FileFaults::Fault::ReadOnly, u"文件夹或文件只读，不能写入。"_s},
    };
    const QHash<QString, QStringList> before = wholePlanRows(t.sql());
    for (const auto& way : ways)
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(way.name) + ", " + f.cause.toStdString());
            FileFaults::setHook([&f](FileFaults::Point p) { return p == f.point ? f.fault : FileFaults::Fault::None; });
            const Result<QString> done = way.clear(t.db, state, t.notifier);
            FileFaults::setHook({});
            ASSERT_FALSE(done.ok());
            EXPECT_EQ(FailureDetail::split(done.error()).first,
                      f.cause + u"没有清空：原来的数据库保持原样。未能先把整个排课方案复制一份留存。"_s);
            ASSERT_TRUE(t.db.isOpen());
            const QHash<QString, QStringList> after = wholePlanRows(t.sql());
            EXPECT_TRUE(differingTables(after, before).isEmpty()) << differingTables(after, before).join(u' ').toStdString();
            EXPECT_TRUE(copies().isEmpty()) << copies().join(u' ').toStdString();
            EXPECT_EQ(state.ClassCount, 3);
        }
}

namespace {

// Plans of a timetable only, with students, with the SMS platform's messages.
struct Messages {
    const char* name;
    QStringList statements;
    QString backupLeavesOut;   // what the backup's question and done message name
    QString clearEmpties;      // what a clear's question names, and the restore's report after it
};

void PrintTo(const Messages& m, std::ostream* os)
{
    *os << m.name;
}

class WhatIsLeftOut : public BackupFixture, public ::testing::WithParamInterface<Messages> {};

const QString kBackupAsked = u"输出的一键备份文件将命名保存在：%1（该文件在需要时可用来恢复当前排课系统内现有数据【包括：班级课表 "
                             "教师课表 开班设课分工表 年级名 教师名 作息时间参数 排课条件 但不备份目前的代课表 换课表 组合课表和"
                             "自定义课表内容】）"_s;

} // namespace

TEST_P(WhatIsLeftOut, EachMessageNamesWhatThePlanHoldsBeyondTheBackup)
{
    const Messages& m = GetParam();
    for (const QString& s : m.statements)
        t.exec(s);
    const QString file = path(u"备份.txt"_s);
    const QString sentence = m.backupLeavesOut.isEmpty()
        ? QString()
        : u"本方案中以下数据不在一键备份文件中，一键恢复时不能恢复："_s + m.backupLeavesOut
            + u"。一键清空时，本系统先把整个排课方案复制一份留存在数据文件夹中，这些数据在其中完整保留。"_s;

    const Result<QString> asked = PlanBackup(t.db).question(file);
    ASSERT_TRUE(asked.ok()) << asked.error().toStdString();
    EXPECT_EQ(*asked, kBackupAsked.arg(file) + sentence + u" 确认继续吗？"_s);
    const Result<PlanBackup::Outcome> written = PlanBackup(t.db).writeTo(file, kBackupDay);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(written->text, u"已完成一键备份文件的输出,该文件可做为一键恢复的依据。请记住其文件名及保存位置："_s + file
                                 + (sentence.isEmpty() ? QString() : u"\n"_s + sentence));

    const QString folder = QDir::toNativeSeparators(CopyAside::keptName(t.db.path(), u"清空前"_s, 1));
    const QString copied = u"清空之前，本系统先把整个排课方案复制到文件夹“"_s + folder + u"”中留存"_s;
    const Result<QString> clearAsked = PlanClear::question(t.db, u"现在清空吗？"_s, ClearedRows::Scope::WholePlan);
    ASSERT_TRUE(clearAsked.ok()) << clearAsked.error().toStdString();
    // What it deletes follows, before the question (held to the counts by EveryClear).
    EXPECT_TRUE(clearAsked->startsWith(m.clearEmpties.isEmpty()
                                           ? QString(copied + u"。\n本次清空将删除：排课条件 1 条、"_s)
                                           : QString(u"一键备份文件不含本方案中的以下数据，清空后用一键恢复不能恢复它们："_s
                                                     + m.clearEmpties + u"。"_s + copied
                                                     + u"，这些数据在其中完整保留。\n本次清空将删除：排课条件 1 条、"_s)))
        << clearAsked->toStdString();
    EXPECT_TRUE(clearAsked->endsWith(u"。\n现在清空吗？"_s)) << clearAsked->toStdString();

    const Result<QString> kept = PlanWipe(t.db, state, &t.notifier).deleteAllRows();
    ASSERT_TRUE(kept.ok()) << kept.error().toStdString();
    const QStringList restoreSays = PlanRestore(t.db, state, &t.notifier).leftOutLines();
    EXPECT_EQ(restoreSays, m.clearEmpties.isEmpty()
                               ? QStringList{}
                               : QStringList{u"未恢复（一键备份文件不含）："_s + m.clearEmpties
                                             + u"。它们仍完整保存在最近一次清空前留存的排课方案中（文件夹“"_s
                                             + QDir::toNativeSeparators(*kept) + u"”）。"_s
                                             + KeptPlan::takeBack(*kept, t.db.path())});
}

INSTANTIATE_TEST_SUITE_P(
    Plans, WhatIsLeftOut,
    ::testing::Values(
        Messages{"TimetableOnly", {}, u"班容量"_s, QString()},
        Messages{"WithStudents",
                 {u"INSERT INTO 学生 (年级, 行政班号, 姓名) VALUES ('高一', '1', '王小明'), ('高一', '2', '李小红')"_s,
                  u"INSERT INTO 选课回信 (学号, 班级, 姓名) VALUES ('2024001', '高一1', '王小明'), ('2024002', '高一2', '李小红')"_s,
                  u"INSERT INTO 学生课表 (学号, 姓名, 导师班, 节序) VALUES ('2024001', '王小明', '高一1', 1), "
                  "('2024001', '王小明', '高一1', 2), ('2024002', '李小红', '高一2', 1)"_s},
                 u"班容量、选课学生名单 2 人、选课回信 2 条、学生课表 3 行"_s, u"选课学生名单 2 人、选课回信 2 条、学生课表 3 行"_s},
        Messages{"WithSms",
                 {u"UPDATE 参数 SET 班容量 = NULL"_s,
                  u"INSERT INTO 信箱 (手机号, 内容, 收发) VALUES ('13800000001', '/物理/化学/生物/', '收'), "
                  "('13800000002', '/历史/地理/政治/', '收')"_s,
                  u"INSERT INTO 草稿箱 (类型, 标题, 收信人, 手机号, 内容) VALUES ('课表', '张三课表', '张三', '13900000001', '周一 语文')"_s},
                 u"短信信箱 2 条、短信草稿箱 1 条"_s, u"短信信箱 2 条、短信草稿箱 1 条"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// A restore into a folder no clear kept a plan in cannot know what the plan held: it names every
// kind the plan lacks and says no copy is there.
TEST_F(EveryKind, WithoutACopyTheRestoreNamesEveryKindThePlanLacks)
{
    t.exec(u"DELETE FROM 学生"_s);
    t.exec(u"DELETE FROM 考位表"_s);
    const QStringList said = PlanRestore(t.db, state, &t.notifier).leftOutLines();
    EXPECT_EQ(said, QStringList{u"未恢复（一键备份文件不含）：选课学生名单、监考考场。数据文件夹中没有清空前留存的排课方案，"
                                "原方案如有这些数据，请重新录入。"_s});
}

// Every table of the schema is carried by the backup file (whole, or all but the part a kind of
// the list names) or is a kind of the list: a table added later is classed, not forgotten.
TEST(BackupLeftOutList, EveryTableIsCarriedByTheFileOrListed)
{
    const QStringList carried{u"参数"_s, u"作息表"_s, u"年级表"_s, u"教师表"_s, u"设课表"_s, u"课程表"_s,
                              u"任课表"_s, u"班级表"_s, u"班级课表"_s, u"教师课表"_s, u"条件"_s};
    QStringList listed;
    for (const BackupLeftOut::Kind& kind : BackupLeftOut::kinds())
        listed << kind.tables;
    for (const QString& table : Schema::tableNames())
        EXPECT_NE(carried.contains(table), listed.contains(table)) << table.toStdString();
    EXPECT_EQ(listed.size(), QSet<QString>(listed.cbegin(), listed.cend()).size());
}

namespace {

// The clears with what they take: each may be told its progress.
struct ClearCase {
    const char* name;
    ClearedRows::Scope scope;
    std::function<Result<QString>(Database&, SharedState&, ChangeNotifier&, const ClearedRows::Progress&)> clear;
};

void PrintTo(const ClearCase& c, std::ostream* os)
{
    *os << c.name;
}

const ClearCase kClears[] = {
    {"一键清空", ClearedRows::Scope::WholePlan,
     [](Database& db, SharedState& s, ChangeNotifier& n, const ClearedRows::Progress& p) {
         return PlanWipe(db, s, &n).run(PlanWipe::Way::ReplaceFile, p);
     }},
    {"逐表清空", ClearedRows::Scope::WholePlan,
     [](Database& db, SharedState& s, ChangeNotifier& n, const ClearedRows::Progress& p) {
         return PlanWipe(db, s, &n).run(PlanWipe::Way::RowByRow, p);
     }},
    {"完全清空", ClearedRows::Scope::WholePlan,
     [](Database& db, SharedState& s, ChangeNotifier& n, const ClearedRows::Progress& p) {
         return PlanClear(db, s, &n).clearAll(p);
     }},
    {"清空内容", ClearedRows::Scope::Contents,
     [](Database& db, SharedState& s, ChangeNotifier& n, const ClearedRows::Progress& p) {
         return PlanClear(db, s, &n).clearContents(false, p);
     }},
};

class EveryClear : public EveryKind, public ::testing::WithParamInterface<ClearCase> {
protected:
    QHash<QString, qint64> counts() const
    {
        const Result<QHash<QString, qint64>> read = t.db.wholePlanRowCounts();
        EXPECT_TRUE(read.ok()) << read.error().toStdString();
        return read ? *read : QHash<QString, qint64>{};
    }
    // What a message says after `lead` up to the sentence's end.
    static QString listAfter(const QString& text, const QString& lead)
    {
        const qsizetype at = text.indexOf(lead);
        if (at < 0)
            return {};
        const qsizetype from = at + lead.size();
        return text.mid(from, text.indexOf(u'。', from) - from);
    }
};

// What 清空内容 takes from the fixture's plan; a clear of the whole plan names it first too.
const QString kContents = u"排课条件 1 条、任课表 8 行、设课表 3 行、班级课表 6 行、教师课表 18 行"_s;

} // namespace

// Each clear names, in its question before the question itself and again in its done message,
// every part of the plan it deletes with its count: the conditions and the assignments among
// them, and no table whose rows it deleted left out.
TEST_P(EveryClear, NamesWhatItDeletesWithCountsBeforeAndAfter)
{
    const ClearCase& c = GetParam();
    const QHash<QString, qint64> before = counts();
    const Result<QString> asked = PlanClear::question(t.db, u"现在清空吗？"_s, c.scope);
    ASSERT_TRUE(asked.ok()) << asked.error().toStdString();
    const QString willDelete = listAfter(*asked, u"\n本次清空将删除："_s);
    EXPECT_TRUE(asked->endsWith(u"本次清空将删除："_s + willDelete + u"。\n现在清空吗？"_s)) << asked->toStdString();
    if (c.scope == ClearedRows::Scope::Contents) {
        EXPECT_EQ(willDelete, kContents);
    } else {
        EXPECT_TRUE(willDelete.startsWith(kContents + u"、课程名 3 门、教师名单 7 人、"_s)) << willDelete.toStdString();
        for (const QString& part : {u"作息时间参数"_s, u"选课回信 2 条"_s, u"学生课表 3 行"_s, u"旧版的教师条件名和课程条件名 2 行"_s})
            EXPECT_TRUE(willDelete.contains(part)) << part.toStdString();
        // The class capacity stays: the clear keeps it.
        EXPECT_FALSE(willDelete.contains(u"班容量"_s));
    }

    const Result<QString> done = c.clear(t.db, state, t.notifier, {});
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(listAfter(*done, u"\n已删除："_s), willDelete) << done->toStdString();

    // Every table the clear emptied is named, and nothing it left is.
    const QHash<QString, qint64> after = counts();
    for (const ClearedRows::Part& part : ClearedRows::catalogue())
        for (const QString& table : part.tables) {
            if (table == u"参数"_s)
                continue;   // one row before and after: the week goes, the capacity stays
            const bool deleted = after.value(table) < before.value(table);
            EXPECT_EQ(willDelete.contains(part.name + u' '), deleted) << table.toStdString();
        }
}

// On a large plan the copy and the clear each take seconds: the progress hears each step as it
// begins, the copy before anything is copied and the clear once the copy is whole and before
// anything is deleted.
TEST_P(EveryClear, TellsEachStepBeforeItBegins)
{
    struct Heard {
        QString doing;
        int done;
        int steps;
        qsizetype copies;
        QStringList conditions;
    };
    QVector<Heard> heard;
    const Result<QString> done = GetParam().clear(t.db, state, t.notifier, [&](const QString& doing, int n, int steps) {
        heard << Heard{doing, n, steps, copies().size(), t.column(u"SELECT count(*) FROM 条件"_s)};
    });
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0].doing, ClearedRows::keepingStep());
    EXPECT_EQ(std::make_pair(heard[0].done, heard[0].steps), std::make_pair(0, 2));
    EXPECT_EQ(heard[0].copies, 0);
    EXPECT_EQ(heard[1].doing, ClearedRows::clearingStep());
    EXPECT_EQ(std::make_pair(heard[1].done, heard[1].steps), std::make_pair(1, 2));
    EXPECT_EQ(heard[1].copies, 1);
    EXPECT_EQ(heard[1].conditions, QStringList{u"1"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 条件"_s), QStringList{u"0"_s});
}

namespace {

std::string clearName(const ::testing::TestParamInfo<ClearCase>& info)
{
    static const char* const names[] = {"ReplaceFile", "RowByRow", "FullClear", "Contents"};
    return names[info.index];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Clears, EveryClear, ::testing::ValuesIn(kClears), clearName);

namespace {

// Every file of a folder with its bytes.
QHash<QString, QByteArray> filesOf(const QString& folder)
{
    QHash<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(QDir(folder).filePath(name));
        out.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return out;
}

} // namespace

// A clerk who restored, entered a little, and cleared and restored again: what the plan lacks is
// named with the newest copy that holds it, the students' data with the first clear's copy,
// though a later copy lacks it; the copies are only read.
TEST_F(EveryKind, ASecondRestoreNamesWhatOnlyAnOlderCopyHolds)
{
    const Result<QStringList> notes = PlanBackup::save(t.db, file, u"2024/5/6"_s);
    ASSERT_TRUE(notes.ok()) << notes.error().toStdString();
    const QString lead = u"未恢复（一键备份文件不含）："_s;
    const auto restore = [&] {
        const Result<PlanRestore::Report> restored =
            PlanRestore(t.db, state, &t.notifier).restoreFile(file, renamesUnasked, [] { return true; });
        EXPECT_TRUE(restored.ok()) << restored.error().toStdString();
        return restored ? restored->lines : QStringList{};
    };

    const Result<QString> first = PlanWipe(t.db, state, &t.notifier).replaceFile();
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(restore().last(), lead + kEmptied + u"。它们仍完整保存在最近一次清空前留存的排课方案中（文件夹“"_s
                                    + QDir::toNativeSeparators(*first) + u"”）。"_s + KeptPlan::takeBack(*first, planPath()));

    // Entered again after the first restore: this pairing is in the second copy too.
    t.exec(u"INSERT INTO 搭班 (班级1, 课程1, 班级2, 课程2) VALUES ('高一1', '数学', '高一2', '数学')"_s);
    const QHash<QString, QByteArray> firstCopy = filesOf(*first);
    const Result<QString> second = PlanWipe(t.db, state, &t.notifier).deleteAllRows();
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    const QStringList said = restore();
    ASSERT_GE(said.size(), 2);
    EXPECT_EQ(said.mid(said.size() - 2),
              (QStringList{lead + u"搭班 1 条。它们仍完整保存在最近一次清空前留存的排课方案中（文件夹“"_s
                               + QDir::toNativeSeparators(*second) + u"”）。"_s + KeptPlan::takeBack(*second, planPath()),
                           lead + QString(kEmptied).remove(u"搭班 1 条、"_s)
                               + u"。它们仍完整保存在更早一次清空前留存的排课方案中（文件夹“"_s
                               + QDir::toNativeSeparators(*first) + u"”）。"_s + KeptPlan::takeBack(*first, planPath())}));
    EXPECT_EQ(filesOf(*first), firstCopy);
}
