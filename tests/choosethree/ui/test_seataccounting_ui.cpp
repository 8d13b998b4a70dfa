#include "choosethree/ui/choosethreewindow.h"

#include "choicetables/choicedivisionstorage.h"
#include "choosethree/choosethreedivision.h"
#include "core/rowtablemodel.h"
#include "core/sharedstate.h"
#include "platform/settings.h"

#include "support/recordingopener.h"
#include "support/scripteddialogs.h"
#include "support/testdb.h"
#include "support/windowcontext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QString kAddOrDelete =
    u"增加还是删除？回答“是”则增加。回答“否”则删除。（若不能删除，须在备注栏内写入加强二字后可删，但不得用于已分好班的班级行）"_s;

class SeatAccountingWindowTest : public ::testing::Test, public WindowContext {
protected:
    SeatAccountingWindowTest()
    {
        state.startUp(t.folder());
        t.exec(u"INSERT INTO 参数 (每周天数, 每天节数, 上午节数, 班容量) VALUES (5, 8, 4, 45)"_s);
    }
    std::unique_ptr<ChooseThreeWindow> open(ChooseThreeForm form = ChooseThreeForm::Six)
    {
        return std::make_unique<ChooseThreeWindow>(ctx, form);
    }
    // 选课组成, 人数, 开设课程, 备注 (SQL NULL for a null QVariant), 班号 in order from 1.
    void addRows(const QVector<QVariantList>& rows)
    {
        for (const QVariantList& r : rows)
            t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 开设课程, 备注, 班号) VALUES (?, ?, ?, ?, ?)"_s,
                   r + QVariantList{QString::number(++m_number)});
    }
    QStringList table() const
    {
        return t.column(u"SELECT ifnull(选课组成,'') || '|' || ifnull(开设课程,'') || '|' || ifnull(学位缺少,'') || '|' "
                        u"|| ifnull(学位多出,'') || '|' || ifnull(备注,'~') || '|' || 班号 FROM 选课分班 ORDER BY rowid"_s);
    }
    QStringList faults(int counted) const
    {
        return ChooseThreeDivision::invariantFaults(*ChoiceDivisionStorage(t.db).rows(), counted, 45);
    }
    static QStringList texts(const QVector<QLineEdit*>& boxes)
    {
        QStringList out;
        for (const QLineEdit* b : boxes)
            out << b->text();
        return out;
    }

    int m_number = 0;
};

const QString kWorked = u"/物理/化学/生物/*30+/物理/化学/地理/*12"_s;

} // namespace

// "统计学位余缺" clears the consumed and unmarked rows, keeps the reinforcement class, writes the
// class's seats and shows the balance; the grid shows the table as stored.
TEST_F(SeatAccountingWindowTest, SurplusAndShortageButton)
{
    addRows({{u"/物理/化学/生物/"_s, u"30"_s, QVariant(), u""_s},
             {u"/物理/化学/地理/"_s, u"12"_s, QVariant(), QVariant()},
             {kWorked, u"42"_s, u"/物理/化学/生物/"_s, u"OK"_s},
             {QVariant(), QVariant(), u"/政治/"_s, u"加强班"_s}});
    auto w = open();
    const ChooseThreeControls& k = w->controls();
    ASSERT_TRUE(k.seatBalance->isEnabled());
    k.seatBalance->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(table(), (QStringList{kWorked + u"|/物理/化学/生物/|/地理12/|/物理3/化学3/生物15/|OK|3"_s,
                                    u"|/政治/|||加强班|4"_s}));
    EXPECT_EQ(texts(k.balanceBoxes), (QStringList{u" 3"_s, u" 3"_s, u" 15"_s, u" 0"_s, u"-12"_s, u" 0"_s}));
    EXPECT_EQ(w->division().rowCount(), 2);
    EXPECT_EQ(faults(42), QStringList());
}

// A class whose 开设课程 is not three subjects refuses the count and becomes the current row;
// the boxes keep what they showed.
TEST_F(SeatAccountingWindowTest, FaultyOfferedSubjectsBecomeCurrent)
{
    addRows({{u"/历史/地理/政治/"_s, u"45"_s, u"/历史/地理/政治/"_s, u"OK"_s},
             {kWorked, u"42"_s, u"/物理/化学/"_s, u"OK"_s}});
    auto w = open();
    const ChooseThreeControls& k = w->controls();
    k.balanceBoxes[0]->setText(u" 3"_s);
    for (QPushButton* button : {k.seatBalance, k.seatCounts}) {
        dialogs.clear();
        k.divisionGrid->setCurrentIndex(w->division().index(0, 0));
        button->click();
        EXPECT_EQ(dialogs.messages(), QStringList{u"/物理/化学/; 开设课程不为三门！"_s});
        EXPECT_EQ(k.divisionGrid->currentIndex().row(), 1);
        EXPECT_EQ(k.balanceBoxes[0]->text(), u" 3"_s);
        EXPECT_EQ(t.column(u"SELECT count(*) FROM 选课分班 WHERE 学位缺少 IS NOT NULL"_s), QStringList{u"0"_s});
    }
}

// The seven-subject "统计学位" reads the table as stored, so a row made pending behind the
// window's back refuses it; on a finished table it fills every box below the grid.
TEST_F(SeatAccountingWindowTest, SeatCountsReadTheTableAndFillTheBoxes)
{
    for (const QString& choice : {u"/物理/化学/生物/"_s, u"/物理/化学/生物/"_s, u"/历史/地理/政治/"_s})
        t.exec(u"INSERT INTO 选课回信 (姓名, 选课回信) VALUES ('甲', ?)"_s, {choice});
    addRows({{kWorked, u"42"_s, u"/物理/化学/生物/"_s, u"OK"_s},
             {u"/历史/地理/政治/"_s, u"45"_s, u"/历史/地理/政治/"_s, u"OK"_s},
             {QVariant(), QVariant(), u"/政治/"_s, u"加强班"_s}});
    auto w = open(ChooseThreeForm::Seven);
    const ChooseThreeControls& k = w->controls();
    k.countCombinations->click();
    t.exec(u"UPDATE 选课分班 SET 备注 = '0' WHERE 班号 = '2'"_s);
    k.seatCounts->click();
    EXPECT_TRUE(dialogs.messages().value(0).startsWith(u"仍然存在 备注为0 的待配行需要进行配班！"_s));
    EXPECT_EQ(k.tableTotalBox->text(), QString());

    dialogs.clear();
    t.exec(u"UPDATE 选课分班 SET 备注 = 'OK' WHERE 班号 = '2'"_s);
    k.seatCounts->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(texts(k.choiceCountBoxes), (QStringList{u"2"_s, u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s}));
    EXPECT_EQ(k.choiceTotalBox->text(), u" 9"_s);
    EXPECT_EQ(k.tableTotalBox->text(), u" 87"_s);
    EXPECT_EQ(texts(k.balanceBoxes), (QStringList{u" 3"_s, u" 3"_s, u" 15"_s, u" 0"_s, u"-12"_s, u" 0"_s, u" 0"_s}));
    EXPECT_EQ(table().value(2), u"|/政治/|||加强班|3"_s);
    EXPECT_EQ(w->session().subjectChoiceCounts, (QVector<int>{2, 2, 2, 1, 1, 1, 0}));

    // No text names 历史 and nobody chose 信息: they count 0, so the reinforcement class is added
    // for 地理 alone; the boxes then take in its seats and a second one is refused.
    dialogs.answerYes();
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kAddOrDelete});
    ASSERT_EQ(table().size(), 4);
    EXPECT_EQ(table().value(3), u"|/地理/||/地理12/|加强班|4"_s);
    EXPECT_EQ(texts(k.balanceBoxes)[4], u" 0"_s);
    dialogs.clear();
    dialogs.answerYes();
    k.reinforcement->click();
    EXPECT_EQ(dialogs.messages(), QStringList{u"没有缺少学位的科目，无需增设加强班。"_s});
    EXPECT_EQ(table().size(), 4);
}

// "增删加强班": the add stores the row at once, after the largest 班号; the delete takes exactly
// one highlighted row, asks before deleting what is not a reinforcement class and gives a
// merged class's members back.
TEST_F(SeatAccountingWindowTest, AddAndDeleteReinforcementClasses)
{
    addRows({{u"/物理/化学/生物/"_s, u"20"_s, QVariant(), u""_s},
             {u"/物理/化学/历史/"_s, u"15"_s, QVariant(), QVariant()},
             {u"/物理/化学/生物/*20+/物理/化学/历史/*15"_s, u"35"_s, u"/物理/化学/生物/"_s, u"OK"_s},
             {u"/历史/地理/政治/"_s, u"10"_s, QVariant(), QVariant()}});
    t.exec(u"UPDATE 选课分班 SET 班号 = '9' WHERE 班号 = '2'"_s);
    t.exec(u"UPDATE 选课分班 SET 学位缺少 = '/物理12/化学3/', 学位多出 = '/历史5/政治5/' WHERE 备注 = 'OK'"_s);
    auto w = open();
    const ChooseThreeControls& k = w->controls();
    const QStringList values{u"-12"_s, u"-3"_s, u" 0"_s, u" 5"_s, u" 0"_s, u" 5"_s};
    for (int i = 0; i < values.size(); ++i)
        k.balanceBoxes[i]->setText(values[i]);
    dialogs.answerYes();
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kAddOrDelete});
    EXPECT_EQ(table().value(4), u"|/物理/化学/||/物理12/化学3/|加强班|10"_s);
    EXPECT_EQ(k.divisionGrid->currentIndex().row(), 4);
    EXPECT_EQ(faults(35), QStringList());

    // Two highlighted rows.
    dialogs.clear();
    w->selectDivisionRows({3, 4});
    dialogs.answerNo();   // delete
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{kAddOrDelete, u"请先点选要删除的加强班。"_s}));
    EXPECT_EQ(w->division().rowCount(), 5);

    // A row with a Null 备注 asks first; No keeps it.
    dialogs.clear();
    k.divisionGrid->clearSelection();
    w->selectDivisionRows({3});
    dialogs.answerNo();
    dialogs.answerNo();
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{kAddOrDelete, u"慎重！所点非加强班，确定要删去吗？"_s}));
    EXPECT_EQ(w->division().rowCount(), 5);

    // The reinforcement class goes without a question.
    dialogs.clear();
    k.divisionGrid->clearSelection();
    w->selectDivisionRows({4});
    dialogs.answerNo();   // delete
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kAddOrDelete});
    EXPECT_EQ(w->division().rowCount(), 4);

    // The merged class, after Yes: its members are pending again.
    dialogs.clear();
    k.divisionGrid->clearSelection();
    w->selectDivisionRows({2});
    dialogs.answerNo();
    dialogs.answerYes();
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{kAddOrDelete, u"慎重！所点非加强班，确定要删去吗？"_s}));
    EXPECT_EQ(table(), (QStringList{u"/物理/化学/生物/||||0|1"_s, u"/物理/化学/历史/||||0|9"_s,
                                    u"/历史/地理/政治/||||~|4"_s}));
    EXPECT_EQ(faults(35), QStringList());
}

// The boxes follow the table after every add and delete, and 增加 decides from the seats stored:
// a reinforcement class deleted gives its shortage back, and the next 增加 makes it up again.
TEST_F(SeatAccountingWindowTest, DeletingAReinforcementClassGivesItsShortageBack)
{
    addRows({{kWorked, u"42"_s, u"/物理/化学/生物/"_s, u"OK"_s}});
    auto w = open();
    const ChooseThreeControls& k = w->controls();
    k.seatBalance->click();
    ASSERT_EQ(texts(k.balanceBoxes), (QStringList{u" 3"_s, u" 3"_s, u" 15"_s, u" 0"_s, u"-12"_s, u" 0"_s}));
    const QString reinforcement = u"|/地理/||/地理12/|加强班|2"_s;

    dialogs.answerYes();
    k.reinforcement->click();
    ASSERT_EQ(table().value(1), reinforcement);
    EXPECT_EQ(texts(k.balanceBoxes)[4], u" 0"_s);

    dialogs.clear();
    w->selectDivisionRows({1});
    dialogs.answerNo();   // delete
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kAddOrDelete});
    ASSERT_EQ(table().size(), 1);
    EXPECT_EQ(texts(k.balanceBoxes), (QStringList{u" 3"_s, u" 3"_s, u" 15"_s, u" 0"_s, u"-12"_s, u" 0"_s}));

    dialogs.clear();
    dialogs.answerYes();
    k.reinforcement->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kAddOrDelete});
    EXPECT_EQ(table().value(1), reinforcement);
    EXPECT_EQ(faults(42), QStringList());
}
