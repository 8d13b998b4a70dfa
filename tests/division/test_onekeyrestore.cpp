// What the program itself stores goes through 一键备份 → 一键清空 → 一键恢复 and comes back, and
// what would not come back as it is is named before the file is called restorable.
#include "core/namerules.h"
#include "division/planbackup.h"
#include "division/planrestore.h"
#include "division/planwipe.h"

#include "backupfixture.h"
#include "support/plantables.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The program's own plans come back as they were: a restore of their backup mends no name.
bool renamesUnasked(const QString&, const QStringList& renames)
{
    ADD_FAILURE() << "renames asked: " << renames.join(u'\n').toStdString();
    return false;
}

class OneKey : public BackupFixture {
protected:
    // What the backup tells the clerk beside the file.
    QStringList backUp()
    {
        const Result<QStringList> notes = PlanBackup::save(t.db, file, u"2024/5/6"_s);
        EXPECT_TRUE(notes.ok()) << notes.error().toStdString();
        return notes ? *notes : QStringList{u"<not written>"_s};
    }
    void clear(bool byFile)
    {
        PlanWipe wiping(t.db, state, &t.notifier);
        const Result<QString> s = byFile ? wiping.replaceFile() : wiping.deleteAllRows();
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        ASSERT_EQ(state.ClassCount, 0);
    }
    PlanRestore::Report restore(bool teacherTimetables = true)
    {
        const Result<PlanRestore::Report> done =
            PlanRestore(t.db, state, &t.notifier).restoreFile(file, renamesUnasked, [=] { return teacherTimetables; });
        EXPECT_TRUE(done.ok()) << done.error().toStdString();
        return done ? *done : PlanRestore::Report{};
    }
    void expectTablesAsBefore(const QHash<QString, QStringList>& before, const QStringList& except = {})
    {
        const QHash<QString, QStringList> after = planTablesOf(t.sql());
        for (const PlanTable& table : planTables())
            if (!except.contains(table.table)) {
                EXPECT_EQ(after.value(table.table), before.value(table.table)) << table.table.toStdString();
            }
    }
    QStringList bellTimesShared() const
    {
        return state.PeriodStartHour + state.PeriodStartMinute + state.PeriodEndHour + state.PeriodEndMinute;
    }

    const QString file = path(u"备份.txt"_s);
};

// How a plan holds a period without bell times, or with some of them: the copies of a master
// timetable write no 作息表, a period added later has no row, the grid leaves a time unset or
// takes one digit.
struct BellCase {
    const char* name;
    QStringList changes;
};

class WithoutBellTimes : public OneKey, public ::testing::WithParamInterface<std::tuple<BellCase, bool>> {};

} // namespace

TEST_P(WithoutBellTimes, ComesBackAsItWas)
{
    const auto& [bellCase, byFile] = GetParam();
    for (const QString& change : bellCase.changes)
        t.exec(change);
    StateLoader::load(PlanStateSource(t.db), state);
    const QHash<QString, QStringList> before = planTablesOf(t.sql());
    const QStringList shared = bellTimesShared();
    EXPECT_TRUE(backUp().isEmpty());
    // Every time is written, "00" where the plan has none, as every copy of the program reads it.
    const Result<QStringList> lines = TextFile::readLines(file);
    ASSERT_TRUE(lines.ok());
    const qsizetype from = lines->indexOf(u"[作息表]"_s);
    const qsizetype to = lines->indexOf(u"[作息表]"_s, from + 1);
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    for (qsizetype i = from + 1; i < to; ++i) {
        const QStringList values = lines->at(i).chopped(1).split(u',');
        EXPECT_TRUE(lines->at(i).endsWith(u'>') && values.size() == 4
                    && std::none_of(values.begin(), values.end(), [](const QString& v) { return v.isEmpty(); }))
            << qPrintable(lines->at(i));
    }
    clear(byFile);

    restore();

    expectTablesAsBefore(before);
    EXPECT_EQ(bellTimesShared(), shared);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayThePlanHoldsThem, WithoutBellTimes,
    ::testing::Combine(
        ::testing::Values(
            BellCase{"no 作息表 at all", {u"DELETE FROM 作息表"_s}},
            BellCase{"a period added later", {u"UPDATE 参数 SET 每天节数 = 4"_s}},
            BellCase{"a period without times", {u"UPDATE 作息表 SET 上课时 = NULL, 上课分 = NULL, 下课时 = NULL, "
                                                "下课分 = NULL WHERE 节序 = '2'"_s}},
            BellCase{"a period without its end", {u"UPDATE 作息表 SET 下课时 = NULL, 下课分 = NULL WHERE 节序 = '3'"_s}},
            BellCase{"an hour of one digit", {u"UPDATE 作息表 SET 上课时 = '8' WHERE 节序 = '1'"_s}}),
        ::testing::Bool()),
    [](const auto& info) {
        const int index = static_cast<int>(info.index);
        return std::string("case") + std::to_string(index / 2) + (std::get<1>(info.param) ? "_byFile" : "_tableByTable");
    });

// A period with only some of its times comes back with "00" in the others: the backup says so.
TEST_F(OneKey, APeriodWithSomeOfItsTimesIsNamed)
{
    t.exec(u"UPDATE 作息表 SET 上课分 = NULL WHERE 节序 = '2'"_s);
    const QStringList notes = backUp();
    ASSERT_EQ(notes.size(), 1) << qPrintable(notes.join(u'\n'));
    EXPECT_TRUE(notes[0].startsWith(u"作息表第2节"_s)) << qPrintable(notes[0]);
}

// A plan an older build let hold a landline with its dash as a phone backs up: the notes say the
// phone will not come back, and the restore brings the teacher back without it.
TEST_F(OneKey, APhoneThatIsNoPhoneIsNamedAndItsTeacherComesBack)
{
    t.storeAsEarlier(u"UPDATE 教师表 SET 手机号 = '0571-8888' WHERE rowid = (SELECT min(rowid) FROM 教师表)"_s);
    const QString teacher = t.column(u"SELECT 教师名 FROM 教师表 WHERE 手机号 = '0571-8888'"_s).value(0);
    ASSERT_FALSE(teacher.isEmpty());
    const QStringList notes = backUp();
    ASSERT_EQ(notes.size(), 1) << qPrintable(notes.join(u'\n'));
    EXPECT_TRUE(notes[0].contains(u"教师“"_s + teacher + u"”的手机号“0571-8888”"_s)) << qPrintable(notes[0]);
    clear(true);

    const PlanRestore::Report report = restore();

    EXPECT_EQ(t.column(u"SELECT 教师名 FROM 教师表 WHERE 教师名 = '"_s + teacher + u"'"_s), QStringList{teacher});
    EXPECT_TRUE(t.column(u"SELECT 手机号 FROM 教师表 WHERE 手机号 = '0571-8888'"_s).isEmpty());
    ASSERT_FALSE(report.lines.isEmpty());
    EXPECT_TRUE(report.lines[0].startsWith(u"未恢复：教师“"_s + teacher + u"”的手机号“0571-8888”"_s))
        << qPrintable(report.lines[0]);
}

// A 参数 row without a class capacity (the master-workbook copy writes none) is cleared both
// ways and stays without one; the report names nothing the backup left out, since the plan the
// clear kept aside held none of it.
class WithoutClassCapacity : public OneKey, public ::testing::WithParamInterface<bool> {};

TEST_P(WithoutClassCapacity, IsClearedAndStaysUnset)
{
    t.exec(u"UPDATE 参数 SET 班容量 = NULL"_s);
    const QHash<QString, QStringList> before = planTablesOf(t.sql());
    EXPECT_TRUE(backUp().isEmpty());
    clear(GetParam());

    const PlanRestore::Report report = restore();

    expectTablesAsBefore(before);
    EXPECT_EQ(t.column(u"SELECT 班容量 FROM 参数"_s), QStringList{u"<null>"_s});
    ASSERT_FALSE(report.lines.isEmpty());
    EXPECT_EQ(report.lines.last(), u"排课条件：1 条。"_s);
}
INSTANTIATE_TEST_SUITE_P(ByFileAndTableByTable, WithoutClassCapacity, ::testing::Bool());

// A teacher booked into two classes at one slot (an older build saved it): the backup says so
// before it calls the file restorable; the restore brings back every other lesson and names the
// one it leaves out first. Whichever of the two his own week shows, the restored week shows the
// lesson kept.
class TeacherBookedTwice : public OneKey, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(TeacherBookedTwice, LeavesTheSecondLessonOutAndNamesIt)
{
    const auto [weekShowsTheSecond, teacherTimetables] = GetParam();
    t.exec(u"UPDATE 班级课表 SET 周二 = '数学', 师二 = '李四' WHERE 班级 = '高一2' AND 节序 = 1"_s);
    if (weekShowsTheSecond)
        t.exec(u"UPDATE 教师课表 SET 周二 = '高一2.数学' WHERE 教师 = '李四' AND 节序 = 1"_s);
    const QHash<QString, QStringList> before = planTablesOf(t.sql());
    const QString clash = u"李四 在周二第1节已有“高一1.数学”，不能再排 高一2 的数学课"_s;

    EXPECT_EQ(backUp(), QStringList{u"教师重复排课，一键恢复时后一节不恢复："_s + clash + u"。"_s});
    clear(false);
    const PlanRestore::Report report = restore(teacherTimetables);

    ASSERT_FALSE(report.lines.isEmpty());
    EXPECT_EQ(report.lines.first(), u"未恢复："_s + clash + u"，请在排课窗口另行排入。"_s);
    expectTablesAsBefore(before, {u"班级课表"_s, u"教师课表"_s});
    EXPECT_EQ(t.column(u"SELECT 周二 || '/' || 师二 FROM 班级课表 WHERE 班级 = '高一2' AND 节序 = 1"_s), QStringList{u"/"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 班级课表 WHERE 师一 || 师二 || 师三 || 师四 || 师五 = '李四'"_s),
              QStringList{u"0"_s});
    EXPECT_EQ(t.column(u"SELECT 周二 FROM 教师课表 WHERE 教师 = '李四' AND 节序 = 1"_s), QStringList{u"高一1.数学"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 教师课表 WHERE 周二 = '高一2.数学'"_s), QStringList{u"0"_s});
}
INSTANTIATE_TEST_SUITE_P(EitherLessonInHisWeekWithAndWithoutTheFilesTeacherWeeks, TeacherBookedTwice,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A grade of one character (an older build restored such a plan), or with an ASCII digit (高2,
// which older doors took): the backup names it, the restore takes the plan
// back whole and names it too, so the clerk renames it in the program.
class GradeStoredBefore : public OneKey, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(GradeStoredBefore, IsNamedAndComesBack)
{
    const QString grade = QString::fromUtf16(GetParam());
    // As the older build stored it, past the plan's connection, which refuses such a grade now.
    t.storeAsEarlier({u"UPDATE 设课表 SET 年级 = '%1' WHERE 年级 = '高二'"_s.arg(grade),
                         u"UPDATE 年级表 SET 年级名 = '%1' WHERE 年级名 = '高二'"_s.arg(grade),
                         u"UPDATE 教师表 SET 年级 = '%1' WHERE 年级 = '高二'"_s.arg(grade),
                         u"UPDATE 任课表 SET 年级 = '%1', 班级名 = '%1' || '1' WHERE 年级 = '高二'"_s.arg(grade)});
    const QHash<QString, QStringList> before = planTablesOf(t.sql());
    const QString named = NameRules::refusal(ValueKind::Grade, grade);
    ASSERT_TRUE(named.startsWith(u"年级名“"_s + grade + u"”"_s)) << named.toStdString();

    EXPECT_EQ(backUp(), QStringList{named});
    clear(true);
    const PlanRestore::Report report = restore();

    expectTablesAsBefore(before);
    EXPECT_TRUE(report.lines.contains(named));
    EXPECT_EQ(state.ClassNames.value(3), grade + u"1"_s);
}
INSTANTIATE_TEST_SUITE_P(OneCharacterOrOutsideTheList, GradeStoredBefore, ::testing::Values(u"七", u"高2"));

// A lesson the file holds without a teacher comes back, named as the boards name a course
// without one: where the division gives the class a teacher and where it gives none.
TEST_F(OneKey, ALessonWithoutATeacherIsNamedInTheReport)
{
    t.exec(u"UPDATE 班级课表 SET 周三 = '语文', 师三 = NULL WHERE 班级 = '高一1' AND 节序 = 1"_s);
    t.exec(u"UPDATE 设课表 SET 英语数 = 2 WHERE 年级 = '高一' AND 班别 = '2'"_s);
    t.exec(u"UPDATE 班级课表 SET 周二 = '英语', 师二 = NULL WHERE 班级 = '高一2' AND 节序 IN (1, 3)"_s);
    const QHash<QString, QStringList> before = planTablesOf(t.sql());
    EXPECT_TRUE(backUp().isEmpty());
    clear(false);

    const PlanRestore::Report report = restore();

    expectTablesAsBefore(before);
    const QStringList named = report.lines.filter(u"没有任课教师"_s);
    EXPECT_EQ(named, (QStringList{
                         u"高一1 的语文课（周三第1节）没有任课教师：分工表中由 张三 任教，请在排课窗口重新排入。"_s,
                         u"高一2 的英语课（周二第1节、周二第3节）没有任课教师：分工表第 2 行 高一2 的英语课没有任课教师，"
                         "请在开班设课窗口补上任课教师并【核计保存】。"_s,
                     }));
}

// What the restore would refuse is named by the backup, which writes nothing: a clerk told the
// file is restorable may clear the plan.
TEST_F(OneKey, APlanTheRestoreWouldRefuseIsNamedAndNoFileIsWritten)
{
    writeFile(file, {u"旧内容"_s});
    t.exec(u"UPDATE 作息表 SET 上课时 = '09' WHERE 节序 = '1'"_s);

    const Result<QStringList> saved = PlanBackup::save(t.db, file, u"2024/5/6"_s);

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), u"作息表第1节的下课时间不晚于上课时间。一键恢复不能接受含有这样内容的备份文件，因此没有写出备份文件"
                             "（同名的旧文件保持原样）。请先改正该内容再备份。"_s);
    EXPECT_EQ(bytes(file), TextFile::encodeGb18030(u"旧内容\r\n"_s));
}
