/*
 * Round-trip test for the master workbook. It writes the master workbook from a planned week of
 * lessons, then clears the class and teacher timetables. It then runs the whole-school board
 * window's reverse import through its menu action, with every dialog answer scripted. The import
 * must propose the horizontal sheet with teachers, restore every planned lesson with its teacher,
 * and add nothing else.
 */
#include "export/exportschool.h"
#include "export/mastertimetableworkbook.h"
#include "export/storedtimetables.h"
#include "platform/settings.h"
#include "scheduling/ui/wholeschoolboardwindow.h"

#include "scheduling/wholeschoolfixture.h"
#include "support/recordingopener.h"
#include "support/scripteddialogs.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace {

// One lesson: class, weekday, period, course and teacher.
struct PlannedLesson {
    QString cls;
    int day, period;
    QString course, teacher;
};

// A full set of the fixture's units, no teacher twice in a slot.
const QVector<PlannedLesson> kWeekPlan{
    {u"高一1"_s, 1, 1, u"语文"_s, u"张三"_s}, {u"高一1"_s, 2, 1, u"语文"_s, u"张三"_s},
    {u"高一1"_s, 3, 2, u"语文"_s, u"张三"_s}, {u"高一1"_s, 1, 2, u"数学"_s, u"李四"_s},
    {u"高一1"_s, 4, 3, u"数学"_s, u"李四"_s}, {u"高一2"_s, 1, 2, u"语文"_s, u"张三"_s},
    {u"高一2"_s, 5, 4, u"语文"_s, u"张三"_s}, {u"高一2"_s, 2, 2, u"数学"_s, u"王五"_s},
    {u"高一2"_s, 3, 1, u"数学"_s, u"王五"_s}, {u"高一3"_s, 1, 1, u"语文"_s, u"赵六"_s},
    {u"高一3"_s, 4, 4, u"语文"_s, u"赵六"_s}, {u"高一3"_s, 5, 1, u"数学"_s, u"李四"_s},
};

} // namespace

// Our own master workbook opens on its vertical sheet; the import proposes the horizontal sheet
// with teachers, and every lesson comes back with its teacher.
TEST(MasterWorkbookRoundTrip, TheReverseImportReadsBackOurOwnMasterWorkbook)
{
    WholeSchoolFixture f;
    for (const PlannedLesson& l : kWeekPlan)
        f.lesson(l.cls, l.day, l.period, l.course, l.teacher);
    ExportSchool school;
    // 5 days and 4 periods, as the scripted slot answers expect.
    school.week = Week{5, 4, 2};
    school.classes = {u"高一1"_s, u"高一2"_s, u"高一3"_s};
    const QString path = f.t.folder() + u"总课表.xlsx"_s;
    {
        // The workbook is written from the timetables as stored, before they are cleared.
        const Result<StoredClassTimetables> stored = StoredClassTimetables::read(f.t.db);
        ASSERT_TRUE(stored.ok());
        ASSERT_TRUE(MasterTimetableWorkbook(school, *stored).write(path).ok());
    }
    // Both tables are emptied, so any lesson found afterwards came from the workbook.
    f.t.exec(u"DELETE FROM 班级课表"_s);
    f.t.exec(u"DELETE FROM 教师课表"_s);

    ScriptedDialogs dialogs;
    AppSettings settings(f.t.folder() + u"settings.ini"_s);
    RecordingOpener opener;
    WholeSchoolBoardWindow window(AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier});
    // The answers are used in order: the file, the sheet name, then the four numbers below.
    dialogs.answerFile(path);
    dialogs.answerInput(u"总任课表"_s);
    // Class rows 3 to 5 under the day and period headings; slots from column B over 5 × 4 periods.
    for (const QString& a : {u"3"_s, u"5"_s, u"2"_s, u"21"_s})
        dialogs.answerInput(a);
    // The import is started through the menu action, found by its object name.
    window.findChild<QAction*>(u"mnuNIDAO"_s)->trigger();

    // The question of kind "choose" is the sheet picker.
    const auto chosen = std::find_if(dialogs.asked().cbegin(), dialogs.asked().cend(),
                                     [](const auto& a) { return a.kind == u"choose"_s; });
    ASSERT_NE(chosen, dialogs.asked().cend());
    EXPECT_EQ(chosen->proposed, u"总任课表"_s);
    // All four sheets are offered in this order, with the horizontal sheet with teachers proposed.
    EXPECT_EQ(chosen->detail.split(u'\n'), (QStringList{u"纵式总任课表"_s, u"纵式总表"_s, u"总任课表"_s, u"总课程表"_s}));
    EXPECT_EQ(dialogs.lastText(), u"已完成保存。"_s);
    // Every queued answer was used, so the import asked exactly these questions.
    EXPECT_TRUE(dialogs.allAnswersUsed());
    for (const PlannedLesson& l : kWeekPlan) {
        EXPECT_EQ(f.classCell(l.cls, l.day, l.period), l.course) << qPrintable(l.cls);
        // A teacher's cell holds the class and the course, joined by a dot.
        EXPECT_EQ(f.teacherCell(l.teacher, l.day, l.period), l.cls + u'.' + l.course) << qPrintable(l.teacher);
    }
    // Counts the non-empty weekday cells over all classes. The count must equal the 12 planned
    // lessons, so the import added none.
    EXPECT_EQ(f.t.column(u"SELECT SUM((COALESCE(周一, '') <> '') + (COALESCE(周二, '') <> '') + (COALESCE(周三, '') <> '')"
                         " + (COALESCE(周四, '') <> '') + (COALESCE(周五, '') <> '')) FROM 班级课表"_s),
              QStringList{QString::number(kWeekPlan.size())})
        << "no lesson more than the plan's";
}
