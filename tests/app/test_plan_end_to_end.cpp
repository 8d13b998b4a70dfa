// One school's plan taken the way a clerk takes it: courses and classes entered in the
// division-of-labour table, checked and saved, then a class scheduled automatically on the
// board. Each area has its own tests; this one catches the seams between them.
#include "core/sharedstate.h"
#include "division/planstatesource.h"
#include "core/statereloader.h"
#include "division/consolidation.h"
#include "division/coursecolumns.h"
#include "division/divisionrowseditor.h"
#include "division/divisiontable.h"
#include "division/ui/divisiondialogquestions.h"
#include "scheduling/autoschedule.h"
#include "scheduling/classmodeboard.h"
#include "scheduling/placementsession.h"

#include "support/quietobserver.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"

using namespace Qt::StringLiterals;

TEST(PlanEndToEnd, EnteredDivisionIsSavedAndScheduledWithoutClashes)
{
    TestDb t;
    SharedState state;
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    state.startUp(t.folder());
    ScriptedDialogs dialogs;
    DivisionDialogQuestions questions(dialogs);
    t.exec(u"INSERT INTO 参数 VALUES (5, 6, 4, 50)"_s);
    t.exec(u"INSERT INTO 年级表 VALUES ('高一')"_s);
    reloader.loadAll();

    CourseColumns courses(t.db, state, questions, &t.notifier);
    for (const QString& c : {u"语文"_s, u"数学"_s, u"英语"_s})
        ASSERT_TRUE(courses.addCourse(c).ok()) << c.toStdString();
    DivisionRowsEditor rows(t.db, state, questions, &t.notifier);
    ASSERT_TRUE(rows.addClass(u"高一/1"_s).ok());
    ASSERT_TRUE(rows.addClass(u"高一/2"_s).ok());

    // 张三 teaches Chinese in both classes, so the two classes compete for him.
    DivisionTable table(t.db, state, &t.notifier);
    const auto yes = [](const QString&) { return true; };
    const QStringList cells[2] = {{u"张三"_s, u"5"_s, u"李四"_s, u"5"_s, u"王五"_s, u"4"_s},
                                  {u"张三"_s, u"5"_s, u"赵六"_s, u"5"_s, u"钱七"_s, u"4"_s}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < cells[r].size(); ++k) {
            const Result<bool> written = table.setCell(r + 1, DivisionTable::FirstCourseColumn + k, cells[r][k], yes);
            ASSERT_TRUE(written.ok()) << written.error().toStdString();
        }

    const Result<QString> saved = Consolidation(t.db, &t.notifier).checkAndSave(false);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(state.ClassList, u"/高一1/高一2/"_s);
    EXPECT_EQ(state.CourseCount, 3);
    auto assigned = selectRows(t.sql(), u"SELECT count(*) FROM 任课表"_s);
    EXPECT_EQ(assigned->rows[0][0].toInt(), 6);

    ClassModeBoard board(t.db, state, &t.notifier);
    board.load();
    UndoHistory history;
    PlacementSession session(board, history);
    QuietObserver observer;
    SeededRandom random(7);
    for (int c = 0; c < 2; ++c) {
        const QString cls = c == 0 ? u"高一1"_s : u"高一2"_s;
        const Result<ClassView> view = board.selectClass(cls);
        ASSERT_TRUE(view.ok()) << view.error().toStdString();
        session.setClass(c, *view);
        const Result<QString> done = AutoSchedule::otherPass(session, {}, random, observer);
        ASSERT_TRUE(done.ok()) << done.error().toStdString();
        EXPECT_EQ(*done, u"自动排课结束，所排课程的课时已全部排完。"_s) << cls.toStdString();
    }

    // Every lesson is stored, and 张三 never stands in two classes at once.
    auto lessons = selectRows(t.sql(), u"SELECT 班级, count(*) FROM (SELECT 班级, 周一 AS c FROM 班级课表 UNION ALL "
                                       u"SELECT 班级, 周二 FROM 班级课表 UNION ALL SELECT 班级, 周三 FROM 班级课表 UNION ALL "
                                       u"SELECT 班级, 周四 FROM 班级课表 UNION ALL SELECT 班级, 周五 FROM 班级课表) "
                                       u"WHERE c <> '' GROUP BY 班级 ORDER BY 班级"_s);
    ASSERT_TRUE(lessons.ok());
    ASSERT_EQ(lessons->rows.size(), 2);
    EXPECT_EQ(lessons->rows[0][1].toInt(), 14);
    EXPECT_EQ(lessons->rows[1][1].toInt(), 14);
    auto zhang = selectRows(t.sql(), u"SELECT 周一, 周二, 周三, 周四, 周五 FROM 教师课表 WHERE 教师 = '张三'"_s);
    ASSERT_TRUE(zhang.ok());
    int taught = 0;
    for (const QVariantList& row : zhang->rows)
        for (const QVariant& cell : row)
            taught += cell.toString().isEmpty() ? 0 : 1;
    EXPECT_EQ(taught, 10);   // ten distinct slots: one row per period, one cell per lesson
}
