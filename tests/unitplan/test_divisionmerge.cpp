/*
 * Drives DivisionMerge::merge through scripted dialog answers and checks both the rows it returns
 * and the exact questions it asks, in order. Each test queues yes/no or text answers in the order
 * the merge will ask them, runs the merge on a few rows with a capacity of 50, and compares the
 * result as text lines. The first test traces a pair of rows over capacity, where one selected row
 * gives up its surplus as a new row before the class is formed. A table of cases covers each way
 * the merge stops, and the later tests cover which class codes are accepted and how selection
 * order picks the shared pair and the surplus row.
 */
#include "handdivision.h"

#include "unitplan/divisionmerge.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace HandDivision;

namespace {

// The first three choices share 物理 and 化学, so any two of them can merge on that pair.
const QString kPCG = u"/物理/化学/地理/"_s;
const QString kPCZ = u"/物理/化学/政治/"_s;
const QString kPCB = u"/物理/化学/生物/"_s;

// The scripted answers live beside run, so a test can read back the questions asked after the
// merge returns; the capacity is 50 in every test here.
struct Merge {
    ScriptedDialogs dialogs;
    Result<DivisionRows> run(const DivisionRows& rows, const QList<int>& selected)
    {
        return DivisionMerge::merge(rows, selected, 50, questionsFrom(dialogs));
    }
};

} // namespace

TEST(DivisionMerge, SurplusSplitAndClassOfTheWorkedExample)
{
    Merge m;
    // 30 + 28 = 58 is 8 over capacity, so the first Yes agrees to split off a surplus and the
    // second agrees that the first selected row gives it: 30 − 8 = 22 stays, and the 8 become an
    // unassigned row appended last.
    m.dialogs.answerYes();
    m.dialogs.answerYes();
    m.dialogs.answerInput(u"A1"_s);
    const Result<DivisionRows> out = m.run({row(1, kPCG, 30), row(2, kPCZ, 28)}, {0, 1});
    ASSERT_TRUE(out.ok()) << out.error().toStdString();
    EXPECT_EQ(lines(*out), (QStringList{u"/物理/化学/地理/ 22 A1 /物理/化学/ 地走 50"_s,
                                        u"/物理/化学/政治/ 28 A1 /物理/化学/ 政走 50"_s, u"/物理/化学/地理/ 8 - - - -"_s}));
    // The appended surplus row carries id 0.
    EXPECT_EQ(out->value(2).id, 0);
    EXPECT_EQ(m.dialogs.texts(), (QStringList{DivisionMerge::overCapacityQuestion(),
                                              u"将/物理/化学/地理/ 30人 分流做为超出部分吗？"_s,
                                              u"所选行可以合班。人数为： 50  请给出一个不重名的班号："_s}));
    // A merge that asked fewer questions than were scripted fails here as well.
    EXPECT_TRUE(m.dialogs.allAnswersUsed());
}

TEST(DivisionMerge, ThreeRowsSharingTwoSubjectsWithinCapacity)
{
    Merge m;
    m.dialogs.answerInput(u"A2"_s);
    // 15 × 3 = 45 fits in 50, so no surplus question comes, and the third row's earlier code 二合2
    // and size 40 are replaced by A2 and 45.
    const Result<DivisionRows> out = m.run({row(1, kPCB, 15), row(2, kPCG, 15), row(3, kPCZ, 15, u"二合2"_s, 40)}, {0, 1, 2});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(lines(*out), (QStringList{u"/物理/化学/生物/ 15 A2 /物理/化学/ 生走 45"_s, u"/物理/化学/地理/ 15 A2 /物理/化学/ 地走 45"_s,
                                        u"/物理/化学/政治/ 15 A2 /物理/化学/ 政走 45"_s}));
    EXPECT_EQ(m.dialogs.texts(), QStringList{u"所选行可以合班。人数为： 45  请给出一个不重名的班号："_s});
}

// Every refusal leaves the rows as they were, however many answers came before it.
TEST(DivisionMerge, RefusalsChangeNothing)
{
    // fiftyFive is 50 + 5 = 55, 5 over capacity; overNoPair shares only 生物, one subject and not a
    // pair; withA1 puts A1 on the unselected third row.
    const DivisionRows fiftyFive{row(1, kPCG, 50), row(2, kPCZ, 5)};
    const DivisionRows overNoPair{row(1, kPCB, 30), row(2, u"/生物/历史/地理/"_s, 28)};
    const DivisionRows withA1{row(1, kPCB, 20), row(2, kPCG, 20), row(3, kPCZ, 9, u"A1"_s, 9)};
    const struct {
        const char* what;
        DivisionRows rows;
        QList<int> selected;
        QStringList answers; // "Y", "N", "=text" for an input, "^" to cancel it
        QString message;
    } cases[] = {
        {"no selection", fiftyFive, {}, {}, u"须在表中指定行(高亮度显示)。"_s},
        {"No to splitting", fiftyFive, {0, 1}, {u"N"_s}, QString()},
        {"the row of 5 gives 5", fiftyFive, {0, 1}, {u"Y"_s, u"N"_s, u"Y"_s}, u"指定的分流人数不合适！"_s},
        {"No to both rows", fiftyFive, {0, 1}, {u"Y"_s, u"N"_s, u"N"_s}, u"未指定分流选项，不作处理。"_s},
        {"surplus given, then no shared pair", overNoPair, {0, 1}, {u"Y"_s, u"Y"_s}, DivisionMerge::noSharedPairMessage()},
        {"surplus given, then the 班号 cancelled", fiftyFive, {0, 1}, {u"Y"_s, u"Y"_s, u"^"_s}, u"班号须为1至6个字符"_s},
        {"seven characters", withA1, {0, 1}, {u"=1234567"_s}, u"班号须为1至6个字符"_s},
        {"blanks only", withA1, {0, 1}, {u"=  "_s}, u"班号须为1至6个字符"_s},
        {"used by another row", withA1, {0, 1}, {u"= A1"_s}, DivisionMerge::usedClassCodeMessage(u" A1"_s)},
        {"a row without 人数", {row(1, kPCB, 20), DivisionRow{}}, {0, 1}, {}, DivisionMerge::incompleteRowMessage()},
    };
    for (const auto& c : cases) {
        Merge m;
        // Any answer other than Y, N or ^ is an input whose first character is dropped by mid(1),
        // so "= A1" scripts " A1" with its leading blank, and the expected message is built from
        // that same untrimmed text.
        for (const QString& a : c.answers) {
            if (a == u"Y"_s)
                m.dialogs.answerYes();
            else if (a == u"N"_s)
                m.dialogs.answerNo();
            else if (a == u"^"_s)
                m.dialogs.answerInputCancel();
            else
                m.dialogs.answerInput(a.mid(1));
        }
        const Result<DivisionRows> out = m.run(c.rows, c.selected);
        EXPECT_FALSE(out.ok()) << c.what;
        EXPECT_EQ(out.error(), c.message) << c.what;
        EXPECT_TRUE(m.dialogs.allAnswersUsed()) << c.what;
    }
}

TEST(DivisionMerge, SixCharactersAndTheSelectedRowsOwnCodeAreAccepted)
{
    // Six characters are accepted, and A1 is accepted although a row already holds it, because
    // that row is one of the selected rows.
    for (const QString& code : {u"123456"_s, u"A1"_s}) {
        Merge m;
        m.dialogs.answerInput(code);
        const Result<DivisionRows> out =
            m.run({row(1, kPCB, 20, u"Z9"_s, 20), row(2, kPCG, 20, u"A1"_s, 40), row(3, kPCZ, 9)}, {1, 2});
        ASSERT_TRUE(out.ok()) << code.toStdString();
        // mid(1) skips the unselected first row, which keeps Z9; 20 + 9 = 29 becomes the class
        // size.
        EXPECT_EQ(lines(*out).mid(1), (QStringList{u"/物理/化学/地理/ 20 "_s + code + u" /物理/化学/ 地走 29"_s,
                                                   u"/物理/化学/政治/ 9 "_s + code + u" /物理/化学/ 政走 29"_s}));
    }
}

// The shared pair follows the first selected row's order; the surplus is asked in selection order.
TEST(DivisionMerge, SelectionOrderDecidesPairAndSurplusRow)
{
    Merge m;
    m.dialogs.answerYes();
    m.dialogs.answerYes();
    m.dialogs.answerInput(u"B"_s);
    // With selection {1, 0} the 化学/地理 row comes first: 30 + 25 = 55, so it is asked first and
    // gives 5, keeping 20, while the pair is written in its order as /化学/地理/.
    const Result<DivisionRows> out = m.run({row(1, u"/物理/化学/地理/"_s, 30), row(2, u"/化学/地理/政治/"_s, 25)}, {1, 0});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(m.dialogs.texts().value(1), u"将/化学/地理/政治/ 25人 分流做为超出部分吗？"_s);
    EXPECT_EQ(lines(*out), (QStringList{u"/物理/化学/地理/ 30 B /化学/地理/ 物走 50"_s, u"/化学/地理/政治/ 20 B /化学/地理/ 政走 50"_s,
                                        u"/化学/地理/政治/ 5 - - - -"_s}));
}
