#include "choicetables/replystorage.h"
#include "export/storedtimetables.h"
#include "layering/levelnotes.h"
#include "platform/workbook.h"
#include "studenttimetables/timetablemessages.h"
#include "studenttimetables/unitlessons.h"
#include "studenttimetables/unittimetableexport.h"
#include "timetable/studenttimetablestorage.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 5;
constexpr int kPeriods = 2;
constexpr int kMorning = 1;

// Two classes with a 张三 each, and the class timetables: 高二1 learns 语文 then 数学, 高二2 英语 then 物理.
struct SharedNames {
    TestDb t;
    QVector<ReplyRecord> replies{{u"1001"_s, u"张三"_s, u"高二1"_s, {}},
                                 {u"1002"_s, u"张三"_s, u"高二2"_s, {}},
                                 {u"1003"_s, u"李四"_s, u"高二2"_s, {}}};

    SharedNames()
    {
        for (const ReplyRecord& r : replies)
            t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES (?, ?, ?)"_s, {r.number, r.name, r.homeClass});
        const QString insert = u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 周四, 周五) VALUES (?, ?, ?, ?, ?, ?, ?)"_s;
        for (const auto& [cls, first, second] : {std::tuple{u"高二1"_s, u"语文"_s, u"数学"_s},
                                                 std::tuple{u"高二2"_s, u"英语"_s, u"物理"_s}}) {
            t.exec(insert, {cls, 1, first, first, first, first, first});
            t.exec(insert, {cls, 2, second, second, second, second, second});
        }
    }
    QVector<TimetableUnit> units(const QString& firstList) const
    {
        RowSet plan;
        plan.fields = QStringList{u"年级"_s, u"班别"_s, u"走一"_s, u"上课地点"_s, u"学生名单"_s};
        plan.rows = {{u"高二"_s, u"1"_s, u"无"_s, u"高二1"_s, firstList},
                     {u"高二"_s, u"2"_s, u"无"_s, u"高二2"_s, u"/张三/李四/"_s}};
        return timetableUnits(plan);
    }
};

} // namespace

// A name two students share goes through the export, the level notes and the short texts as
// two students: each keeps his own number, his own note and his own week.
TEST(SharedNames, EachNamesakeKeepsHisOwnNumberNoteAndWeek)
{
    SharedNames s;
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(s.t.db);
    ASSERT_TRUE(timetables.ok());
    const UnitStudents students = UnitStudents::of(s.units(u"/张三/"_s), s.replies, *timetables, kDays, kPeriods);
    const Result<UnitTimetableExport::BuiltSheet> built =
        UnitTimetableExport::buildSheet(students, *timetables, kDays, kPeriods, kMorning);
    ASSERT_TRUE(built.ok()) << built.error().toStdString();
    const QString path = s.t.folder() + u"学生课表.xlsx"_s;
    ASSERT_TRUE(writeWorkbook({built->sheet->grid()}, 0, path).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok());

    // The level notes: each 张三 block gets his own levels.
    LevelNotices::Rows notice;
    for (const QStringList& r : {QStringList{u"高二2"_s, u"张三"_s, u"1002"_s, u"B高二5"_s, {}, {}},
                                 QStringList{u"高二1"_s, u"张三"_s, u"1001"_s, u"A高二3"_s, {}, {}},
                                 QStringList{u"高二2"_s, u"李四"_s, u"1003"_s, u"C高二1"_s, {}, {}}})
        notice << QStringList{u"导师班"_s, u"姓名"_s, u"学号"_s, u"语文上课"_s, u"数学上课"_s, u"英语上课"_s} << r
               << QStringList() << QStringList();
    LevelNotes notes(LevelNotes::timetableSheet(*book), notice, kDays, kPeriods, kMorning);
    EXPECT_EQ(notes.annotate([](const QString&) { return true; }, [](int) {}), 3);
    // Blocks stand every P + 5 rows; the note sits P + 3 rows under the name row (column 5).
    const int step = kPeriods + 5;
    EXPECT_EQ(notes.copy().text(step + kPeriods + 3, 5), u"分层：语A高二3数英"_s);   // 高二1's 张三
    EXPECT_EQ(notes.copy().text(2 * step + kPeriods + 3, 5), u"分层：语B高二5数英"_s); // 高二2's 张三

    // The short texts: both students found in 学生课表, each with his own class's lessons.
    ASSERT_TRUE(UnitTimetableExport::rebuildFromWorkbook(s.t.db, nullptr, path, built->blocks, kDays, kPeriods).ok());
    const Result<RowSet> table = StudentTimetableStorage(s.t.db).studentTable();
    ASSERT_TRUE(table.ok());
    QStringList asked;
    const TimetableMessages::Sheet sheet = TimetableMessages::build(
        TimetableMessages::studentList(students), *table, kDays, kPeriods,
        kMorning, TimetableMessages::Kind::UnitScheme, [&asked](const QString& q) {
            asked << q;
            return true;
        });
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0].number, u"N.1001"_s);
    EXPECT_EQ(sheet.rows[1].number, u"N.1002"_s);
    EXPECT_TRUE(sheet.rows[0].text.contains(u'语')) << sheet.rows[0].text.toStdString();
    EXPECT_FALSE(sheet.rows[0].text.contains(u'英')) << sheet.rows[0].text.toStdString();
    EXPECT_TRUE(sheet.rows[1].text.contains(u'英')) << sheet.rows[1].text.toStdString();
    EXPECT_FALSE(sheet.rows[1].text.contains(u'语')) << sheet.rows[1].text.toStdString();
}

// Where the home class cannot single a namesake out, the sheet is not built: the list's name is
// named with the plan's own wording for namesakes, and no student is given another's number.
TEST(SharedNames, ANamesakeTheHomeClassCannotTellApartStopsTheSheet)
{
    SharedNames s;
    s.replies << ReplyRecord{u"1004"_s, u"张三"_s, u"高二1"_s, {}};
    const Result<StoredClassTimetables> timetables = StoredClassTimetables::read(s.t.db);
    ASSERT_TRUE(timetables.ok());
    const UnitStudents students = UnitStudents::of(s.units(u"/张三/"_s), s.replies, *timetables, kDays, kPeriods);
    EXPECT_EQ(students.membership.lines(),
              QStringList{u"张三（高二1 第 1 行）：选课回信中本班有 2 名学生同名（学号 1001、1004），无法确定是哪一名。"
                          u"请在选课回信和学生名单中改名区分，系统不接受同名须请进行处理：方法按年龄在姓名前后加一字“大”或“小”！"_s});
    const Result<UnitTimetableExport::BuiltSheet> built =
        UnitTimetableExport::buildSheet(students, *timetables, kDays, kPeriods, kMorning);
    ASSERT_FALSE(built.ok());
    EXPECT_TRUE(built.error().endsWith(students.membership.lines().constFirst())) << built.error().toStdString();
}
