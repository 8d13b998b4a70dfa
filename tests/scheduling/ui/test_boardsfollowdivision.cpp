#include "core/stateloader.h"
#include "division/divisionrowseditor.h"
#include "division/propagation.h"
#include "division/ui/divisiondialogquestions.h"
#include "platform/settings.h"
#include "scheduling/placementsession.h"
#include "scheduling/ui/classboardwindow.h"
#include "scheduling/ui/teacherboardwindow.h"
#include "scheduling/ui/wholeschoolboardwindow.h"
#include "widgets/weekgridwidget.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "wholeschoolfixture.h"

#include <QAction>
#include <QListWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QStringList kDays{u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s, u"周五"_s};

enum class Board { WholeSchool, Teacher, Class };
enum class Change { DeleteClass, ChangeTeacher, CutPeriods };

// The school of WholeSchoolFixture with 赵六 teaching 高一2's 数学 too:
//   高一1: 语文 张三 3, 数学 李四 2;  高一2: 语文 张三 2, 数学 赵六 2;  高一3: 语文 赵六 2, 数学 李四 1.
// Stored: 高一3's 语文 of 赵六 on Monday's first period. Every change of the division is made by
// the division's own tools, on 高一3's 语文.
struct School {
    School() : settings(f.t.folder() + u"settings.ini"_s)
    {
        StateLoader::setBoardColours(f.state);
        f.state.DaysPerWeek = 5;
        f.state.PeriodsPerDay = 4;
        f.state.MorningPeriods = 2;
        f.state.ClassCount = 3;
        f.state.ClassNames = {QString(), u"高一1"_s, u"高一2"_s, u"高一3"_s};
        f.t.exec(u"UPDATE 设课表 SET 数学 = '赵六' WHERE 班别 = '2'"_s);
        f.t.exec(u"INSERT INTO 任课表 (教师, 班级名, 课程, 节数, 年级) VALUES ('张三', '高一1', '语文', 3, '高一'), "
                 u"('李四', '高一1', '数学', 2, '高一'), ('张三', '高一2', '语文', 2, '高一'), "
                 u"('赵六', '高一2', '数学', 2, '高一'), ('赵六', '高一3', '语文', 2, '高一'), "
                 u"('李四', '高一3', '数学', 1, '高一')"_s);
        for (const QString& t : {u"张三"_s, u"李四"_s, u"赵六"_s, u"钱七"_s})
            f.t.exec(u"INSERT INTO 教师表 (教师名, 年级) VALUES (?, '高一')"_s, {t});
        f.lesson(u"高一3"_s, 1, 1, u"语文"_s, u"赵六"_s);
    }
    AppContext context() { return AppContext{f.t.db, f.state, dialogs, settings, opener, f.t.notifier}; }
    int slot(int day, int period) const { return week.index(day, period); }

    // The unsaved work of each board (the class board saves each placement at once).
    void workOn(Board board)
    {
        switch (board) {
        case Board::WholeSchool: {
            auto window = std::make_unique<WholeSchoolBoardWindow>(context());
            WholeSchoolBoard& b = window->board();
            ASSERT_TRUE(b.selectRow(b.rowOf(u"高一3"_s)));
            for (const auto& [course, day] : {std::pair{u"语文"_s, 2}, std::pair{u"数学"_s, 3}}) {
                for (int n = 0; n < b.units().size(); ++n)
                    if (b.units()[n].course == course)
                        b.chooseUnit(n);
                ASSERT_EQ(b.rightClickCell(b.currentRow(), b.slotColumn(slot(day, 1))), PlacementChange::Placed);
            }
            wholeSchool = std::move(window);
            return;
        }
        case Board::Teacher: {
            auto window = std::make_unique<TeacherBoardWindow>(context());
            TeacherModeBoard& b = window->board();
            ASSERT_EQ(b.selectTeacher(u"赵六"_s).value(), true);
            for (const auto& [text, at] : {std::pair{u"高一3.语文"_s, slot(2, 1)}, std::pair{u"高一2.数学"_s, slot(3, 2)}}) {
                ASSERT_TRUE(b.pressUnit(TeacherUnits::unitOf(b.units(), text), true).ok());
                ASSERT_EQ(b.placeOrRemove(at).value(), PlacementChange::Placed);
            }
            teacher = std::move(window);
            return;
        }
        case Board::Class: {
            auto window = std::make_unique<ClassBoardWindow>(context());
            window->findChild<QListWidget*>(u"LstBJ"_s)->setCurrentRow(2);
            PlacementSession& p = window->placement();
            ASSERT_EQ(p.className(), u"高一3"_s);
            for (const auto& [label, day] : {std::pair{1, 2}, std::pair{2, 3}}) {
                p.selectLabel(label);
                ASSERT_EQ(p.rightClick(slot(day, 1)).value(), PlacementChange::Placed);
            }
            classBoard = std::move(window);
            return;
        }
        }
    }
    void changeDivision(Change change)
    {
        ScriptedDialogs editor;
        DivisionDialogQuestions questions(editor);
        switch (change) {
        case Change::DeleteClass:
            editor.answerInput(u"3"_s);
            editor.answerYes();
            ASSERT_TRUE(DivisionRowsEditor(f.t.db, f.state, questions, &f.t.notifier).deleteClass(true).ok());
            break;
        case Change::ChangeTeacher:
        case Change::CutPeriods: {
            const bool other = change == Change::ChangeTeacher;
            const ClassCourseChange cell{u"高一3"_s, u"语文"_s, other ? u"钱二"_s : u"赵六"_s, other ? 2 : 1, true};
            ASSERT_TRUE(Propagation(f.t.db, f.state, &f.t.notifier).PropagateCellUpdate(cell).ok());
            break;
        }
        }
        EXPECT_TRUE(editor.allAnswersUsed());
    }
    void save()
    {
        QWidget* open = wholeSchool ? static_cast<QWidget*>(wholeSchool.get())
                                    : teacher ? static_cast<QWidget*>(teacher.get()) : classBoard.get();
        open->findChild<QAction*>(u"mnuSave"_s)->trigger();
    }

    // Every stored lesson "班级 周X第N节 课程 教师", and every teacher's cell "教师 周X第N节 文字".
    QStringList storedLessons()
    {
        QStringList out;
        const auto rows = selectRows(f.t.sql(), u"SELECT 班级, 节序, 周一, 周二, 周三, 周四, 周五, 师一, 师二, 师三, 师四, 师五 FROM 班级课表"_s);
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows ? rows->rows : QVector<QVariantList>{})
            for (int d = 1; d <= 5; ++d)
                if (const QString course = r[1 + d].toString(); !course.isEmpty())
                    out << r[0].toString() + u' ' + kDays[d - 1] + u'第' + r[1].toString() + u"节 "_s + course + u' '
                               + r[6 + d].toString();
        std::sort(out.begin(), out.end());
        return out;
    }
    QStringList storedTeacherCells()
    {
        QStringList out;
        const auto rows = selectRows(f.t.sql(), u"SELECT 教师, 节序, 周一, 周二, 周三, 周四, 周五 FROM 教师课表"_s);
        EXPECT_TRUE(rows.ok());
        for (const QVariantList& r : rows ? rows->rows : QVector<QVariantList>{})
            for (int d = 1; d <= 5; ++d)
                if (const QString text = r[1 + d].toString(); !text.isEmpty())
                    out << r[0].toString() + u' ' + kDays[d - 1] + u'第' + r[1].toString() + u"节 "_s + text;
        std::sort(out.begin(), out.end());
        return out;
    }
    // Stored lessons the division does not give: a class or course it does not hold, another
    // teacher, more lessons than the weekly periods, a teacher's cell no class lesson backs.
    QStringList beyondTheDivision()
    {
        QHash<QString, QPair<QString, int>> given;   // "班级/课程" -> teacher, periods
        const auto division = selectRows(f.t.sql(), u"SELECT 年级 || 班别, 语文, 语文数, 数学, 数学数, 英语, 英语数 FROM 设课表"_s);
        EXPECT_TRUE(division.ok());
        for (const QVariantList& r : division ? division->rows : QVector<QVariantList>{})
            for (int k = 0; k < 3; ++k)
                given.insert(r[0].toString() + u'/' + QStringList{u"语文"_s, u"数学"_s, u"英语"_s}[k],
                             {r[1 + 2 * k].toString(), r[2 + 2 * k].toInt()});
        QStringList out;
        QHash<QString, int> placed;
        QSet<QString> backed;
        for (const QString& lesson : storedLessons()) {
            const QStringList part = lesson.split(u' ');
            const QString key = part[0] + u'/' + part[2];
            const auto it = given.constFind(key);
            if (it == given.cend() || it->first != part.value(3) || ++placed[key] > it->second)
                out << lesson;
            backed << part.value(3) + u' ' + part[1] + u' ' + part[0] + u'.' + part[2];
        }
        for (const QString& cell : storedTeacherCells())
            if (!backed.contains(cell))
                out << cell;
        return out;
    }

    WholeSchoolFixture f;
    const Week week{5, 4, 2};
    ScriptedDialogs dialogs;
    AppSettings settings;
    RecordingOpener opener;
    std::unique_ptr<WholeSchoolBoardWindow> wholeSchool;
    std::unique_ptr<TeacherBoardWindow> teacher;
    std::unique_ptr<ClassBoardWindow> classBoard;
};

// Each board holds work on 高一3 (the whole-school row 高一3, 赵六's week, the class board's 高一3)
// when the division changes under it; the clerk answers what is put to him and saves. The save
// writes only what the division holds: the clerk's other work is kept, or given up on No.
TEST(BoardsFollowDivision, NoSaveWritesALessonTheDivisionNoLongerGives)
{
    const struct {
        const char* name;
        Board board;
        Change change;
        bool keep;                 // the answer to the question, when one is asked
        QStringList question;      // the unsaved lessons put to the clerk; empty when none is asked
        QStringList messages;      // every message shown, the save's included
        QStringList lessons;       // 班级课表 after the save
        QStringList teacherCells;  // 教师课表 after the save
    } cases[] = {
        {"whole school, class deleted", Board::WholeSchool, Change::DeleteClass, true, {},
         {u"分工表中已没有班级 高一3，该行未保存的排课已放弃，没有写入课表。"_s, u"没有选中班级行。"_s}, {}, {}},
        {"whole school, teacher changed", Board::WholeSchool, Change::ChangeTeacher, true,
         {u"周二第1节 语文（赵六）：分工表已改由 钱二 任教"_s}, {},
         {u"高一3 周一第1节 语文 钱二"_s, u"高一3 周三第1节 数学 李四"_s},
         {u"李四 周三第1节 高一3.数学"_s, u"钱二 周一第1节 高一3.语文"_s}},
        {"whole school, teacher changed, row given up", Board::WholeSchool, Change::ChangeTeacher, false,
         {u"周二第1节 语文（赵六）：分工表已改由 钱二 任教"_s}, {}, {u"高一3 周一第1节 语文 钱二"_s},
         {u"钱二 周一第1节 高一3.语文"_s}},
        {"whole school, periods cut", Board::WholeSchool, Change::CutPeriods, true,
         {u"周二第1节 语文（赵六）：超出分工表所设的每周 1 节"_s}, {},
         {u"高一3 周一第1节 语文 赵六"_s, u"高一3 周三第1节 数学 李四"_s},
         {u"李四 周三第1节 高一3.数学"_s, u"赵六 周一第1节 高一3.语文"_s}},
        {"teacher, class deleted", Board::Teacher, Change::DeleteClass, true,
         {u"周二第1节 高一3.语文：分工表中已没有班级 高一3"_s}, {}, {u"高一2 周三第2节 数学 赵六"_s},
         {u"赵六 周三第2节 高一2.数学"_s}},
        {"teacher, teacher changed", Board::Teacher, Change::ChangeTeacher, true,
         {u"周二第1节 高一3.语文：分工表已改由 钱二 任教"_s}, {},
         {u"高一2 周三第2节 数学 赵六"_s, u"高一3 周一第1节 语文 钱二"_s},
         {u"赵六 周三第2节 高一2.数学"_s, u"钱二 周一第1节 高一3.语文"_s}},
        {"teacher, teacher changed, week given up", Board::Teacher, Change::ChangeTeacher, false,
         {u"周二第1节 高一3.语文：分工表已改由 钱二 任教"_s}, {}, {u"高一3 周一第1节 语文 钱二"_s},
         {u"钱二 周一第1节 高一3.语文"_s}},
        {"teacher, periods cut", Board::Teacher, Change::CutPeriods, true,
         {u"周二第1节 高一3.语文：超出分工表所设的每周 1 节"_s}, {},
         {u"高一2 周三第2节 数学 赵六"_s, u"高一3 周一第1节 语文 赵六"_s},
         {u"赵六 周一第1节 高一3.语文"_s, u"赵六 周三第2节 高一2.数学"_s}},
        {"class, class deleted", Board::Class, Change::DeleteClass, true, {}, {u"未选中班级！"_s}, {}, {}},
        {"class, teacher changed", Board::Class, Change::ChangeTeacher, true, {}, {},
         {u"高一3 周一第1节 语文 钱二"_s, u"高一3 周三第1节 数学 李四"_s, u"高一3 周二第1节 语文 钱二"_s},
         {u"李四 周三第1节 高一3.数学"_s, u"钱二 周一第1节 高一3.语文"_s, u"钱二 周二第1节 高一3.语文"_s}},
        {"class, periods cut", Board::Class, Change::CutPeriods, true, {}, {},
         {u"高一3 周一第1节 语文 赵六"_s, u"高一3 周三第1节 数学 李四"_s},
         {u"李四 周三第1节 高一3.数学"_s, u"赵六 周一第1节 高一3.语文"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        School s;
        ASSERT_NO_FATAL_FAILURE(s.workOn(c.board));
        ScriptedDialogs& dialogs = s.dialogs;
        dialogs.clear();
        if (!c.question.isEmpty())
            c.keep ? dialogs.answerYes() : dialogs.answerNo();
        ASSERT_NO_FATAL_FAILURE(s.changeDivision(c.change));
        s.save();

        QStringList question;
        const QString owner = c.board == Board::Teacher ? u"赵六"_s : u"高一3"_s;
        for (const ScriptedDialogs::Asked& a : dialogs.asked())
            if (a.kind == u"yesnolist"_s) {
                question << a.detail.split(u'\n');
                EXPECT_TRUE(a.text.startsWith(u"分工表已更改，"_s + owner + u" 未保存的排课中以下各节已不符合新的分工表"_s))
                    << a.text.toStdString();
            }
        EXPECT_EQ(question, c.question);
        EXPECT_EQ(dialogs.messages(), c.messages);
        EXPECT_TRUE(dialogs.allAnswersUsed());
        QStringList lessons = c.lessons, teacherCells = c.teacherCells;
        std::sort(lessons.begin(), lessons.end());
        std::sort(teacherCells.begin(), teacherCells.end());
        EXPECT_EQ(s.storedLessons(), lessons);
        EXPECT_EQ(s.storedTeacherCells(), teacherCells);
        EXPECT_EQ(s.beyondTheDivision(), QStringList());
    }
}

// 赵六's unsaved week holds 高一3's 语文, the class the board shows below it, when 高一3 leaves
// the division and the clerk keeps the rest of the week: nothing of 高一3 stays on the board,
// neither a marked empty cell where its lesson stood nor its set and placed lines.
TEST(BoardsFollowDivision, TheTeacherBoardKeepsNothingOfADeletedClass)
{
    School s;
    TeacherBoardWindow window(s.context());
    auto* teachers = window.findChild<QListWidget*>(u"LstJS"_s);
    teachers->setCurrentItem(teachers->findItems(u"赵六"_s, Qt::MatchExactly).value(0));
    ASSERT_EQ(window.board().teacher(), u"赵六"_s);
    for (const auto& [text, at] : {std::pair{u"高一2.数学"_s, s.slot(3, 2)}, std::pair{u"高一3.语文"_s, s.slot(2, 1)}}) {
        window.unitPressed(TeacherUnits::unitOf(window.board().units(), text) + 1, Qt::LeftButton);
        window.weekCellPressed(at, Qt::RightButton);
    }
    auto* week = window.findChild<WeekGridWidget*>(u"jsK"_s);
    auto* classWeek = window.findChild<WeekGridWidget*>(u"PK"_s);
    ASSERT_EQ(classWeek->cellText(s.slot(1, 1)), u"语文"_s);   // 高一3 as stored
    ASSERT_GT(window.findChild<QListWidget*>(u"lstShe"_s)->count(), 0);
    ASSERT_EQ(week->cellColour(s.slot(2, 1)), s.f.state.ColorRelated);

    s.dialogs.answerYes();
    ASSERT_NO_FATAL_FAILURE(s.changeDivision(Change::DeleteClass));
    EXPECT_TRUE(s.dialogs.allAnswersUsed());
    EXPECT_EQ(week->cellText(s.slot(3, 2)), u"高一2.数学"_s);
    for (int i = 0; i < s.week.slotCount(); ++i) {
        EXPECT_NE(week->cellText(i), u"高一3.语文"_s) << i;
        EXPECT_EQ(week->cellColour(i), s.f.state.ColorFree) << i;
        EXPECT_EQ(classWeek->cellText(i), QString()) << i;
    }
    for (const QString& list : {u"lstShe"_s, u"lstPai"_s})
        EXPECT_EQ(window.findChild<QListWidget*>(list)->count(), 0) << list.toStdString();
    EXPECT_TRUE(window.board().classView().className.isEmpty());
}

// One change of the division that touches two of the unsaved row's slots is told in one window,
// the slots in the order the clerk reads a week (周一第3节 is a later cell of the grid than
// 周三第1节).
TEST(BoardsFollowDivision, WhatOneChangeGaveUpIsListedOnceInWeekOrder)
{
    School s;
    s.f.t.exec(u"DELETE FROM 班级课表"_s);
    s.f.t.exec(u"DELETE FROM 教师课表"_s);
    s.f.lesson(u"高一3"_s, 3, 1, u"语文"_s, u"赵六"_s);
    s.f.lesson(u"高一3"_s, 1, 3, u"语文"_s, u"赵六"_s);
    WholeSchoolBoardWindow window(s.context());
    WholeSchoolBoard& b = window.board();
    ASSERT_TRUE(b.selectRow(b.rowOf(u"高一3"_s)));
    // The clerk takes both lessons off and has not saved.
    for (const int at : {s.slot(3, 1), s.slot(1, 3)}) {
        b.leftClickCell(b.currentRow(), b.slotColumn(at));
        ASSERT_EQ(b.rightClickCell(b.currentRow(), b.slotColumn(at)), PlacementChange::Removed);
    }
    s.dialogs.clear();
    ASSERT_NO_FATAL_FAILURE(s.changeDivision(Change::ChangeTeacher));

    ASSERT_EQ(s.dialogs.asked().size(), 1) << s.dialogs.texts().join(u'|').toStdString();
    const ScriptedDialogs::Asked& told = s.dialogs.asked().first();
    EXPECT_EQ(told.kind, u"list"_s);
    EXPECT_EQ(told.text, u"其他窗口保存的内容与本窗口未保存的排课有以下 2 处冲突："_s);
    EXPECT_EQ(told.detail.split(u'\n'),
              (QStringList{u"高一3 周一第3节已由其他窗口排入 语文（钱二），本窗口在该节未保存的撤课已放弃。"_s,
                           u"高一3 周三第1节已由其他窗口排入 语文（钱二），本窗口在该节未保存的撤课已放弃。"_s}));
}

// The boards list classes in the order people count them, whatever order the division keeps,
// and follow the division when it loses one.
TEST(BoardsFollowDivision, ClassesAreListedInCountingOrder)
{
    School s;
    s.f.t.exec(u"DELETE FROM 设课表"_s);
    for (const QString& label : {u"2"_s, u"1"_s, u"3"_s, u"10"_s})
        s.f.addClass(u"高二"_s, label, {u"张三"_s, 2, u"李四"_s, 1, QVariant(), QVariant()});
    s.f.state.ClassCount = 4;
    s.f.state.ClassNames = {QString(), u"高二2"_s, u"高二1"_s, u"高二3"_s, u"高二10"_s};
    WholeSchoolBoardWindow wholeSchool(s.context());
    TeacherBoardWindow teacher(s.context());
    ClassBoardWindow classBoard(s.context());
    const auto texts = [](const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    };
    const auto lists = [&] {
        QStringList rows;
        for (int r = 0; r < wholeSchool.board().rowCount(); ++r)
            rows << wholeSchool.board().rowName(r);
        return QList<QStringList>{rows, texts(teacher.findChild<QListWidget*>(u"List1"_s)),
                                  texts(classBoard.findChild<QListWidget*>(u"LstBJ"_s))};
    };
    const QStringList counted{u"高二1"_s, u"高二2"_s, u"高二3"_s, u"高二10"_s};
    EXPECT_EQ(lists(), (QList<QStringList>{counted, counted, counted}));

    ScriptedDialogs editor;
    editor.answerInput(u"3"_s);
    editor.answerYes();
    DivisionDialogQuestions questions(editor);
    ASSERT_TRUE(DivisionRowsEditor(s.f.t.db, s.f.state, questions, &s.f.t.notifier).deleteClass(true).ok());
    EXPECT_EQ(editor.texts().value(1), u"确实要删除班级高二3 吗？"_s);
    const QStringList fewer{u"高二1"_s, u"高二2"_s, u"高二10"_s};
    EXPECT_EQ(lists(), (QList<QStringList>{fewer, fewer, fewer}));
    EXPECT_TRUE(s.dialogs.asked().isEmpty());
}

} // namespace
