// The external division's path with two students of one name in two classes, through the logic
// each window calls: 外部分班强制导入, 生成相应走班条件, 固二走一课表 and 语数英分层 统计. 导师班
// holds the class name, and a plan imported before with bare class labels is read the same way.

#include "choicetables/replystorage.h"
#include "division/divisionstorage.h"
#include "layering/levelstatistics.h"
#include "platform/workbook.h"
#include "studenttimetables/studenttimetablesheet.h"
#include "studenttimetables/unittimetableexport.h"
#include "timetable/studenttimetablestorage.h"
#include "unitplan/exclusiongeneration.h"
#include "unitplan/forcedimport.h"

#include "choicetables/heard.h"
#include "studenttimetables/studentfixture.h"
#include "unitplan/divisionsheet.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDays = 2;
constexpr int kPeriods = 1;

class YesToAll : public PlanChecks::Questions {
public:
    void tell(const QString& message) override { told << message; }
    bool ask(const QString&) override { return true; }
    QStringList told;
};

// Classes 1 and 4 of 高二 share 物理 and 化学; a 郑双名 in each, with a third subject of his own.
void importDivision(TestDb& t)
{
    DivisionSheet d;
    d.student(u"郑双名"_s, u"物化生"_s, u"1"_s, u"S1"_s).student(u"甲"_s, u"物化生"_s, u"1"_s, u"S2"_s);
    d.student(u"乙"_s, u"物化地"_s, u"1"_s, u"S3"_s);
    d.student(u"郑双名"_s, u"物化地"_s, u"4"_s, u"S4"_s).student(u"丙"_s, u"物化地"_s, u"4"_s, u"S5"_s);
    d.student(u"丁"_s, u"物化生"_s, u"4"_s, u"S6"_s);
    const Result<QVector<DivisionWorkbook::Student>> students = DivisionWorkbook::students(d.sheet);
    ASSERT_TRUE(students.ok()) << students.error().toStdString();
    ASSERT_TRUE(ForcedImport::replace(t.db, nullptr, DivisionWorkbook::division(*students, u"高二"_s, false), nullptr).ok());
    // The rooms: each class's 生走 in 高二1, its 地走 in 高二4.
    for (const QString& unit : {u"生走1"_s, u"生走4"_s})
        t.exec(u"UPDATE 分层计划 SET 上课地点 = '高二1' WHERE 单元名称 = ?"_s, {unit});
    for (const QString& unit : {u"地走1"_s, u"地走4"_s})
        t.exec(u"UPDATE 分层计划 SET 上课地点 = '高二4' WHERE 单元名称 = ?"_s, {unit});
    // The fixed two are courses of the division, so the export's course-name check lets them through.
    const DivisionStorage division(t.db, &t.notifier);
    for (const QString& course : {u"物理"_s, u"化学"_s})
        ASSERT_TRUE(division.addCourseColumns(course).ok());
}

// 学号 → "导师班|周一|周二" of 学生课表 after 固二走一课表, the moving lessons side by side.
QHash<QString, QString> studentWeeks(TestDb& t)
{
    using namespace UnitTimetableExport;
    const Result<QVector<TimetableUnit>> units = checkedUnits(t.db, u"/高二1/高二4/"_s);
    EXPECT_TRUE(units.ok()) << (units ? "" : units.error().toStdString());
    if (!units)
        return {};
    const StoredClassTimetables timetables = StudentFixture::timetables(
        {{u"高二1"_s, 1, {u"生走"_s, u"语文"_s}}, {u"高二4"_s, 1, {u"地走"_s, u"语文"_s}}});
    const Result<UnitStudents> students = UnitStudents::read(t.db, *units, timetables, kDays, kPeriods);
    EXPECT_TRUE(students.ok());
    if (!students)
        return {};
    const Result<BuiltSheet> built = buildSheet(*students, timetables, kDays, kPeriods, 1);
    EXPECT_TRUE(built.ok()) << (built ? "" : built.error().toStdString());
    if (!built)
        return {};
    const QString path = t.folder() + u"固二走一学生课表.xlsx"_s;
    EXPECT_TRUE(writeWorkbook({built->sheet->grid()}, 0, path).ok());
    EXPECT_TRUE(rebuildFromWorkbook(t.db, nullptr, path, built->blocks, kDays, kPeriods).ok());
    const Result<RowSet> rows = StudentTimetableStorage(t.db).studentRows();
    EXPECT_TRUE(rows.ok());
    QHash<QString, QString> out;
    for (const QVariantList& r : rows ? rows->rows : QVector<QVariantList>{})
        out.insert(r.value(0).toString(), QStringList{r.value(2).toString(), r.value(4).toString(), r.value(5).toString()}.join(u'|'));
    return out;
}

} // namespace

TEST(ForcedImportPath, TwoStudentsOfOneNameInTwoClassesEachGetTheirOwnWeekConditionsAndLevels)
{
    struct Case {
        const char* what;
        bool bareLabels;   // 导师班 as an import before this round stored it
    };
    for (const Case c : {Case{"as the import writes it", false}, Case{"a plan imported before", true}}) {
        TestDb t;
        importDivision(t);
        EXPECT_EQ(t.column(u"SELECT 导师班 FROM 选课回信 ORDER BY rowid"_s),
                  (QStringList{u"高二1"_s, u"高二1"_s, u"高二1"_s, u"高二4"_s, u"高二4"_s, u"高二4"_s}))
            << c.what;
        if (c.bareLabels)
            t.exec(u"UPDATE 选课回信 SET 导师班 = substr(导师班, 3)"_s);

        // 生成相应走班条件 writes each 郑双名 his own unit's place.
        YesToAll questions;
        const Result<QString> generated = ExclusionGeneration::run(t.db, nullptr, questions, nullptr);
        ASSERT_TRUE(generated.ok()) << c.what << generated.error().toStdString();
        EXPECT_FALSE(generated->contains(u"同名"_s)) << c.what << generated->toStdString();
        EXPECT_EQ(storedRows(t, u"SELECT 学号, 走班, 固二 FROM 选课回信 WHERE 姓名 = '郑双名' ORDER BY rowid"_s),
                  (QStringList{u"S1|高二1|/物理/化学/"_s, u"S4|高二4|/物理/化学/"_s}))
            << c.what;

        // 固二走一课表: a week for each, under his own number and class.
        const QHash<QString, QString> weeks = studentWeeks(t);
        EXPECT_EQ(weeks.size(), 6) << c.what;
        EXPECT_EQ(weeks.value(u"S1"_s), u"高二1|生走|语文"_s) << c.what;
        EXPECT_EQ(weeks.value(u"S4"_s), u"高二4|地走|语文"_s) << c.what;

        // 语数英分层 统计 takes every student as a student of a class of the school.
        const Result<QVector<LevelStudent>> students = ReplyLevels::students(t.db);
        ASSERT_TRUE(students.ok());
        const QStringList classes{u"高二1"_s, u"高二4"_s};
        EXPECT_EQ(LevelStatistics::foreignHomeClasses(*students, classes), QStringList()) << c.what;
    }
}
