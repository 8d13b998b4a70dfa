// Every shape of plan the program makes goes through 一键备份 → 一键清空 (either way) → 一键恢复
// and comes back equal on every table the backup carries; the report names the class capacity
// when the plan has none to keep.
#include "dayblockfixture.h"
#include "importfixture.h"

#include "division/divisionimport.h"
#include "division/planbackup.h"
#include "division/planrestore.h"
#include "division/planwipe.h"

#include "support/plantables.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The program's own plans come back as they were: a restore of their backup mends no name.
bool renamesUnasked(const QString&, const QStringList& renames)
{
    ADD_FAILURE() << "renames asked: " << renames.join(u'\n').toStdString();
    return false;
}

struct Shape {
    const char* name;
    std::function<void(DayBlockFixture&)> build;
    // The teachers the restore adds to 教师表 (name only): those the division names that the
    // list lacks, as the plan's other doors would add them.
    QStringList addedTeachers = {};
};

// A cycle of backup, clear and restore on the fixture's plan; the report of the restore.
PlanRestore::Report roundTrip(DayBlockFixture& f, bool byFile, bool teacherTimetables)
{
    const QString file = f.t.folder() + u"备份.txt"_s;
    const Result<QStringList> notes = PlanBackup::save(f.t.db, file, u"2024/5/6"_s);
    EXPECT_TRUE(notes.ok()) << notes.error().toStdString();
    if (notes) {
        EXPECT_TRUE(notes->isEmpty()) << notes->join(u'\n').toStdString();
    }
    PlanWipe wiping(f.t.db, f.state, &f.notifier);
    const Result<QString> wiped = byFile ? wiping.replaceFile() : wiping.deleteAllRows();
    EXPECT_TRUE(wiped.ok()) << wiped.error().toStdString();
    const Result<PlanRestore::Report> done =
        PlanRestore(f.t.db, f.state, &f.notifier).restoreFile(file, renamesUnasked, [=] { return teacherTimetables; });
    EXPECT_TRUE(done.ok()) << done.error().toStdString();
    return done ? *done : PlanRestore::Report{};
}

void runScript(DayBlockFixture& f, const QString& script)
{
    f.t.runScript(script);
}

// A plan restored from the fixture plan's backup, its teacher timetables taken or rebuilt.
void restoredPlan(DayBlockFixture& f, bool teacherTimetables)
{
    runScript(f, u"division/backup/plan.sql"_s);
    roundTrip(f, false, teacherTimetables);
}

// A plan saved by the build before the schema had versions, opened (and upgraded) as the program
// opens it.
void previousLayout(DayBlockFixture& f)
{
    const QString path = f.t.db.path();
    f.t.db.close();
    for (const QString& side : QStringList{path, path + u"-wal"_s, path + u"-shm"_s})
        QFile::remove(side);
    ASSERT_TRUE(QFile::copy(testDataDir() + u"/platform/previous-layout.db"_s, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const Status opened = f.t.db.open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
}

void divisionImport(DayBlockFixture& f, DivisionEntry entry, const DivisionFile& file)
{
    DivisionImport in(f.t.db, f.state, &f.notifier);
    ASSERT_TRUE(in.refusal(entry).isEmpty());
    const DivisionImport::Checked checked = in.check(entry, file);
    ASSERT_TRUE(checked.file.has_value()) << checked.messages.join(u'\n').toStdString();
    const Status written = in.write(entry, *checked.file);
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
}

const QString kDivisionText = u"序\t年级\t班别\t语文\t节\t数学\t节\r\n1\t高一\t1\t张三\t6\t\t0\r\n2\t高一\t2\t王五\t6\t李四\t5"_s;

// Two classes, two days of three periods, each lesson "课程 教师"; 高一2 has a free period.
QString dayBlockLesson(int k, int d, int p)
{
    static const QStringList one{u"语文 张三"_s, u"数学 李四"_s, QString(), u"数学 李四"_s, u"语文 张三"_s, u"英语 王五"_s};
    static const QStringList two{u"数学 李四"_s, u"英语 王五"_s, u"语文 赵六"_s, QString(), u"英语 王五"_s, u"数学 李四"_s};
    return (k == 0 ? one : two)[(d - 1) * 3 + p - 1];
}

const Shape kShapes[] = {
    {"a new folder", [](DayBlockFixture&) {}},
    {"a master workbook of our own layout",
     [](DayBlockFixture& f) {
         f.answerAll(u"1"_s);
         const Result<QString> done = f.importOwn(ImportFixture::ownSheet(
             2, 2,
             {{u"高一1"_s, u"语文  张三"_s, u"通用\n李四"_s, u"语文  张三"_s, QString()},
              {u"高一2"_s, u"数学  王五"_s, u"语文  赵六"_s, QString(), u"自习"_s}}));
         ASSERT_TRUE(done.ok()) << done.error().toStdString();
     }},
    {"a master workbook of two rows a class",
     [](DayBlockFixture& f) {
         f.answerAllTwoRow();
         const Result<QString> done = f.importTwoRow(ImportFixture::twoRowSheet(
             {u"上1"_s, u"上2"_s, u"下1"_s}, 2,
             {{{u"高一1"_s, u"语文"_s, u"数学"_s, QString(), u"英语"_s, u"语文"_s},
               {u"张三"_s, u"李四"_s, QString(), u"王五"_s, u"张三"_s}},
              {{u"高一2"_s, u"数学"_s, u"语文"_s, u"英语"_s}, {u"李四"_s, u"赵六"_s, u"王五"_s}}}));
         ASSERT_TRUE(done.ok()) << done.error().toStdString();
     }},
    {"a day-block text",
     [](DayBlockFixture& f) {
         f.answerWeek(u"2"_s);
         const Result<QString> done = f.import(DayBlockFixture::file({u"高一1"_s, u"高一2"_s}, 2, 3, dayBlockLesson));
         ASSERT_TRUE(done.ok()) << done.error().toStdString();
     }},
    {"a 分工表 workbook",
     [](DayBlockFixture& f) {
         divisionImport(f, DivisionEntry::Workbook,
                        DivisionFile::fromSheet(SheetData{u"任务单"_s,
                                                          {{u"序"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"节"_s, u"数学"_s, u"节"_s},
                                                           {u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"6"_s, u"李四"_s, u"5"_s},
                                                           {u"2"_s, u"高二"_s, u"2"_s, QString(), QString(), u"李四"_s, u"5"_s}},
                                                          {}, {}}));
     }},
    {"a 分工表 text on the panel",
     [](DayBlockFixture& f) { divisionImport(f, DivisionEntry::TextPanel, *DivisionFile::fromText(kDivisionText)); }},
    {"a 分工表 text from the menu",
     [](DayBlockFixture& f) { divisionImport(f, DivisionEntry::TextMenu, *DivisionFile::fromText(kDivisionText)); },
     {u"张三|||"_s, u"王五|||"_s, u"李四|||"_s}},
    {"a restore answered 是", [](DayBlockFixture& f) { restoredPlan(f, true); }},
    {"a restore answered 否", [](DayBlockFixture& f) { restoredPlan(f, false); }},
    {"the plan of the previous layout", previousLayout},
    {"a plan of every table", [](DayBlockFixture& f) { runScript(f, u"division/backup/plan.sql"_s); }},
    {"a plan checked and saved", [](DayBlockFixture& f) { runScript(f, u"division/consolidation/timetable.sql"_s); }},
};

class PlanShape : public ::testing::TestWithParam<std::tuple<int, bool>> {};

} // namespace

TEST_P(PlanShape, ComesBackThroughBackupClearAndRestore)
{
    const auto [index, byFile] = GetParam();
    const Shape& shape = kShapes[index];
    SCOPED_TRACE(shape.name);
    DayBlockFixture f;
    shape.build(f);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    f.dialogs.clear();
    QHash<QString, QStringList> before = planTablesOf(f.t.sql());
    before[u"教师表"_s] << shape.addedTeachers;
    const QStringList capacity = f.t.column(u"SELECT 班容量 FROM 参数 ORDER BY rowid LIMIT 1"_s);

    const PlanRestore::Report report = roundTrip(f, byFile, true);

    const QHash<QString, QStringList> after = planTablesOf(f.t.sql());
    for (const QString& table : {u"参数"_s, u"作息表"_s, u"设课表"_s, u"教师表"_s, u"班级课表"_s, u"教师课表"_s, u"条件"_s})
        EXPECT_EQ(after.value(table), before.value(table)) << table.toStdString();
    const bool kept = !capacity.isEmpty() && capacity.first() != u"<null>"_s;
    const QStringList capacityAfter = f.t.column(u"SELECT 班容量 FROM 参数 ORDER BY rowid LIMIT 1"_s);
    if (kept)
        EXPECT_EQ(capacityAfter, capacity);
    else
        EXPECT_TRUE(capacityAfter.isEmpty() || capacityAfter == QStringList{u"<null>"_s}) << capacityAfter.join(u' ').toStdString();
    ASSERT_FALSE(report.lines.isEmpty());
    // The clear keeps the class capacity, so the report never names it among what was lost.
    EXPECT_FALSE(report.lines.join(u'\n').contains(u"班容量"_s)) << report.lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryShapeEitherClear, PlanShape,
                         ::testing::Combine(::testing::Range(0, int(std::size(kShapes))), ::testing::Bool()),
                         [](const auto& info) {
                             return "shape" + std::to_string(std::get<0>(info.param))
                                    + (std::get<1>(info.param) ? "_byFile" : "_tableByTable");
                         });
