/*
 * Runs a seeded two-class timetable through the division editor's update paths and checks what
 * each one writes: the menu dialogue and the toolbox entry of PropagationEntries, and
 * Propagation::PropagateCellUpdate called directly. The fixture runs the SQL seed one statement at
 * a time, starts the shared state on the test folder and loads it from the plan. Each test queues
 * its dialog answers first, then builds DivisionDialogQuestions and PropagationEntries over them,
 * so answers must exist before the call that asks for them. Results are read back from 班级课表, 教师课表,
 * 任课表, 教师表 and 设课表, and from the per-class weekly periods in the shared state.
 */
#include "support/testdata.h"
#include "core/statereloader.h"
#include "division/planstatesource.h"
#include "core/sharedstate.h"
#include "core/stateloader.h"
#include "division/propagation.h"
#include "division/propagationentries.h"
#include "division/ui/divisiondialogquestions.h"

#include "support/scripteddialogs.h"
#include "support/testdb.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The seeded timetable of tests/data/division/consolidation/timetable.sql, loaded as the
// program would load it when the editor opens.
class SeededTimetable : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(testDataDir() + QStringLiteral("/division/consolidation/timetable.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString statement;
        // Lines are gathered until one ends in a semicolon, so a statement may span lines. Lines
        // starting with -- are skipped. A last statement without a semicolon is never run.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u"--"_s))
                continue;
            statement += line + u'\n';
            if (line.trimmed().endsWith(u';')) {
                t.exec(statement.trimmed());
                statement.clear();
            }
        }
        // startUp must come before load: the state gets the test folder first and is then filled
        // from the seeded plan. The baseline the tests rely on, 9 weekly periods for class 1,
        // comes from this load.
        state.startUp(t.folder());
        StateLoader::load(PlanStateSource(t.db), state);
    }
    // One column of a table for one key, in record order.
    QStringList column(const QString& sql, const QVariantList& binds = {}) const
    {
        QStringList out;
        // A failed query counts as a test failure and yields an empty list, so the comparison that
        // follows fails visibly rather than crashing.
        const Result<RowSet> rows = selectRows(t.sql(), sql, binds);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        for (const QVariantList& row : rows ? rows->rows : QVector<QVariantList>{})
            out << row.value(0).toString();
        return out;
    }
    // The class's cells of one day "course/teacher", periods 1 to 4.
    QStringList classDay(const QString& cls, const QString& day, const QString& teacherDay) const
    {
        // Only the class is bound. The day and teacher-day names are pasted into the SQL text as
        // column names, so they must be real columns of 班级课表.
        return column(u"SELECT "_s + day + u" || '/' || "_s + teacherDay
                          + u" FROM 班级课表 WHERE 班级 = ? ORDER BY 节序"_s,
                      {cls});
    }
    QStringList teacherDay(const QString& teacher, const QString& day) const
    {
        // Each entry is the teacher's lesson in that period, written as "class.course", in 节序
        // order.
        return column(u"SELECT "_s + day + u" FROM 教师课表 WHERE 教师 = ? ORDER BY 节序"_s, {teacher});
    }
    QStringList assignments() const
    {
        // 节数 is cast to an integer so that a stored 3.0 prints as 3. Rowid order lets a test see
        // that a changed assignment is appended at the end of the table.
        return column(u"SELECT 教师 || ',' || 班级名 || ',' || 课程 || ',' || CAST(节数 AS INTEGER) FROM 任课表 ORDER BY rowid"_s);
    }
    QStringList teachers() const { return column(u"SELECT 教师名 FROM 教师表 ORDER BY rowid"_s); }

    TestDb t;
    SharedState state;
    // Member order matters: the reloader takes t.db, state and t.notifier, which are declared
    // above it and so are constructed first.
    StateReloader reloader{std::make_unique<PlanStateSource>(t.db), state, t.notifier};
    // Queued answers are consumed in the order the dialogue asks. texts() and asked() record what
    // was shown.
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(SeededTimetable, MenuKeepsFirstLessonsForNewTeacherAndDropsClashes)
{
    ASSERT_EQ(state.ClassWeeklyPeriods.value(1), 9);
    // Answers in the order asked: class number 1 (高一1), course number 1 (语文), "teacher/periods",
    // then yes to the confirmation.
    dialogs.answerInput(u"1"_s);
    dialogs.answerInput(u"1"_s);
    dialogs.answerInput(u"王五/3"_s);
    dialogs.answerYes();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    const Result<QString> done = entries.updateByMenu(true);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // The fourth text shown is the confirmation, built from the parsed name and periods.
    EXPECT_EQ(dialogs.texts().value(3), u"要将 高一1 班的 语文 课任教姓名更改为: 王五  节数更改为: 3 吗？"_s);
    // Lessons 1..3 in period-then-day order are p1 周一, p1 周三, p2 周二; 王五 is busy at p1 周三.
    EXPECT_EQ(*done, u"指定的更新已完成。\r\n王五 在以下时间已有其他班级的课，这些课节已从 高一1 班课表中移除：周三第1节"_s);
    EXPECT_EQ(classDay(u"高一1"_s, u"周一"_s, u"师一"_s), (QStringList{u"语文/王五"_s, u"数学/李四"_s, u"/"_s, u"/"_s}));
    EXPECT_EQ(classDay(u"高一1"_s, u"周二"_s, u"师二"_s), (QStringList{u"数学/李四"_s, u"语文/王五"_s, u"/"_s, u"/"_s}));
    EXPECT_EQ(classDay(u"高一1"_s, u"周三"_s, u"师三"_s), (QStringList{u"/"_s, u"/"_s, u"/"_s, u"/"_s}));
    EXPECT_EQ(classDay(u"高一1"_s, u"周五"_s, u"师五"_s), (QStringList{u"/"_s, u"/"_s, u"/"_s, u"/"_s}));
    EXPECT_EQ(teacherDay(u"王五"_s, u"周一"_s), (QStringList{u"高一1.语文"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(teacherDay(u"王五"_s, u"周二"_s), (QStringList{u""_s, u"高一1.语文"_s, u""_s, u""_s}));
    EXPECT_EQ(teacherDay(u"王五"_s, u"周三"_s), (QStringList{u"高一2.语文"_s, u""_s, u""_s, u""_s}));
    // 张三 teaches nothing more: he leaves 教师表, his timetable rows stay but are empty.
    EXPECT_EQ(teacherDay(u"张三"_s, u"周一"_s), (QStringList{u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(teacherDay(u"张三"_s, u"周五"_s), (QStringList{u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(teachers(), (QStringList{u"李四"_s, u"王五"_s}));
    // 张三's 高一1 row is removed and 王五's new one is appended after the 高一2 rows.
    EXPECT_EQ(assignments(), (QStringList{u"李四,高一1,数学,4"_s, u"王五,高一2,语文,5"_s, u"李四,高一2,数学,4"_s,
                                          u"王五,高一1,语文,3"_s}));
    EXPECT_EQ(column(u"SELECT 语文 || '/' || 语文数 FROM 设课表 ORDER BY rowid"_s),
              (QStringList{u"王五/3"_s, u"王五/5"_s}));
    // 9 = 5 语文 + 4 数学 before. The result, 7, is the 3 requested 语文 periods plus 4 数学, even though
    // one clashing lesson was dropped from the timetable.
    EXPECT_EQ(state.ClassWeeklyPeriods.value(1), 7);
}

TEST_F(SeededTimetable, MenuWithMorePeriodsThanLessonsKeepsAllForSameTeacher)
{
    Propagation propagation(t.db, state, &t.notifier);
    // Same teacher, 6 periods, with only five seeded 语文 lessons (p1 周一, p1 周三, p2 周二, p3 周一, p4
    // 周五). All five stay and no clash arises, while 6 becomes the assignment and the weekly count:
    // 9 - 5 + 6 = 10.
    const auto done = propagation.PropagateCellUpdate({u"高一1"_s, u"语文"_s, u"张三"_s, 6, true});

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_TRUE(done->clashes.isEmpty());
    EXPECT_EQ(classDay(u"高一1"_s, u"周一"_s, u"师一"_s), (QStringList{u"语文/张三"_s, u"数学/李四"_s, u"语文/张三"_s, u"/"_s}));
    EXPECT_EQ(teacherDay(u"张三"_s, u"周三"_s), (QStringList{u"高一1.语文"_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(teacherDay(u"张三"_s, u"周五"_s), (QStringList{u""_s, u""_s, u""_s, u"高一1.语文"_s}));
    EXPECT_EQ(column(u"SELECT 节数 FROM 任课表 WHERE 班级名 = '高一1' AND 课程 = '语文'"_s), QStringList{u"6"_s});
    EXPECT_EQ(teachers(), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    EXPECT_EQ(state.ClassWeeklyPeriods.value(1), 10);
}

TEST_F(SeededTimetable, ToolboxRemovesLessonsAndGivesNewTeacherEmptyRows)
{
    dialogs.answerYes();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    // The name is passed with surrounding blanks; the checks below find 赵六 under the trimmed name.
    const Result<QString> done = entries.updateByToolbox(u"高一1"_s, u"数学"_s, u" 赵六 "_s, u"2"_s);

    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    // An empty message means there is no clash to report.
    EXPECT_TRUE(done->isEmpty());
    EXPECT_EQ(classDay(u"高一1"_s, u"周一"_s, u"师一"_s), (QStringList{u"语文/张三"_s, u"/"_s, u"语文/张三"_s, u"/"_s}));
    EXPECT_EQ(classDay(u"高一1"_s, u"周二"_s, u"师二"_s), (QStringList{u"/"_s, u"语文/张三"_s, u"/"_s, u"/"_s}));
    // The new teacher gets timetable rows, but none of 李四's 高一1 数学 lessons move to him.
    EXPECT_EQ(teacherDay(u"赵六"_s, u"周一"_s), (QStringList{u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(column(u"SELECT 年级 FROM 教师表 WHERE 教师名 = '赵六'"_s), QStringList{u"高一"_s});
    // 李四 still teaches 高一2: he keeps his row in 教师表 and his 高一2 lesson.
    EXPECT_EQ(teacherDay(u"李四"_s, u"周二"_s), (QStringList{u""_s, u""_s, u""_s, u""_s}));
    EXPECT_EQ(teacherDay(u"李四"_s, u"周四"_s), (QStringList{u""_s, u"高一2.数学"_s, u""_s, u""_s}));
    EXPECT_TRUE(teachers().contains(u"李四"_s));
    // 9 - 4 数学 + 2 = 7.
    EXPECT_EQ(state.ClassWeeklyPeriods.value(1), 7);
}

TEST_F(SeededTimetable, ToolboxEmptyTeacherRemovesAssignmentAndTheLastTeachersTimetable)
{
    dialogs.answerYes();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    // A blank teacher requires 0 periods (see ToolboxRefusals); together they clear the course for
    // the class.
    ASSERT_TRUE(entries.updateByToolbox(u"高一1"_s, u"语文"_s, u"  "_s, u"0"_s).ok());

    EXPECT_EQ(column(u"SELECT 语文 || '/' || 语文数 FROM 设课表 WHERE 班别 = '1'"_s), QStringList{u"/0"_s});
    EXPECT_TRUE(column(u"SELECT 1 FROM 任课表 WHERE 班级名 = '高一1' AND 课程 = '语文'"_s).isEmpty());
    EXPECT_TRUE(column(u"SELECT 1 FROM 班级课表 WHERE 班级 = '高一1' AND '语文' IN (周一, 周二, 周三, 周四, 周五)"_s)
                    .isEmpty());
    // Unlike the replacement in the first test, where 张三's rows stayed but were emptied, clearing
    // the last assignment removes his 教师课表 rows altogether.
    EXPECT_TRUE(column(u"SELECT 1 FROM 教师课表 WHERE 教师 = '张三'"_s).isEmpty());
    EXPECT_EQ(teachers(), (QStringList{u"李四"_s, u"王五"_s}));
    // 9 - 5 语文 = 4, only 数学 left.
    EXPECT_EQ(state.ClassWeeklyPeriods.value(1), 4);
}

TEST_F(SeededTimetable, FailedPropagationRollsBackAndIsNotReportedDone)
{
    // The new teacher's timetable rows cannot be written: the change must not half happen.
    t.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 教师课表 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    dialogs.answerInput(u"1"_s);
    dialogs.answerInput(u"1"_s);
    dialogs.answerInput(u"赵六/3"_s);
    dialogs.answerYes();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    // The trigger makes the insert of 赵六's timetable rows abort partway through the update.
    const Result<QString> done = entries.updateByMenu(true);

    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().startsWith(u"更新未能完成，所有更改已撤销："_s)) << done.error().toStdString();
    // Every table and the shared state keep their seeded values, showing that nothing was left
    // half written.
    EXPECT_EQ(column(u"SELECT 语文 || '/' || 语文数 FROM 设课表 WHERE 班别 = '1'"_s), QStringList{u"张三/5"_s});
    EXPECT_EQ(assignments().value(0), u"张三,高一1,语文,5"_s);
    EXPECT_EQ(teachers(), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    EXPECT_EQ(state.ClassWeeklyPeriods.value(1), 9);
}

TEST_F(SeededTimetable, MenuDialogueRefusals)
{
    struct Case {
        bool locked;
        QStringList inputs;
        QString expected;
    };
    const QString unlocked = u"当前状态为解锁状态，不建议使用【更新】菜单,建议直接编写单元格内容!"
                             "如果决定使用【更新】功能，可先加锁后再操作。"_s;
    const QString badName = u"姓名不能为空也不能超过4个字的长度。"_s;
    // Each case lists exactly the answers read before the refusal; the size check below proves no
    // further box was opened. "-1" and "3" fall outside the two classes, while "0", "abc" and a
    // cancelled box share the "does not exist" message.
    const QVector<Case> cases{
        {false, {}, unlocked},
        {true, {u"-1"_s}, u"输入班级不合法！"_s},
        {true, {u"3"_s}, u"输入班级不合法！"_s},
        {true, {u"0"_s}, u"指定的班级名不存在！"_s},
        {true, {u"abc"_s}, u"指定的班级名不存在！"_s},
        {true, {u"1"_s, u"3"_s}, u"输入不合法！"_s},
        {true, {u"1"_s, u"0"_s}, u"指定课程名不存在。"_s},
        {true, {u"1"_s, u"1"_s, u"王五5"_s}, u"姓名和节数输入不合法。"_s},
        {true, {u"1"_s, u"1"_s, u"/5"_s}, badName},
        {true, {u"1"_s, u"1"_s, u"王五五五五/5"_s}, badName},
        {true, {u"1"_s, u"1"_s, u"王五/31"_s}, u"节数输入不合法！"_s},
        // Letters are no number, and below 0 is refused before any rounding.
        {true, {u"1"_s, u"1"_s, u"王五/ab"_s}, u"节数输入不合法！"_s},
        {true, {u"1"_s, u"1"_s, u"王五/3x"_s}, u"节数输入不合法！"_s},
        {true, {u"1"_s, u"1"_s, u"王五/-0.4"_s}, u"节数输入不合法！"_s},
        {true, {u"1"_s, u"1"_s, u"王五/-0.5"_s}, u"节数输入不合法！"_s},
    };
    // A fresh script per case, so answers left over from one case cannot feed the next.
    for (const Case& c : cases) {
        ScriptedDialogs asked;
        for (const QString& input : c.inputs)
            asked.answerInput(input);
        DivisionDialogQuestions askedAnswers(asked);
        PropagationEntries entries(t.db, state, askedAnswers, &t.notifier);
        const Result<QString> done = entries.updateByMenu(c.locked);
        // The inputs joined with | name the failing case in the output.
        ASSERT_FALSE(done.ok()) << c.inputs.join(u'|').toStdString();
        EXPECT_EQ(done.error(), c.expected) << c.inputs.join(u'|').toStdString();
        EXPECT_EQ(asked.asked().size(), c.inputs.size()) << c.inputs.join(u'|').toStdString();
    }
    // A cancelled class box reads as no number.
    ScriptedDialogs cancelled;
    cancelled.answerInputCancel();
    DivisionDialogQuestions cancelledAnswers(cancelled);
    EXPECT_EQ(PropagationEntries(t.db, state, cancelledAnswers, &t.notifier).updateByMenu(true).error(), u"指定的班级名不存在！"_s);
    // After all the refusals, the first assignment is still the seeded one.
    EXPECT_EQ(assignments().value(0), u"张三,高一1,语文,5"_s);
}

TEST_F(SeededTimetable, MenuDialogueReadsNumbersAndAsksBeforeWriting)
{
    dialogs.answerInput(u"1.5"_s);   // halves go to the even neighbour: class 2
    dialogs.answerInput(u"2"_s);
    // Text after a second slash is ignored: the confirmation shows 5 periods, not 7.
    dialogs.answerInput(u"王五/5/7"_s);
    // Declining the confirmation returns success with an empty message and writes nothing.
    dialogs.answerNo();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    const Result<QString> done = entries.updateByMenu(true);

    ASSERT_TRUE(done.ok());
    EXPECT_TRUE(done->isEmpty());
    // The numbered classes and courses scroll in a list under the prompt, the field in view.
    ASSERT_GE(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.asked()[0].kind, u"inputlist"_s);
    EXPECT_EQ(dialogs.asked()[0].text, u"请输入要更新的班级名前的数字:"_s);
    EXPECT_EQ(dialogs.asked()[0].detail, u"1--高一1\n2--高一2"_s);
    EXPECT_EQ(dialogs.asked()[1].kind, u"inputlist"_s);
    EXPECT_EQ(dialogs.asked()[1].text, u"请输入要更新列的课程名前的数字:"_s);
    EXPECT_EQ(dialogs.asked()[1].detail, u"1--语文\n2--数学"_s);
    EXPECT_EQ(dialogs.lastText(), u"要将 高一2 班的 数学 课任教姓名更改为: 王五  节数更改为: 5 吗？"_s);
    EXPECT_EQ(column(u"SELECT 数学 FROM 设课表 WHERE 班别 = '2'"_s), QStringList{u"李四"_s});
}

TEST_F(SeededTimetable, ToolboxRefusals)
{
    struct Case {
        QString cls, course, teacher, periods, expected;
    };
    // No refusal opens any dialog. 26 periods is refused, while 25.4 below reads as 25 and passes.
    const QVector<Case> cases{
        {u""_s, u"语文"_s, u"王五"_s, u"2"_s, u"更新数据不合法！"_s},
        {u"高一1"_s, u""_s, u"王五"_s, u"2"_s, u"更新数据不合法！"_s},
        {u"高一1"_s, u"语文"_s, u"   "_s, u"2"_s, u"若更新的任课教师名为空，则节数必须是 0 ！"_s},
        {u"高一1"_s, u"语文"_s, u"王五"_s, u"26"_s, u"更新数据不合法！节数不合理！"_s},
        {u"高一1"_s, u"语文"_s, u"王五"_s, u"-1"_s, u"更新数据不合法！节数不合理！"_s},
        {u"高一1"_s, u"语文"_s, u"欧阳王五五"_s, u"2"_s, u"姓名不能为空也不能超过4个字的长度。"_s},
        // Letters would read as 0 and, with an empty teacher, take the lessons away.
        {u"高一1"_s, u"语文"_s, u"王五"_s, u"ab"_s, u"更新数据不合法！节数不合理！"_s},
        {u"高一1"_s, u"语文"_s, u""_s, u"ab"_s, u"更新数据不合法！节数不合理！"_s},
        {u"高一1"_s, u"语文"_s, u"王五"_s, u"2节"_s, u"更新数据不合法！节数不合理！"_s},
        {u"高一1"_s, u"语文"_s, u"王五"_s, u"-0.4"_s, u"更新数据不合法！节数不合理！"_s},
        {u"高一1"_s, u"语文"_s, u"王五"_s, u"-0.5"_s, u"更新数据不合法！节数不合理！"_s},
    };
    for (const Case& c : cases) {
        ScriptedDialogs asked;
        DivisionDialogQuestions askedAnswers(asked);
        PropagationEntries entries(t.db, state, askedAnswers, &t.notifier);
        const Result<QString> done = entries.updateByToolbox(c.cls, c.course, c.teacher, c.periods);
        ASSERT_FALSE(done.ok()) << c.expected.toStdString();
        EXPECT_EQ(done.error(), c.expected);
        EXPECT_TRUE(asked.asked().isEmpty());
    }
    // 25.4 reads as 25 periods and passes.
    dialogs.answerNo();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    const Result<QString> declined = PropagationEntries(t.db, state, dialogsAnswers, &t.notifier).updateByToolbox(u"高一1"_s, u"语文"_s, u"王五"_s, u"25.4"_s);
    ASSERT_TRUE(declined.ok()) << declined.error().toStdString();
    EXPECT_EQ(dialogs.lastText(), u"要将 高一1 班的 语文 课任教姓名更改为: 王五  节数更改为: 25 吗？"_s);
}

TEST_F(SeededTimetable, UpdatedTeacherNamesFollowTheNameRule)
{
    ScriptedDialogs menu;
    for (const QString& input : {u"1"_s, u"1"_s, u"王.五/5"_s})
        menu.answerInput(input);
    DivisionDialogQuestions menuAnswers(menu);
    const Result<QString> byMenu = PropagationEntries(t.db, state, menuAnswers, &t.notifier).updateByMenu(true);
    ASSERT_FALSE(byMenu.ok());
    EXPECT_TRUE(byMenu.error().contains(u"教师名“王.五”中含有“.”"_s)) << byMenu.error().toStdString();
    EXPECT_EQ(menu.asked().size(), 3);   // refused before the confirmation

    // Slash, plus and newline in a name are refused by the toolbox with the common naming message,
    // before any dialog.
    for (const QString& teacher : {u"张/李"_s, u"张+李"_s, u"张\n李"_s}) {
        ScriptedDialogs asked;
        DivisionDialogQuestions askedAnswers(asked);
        const Result<QString> done =
            PropagationEntries(t.db, state, askedAnswers, &t.notifier).updateByToolbox(u"高一1"_s, u"语文"_s, teacher, u"2"_s);
        ASSERT_FALSE(done.ok()) << teacher.toStdString();
        EXPECT_TRUE(done.error().contains(u"年级、班别、教师和课程的名称中不能有"_s)) << done.error().toStdString();
        EXPECT_TRUE(asked.asked().isEmpty());
    }
    EXPECT_EQ(assignments().value(0), u"张三,高一1,语文,5"_s);

    // Four characters as the clerk counts them pass on to the confirmation.
    ScriptedDialogs asked;
    asked.answerNo();
    DivisionDialogQuestions askedAnswers(asked);
    // 𠮷 lies outside the basic plane, so each one takes two UTF-16 units. Four of them pass, which
    // shows the length limit counts characters, not units.
    const Result<QString> four =
        PropagationEntries(t.db, state, askedAnswers, &t.notifier).updateByToolbox(u"高一1"_s, u"语文"_s, u"𠮷𠮷𠮷𠮷"_s, u"2"_s);
    EXPECT_TRUE(four.ok()) << four.error().toStdString();
    // The one box asked is the confirmation.
    EXPECT_EQ(asked.asked().size(), 1);
}

TEST_F(SeededTimetable, PickerValuesOfAClassAndCourse)
{
    // A class whose 数学 teacher and count are null reads as an empty teacher and "0" periods.
    t.exec(u"UPDATE 设课表 SET 数学 = NULL, 数学数 = NULL WHERE 班别 = '2'"_s);
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    // The class name is given with blanks and still found.
    const auto chinese = entries.cellValues(u" 高一1 "_s, u"语文"_s);
    ASSERT_TRUE(chinese.has_value());
    EXPECT_EQ(chinese->teacher, u"张三"_s);
    EXPECT_EQ(chinese->periods, u"5"_s);
    const auto empty = entries.cellValues(u"高一2"_s, u"数学"_s);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->teacher, QString());
    EXPECT_EQ(empty->periods, u"0"_s);
    // An unknown class or course gives no value at all, as distinct from an empty one.
    EXPECT_FALSE(entries.cellValues(u"高一9"_s, u"语文"_s).has_value());
    EXPECT_FALSE(entries.cellValues(u"高一1"_s, u"物理"_s).has_value());
}

TEST_F(SeededTimetable, UpdateOfAClassNotInTheTableSaysSoAndChangesNothing)
{
    const QStringList before = assignments();
    dialogs.answerYes();
    DivisionDialogQuestions dialogsAnswers(dialogs);
    PropagationEntries entries(t.db, state, dialogsAnswers, &t.notifier);
    // A class missing from 任课表 is refused, and no row of 赵六 is left in 教师表.
    const Result<QString> done = entries.updateByToolbox(u"高九9"_s, u"数学"_s, u"赵六"_s, u"2"_s);
    ASSERT_FALSE(done.ok());
    EXPECT_TRUE(done.error().contains(u"分工表中找不到班级高九9"_s)) << done.error().toStdString();
    EXPECT_EQ(assignments(), before);
    EXPECT_FALSE(teachers().contains(u"赵六"_s));
}

// A plan never checked and saved has no 任课表 yet: a teacher replaced in one class who still
// teaches another in the division keeps his 教师表 row and its details; one who teaches nothing
// more leaves it.
TEST_F(SeededTimetable, AReplacedTeacherStillInTheDivisionKeepsHisRowBeforeTheFirstSave)
{
    // Emptying 任课表 mimics a plan never checked and saved.
    t.exec(u"DELETE FROM 任课表"_s);
    Propagation propagation(t.db, state, &t.notifier);
    // 李四 loses 高一1 数学 but still has 高一2 in the division, so his row and phone number stay.
    const auto mathematics = propagation.PropagateCellUpdate({u"高一1"_s, u"数学"_s, u"王五"_s, 4, true});
    ASSERT_TRUE(mathematics.ok()) << mathematics.error().toStdString();
    EXPECT_EQ(column(u"SELECT 教师名 || '/' || 手机号 FROM 教师表 WHERE 教师名 = '李四'"_s),
              QStringList{u"李四/13800000002"_s});
    // 张三 loses his only class, so he leaves 教师表.
    const auto chinese = propagation.PropagateCellUpdate({u"高一1"_s, u"语文"_s, u"王五"_s, 5, true});
    ASSERT_TRUE(chinese.ok()) << chinese.error().toStdString();
    EXPECT_EQ(teachers(), (QStringList{u"李四"_s, u"王五"_s}));
}
