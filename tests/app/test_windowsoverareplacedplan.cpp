// Every window of the catalogue a clerk may keep open while 一键清空 and 一键恢复 replace the plan
// under it, each opened from the catalogue on a plan that holds something of every kind: once the
// clear has swapped in the empty file it shows nothing of the old plan (no teacher, student or
// week of it, whatever the clerk had chosen there), and once the restore has filled the new file
// its main action works on that plan.
#include "everykindplan.h"

#include "scheduling/ui/teacherboardwindow.h"

#include "support/shownnames.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Names only the plan before the clear has: three teachers, whom the restore brings back, and a
// student, whom it does not. No window shows them of its own (in a caption, sample or hint).
const QStringList kTeachers{u"钱七"_s, u"孙八"_s, u"周九"_s};
const QStringList kOldNames = kTeachers + QStringList{u"慕容雪"_s};

class ReplacedPlan;

struct WindowRow {
    const char* name;
    std::function<QWidget*(WindowCatalog&)> open;
    // What the clerk does there on the old plan besides picking its names from the lists.
    std::function<void(QWidget&)> before = {};
    // The window's main action once the plan is restored, with its checks on the plan now open.
    std::function<void(QWidget&, ReplacedPlan&)> use = {};
    // The window closes itself when the plan is replaced (what it holds could be saved back).
    bool closes = false;
};

void trigger(QWidget& w, const QString& entry)
{
    QAction* action = w.findChild<QAction*>(entry);
    ASSERT_TRUE(action) << entry.toStdString();
    action->trigger();
}

void PrintTo(const WindowRow& row, std::ostream* os)
{
    *os << row.name;
}

class ReplacedPlan : public ::testing::TestWithParam<WindowRow>, public EveryKindPlan {
public:
    // What a clerk picks in a window before the clear: in every list, the line of an old teacher
    // or student, clicked.
    // The teachers each list of the window offers, by the list's name.
    static QStringList teachersOffered(const QWidget& w)
    {
        QStringList out;
        for (const QListWidget* list : w.findChildren<QListWidget*>())
            if (list->isVisibleTo(&w))
                for (const QString& name : kTeachers)
                    if (!list->findItems(name, Qt::MatchContains).isEmpty())
                        out << list->objectName() + u": "_s + name;
        return out;
    }
    static void chooseOldNames(QWidget& w)
    {
        for (QListWidget* list : w.findChildren<QListWidget*>()) {
            if (!list->isVisibleTo(&w))
                continue;
            for (int i = 0; i < list->count(); ++i)
                if (std::any_of(kOldNames.cbegin(), kOldNames.cend(),
                                [&](const QString& n) { return list->item(i)->text().contains(n); })) {
                    list->setCurrentRow(i);
                    emit list->itemClicked(list->item(i));
                    break;
                }
        }
    }

};

TEST_P(ReplacedPlan, AnOpenWindowShowsNothingOfTheOldPlanAndWorksOnTheNewOne)
{
    const WindowRow& row = GetParam();
    QPointer<QWidget> w = row.open(window.catalog());
    ASSERT_TRUE(w);
    chooseOldNames(*w);
    if (row.before)
        row.before(*w);
    const QStringList offered = teachersOffered(*w);
    backup();
    dialogs.clear();

    clear();
    if (row.closes) {
        EXPECT_TRUE(w.isNull());
        return;
    }
    ASSERT_TRUE(w);
    EXPECT_EQ(ShownNames::naming(*w, kOldNames), QStringList{});

    restore();
    ASSERT_TRUE(w);
    chooseOldNames(*w);
    // Every list that offered a teacher offers him again, now of the plan restored.
    EXPECT_EQ(teachersOffered(*w), offered);
    if (row.use)
        row.use(*w, *this);
    for (const QString& said : dialogs.texts())
        EXPECT_FALSE(said.contains(u"未打开"_s) || said.contains(u"失败"_s)) << said.toStdString();
}

const WindowRow kWindows[] = {
    {.name = "BasicData", .open = [](WindowCatalog& c) { return c.basicData.open(); },
     .use = [](QWidget& w, ReplacedPlan& f) {
         w.findChild<QLineEdit*>(u"Text2"_s)->setText(u"欧阳修"_s);
         w.findChild<QPushButton*>(u"CmdJS"_s)->click();
         EXPECT_TRUE(f.t.column(u"SELECT 教师名 FROM 教师表"_s).contains(u"欧阳修"_s));
     }},
    {.name = "Conditions", .open = [](WindowCatalog& c) { return c.conditions.open(); }, .closes = true},
    {.name = "ClassBoard", .open = [](WindowCatalog& c) { return c.classBoard.open(); }},
    {.name = "TeacherBoard", .open = [](WindowCatalog& c) { return c.teacherBoard.open(); },
     .use = [](QWidget& w, ReplacedPlan& f) {
         auto& board = static_cast<TeacherBoardWindow&>(w);
         auto* teachers = w.findChild<QListWidget*>(u"LstJS"_s);
         const QList<QListWidgetItem*> qian = teachers->findItems(u"钱七"_s, Qt::MatchExactly);
         ASSERT_EQ(qian.size(), 1);
         teachers->setCurrentItem(qian.first());
         EXPECT_TRUE(ShownNames::texts(w).contains(u"LblTeacher: 教师：钱七"_s));
         board.unitPressed(1, Qt::LeftButton);
         const int slot = int(board.board().painting().indexOf(SlotState::Free));
         ASSERT_GE(slot, 0);
         board.weekCellPressed(slot, Qt::RightButton);
         trigger(w, u"mnuSave"_s);
         const QString stored = f.t.column(u"SELECT ifnull(周一, '') || ifnull(周二, '') || ifnull(周三, '') || ifnull(周四, '') || ifnull(周五, '') "
                                               u"FROM 教师课表 WHERE 教师 = '钱七'"_s).join(u'|');
         EXPECT_TRUE(stored.contains(u"高二1.语文"_s)) << stored.toStdString();
     }},
    {.name = "WholeSchoolBoard", .open = [](WindowCatalog& c) { return c.wholeSchoolBoard.open(); }},
    {.name = "LessonSwap", .open = [](WindowCatalog& c) { return c.lessonSwap.open(); }},
    {.name = "Substitution", .open = [](WindowCatalog& c) { return c.substitutionFrame.open(); },
     .use = [](QWidget& w, ReplacedPlan&) {
         auto* absent = w.findChild<QListWidget*>(u"LstJs1"_s);
         const QList<QListWidgetItem*> zhang = absent->findItems(u"张三"_s, Qt::MatchExactly);
         ASSERT_EQ(zhang.size(), 1);
         emit absent->itemClicked(zhang.first());
         const QStringList shown = ShownNames::texts(w);
         EXPECT_TRUE(shown.contains(u"absentName: 张三"_s));
         EXPECT_TRUE(shown.contains(u"MSFlexGrid1: 高一1.语文"_s)) << "his week as restored";
     }},
    {.name = "Query", .open = [](WindowCatalog& c) { return c.query.open(QuerySection::ClassesAndTeachers); }},
    {.name = "SwapStatistics", .open = [](WindowCatalog& c) { return c.substitutionRecords.open(); },
     .before = [](QWidget& w) {
         trigger(w, u"mnuAll"_s);
         trigger(w, u"mnuZong"_s);
     },
     .use = [](QWidget& w, ReplacedPlan& f) {
         trigger(w, u"mnujb"_s);
         EXPECT_EQ(f.dialogs.lastText(), u"没有汇总记录。"_s) << "the sum of the old plan's records is not exported";
     }},
    {.name = "TeacherPrint", .open = [](WindowCatalog& c) { return c.teacherPrint.open(); }},
    {.name = "ClassPrint", .open = [](WindowCatalog& c) { return c.classPrint.open(); }},
    {.name = "CombinedPrint", .open = [](WindowCatalog& c) { return c.combinedPrint.open(); }},
    {.name = "StudentPrint", .open = [](WindowCatalog& c) { return c.studentPrint.open(); }},
    {.name = "TimetableNotice", .open = [](WindowCatalog& c) { return c.timetableNotice.open(); }},
    {.name = "ChangeNotice", .open = [](WindowCatalog& c) { return c.changeNotice.open(); }},
    {.name = "InvigilationNotice", .open = [](WindowCatalog& c) { return c.invigilationNotice.open(); }},
    {.name = "Invigilation", .open = [](WindowCatalog& c) { return c.invigilation.open(); }},
    {.name = "ChoiceStatistics", .open = [](WindowCatalog& c) { return c.choiceStatistics.open(); }},
    {.name = "ChoiceNotice", .open = [](WindowCatalog& c) { return c.choiceNotice.open(); }},
    {.name = "UnitPlan", .open = [](WindowCatalog& c) { return c.unitPlan.open(); }},
    {.name = "Layering", .open = [](WindowCatalog& c) { return c.layering.open(); }},
    {.name = "SixChooseThree", .open = [](WindowCatalog& c) { return c.sixChooseThree.open(); }},
    {.name = "SevenChooseThree", .open = [](WindowCatalog& c) { return c.sevenChooseThree.open(); }},
    // Open while a class has a period stored twice; the plan cleared has none to mend.
    {.name = "PeriodMend", .open = [](WindowCatalog& c) { return c.periodMend.open(); }, .closes = true},
    {.name = "Students", .open = [](WindowCatalog& c) { return c.students.open(); },
     .use = [](QWidget& w, ReplacedPlan& f) {
         trigger(w, u"mnuAdd"_s);
         EXPECT_EQ(f.t.column(u"SELECT 姓名 FROM 学生"_s), QStringList{u"新名"_s});
     }},
    {.name = "ChoiceAdjustment", .open = [](WindowCatalog& c) { return c.choiceAdjustment.open(); }},
    {.name = "RollCall", .open = [](WindowCatalog& c) { return c.rollCall.open(); }},
    {.name = "CombinedTimetable", .open = [](WindowCatalog& c) { return c.combinedTimetable.open(true); }},
    {.name = "DivisionEditor", .open = [](WindowCatalog& c) { return c.divisionEditor.open(); }},
    {.name = "MasterImport", .open = [](WindowCatalog& c) { return c.masterImport.open(); }},
    {.name = "Messaging", .open = [](WindowCatalog& c) { return c.messaging.open(); }},
};

INSTANTIATE_TEST_SUITE_P(EveryWindow, ReplacedPlan, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

} // namespace
