/*
 * Tests DivisionSplit's split, undo and rejoin, and WholeClasses::prepare; each takes a table of
 * division rows and returns either a new table or a refusal message. Split first asks whether to
 * cut whole classes of the capacity and otherwise asks how many students to split off. Undo clears
 * a merged class or the selected regular rows, rejoin folds rows of one choice back into a single
 * free row, and prepare marks whole classes across the table and appends the remainders. The
 * refusal tests check each message and that no question was asked before it.
 */
#include "handdivision.h"

#include "unitplan/classdivision.h"
#include "unitplan/divisionsplit.h"
#include "unitplan/wholeclasses.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace HandDivision;

namespace {

const QString kPCB = u"/物理/化学/生物/"_s;
const QString kPCG = u"/物理/化学/地理/"_s;
const QString kHGZ = u"/历史/地理/政治/"_s;

} // namespace

TEST(DivisionSplit, WholeClassesOrASize)
{
    // 123 with Yes marks two classes of 50 as 常规班 and appends 23 as a free row, while 50 and 100
    // leave no remainder; with No, the answer 23 keeps 123 − 23 = 100 in place and appends 23; a
    // row of 30 is under capacity, so only the size is asked, and "12人" is read as 12.
    const struct {
        int count;
        QStringList answers; // "Y"/"N" for the whole-class question, "=text" for the size
        QStringList after;
        QStringList asked;
    } cases[] = {
        {123, {u"Y"_s}, {u"/物理/化学/生物/ 50 常规班 - - -"_s, u"/物理/化学/生物/ 50 常规班 - - -"_s, u"/物理/化学/生物/ 23 - - - -"_s},
         {DivisionSplit::wholeClassQuestion()}},
        {50, {u"Y"_s}, {u"/物理/化学/生物/ 50 常规班 - - -"_s}, {DivisionSplit::wholeClassQuestion()}},
        {100, {u"Y"_s}, {u"/物理/化学/生物/ 50 常规班 - - -"_s, u"/物理/化学/生物/ 50 常规班 - - -"_s}, {DivisionSplit::wholeClassQuestion()}},
        {123, {u"N"_s, u"=23"_s}, {u"/物理/化学/生物/ 100 - - - -"_s, u"/物理/化学/生物/ 23 - - - -"_s},
         {DivisionSplit::wholeClassQuestion(), u"当前行的人数为  123 请输入要拆分的人数："_s}},
        {30, {u"=12"_s}, {u"/物理/化学/生物/ 18 - - - -"_s, u"/物理/化学/生物/ 12 - - - -"_s}, {u"当前行的人数为  30 请输入要拆分的人数："_s}},
        {30, {u"=12人"_s}, {u"/物理/化学/生物/ 18 - - - -"_s, u"/物理/化学/生物/ 12 - - - -"_s}, {u"当前行的人数为  30 请输入要拆分的人数："_s}},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        for (const QString& a : c.answers)
            a == u"Y"_s ? dialogs.answerYes() : a == u"N"_s ? dialogs.answerNo() : dialogs.answerInput(a.mid(1));
        // The unselected first row must come back unchanged and first, and the split row's results
        // follow it.
        const DivisionRows rows{row(1, kPCG, 40, u"1"_s), row(2, kPCB, c.count)};
        const Result<DivisionRows> out = DivisionSplit::split(rows, {1}, 50, questionsFrom(dialogs));
        ASSERT_TRUE(out.ok()) << c.count;
        EXPECT_EQ(lines(*out).mid(1), c.after) << c.count;
        EXPECT_EQ(out->value(1).id, 2);
        EXPECT_EQ(out->first(), rows.first());
        EXPECT_EQ(dialogs.texts(), c.asked) << c.count;
        EXPECT_TRUE(dialogs.allAnswersUsed()) << c.count;
    }
}

TEST(DivisionSplit, SizeAnswersThatChangeNothing)
{
    // For a row of 30, each of these answers leaves the table as it was while the call still
    // succeeds: 30 or 0 splits off all or nothing, 31 exceeds the row, and the rest are a negative
    // number, text, a blank, a fraction, or a cancelled dialog.
    for (const QString& answer : {u"30"_s, u"0"_s, u"31"_s, u"-1"_s, u"abc"_s, u""_s, u"12.5"_s, u"^"_s}) {
        ScriptedDialogs dialogs;
        answer == u"^"_s ? dialogs.answerInputCancel() : dialogs.answerInput(answer);
        const DivisionRows rows{row(1, kPCB, 30)};
        const Result<DivisionRows> out = DivisionSplit::split(rows, {0}, 50, questionsFrom(dialogs));
        ASSERT_TRUE(out.ok()) << answer.toStdString();
        EXPECT_EQ(*out, rows) << answer.toStdString();
        // Under capacity the split goes straight to the size dialog, titled 拆分.
        EXPECT_EQ(dialogs.asked().value(0).title, u"拆分"_s);
    }
}

TEST(DivisionSplit, Refusals)
{
    // The third row has an empty code and a class size of 0, so it is not treated as a merged
    // class and may be split.
    const DivisionRows rows{row(1, kPCB, 130), row(2, kPCG, 38, u"二合1"_s, 38), row(3, kHGZ, 60, u""_s, 0)};
    const struct {
        QList<int> selected;
        int capacity;
        QString message; // empty: the split goes on to its question
    } cases[] = {
        {{}, 50, u"须选定一行。"_s},
        {{0, 2}, 50, u"须选定一行。"_s},
        {{1}, 50, u"指定行为已合成班级，不能拆分！"_s},
        {{0}, 0, u"班级最大人数须为正数！请在年级教师作息窗进行输入。"_s},
        {{2}, 50, QString()},
    };
    for (const auto& c : cases) {
        ScriptedDialogs dialogs;
        // For an accepted split the case only scripts enough answers to reach the size dialog and
        // cancel it.
        if (c.message.isEmpty()) {   // no whole classes, and the count to split off cancelled
            dialogs.answerNo();
            dialogs.answerInputCancel();
        }
        const Result<DivisionRows> out = DivisionSplit::split(rows, c.selected, c.capacity, questionsFrom(dialogs));
        EXPECT_EQ(out.ok(), c.message.isEmpty()) << c.message.toStdString();
        if (!out.ok()) {
            EXPECT_EQ(out.error(), c.message);
            // Every refusal comes before any dialog is shown.
            EXPECT_TRUE(dialogs.texts().isEmpty());
        }
    }
}

TEST(DivisionUndo, ClearsTheClassOrTheSelectedRegularRows)
{
    // Selecting one row of 二合2 clears the code, pair, tag and size (44 = 22 + 22) on both of its
    // rows and leaves 二合3 alone; selecting one 常规班 row clears only that row, not the other regular
    // rows of the same choice.
    const DivisionRows rows{row(1, kPCB, 22, u"二合2"_s, 44), row(2, kPCG, 22, u"二合2"_s, 44), row(3, kHGZ, 45, u"二合3"_s, 45),
                            row(4, kPCB, 50, u"常规班"_s),    row(5, kPCB, 50, u"常规班"_s),   row(6, kPCB, 50, u"常规班"_s)};
    const Result<DivisionRows> merged = DivisionSplit::undo(rows, {1});
    ASSERT_TRUE(merged.ok());
    EXPECT_EQ(lines(*merged).mid(0, 3), (QStringList{u"/物理/化学/生物/ 22 '' '' '' 0"_s, u"/物理/化学/地理/ 22 '' '' '' 0"_s,
                                                     lines(rows)[2]}));
    EXPECT_EQ(merged->mid(3), rows.mid(3));

    const Result<DivisionRows> regular = DivisionSplit::undo(rows, {4});
    ASSERT_TRUE(regular.ok());
    EXPECT_EQ(lines(*regular).mid(3), (QStringList{lines(rows)[3], u"/物理/化学/生物/ 50 '' '' '' 0"_s, lines(rows)[5]}));
    EXPECT_EQ(regular->mid(0, 3), rows.mid(0, 3));
}

TEST(DivisionUndo, Refusals)
{
    // Order counts here: {0, 2} is refused while {2, 0} is accepted, and two rows without a code,
    // or no selection at all, give the no-code message.
    const DivisionRows rows{row(1, kPCB, 22, u"二合2"_s, 44), row(2, kPCG, 22, u"二合3"_s, 44), row(3, kHGZ, 9, u""_s),
                            row(4, kHGZ, 9)};
    const struct {
        QList<int> selected;
        QString message; // empty: accepted
    } cases[] = {
        {{0, 1}, u"只能选一个相同的班号进行撤销。"_s},
        {{0, 2}, u"只能选一个相同的班号进行撤销。"_s},
        {{2, 0}, QString()},
        {{3, 2}, u"所选行没有班号。"_s},
        {{}, u"所选行没有班号。"_s},
    };
    for (const auto& c : cases) {
        const Result<DivisionRows> out = DivisionSplit::undo(rows, c.selected);
        EXPECT_EQ(out.ok(), c.message.isEmpty()) << c.selected.size();
        EXPECT_EQ(out.ok() ? QString() : out.error(), c.message);
    }
}

TEST(DivisionRejoin, JoinsOneChoiceIntoOneFreeRow)
{
    // Rows 0, 2 and 3 all hold /物理/化学/生物/: 50 + 50 + 23 = 123 becomes one free row with id 0,
    // placed after the untouched /物理/化学/地理/ row.
    const DivisionRows rows{row(1, kPCB, 50, u"常规班"_s), row(2, kPCG, 40), row(3, kPCB, 50, u"常规班"_s), row(4, kPCB, 23)};
    const Result<DivisionRows> out = DivisionSplit::rejoin(rows, {3, 0, 2});
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(lines(*out), (QStringList{lines(rows)[1], u"/物理/化学/生物/ 123 - - - -"_s}));
    EXPECT_EQ(out->first().id, 2);
    EXPECT_EQ(out->last().id, 0);
}

TEST(DivisionRejoin, Refusals)
{
    // The last row has an empty code and a class size of 0, which is the state undo leaves behind.
    const DivisionRows rows{row(1, kPCB, 30), row(2, kPCG, 20), row(3, kPCB, 20, u"二合1"_s, 40), row(4, kPCB, 5, u""_s, 0)};
    const struct {
        QList<int> selected;
        QString message;
    } cases[] = {
        {{0}, u"须选定两行（或以上）。"_s},
        {{0, 1}, u" 所选行的选课回信内容各异！"_s},
        {{0, 2}, u"指定行为已合成班级！"_s},
    };
    for (const auto& c : cases) {
        const Result<DivisionRows> out = DivisionSplit::rejoin(rows, c.selected);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error(), c.message);
    }
    // An undone class (班人数 0) joins again.
    EXPECT_TRUE(DivisionSplit::rejoin(rows, {0, 3}).ok());
}

// No student is counted twice: a marked row keeps only its whole classes.
TEST(WholeClassPreprocessing, MarksWholeClassesAndAppendsRemainders)
{
    // With capacity 50, 123 gives 100 in two whole classes plus a remainder of 23, 100 gives two
    // classes, and 51 gives one class plus a remainder of 1; the row of exactly 50, the coded 二合3
    // row and the 123 row given an empty code stay as they were.
    const DivisionRows rows{row(1, kPCB, 123), row(2, kHGZ, 100), row(3, kPCG, 60, u"二合3"_s),
                            row(4, u"/化学/生物/地理/"_s, 50), row(5, kPCG, 51), row(6, kHGZ, 123, u""_s)};
    const Result<WholeClasses::Outcome> out = WholeClasses::prepare(rows, 50);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(lines(out->rows), (QStringList{u"/物理/化学/生物/ 100 常规班 - - -"_s, u"/历史/地理/政治/ 100 常规班 - - -"_s,
                                             lines(rows)[2], lines(rows)[3], u"/物理/化学/地理/ 50 常规班 - - -"_s, lines(rows)[5],
                                             u"/物理/化学/生物/ 23 - - - -"_s, u"/物理/化学/地理/ 1 - - - -"_s}));
    // Three rows were marked, holding 2 + 2 + 1 = 5 classes, and the regular total is 100 + 100 +
    // 50 = 250.
    EXPECT_EQ(out->treated, 3);
    EXPECT_EQ(out->classes, 5);
    // The student total across all rows is the same before and after, so remainders add no
    // students.
    EXPECT_EQ(ClassDivision::totals(out->rows).all, ClassDivision::totals(rows).all);
    EXPECT_EQ(ClassDivision::totals(out->rows).regular, 250);
}

TEST(WholeClassPreprocessing, MessageAndCapacity)
{
    const Result<WholeClasses::Outcome> out = WholeClasses::prepare({row(1, kPCB, 123), row(2, kHGZ, 100)}, 50);
    ASSERT_TRUE(out.ok());
    const QString message = WholeClasses::doneMessage(*out);
    // Two rows of 123 and 100 at capacity 50 give 2 + 2 = 4 full classes, the count the message
    // reports.
    EXPECT_TRUE(message.startsWith(u"重要提示：已完成整班处理。请参看表内班号栏写明 【常规班】的行，这些行共有:2 行。"_s));
    EXPECT_TRUE(message.contains(u"共有 4个满额班级"_s));
    EXPECT_FALSE(message.contains(u"人数栏未做改变"_s));

    // A capacity of 0 is refused before any row is looked at.
    const Result<WholeClasses::Outcome> none = WholeClasses::prepare({row(1, kPCB, 123)}, 0);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), u"班级最大人数须为正数！请在年级教师作息窗进行输入。"_s);
}
