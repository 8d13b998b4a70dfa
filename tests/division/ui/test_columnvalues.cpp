/*
 * Tests ColumnValues, the column operations of the division grid. These are emptying and zeroing a
 * column, setting a range of rows, copying a whole column or a range of rows into a shared
 * CopiedColumn buffer, and pasting that buffer whole or from a start row. Questions go to scripted
 * dialogs, or to FixedAnswers for the batch case. Writes to teacher columns go through a hook that
 * records each cell before handing the cells to DivisionTable::setCells. Every refusal must leave
 * 设课表 and 任课表 unchanged, and when a Selection carries the rows the grid showed, any change to the
 * table underneath makes the operation refuse.
 */
#include "division/columnvalues.h"
#include "division/divisiontable.h"
#include "test_columnvalues_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// There is one value per ColumnValues operation that run dispatches.
enum class Op { Empty, Zero, Set, CopyAll, CopyRows, PasteAll, PasteFrom };

// A Call is one cell that ColumnValues passed to the teacher hook.
struct Call {
    qint64 key;
    int column;
    QString text;
};

class ColumnValuesTest : public ToolsFixture {
protected:
    ColumnValuesTest() { state.DaysPerWeek = 5; }

    // Teacher changes go through the table's own cell write, as the window wires them; its
    // question goes to the scripted dialogs.
    ColumnValues::TeacherWrite hook()
    {
        // Only cells that ColumnValues actually changes reach the hook; the "same teacher again"
        // case expects no calls.
        return [this](int column, const QVector<DivisionTable::CellText>& cells) {
            for (const DivisionTable::CellText& c : cells)
                calls.push_back({c.key, column, c.text});
            // Any yes/no question from setCells is sent to the scripted dialogs with an empty
            // title.
            return table.setCells(column, cells, [this](const QString& q) { return dialogs.askYesNo(q, QString()); });
        };
    }

    Status run(Op op, ColumnValues::Selection selection, bool locked = false)
    {
        // A new ColumnValues is made on each call while copiedValues is shared, so the buffer
        // outlives each object, as it does across reopened windows.
        ColumnValues values(t.db, copiedValues, questions);
        switch (op) {
        case Op::Empty: return values.emptyColumn(selection, locked, hook());
        case Op::Zero: return values.zeroColumn(selection, locked);
        case Op::Set: return values.setRange(selection, locked, hook());
        case Op::CopyAll: return values.copyColumn(selection);
        case Op::CopyRows: return values.copyRows(selection);
        case Op::PasteAll: return values.pasteAll(selection, locked, hook());
        case Op::PasteFrom: return values.pasteFromRow(selection, locked, hook());
        }
        // Every Op returns inside the switch; this default Status is only reached if the switch
        // falls through.
        return {};
    }
    // The answers to the input boxes, in order; a null text cancels its box.
    void answer(const QStringList& inputs)
    {
        for (const QString& input : inputs) {
            // A null text cancels the box, while an empty but non-null text would answer with
            // emptiness.
            if (input.isNull())
                dialogs.answerInputCancel();
            else
                dialogs.answerInput(input);
        }
    }

    // Both members use the fixture's database and state, which the base class has already built.
    DivisionTable table{t.db, state};
    CopiedColumn copiedValues;
    QVector<Call> calls;
};

struct Refusal {
    const char* name;
    Op op;
    int first;
    int last;
    bool locked;
    QStringList inputs;
    QString message;
};

TEST_F(ColumnValuesTest, RefusalsChangeNothing)
{
    const QString locked = ColumnValues::lockedMessage();
    const QString fixed = ColumnValues::fixedColumnMessage();
    // Column 0 is the key, 1 the grade, 2 the class label, then come course pairs of teacher and
    // hours (3/4, 5/6). Ranges are typed as "start/end". An answer without a slash, or a cancelled
    // box, returns ok with no message.
    const QVector<Refusal> cases = {
        {"course pair selected", Op::Zero, 3, 4, false, {}, u"未选取一列！"_s},
        {"nothing selected", Op::Empty, -1, -1, false, {}, u"未选取一列！"_s},
        {"copy of a pair", Op::CopyAll, 5, 6, false, {}, u"未选取一列！"_s},
        {"empty grades", Op::Empty, 1, 1, false, {}, fixed},
        {"zero class labels", Op::Zero, 2, 2, false, {}, fixed},
        {"zero the key", Op::Zero, 0, 0, false, {}, fixed},
        {"set the key", Op::Set, 0, 0, false, {}, fixed},
        {"zero while locked", Op::Zero, 4, 4, true, {}, locked},
        {"empty while locked", Op::Empty, 3, 3, true, {}, locked},
        {"set while locked", Op::Set, 4, 4, true, {}, locked},
        {"zero a teacher column", Op::Zero, 3, 3, false, {}, u"当前列只能置空."_s},
        {"empty an hours column", Op::Empty, 4, 4, false, {}, u"当前列只能置0."_s},
        {"start above end", Op::Set, 4, 4, false, {u"3/2"_s}, u"起始行号不合理！"_s},
        {"start not a number", Op::Set, 4, 4, false, {u"a/2"_s}, u"起始行号不合理！"_s},
        {"start past the rows", Op::Set, 4, 4, false, {u"6/6"_s}, u"起始行号不合理！"_s},
        {"end past the rows", Op::Set, 4, 4, false, {u"3/6"_s}, u"终止行号不合理！"_s},
        {"hours 0", Op::Set, 4, 4, false, {u"1/2"_s, u"0"_s}, u"节数值不合理！"_s},
        {"hours 00", Op::Set, 4, 4, false, {u"1/2"_s, u"00"_s}, u"节数值不合理！"_s},
        {"hours 123", Op::Set, 4, 4, false, {u"1/2"_s, u"123"_s}, u"节数值不合理！"_s},
        {"hours 1.5", Op::Set, 6, 6, false, {u"1/2"_s, u"1.5"_s}, u"节数值不合理！"_s},
        {"teacher too long", Op::Set, 3, 3, false, {u"1/2"_s, u"张三李四王"_s}, u"任教老师名太长！"_s},
        {"no slash", Op::Set, 4, 4, false, {u"12"_s}, QString()},
        {"cancelled range", Op::Set, 4, 4, false, {QString()}, QString()},
        {"paste before copy", Op::PasteAll, 3, 4, false, {}, u"尚未复制列值！"_s},
        {"paste from before copy", Op::PasteFrom, 4, 4, false, {}, u"尚未复制列值！"_s},
        {"copy rows start above end", Op::CopyRows, 4, 4, false, {u"3/2"_s}, u"起始行号不合理！"_s},
        {"copy rows end past the rows", Op::CopyRows, 4, 4, false, {u"1/9"_s}, u"终止行号不合理！"_s},
        {"copy rows end not a number", Op::CopyRows, 4, 4, false, {u"1/x"_s}, u"终止行号不合理！"_s},
    };
    // One snapshot is taken up front, since no case in the list may change anything.
    const QString before = snapshot(u"设课表"_s) + snapshot(u"任课表"_s);
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        answer(c.inputs);
        const Status s = run(c.op, {c.first, c.last}, c.locked);
        EXPECT_EQ(s.error(), c.message);
        EXPECT_EQ(s.ok(), c.message.isEmpty());
        EXPECT_EQ(snapshot(u"设课表"_s) + snapshot(u"任课表"_s), before);
        EXPECT_TRUE(calls.isEmpty());
        // A refused copy must not mark the buffer as copied.
        EXPECT_FALSE(copiedValues.copied);
    }
}

struct Write {
    const char* name;
    Op op;
    int column;
    QStringList inputs;
    QStringList after;   // the column in record order
    int teacherCalls;
};

TEST_F(ColumnValuesTest, AssignedTeacherNamesFollowTheNameRule)
{
    const QString before = snapshot(u"设课表"_s) + snapshot(u"任课表"_s);
    // Each forbidden character or control character must be named in the error.
    for (const auto& [name, says] : {std::pair{u"张/李"_s, u"“/”"_s}, std::pair{u"张.三"_s, u"“.”"_s},
                                     std::pair{u"张+三"_s, u"“+”"_s}, std::pair{u"张\t三"_s, u"控制字符"_s}}) {
        dialogs.clear();
        answer({u"1/2"_s, name});
        const Status s = run(Op::Set, {3, 3});
        ASSERT_FALSE(s.ok()) << name.toStdString();
        EXPECT_TRUE(s.error().contains(says)) << s.error().toStdString();
        EXPECT_TRUE(calls.isEmpty());
    }
    EXPECT_EQ(snapshot(u"设课表"_s) + snapshot(u"任课表"_s), before);
    // Four characters as the clerk counts them fit, though they take eight UTF-16 units.
    dialogs.clear();
    // 𠮷 lies outside the basic plane, so each one takes two UTF-16 units; the limit counts
    // characters, so four of them fit.
    answer({u"1/1"_s, u"𠮷𠮷𠮷𠮷"_s});
    const Status fits = run(Op::Set, {3, 3});
    EXPECT_TRUE(fits.ok()) << fits.error().toStdString();
    EXPECT_EQ(column(3).value(0), u"𠮷𠮷𠮷𠮷"_s);
}

TEST_F(ColumnValuesTest, WritesTheChosenRowsOnly)
{
    // The cases run in order on the same data. A start of 0 writes from the first row, and an end
    // of 4.5 rounds to 4. Repeating 孙八 calls the hook for no cell. A cancelled teacher box empties
    // row 1. Emptying column 5 calls the hook four times because one of its five cells was already
    // empty.
    const QVector<Write> cases = {
        {"zero hours", Op::Zero, 4, {}, {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}, 0},
        {"rows 0 to 2", Op::Set, 6, {u"0/2"_s, u"12"_s}, {u"12"_s, u"12"_s, u"3"_s, u"5"_s, u"2"_s}, 0},
        {"end rounds to even", Op::Set, 6, {u"4/4.5"_s, u"9"_s}, {u"12"_s, u"12"_s, u"3"_s, u"9"_s, u"2"_s}, 0},
        {"teacher trimmed", Op::Set, 3, {u"4/5"_s, u" 孙八 "_s},
         {u"张三"_s, u"张三甲"_s, u"赵六"_s, u"孙八"_s, u"孙八"_s}, 2},
        {"same teacher again", Op::Set, 3, {u"4/5"_s, u"孙八"_s},
         {u"张三"_s, u"张三甲"_s, u"赵六"_s, u"孙八"_s, u"孙八"_s}, 0},
        {"empty answer empties", Op::Set, 3, {u"1/1"_s, QString()},
         {QString(), u"张三甲"_s, u"赵六"_s, u"孙八"_s, u"孙八"_s}, 1},
        {"empty the column", Op::Empty, 5, {}, {QString(), QString(), QString(), QString(), QString()}, 4},
    };
    for (const Write& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        answer(c.inputs);
        const Status s = run(c.op, {c.column, c.column});
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        EXPECT_EQ(column(c.column), c.after);
        EXPECT_EQ(calls.size(), c.teacherCalls);
        // copiedValues.column follows the column last worked on, whether or not anything was
        // copied.
        EXPECT_EQ(copiedValues.column, c.column);
    }
    // Each emptied teacher passed through the cell clean-up, so the assignments went with it.
    EXPECT_EQ(snapshot(u"任课表"_s).count(u"数学"_s), 0);
    EXPECT_FALSE(snapshot(u"任课表"_s).contains(u"高一1|语文"_s));
}

TEST_F(ColumnValuesTest, CopiedRowsPasteOverTheFirstRowsOnly)
{
    answer({u"1/3"_s});
    ASSERT_TRUE(run(Op::CopyRows, {4, 4}).ok());
    EXPECT_EQ(copiedValues.count, 3);
    // Entry 0 of values is left empty; entries 1 to count hold rows 1 to 3.
    EXPECT_EQ(copiedValues.values, (QStringList{QString(), u"5"_s, u"5"_s, u"4"_s}));

    dialogs.answerYes();
    ASSERT_TRUE(run(Op::PasteAll, {6, 6}).ok());
    // The confirmation shows the first three copied values and the target column.
    EXPECT_EQ(dialogs.lastText(), u"5, 5 ,4...  等列值将粘贴到 6列, 继续吗？"_s);
    // Rows 1–3 take the copied values; rows 4 and 5 keep what they had.
    EXPECT_EQ(column(6), (QStringList{u"5"_s, u"5"_s, u"4"_s, u"5"_s, u"2"_s}));
}

TEST_F(ColumnValuesTest, CopyFromRowZeroLeavesTheFirstEntryEmpty)
{
    answer({u"0/3"_s});
    ASSERT_TRUE(run(Op::CopyRows, {3, 3}).ok());
    // Row 0 counts as a row with no value, so four entries follow the unused slot, and the first
    // of them is empty.
    EXPECT_EQ(copiedValues.values, (QStringList{QString(), QString(), u"张三"_s, u"张三甲"_s, u"赵六"_s}));
    EXPECT_EQ(copiedValues.count, 4);
}

TEST_F(ColumnValuesTest, PasteFromRowSendsTeachersThroughTheHook)
{
    answer({u"1/2"_s});
    ASSERT_TRUE(run(Op::CopyRows, {3, 3}).ok());
    // The paste starts at row 3, so the two copied rows land on rows 3 and 4.
    dialogs.answerInput(u"3"_s);
    dialogs.answerYes();
    ASSERT_TRUE(run(Op::PasteFrom, {5, 5}).ok());
    EXPECT_EQ(dialogs.lastText(), u"张三, 张三甲 ,...  等列值将粘贴到 5列 3行起始, 继续吗？"_s);
    EXPECT_EQ(column(5), (QStringList{u"李四"_s, QString(), u"张三"_s, u"张三甲"_s, u"张三"_s}));
    // 张三 already taught 数学 in row 3: only row 4 changed, and its assignment passed on.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].column, 5);
    EXPECT_EQ(calls[0].text, u"张三甲"_s);
    EXPECT_TRUE(snapshot(u"任课表"_s).contains(u"张三甲|高二1|数学"_s));
}

TEST_F(ColumnValuesTest, BufferOutlivesTheWindowAndAFailedCopyOnlyZeroesTheCount)
{
    ASSERT_TRUE(run(Op::CopyAll, {6, 6}).ok());
    EXPECT_EQ(copiedValues.values, (QStringList{QString(), u"6"_s, QString(), u"3"_s, u"5"_s, u"2"_s}));
    // A whole-column copy takes all five rows.
    EXPECT_EQ(copiedValues.count, 5);

    answer({u"4/2"_s});
    EXPECT_EQ(run(Op::CopyRows, {4, 4}).error(), u"起始行号不合理！"_s);
    // The failed copy sets count to 0 but leaves values in place.
    EXPECT_EQ(copiedValues.count, 0);

    dialogs.answerInput(u"1"_s);
    dialogs.answerYes();
    ASSERT_TRUE(run(Op::PasteFrom, {4, 4}).ok());
    // With count at 0, the paste writes nothing, so column 4 is still as the fixture left it.
    EXPECT_EQ(column(4), (QStringList{u"5"_s, u"5"_s, u"4"_s, u"4"_s, QString()}));

    // A fresh operations object (a reopened window) still pastes the old buffer whole; the empty
    // entry of the class without 数学 becomes 0 in an hours column.
    dialogs.answerYes();
    ASSERT_TRUE(run(Op::PasteAll, {4, 4}).ok());
    EXPECT_EQ(column(4), (QStringList{u"6"_s, u"0"_s, u"3"_s, u"5"_s, u"2"_s}));
}

TEST_F(ColumnValuesTest, PasteFromRowIsBoundedAndNoCancels)
{
    ASSERT_TRUE(run(Op::CopyAll, {4, 4}).ok());
    dialogs.answerInput(u"9"_s);
    // A start row of 9 lies past the five rows.
    EXPECT_EQ(run(Op::PasteFrom, {6, 6}).error(), u"起始行号不合理！"_s);

    const QString before = snapshot(u"设课表"_s);
    dialogs.answerInput(u"2"_s);
    dialogs.answerNo();
    // Answering No still returns ok and writes nothing.
    EXPECT_TRUE(run(Op::PasteFrom, {6, 6}).ok());
    dialogs.answerNo();
    EXPECT_TRUE(run(Op::PasteAll, {6, 6}).ok());
    EXPECT_EQ(snapshot(u"设课表"_s), before);

    // A start that is no number starts at 0: rows 1 to 4 get entries 1 to 4.
    dialogs.answerInput(u"x"_s);
    dialogs.answerYes();
    ASSERT_TRUE(run(Op::PasteFrom, {6, 6}).ok());
    EXPECT_EQ(column(6), (QStringList{u"5"_s, u"5"_s, u"4"_s, u"4"_s, u"2"_s}));
}

TEST_F(ColumnValuesTest, ARefusedCellHalfWayChangesNoCell)
{
    // A name too long for the column reaches the buffer through a row written outside the editor.
    t.exec(u"UPDATE 设课表 SET 语文 = '张三李四王' WHERE rowid = 3"_s);
    // The whole of column 3 is copied, including the name that is too long.
    ASSERT_TRUE(run(Op::CopyAll, {3, 3}).ok());
    const QString before = snapshot(u"设课表"_s) + snapshot(u"任课表"_s);
    dialogs.answerYes();
    // The length check covers every cell before any write, so the whole paste is refused with
    // nothing changed.
    EXPECT_EQ(run(Op::PasteAll, {5, 5}).error(), u"任课教师名不能超过4个字。"_s);
    EXPECT_EQ(snapshot(u"设课表"_s) + snapshot(u"任课表"_s), before);

    ColumnValues values(t.db, copiedValues, questions);
    // Emptying the teacher column with no hook is refused too, and both tables stay as they were.
    EXPECT_FALSE(values.emptyColumn({3, 3}, false, {}).ok());
    EXPECT_EQ(snapshot(u"设课表"_s) + snapshot(u"任课表"_s), before);
}

TEST_F(ColumnValuesTest, OneQuestionForEveryClassWithPlacedLessons)
{
    // Two classes get a placed 语文 lesson in both the class and the teacher timetables.
    t.exec(u"INSERT INTO 班级课表 (班级, 节序, 周一, 师一) VALUES ('高一1', 1, '语文', '张三'), ('高一3', 2, '语文', '赵六')"_s);
    t.exec(u"INSERT INTO 教师课表 (教师, 节序, 周一) VALUES ('张三', 1, '高一1.语文'), ('赵六', 2, '高一3.语文')"_s);
    const QString question =
        u"班级课表和教师课表中已排有 高一1、高一3 的 语文 课，更改任课教师将删去这些已排的课节，现在更改吗？"_s;
    const QString before = snapshot(u"设课表"_s) + snapshot(u"班级课表"_s) + snapshot(u"任课表"_s);
    dialogs.answerNo();
    // Answering No returns ok and removes nothing.
    ASSERT_TRUE(run(Op::Empty, {3, 3}).ok());
    // One question lists every affected class, rather than one question per cell.
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(snapshot(u"设课表"_s) + snapshot(u"班级课表"_s) + snapshot(u"任课表"_s), before);

    dialogs.clear();
    dialogs.answerYes();
    ASSERT_TRUE(run(Op::Empty, {3, 3}).ok());
    EXPECT_EQ(dialogs.texts(), QStringList{question});
    EXPECT_EQ(column(3), (QStringList{QString(), QString(), QString(), QString(), QString()}));
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 班级课表 WHERE 周一 = '语文'"_s), QStringList{u"0"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 教师课表 WHERE 周一 LIKE '%语文'"_s), QStringList{u"0"_s});
    EXPECT_EQ(t.column(u"SELECT count(*) FROM 任课表 WHERE 课程 = '语文'"_s), QStringList{u"0"_s});
}

// Answers given beforehand, as a batch would: no dialogs and no window take part.
class FixedAnswers : public DivisionQuestions {
public:
    explicit FixedAnswers(QStringList answers) : m_answers(std::move(answers)) {}
    bool confirm(const QString& text, const QString&) override
    {
        asked << text;
        // The text is recorded and the answer is always yes.
        return true;
    }
    std::optional<QString> ask(const QString& prompt, const QString&) override
    {
        asked << prompt;
        // Answers are handed out in order; once they run out, ask returns nullopt, just as a
        // cancelled box would.
        return m_answers.isEmpty() ? std::nullopt : std::optional<QString>(m_answers.takeFirst());
    }
    std::optional<QString> askOverList(const QString& prompt, const QStringList&, const QString& title) override
    {
        // The list of choices is ignored, and the prompt is answered like a plain ask.
        return ask(prompt, title);
    }
    QStringList asked;

private:
    QStringList m_answers;
};

TEST_F(ColumnValuesTest, CopyAndPasteRunOnAnswersGivenBeforehand)
{
    const QStringList hoursBefore = column(4);
    const QStringList copied = column(6).mid(2, 2);
    // The first answer is the row range for the copy; the second is the start row for the paste.
    FixedAnswers answers({u"3/4"_s, u"4"_s});
    ColumnValues values(t.db, copiedValues, answers);
    ASSERT_TRUE(values.copyRows({6, 6}).ok());
    ASSERT_TRUE(values.pasteFromRow({4, 4}, false, {}).ok());

    EXPECT_EQ(column(4), hoursBefore.mid(0, 3) + copied);
    // Three prompts are asked: the copy range, the paste start row and the confirmation.
    ASSERT_EQ(answers.asked.size(), 3);
    EXPECT_EQ(answers.asked[2], copied.value(0) + u", "_s + copied.value(1) + u" ,...  等列值将粘贴到 4列 4行起始, 继续吗？"_s);
    // The scripted dialogs are never touched when the questions go to FixedAnswers.
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

} // namespace

namespace {

// The operations count rows as the grid shows them: when the table's rows changed underneath
// (a row added by another window, then a class renamed), nothing is written or copied.
TEST_F(ColumnValuesTest, RowsChangedUnderneathRefuseTheOperation)
{
    // The shown rows are built from the table as it reads now, keeping each row's key and class
    // name.
    QVector<DivisionTable::ShownRow> shown;
    const Result<RowSet> read = table.read();
    ASSERT_TRUE(read.ok());
    for (const QVariantList& row : read->rows)
        shown.push_back({row[0].toLongLong(), DivisionTable::className(row)});
    ASSERT_GE(shown.size(), 2);
    struct Case {
        const char* change;
        QString sql;
        QString refusal;
    };
    const Case cases[] = {
        {"a row added", u"INSERT INTO 设课表 (年级, 班别) VALUES ('高三', '7')"_s,
         u"分工表的行已被其他操作改动，与所见不同，没有写入任何内容，请核对后重新操作。"_s},
        {"a class renamed", u"UPDATE 设课表 SET 班别 = '99' WHERE 编号 = "_s + QString::number(shown[1].key),
         u"分工表中这一行已由 "_s + shown[1].className + u" 变为 "_s + shown[1].className.chopped(shown[1].className.size() - 2)
             + u"99（已被其他操作改动），没有写入任何内容，请核对后重新操作。"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The changes accumulate, so the rename case also runs with the added row in place.
        t.exec(c.sql);
        const QString before = snapshot(u"设课表"_s) + snapshot(u"任课表"_s);
        for (const Op op : {Op::Set, Op::Empty, Op::CopyAll}) {
            dialogs.clear();   // refused before any question
            // The Selection carries the rows as the grid showed them, and the refusal comes before
            // any question.
            EXPECT_EQ(run(op, {3, 3, shown}).error(), c.refusal);
        }
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_FALSE(copiedValues.copied);
        EXPECT_EQ(snapshot(u"设课表"_s) + snapshot(u"任课表"_s), before);
    }
}

} // namespace
