/*
 * Builds a known class timetable in a scratch database, writes it out as the master workbook,
 * imports that workbook with MasterWorkbookImport and checks which lessons come back.
 * writeWorkbook feeds a list of lessons into the source 班级课表 and exports it. answerForMasterSheet
 * queues the dialog answers the import will take, in the order it asks for them. The tests then
 * compare 设课表, 班级课表 and 教师课表 against that list, against a clash report, or against a 129-class
 * source plan.
 */
#include "filledschool.h"
#include "importfixture.h"

#include "export/exportschool.h"
#include "export/mastertimetableworkbook.h"
#include "export/storedtimetables.h"

using namespace Qt::StringLiterals;

namespace {

// One lesson of a known plan: class, day, period, course and teacher.
struct Known {
    QString cls;
    int day;
    int period;
    QString course;
    QString teacher;
};

// Three days and two periods: the day loops and the three day and teacher columns in the insert
// below rely on days being 3.
const Week kWeek{3, 2, 1};

// The master workbook written from a plan whose class timetables hold these lessons.
QString writeWorkbook(const QString& folder, const QVector<Known>& lessons)
{
    TestDb source;
    // Each class gets one row per period. The courses of days 1 to 3 come first and then their
    // teachers, matching the column order. A slot with no lesson stores an empty string.
    for (const QString& cls : {u"高一1"_s, u"高一2"_s})
        for (int p = 1; p <= kWeek.periods; ++p) {
            QVariantList row{cls, p};
            QVariantList teachers;
            for (int d = 1; d <= kWeek.days; ++d) {
                // Only the first matching entry is used, so a duplicate slot in the list would be
                // ignored.
                const auto it = std::find_if(lessons.cbegin(), lessons.cend(), [&](const Known& k) {
                    return k.cls == cls && k.day == d && k.period == p;
                });
                row << (it == lessons.cend() ? QString() : it->course);
                teachers << (it == lessons.cend() ? QString() : it->teacher);
            }
            source.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 周二, 周三, 师一, 师二, 师三) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                        row + teachers);
        }
    ExportSchool school;
    school.week = kWeek;
    school.classes = {u"高一1"_s, u"高一2"_s};
    const Result<StoredClassTimetables> stored = StoredClassTimetables::read(source.db);
    EXPECT_TRUE(stored.ok());
    const QString path = folder + u"总课表.xlsx"_s;
    EXPECT_TRUE(MasterTimetableWorkbook(school, *stored).write(path).ok());
    return path;
}

// Continue, the sheet "总任课表" (third from the left), then every value as read and the
// morning periods.
void answerForMasterSheet(ImportFixture& f, const QString& morning = u"1"_s)
{
    // Answers in asking order: continue, the sheet number, three confirmations of the values read,
    // the morning count, then a last yes.
    f.dialogs.answerYes();
    f.dialogs.answerInput(u"3"_s);
    for (int i = 0; i < 3; ++i)
        f.dialogs.answerYes();
    f.dialogs.answerInput(morning);
    f.dialogs.answerYes();
}

QString classRowsQuery()
{
    // coalesce makes NULL and empty cells compare alike, and ORDER BY fixes the row order for the
    // comparison.
    return u"SELECT 班级, 节序, coalesce(周一, ''), coalesce(周二, ''), coalesce(周三, ''), coalesce(师一, ''), "
           "coalesce(师二, ''), coalesce(师三, '') FROM 班级课表 ORDER BY 班级, 节序"_s;
}

} // namespace

TEST(MasterRoundTrip, TheMasterSheetOfAKnownPlanGivesThePlanBack)
{
    const QVector<Known> lessons{
        {u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s}, {u"高一1"_s, 2, 1, u"语文"_s, u"张三"_s},
        {u"高一1"_s, 1, 2, u"数学"_s, u"王五"_s}, {u"高一1"_s, 3, 2, u"英语"_s, u"李四"_s},
        {u"高一2"_s, 1, 1, u"数学"_s, u"王五"_s}, {u"高一2"_s, 2, 2, u"语文"_s, u"赵六"_s},
        {u"高一2"_s, 3, 1, u"英语"_s, u"李四"_s},
    };
    ImportFixture f;
    const QString path = writeWorkbook(f.t.folder(), lessons);
    answerForMasterSheet(f);
    const Result<QString> done =
        MasterWorkbookImport(f.t.db, f.state, &f.notifier).run(path, MasterWorkbookImport::Layout::Own, f.questions);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"抄排完成：总课表共 2 个班级、7 节课，已全部排入。"_s);
    // 高一1 has 语文 twice with 张三 and 数学 and 英语 once each. 高一2 has one lesson each of 语文 with 赵六, 数学
    // with 王五 and 英语 with 李四.
    EXPECT_EQ(f.rows(u"SELECT 年级, 班别, 语文, 语文数, 数学, 数学数, 英语, 英语数 FROM 设课表"_s),
              (QStringList{u"高一|1|张三|2|王五|1|李四|1"_s, u"高一|2|赵六|1|王五|1|李四|1"_s}));
    // Example: 高一1 period 1 holds 语文 on days 1 and 2 and nothing on day 3, so its teacher columns
    // read 张三, 张三 and empty.
    EXPECT_EQ(f.rows(classRowsQuery()),
              (QStringList{u"高一1|1|语文|语文||张三|张三|"_s, u"高一1|2|数学||英语|王五||李四"_s,
                           u"高一2|1|数学||英语|王五||李四"_s, u"高一2|2||语文|||赵六|"_s}));
    // Every teacher's week holds exactly his lessons, as "班级.课程".
    for (const Known& k : lessons) {
        const QString day = QStringList{u"周一"_s, u"周二"_s, u"周三"_s}[k.day - 1];
        EXPECT_EQ(f.rows(u"SELECT "_s + day + u" FROM 教师课表 WHERE 教师 = '"_s + k.teacher + u"' AND 节序 = "_s
                         + QString::number(k.period)),
                  QStringList{k.cls + u'.' + k.course});
    }
    // There are 6 non-empty rows, not 7, because rows are per teacher and period. 张三's two
    // period-1 lessons share one row, 王五 and 李四 each teach periods 1 and 2, and 赵六 has only period
    // 2: 1+2+2+1=6.
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 教师课表 WHERE coalesce(周一, '') || coalesce(周二, '') || coalesce(周三, '') <> ''"_s),
              QStringList{u"6"_s});
}

TEST(MasterRoundTrip, ATeacherDoubleBookedLeavesTheLaterLessonOutAndNamesIt)
{
    ImportFixture f;
    // 王五 teaches 数学 on day 1, period 1 in both classes. The 高一2 lesson comes later, so it is the
    // one reported and left empty.
    const QString path = writeWorkbook(f.t.folder(), {{u"高一1"_s, 1, 1, u"数学"_s, u"王五"_s},
                                                      {u"高一2"_s, 1, 1, u"数学"_s, u"王五"_s},
                                                      {u"高一2"_s, 2, 1, u"语文"_s, u"张三"_s}});
    answerForMasterSheet(f);
    const Result<QString> done =
        MasterWorkbookImport(f.t.db, f.state, &f.notifier).run(path, MasterWorkbookImport::Layout::Own, f.questions);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(*done, u"抄排完成：总课表共 2 个班级、3 节课，已排入 2 节，以下 1 节未能排入：\n"
                     "高一2：星期一第1节 数学（任课教师此时已有课）"_s);
    EXPECT_EQ(f.rows(u"SELECT 班级, coalesce(周一, ''), coalesce(周二, '') FROM 班级课表 WHERE 节序 = 1 ORDER BY 班级"_s),
              (QStringList{u"高一1|数学|"_s, u"高一2||语文"_s}));
}

TEST(MasterRoundTrip, OurOwnMasterWorkbookOfA129ClassSchoolComesBackWhole)
{
    const FilledSchool school(129);
    TestDb source;
    school.write(source);
    ImportFixture f;
    const QString path = school.writeWorkbook(source, f.t.folder() + u"总课表.xlsx"_s);
    answerForMasterSheet(f, u"4"_s);
    const Result<QString> done =
        MasterWorkbookImport(f.t.db, f.state, &f.notifier).run(path, MasterWorkbookImport::Layout::Own, f.questions);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(f.dialogs.texts().contains(u"从打开文件中获取 班级数为 129 ，继续吗？若不，请关闭已打开的文件。"_s));
    EXPECT_EQ(*done, u"抄排完成：总课表共 129 个班级、"_s + QString::number(school.lessonCount()) + u" 节课，已全部排入。"_s);
    const QStringList imported = timetableCells(f.t.sql());
    EXPECT_EQ(imported.size(), 2 * school.lessonCount());
    EXPECT_EQ(imported, timetableCells(source.sql()));
    // Comparing against the distinct teachers in the source 教师课表 shows the import neither drops
    // nor invents a teacher.
    EXPECT_EQ(f.rows(u"SELECT 教师名 FROM 教师表 ORDER BY 教师名"_s),
              f.rowsOf(source, u"SELECT DISTINCT 教师 FROM 教师课表 ORDER BY 教师"_s));
    // 设课表 holds one row per class.
    EXPECT_EQ(f.rows(u"SELECT count(*) FROM 设课表"_s), QStringList{u"129"_s});
}
