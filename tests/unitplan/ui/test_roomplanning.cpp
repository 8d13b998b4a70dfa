/*
 * Drives the room planner of the unit plan window through its buttons, and answers its dialogs
 * with replies queued in the fixture before each click. It then checks the planner frame, its rows
 * table, its caption and its acceptance, and reads the 分层计划 rows back in 编号 order. Each test
 * builds a PlanFixture and finds widgets by object name. A listing reads the units present at its
 * click, so units added after the window opened are still listed. The state's ClassCapacity is
 * read at each click, and a value of 0 is refused before the frame changes.
 */
#include "unitplan/plantablemodel.h"
#include "unitplan/ui/roomplannerwidget.h"
#include "unitplan/ui/unitplanwindow.h"

#include "unitplanfixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The plan window on a plan of grade 高二 with class capacity 55: the units 物走5 (12) and 物走6
// (40), the administrative class 行政班5 keeping 物 (30, teacher 甲) and 行政班7 not keeping it.
struct PlanFixture : UnitPlanFixture {
    // Built last in the constructor, so the window opens on the four units already stored.
    std::unique_ptr<UnitPlanWindow> window;

    // The capacity goes into the shared state before the window exists; PlanFixture(0) gives the
    // refused-capacity case.
    explicit PlanFixture(int capacity = 55)
    {
        state.ClassCapacity = capacity;
        // Rows are stored in this order, so column() lists them as 物走5, 物走6, 行政班5, 行政班7, and rows
        // that tests add come after these.
        add(u"高二"_s, u"5"_s, u"物走"_s, u"物走5"_s, QString(), 12, QString());
        add(u"高二"_s, u"6"_s, u"物走"_s, u"物走6"_s, QString(), 40, QString());
        add(u"高二"_s, u"5"_s, QString(), u"行政班5"_s, u"物化生"_s, 30, u"甲"_s);
        add(u"高二"_s, u"7"_s, QString(), u"行政班7"_s, u"化生地"_s, 30, QString());
        window = std::make_unique<UnitPlanWindow>(ctx);
    }

    // Empty texts stay Null.
    void add(const QString& grade, const QString& section, const QString& moving, const QString& name,
             const QString& fixedTwo, int count, const QString& teachers)
    {
        // 年级, 班别 and 学生数 are always written; only the four texts below are filtered.
        QVariantMap fields{{u"年级"_s, grade}, {u"班别"_s, section}, {u"学生数"_s, count}};
        const std::pair<QString, QString> texts[]{
            {u"走一"_s, moving}, {u"单元名称"_s, name}, {u"固二"_s, fixedTwo}, {u"授课教师"_s, teachers}};
        for (const auto& [field, text] : texts)
            if (!text.isEmpty())
                fields.insert(field, text);
        addUnit(fields);
    }

    // Finds the widget by object name anywhere under the window; a missing one is a non-fatal
    // failure naming it, and nullptr is returned.
    template <typename T> T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString& name) { find<QPushButton>(name)->click(); }
    QTableWidget* rows() const { return find<QTableWidget>(u"plannerRows"_s); }
    // A cell with no item reads as an empty string instead of failing.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = rows()->item(row, column);
        return item ? item->text() : QString();
    }
    QFrame* frame() const { return window->controls().roomPlanner; }
    // Reads one 分层计划 column in 编号 order; as the expected lists show, a NULL comes back as <null>.
    QStringList column(const QString& field) const
    {
        return t.column(u"SELECT "_s + field + u" FROM 分层计划 ORDER BY 编号"_s);
    }
};

TEST(RoomPlanning, ProposesBothPlansAndAcceptsPlanTwo)
{
    PlanFixture f;
    // The queued answer 1 leads to the 物走 caption checked below.
    f.dialogs.answerInput(u"1"_s);
    f.click(u"CmdzKplan"_s);
    EXPECT_EQ(f.dialogs.asked().first().kind, u"input"_s);
    EXPECT_FALSE(f.frame()->isHidden());
    EXPECT_EQ(f.find<QLabel>(u"FramZbCaption"_s)->text(), u"物走 待落实人数 走一 各单元上课地点拟定："_s);
    ASSERT_EQ(f.rows()->rowCount(), 3);   // two units, one class keeping 物
    EXPECT_EQ(f.cell(0, 0), u"物走5"_s);
    EXPECT_EQ(f.cell(0, 2), u"高二6"_s);   // plan 1: packed into the host 物走6
    // The host row shows +12 for the 12 students of 物走5 packed onto 物走6: 40 + 12 = 52 fits the
    // capacity of 55.
    EXPECT_EQ(f.cell(1, 3), u"+12"_s);
    EXPECT_EQ(f.cell(2, 0), u"物化生5"_s);
    EXPECT_EQ(f.cell(0, 6), u"高二5"_s);   // plan 2: into the class of 30
    // Plan 2 puts the 12 into the class of 30 instead: 30 + 12 = 42, also within 55.
    EXPECT_EQ(f.cell(2, 7), u"+12"_s);
    EXPECT_TRUE(f.find<QRadioButton>(u"Option1"_s)->isChecked());
    ASSERT_TRUE(f.find<QPushButton>(u"CmdOK"_s)->isEnabled());

    // Option2 is checked before CmdOK, so acceptance writes the second plan's places.
    f.find<QRadioButton>(u"Option2"_s)->setChecked(true);
    f.dialogs.clear();
    f.dialogs.answerYes();
    f.click(u"CmdOK"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{RoomAcceptance::confirmQuestion(RoomAcceptance::Plan::Second)});
    // 物走5 goes to 高二5 and the host 物走6 to its own 高二6; neither class gets a 上课地点.
    EXPECT_EQ(f.column(u"上课地点"_s), (QStringList{u"高二5"_s, u"高二6"_s, u"<null>"_s, u"<null>"_s}));
    // The receiving class's teacher entry 甲 gains +12物 for the 物走5 students it takes.
    EXPECT_EQ(f.column(u"授课教师"_s), (QStringList{u"<null>"_s, u"<null>"_s, u"甲+12物"_s, u"<null>"_s}));
    // The grid shows what was written.
    EXPECT_EQ(f.window->plan().text(0, u"上课地点"_s), u"高二5"_s);
}

TEST(RoomPlanning, AnEmptyPlaceAnsweredNoWritesNothing)
{
    PlanFixture f;
    f.dialogs.answerInput(u"1"_s);
    f.click(u"CmdzKplan"_s);
    f.rows()->item(1, 2)->setText(u" "_s);   // the clerk empties the host's place of plan 1
    f.dialogs.clear();
    // Yes confirms acceptance and No answers the empty-place question, so nothing at all is
    // written.
    f.dialogs.answerYes();
    f.dialogs.answerNo();
    f.click(u"CmdOK"_s);
    EXPECT_EQ(f.dialogs.lastText(), RoomAcceptance::emptyPlaceQuestion(RoomAcceptance::Plan::First));
    EXPECT_EQ(f.column(u"上课地点"_s), QStringList(4, u"<null>"_s));

    // Yes writes every other unit.
    f.dialogs.clear();
    // Both questions answered yes: the blank place of 物走6 is skipped and only 物走5 gets 高二6.
    f.dialogs.answerYes();
    f.dialogs.answerYes();
    f.click(u"CmdOK"_s);
    EXPECT_EQ(f.column(u"上课地点"_s), (QStringList{u"高二6"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s}));
}

TEST(RoomPlanning, ListsAndAcceptsEveryUnitPastTheThirtyFifth)
{
    PlanFixture f;
    // Forty units of 54 are added after the window opened; the listing made at the click still
    // picks them up.
    for (int s = 11; s <= 50; ++s)
        f.add(u"高二"_s, QString::number(s), u"物走"_s, u"物走"_s + QString::number(s), QString(), 54, QString());
    f.dialogs.answerInput(u"1"_s);
    f.click(u"CmdzKplan"_s);
    ASSERT_EQ(f.rows()->rowCount(), 43);   // 42 units and the class keeping 物
    EXPECT_EQ(f.cell(41, 0), u"物走50"_s);
    EXPECT_EQ(f.cell(41, 2), u"高二50"_s);   // every unit of 54 is a host
    // One yes confirms plan 1, which is checked by default.
    f.dialogs.answerYes();
    f.click(u"CmdOK"_s);
    const QStringList places = f.column(u"上课地点"_s);
    EXPECT_EQ(places.count(u"<null>"_s), 2);   // the two classes only
    EXPECT_EQ(places.last(), u"高二50"_s);
}

TEST(RoomPlanning, NoPlanChosenIsRefused)
{
    PlanFixture f;
    f.dialogs.answerInput(u"1"_s);
    f.click(u"CmdzKplan"_s);
    for (const QString& name : {u"Option1"_s, u"Option2"_s}) {
        auto* option = f.find<QRadioButton>(name);
        // Qt ignores unchecking the checked button of an auto-exclusive group, so exclusivity is
        // switched off first.
        option->setAutoExclusive(false);
        option->setChecked(false);
    }
    f.dialogs.clear();
    f.click(u"CmdOK"_s);
    // With neither plan checked, acceptance gives only the refusal message and writes nothing.
    EXPECT_EQ(f.dialogs.messages(), QStringList{u"请选定方案！"_s});
    EXPECT_EQ(f.column(u"上课地点"_s), QStringList(4, u"<null>"_s));
}

TEST(RoomPlanning, AnswersThatNameNoSubjectListNothing)
{
    // Each case holds the answer to the input dialog (nullopt for a cancelled dialog), the row
    // count expected and how the caption begins.
    const struct {
        std::optional<QString> answer;
        int rows;
        QString captionStart;
    } cases[] = {
        // No unit moves in 化: only the two classes keeping 化 are listed.
        {u"2.5"_s, 2, u"化走 "_s},
        {u"1.6"_s, 2, u"化走 "_s},
        {u"8"_s, 0, u"走 "_s},
        {std::nullopt, 0, u"【走一课】"_s},
        {u"0"_s, 0, u"【走一课】"_s},
    };
    // A fresh fixture for each case keeps an earlier listing from carrying over.
    for (const auto& c : cases) {
        PlanFixture f;
        if (c.answer)
            f.dialogs.answerInput(*c.answer);
        else
            f.dialogs.answerInputCancel();
        f.click(u"CmdzKplan"_s);
        const QString answer = c.answer.value_or(u"<cancel>"_s);
        EXPECT_EQ(f.rows()->rowCount(), c.rows) << answer.toStdString();
        EXPECT_TRUE(f.find<QLabel>(u"FramZbCaption"_s)->text().startsWith(c.captionStart)) << answer.toStdString();
        // With nothing to plan, OK stays disabled while the frame still shows.
        EXPECT_FALSE(f.find<QPushButton>(u"CmdOK"_s)->isEnabled()) << answer.toStdString();
        EXPECT_FALSE(f.frame()->isHidden());
    }
}

TEST(RoomPlanning, ACapacityOfZeroShowsNoFrame)
{
    PlanFixture f(0);
    // The capacity message is the only dialog, so no subject is asked before the refusal.
    f.click(u"CmdzKplan"_s);
    EXPECT_EQ(f.dialogs.texts(), QStringList{u"班级最大人数须为正数！请在年级教师作息窗进行输入。"_s});
    EXPECT_TRUE(f.frame()->isHidden());
    // CmdyKplan refuses the same way, adding a second message and leaving the frame hidden.
    f.click(u"CmdyKplan"_s);
    EXPECT_EQ(f.dialogs.texts().size(), 2);
    EXPECT_TRUE(f.frame()->isHidden());
}

// Both planners refuse a capacity they cannot plan with before touching the frame: the listing
// shown stays, with its caption, its second plan and its acceptance.
TEST(RoomPlanning, ACapacityRefusalKeepsTheListingShown)
{
    PlanFixture f;
    f.dialogs.answerInput(u"1"_s);
    f.click(u"CmdzKplan"_s);
    ASSERT_EQ(f.rows()->rowCount(), 3);
    const QString caption = f.find<QLabel>(u"FramZbCaption"_s)->text();
    // The capacity changes only after the listing, so just the following clicks see 0.
    f.state.ClassCapacity = 0;
    for (const QString& button : {u"CmdyKplan"_s, u"CmdzKplan"_s}) {
        SCOPED_TRACE(button.toStdString());
        f.dialogs.clear();
        f.click(button);
        EXPECT_EQ(f.dialogs.texts(), QStringList{u"班级最大人数须为正数！请在年级教师作息窗进行输入。"_s});
        EXPECT_EQ(f.rows()->rowCount(), 3);
        EXPECT_EQ(f.cell(0, 6), u"高二5"_s);
        EXPECT_FALSE(f.rows()->isColumnHidden(6));
        EXPECT_EQ(f.find<QLabel>(u"FramZbCaption"_s)->text(), caption);
        EXPECT_TRUE(f.find<QPushButton>(u"CmdOK"_s)->isEnabled());
    }
}

TEST(RoomPlanning, AcademicPlacesKeepWhatTheClerkCompleted)
{
    PlanFixture f;
    // 物走5 holds only 高二 in 业化地点 and gets the listed place; 物走6's 高二5 differs from the listing and
    // is kept.
    f.t.exec(u"UPDATE 分层计划 SET 业化人数 = 5, 业化地点 = '高二' WHERE 单元名称 = '物走5'"_s);
    f.t.exec(u"UPDATE 分层计划 SET 业化人数 = 8, 业化地点 = '高二5' WHERE 单元名称 = '物走6'"_s);
    f.t.exec(u"UPDATE 分层计划 SET 业化人数 = 30, 上课地点 = '高二5' WHERE 单元名称 = '行政班5'"_s);
    // Answer 2 gives the 业化 listing, whose second-plan column is hidden.
    f.dialogs.answerInput(u"2"_s);
    f.click(u"CmdyKplan"_s);
    EXPECT_EQ(f.find<QLabel>(u"FramZbCaption"_s)->text(), u"业化 待落实人数各单元上课地点拟定："_s);
    ASSERT_EQ(f.rows()->rowCount(), 3);
    EXPECT_TRUE(f.rows()->isColumnHidden(6));
    EXPECT_EQ(f.cell(2, 3), u"甲"_s);   // the home class's teachers beside its place
    for (int r = 0; r < 3; ++r)
        f.rows()->item(r, 2)->setText(u"高二9"_s);
    f.dialogs.clear();
    f.click(u"CmdOK"_s);
    // The completed place that differs from the listing is kept, and the clerk is told so.
    ASSERT_EQ(f.dialogs.asked().size(), 1);
    EXPECT_EQ(f.dialogs.asked()[0].kind, u"list"_s);
    EXPECT_EQ(f.dialogs.asked()[0].text,
              u"已接受方案。以下单元的业化地点原已填写，与方案所示不同，保持原样（若要改用方案所示的地点，请在计划表内直接改写）："_s);
    EXPECT_EQ(f.dialogs.asked()[0].detail, u"高二6（物走6）：高二5（方案为 高二9）"_s);
    // 行政班5 had no 业化地点 and takes 高二9; 行政班7 has no 业化人数, is not listed, and stays null.
    EXPECT_EQ(f.column(u"业化地点"_s), (QStringList{u"高二9"_s, u"高二5"_s, u"高二9"_s, u"<null>"_s}));

    // A cancelled listing leaves nothing to accept.
    f.dialogs.answerInputCancel();
    f.click(u"CmdyKplan"_s);
    EXPECT_EQ(f.rows()->rowCount(), 0);
    EXPECT_FALSE(f.find<QPushButton>(u"CmdOK"_s)->isEnabled());
}

TEST(RoomPlanning, PrefillsThePlacesAfterItsChecks)
{
    PlanFixture f;
    // 物走6 already has a place, which the fill keeps.
    f.t.exec(u"UPDATE 分层计划 SET 上课地点 = '高二12' WHERE 单元名称 = '物走6'"_s);
    // 业历人数 3 on both 班别 5 rows makes the fill also write their 业历地点.
    f.t.exec(u"UPDATE 分层计划 SET 业历人数 = 3 WHERE 年级 = '高二' AND 班别 = '5'"_s);
    f.add(u"高二"_s, u"5"_s, u"物走"_s, QString(), QString(), 3, QString());   // no unit name: the fifth row
    // The check stops at the nameless fifth row, names it by 年级, 班别 and row number, and writes
    // nothing.
    for (int i = 0; i < 2; ++i)
        f.dialogs.answerYes();
    f.click(u"Command22"_s);
    EXPECT_TRUE(f.dialogs.lastText().endsWith(u"请检查 高二5（第 5 行）"_s)) << f.dialogs.lastText().toStdString();
    EXPECT_EQ(f.column(u"上课地点"_s), (QStringList{u"<null>"_s, u"高二12"_s, u"<null>"_s, u"<null>"_s, u"<null>"_s}));

    // Once the nameless row is removed, the fill runs.
    f.t.exec(u"DELETE FROM 分层计划 WHERE 单元名称 IS NULL"_s);
    f.dialogs.clear();
    for (int i = 0; i < 3; ++i)
        f.dialogs.answerYes();
    f.click(u"Command22"_s);
    EXPECT_EQ(f.column(u"上课地点"_s), (QStringList{u"高二"_s, u"高二12"_s, u"高二5"_s, u"高二7"_s}));
    EXPECT_EQ(f.column(u"业历地点"_s), (QStringList{u"高二5"_s, u"<null>"_s, u"高二5"_s, u"<null>"_s}));
    // Five cells: three new 上课地点 (物走5, 行政班5, 行政班7) and two 业历地点.
    EXPECT_TRUE(f.dialogs.lastText().startsWith(u"已完成上课地点的批量填写，共写入 5 个单元格。"_s))
        << f.dialogs.lastText().toStdString();
}

TEST(RoomPlanning, TheFixedPassRunsFromTheButtonAndTheMenu)
{
    PlanFixture f;
    // Every row gets a 业信人数, so each takes 高二 plus its own 班别: 5, 6, 5, 7.
    f.t.exec(u"UPDATE 分层计划 SET 业信人数 = 2"_s);
    f.find<QPushButton>(u"Command43"_s)->click();
    EXPECT_EQ(f.column(u"业信地点"_s), (QStringList{u"高二5"_s, u"高二6"_s, u"高二5"_s, u"高二7"_s}));
    // Cleared again so the menu entry is seen writing the same places.
    f.t.exec(u"UPDATE 分层计划 SET 业信地点 = NULL"_s);
    f.window->controls().fillAcademicPlacesEntry->trigger();
    EXPECT_EQ(f.column(u"业信地点"_s), (QStringList{u"高二5"_s, u"高二6"_s, u"高二5"_s, u"高二7"_s}));
    // Neither path asks or tells anything.
    EXPECT_TRUE(f.dialogs.texts().isEmpty());
}

TEST(RoomPlanning, TheMoveButtonsMoveTheFrame)
{
    PlanFixture f;
    f.window->resize(1366, 768);
    f.frame()->move(400, 100);
    f.click(u"Command45_0"_s);   // 左: 300 twips
    // 300 twips is 20 px at 15 twips a pixel: 400 − 20 = 380.
    EXPECT_EQ(f.frame()->pos(), QPoint(380, 100));
    f.click(u"Command45_2"_s);   // 下
    EXPECT_EQ(f.frame()->pos(), QPoint(380, 120));
    auto* up = f.find<QPushButton>(u"Command45_3"_s);
    EXPECT_EQ(up->toolTip(), u"右击会更快移动"_s);
    QTest::mouseClick(up, Qt::RightButton);   // 上, faster: 1300 twips
    // The faster move: 1300 / 15 = 86.7, which is 87 px.
    EXPECT_EQ(f.frame()->pos(), QPoint(380, 120 - 87));
    // Shown explicitly so Command44 is seen hiding it.
    f.frame()->show();
    f.click(u"Command44"_s);
    EXPECT_TRUE(f.frame()->isHidden());
}

} // namespace
