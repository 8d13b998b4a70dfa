/*
 * Checks ChoiceTableTools, the helpers behind the reply table's menus: exact menu answers mapped
 * to selection modes, sort orders and fill fields, row picking by rule and by number range, and
 * the building and checking of name lists. The Replies fixture stores five students, loads them
 * into a ReplyTableModel and counts change notices that touch 选课回信. The model-based tests use it
 * to check that fills, added rows and deletions each reach the database in one notice, while
 * sorting writes nothing.
 */
#include "unitplan/choicetabletools.h"

#include "core/changenotifier.h"
#include "selection/replytablemodel.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ChoiceTableTools;

namespace {

// Five students in stored order; 学号 out of order so a sort by number changes the walk.
struct Replies {
    TestDb t;
    // The model reads and writes through the test database and announces its changes through the
    // test notifier.
    ReplyTableModel model{t.db, &t.notifier};
    int notices = 0;

    Replies()
    {
        const QList<QStringList> rows{
            {u"105"_s, u"高一1"_s, u"甲"_s, u"/物理/化学/生物/"_s, u"B2"_s},
            {u"102"_s, u"高一1"_s, u"乙"_s, u"/历史/地理/政治/"_s, u"B1"_s},
            {u"104"_s, u"高一2"_s, u"丙"_s, u"/物理/地理/政治/"_s, u"B3"_s},
            {u"101"_s, u"高一2"_s, u"丁"_s, u"/物理/化学/生物/"_s, u"B1"_s},
            {u"103"_s, u"高一3"_s, u"戊"_s, u"/化学/生物/历史/"_s, u"B2"_s},
        };
        for (const QStringList& r : rows)
            t.exec(u"INSERT INTO 选课回信 (学号, 班级, 姓名, 选课回信, 班号) VALUES (?, ?, ?, ?, ?)"_s,
                   {r[0], r[1], r[2], r[3], r[4]});
        // The reload runs after the inserts so that the grid holds all five rows. The listener is
        // connected after the inserts, so notices counts only changes made by the test itself.
        EXPECT_TRUE(model.reload().ok());
        QObject::connect(&t.notifier, &ChangeNotifier::changed, [this](const DataChange& c) {
            if (c.touches(u"选课回信"_s))
                ++notices;
        });
    }
    QStringList stored(const QString& field)
    {
        // The rows come back in rowid order, i.e. insertion order, whatever sort the model shows.
        return t.column(u"SELECT "_s + field + u" FROM 选课回信 ORDER BY rowid"_s);
    }
};

// The fourth choice is empty, for a row with no reply.
const QStringList kChoices{u"/物理/化学/生物/"_s, u"/历史/地理/政治/"_s, u"/物理/地理/政治/"_s, u""_s,
                           u"/化学/生物/历史/"_s};

} // namespace

// Only the bare menu digits are accepted. Blanks, a leading zero, a sign, a fullwidth digit and
// numbers outside the menu all give nullopt.
TEST(ChoiceTableSelect, OnlyTheExactMenuNumbersAreModes)
{
    const struct {
        QString answer;
        std::optional<SelectMode> mode;
    } cases[] = {
        {u"1"_s, SelectMode::ChoiceEquals}, {u"2"_s, SelectMode::ChoiceContains},
        {u"5"_s, SelectMode::NumberEquals}, {u"8"_s, SelectMode::All},
        {u" 1"_s, std::nullopt},            {u"1 "_s, std::nullopt},
        {u"01"_s, std::nullopt},            {u"+1"_s, std::nullopt},
        {u"9"_s, std::nullopt},             {u"0"_s, std::nullopt},
        {u""_s, std::nullopt},              {u"１"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(selectMode(c.answer), c.mode) << c.answer.toStdString();
}

TEST(ChoiceTableSelect, RowsPickedByEachRule)
{
    // "3" appears twice and one number is empty, to test first-match-only rules and blank values.
    const QStringList numbers{u"7"_s, u"3"_s, u"3"_s, u""_s, u"9"_s};
    const struct {
        SelectMode mode;
        QStringList values;
        QString value;
        QList<int> rows;
    } cases[] = {
        {SelectMode::ChoiceContains, kChoices, u"物理"_s, {0, 2}},
        {SelectMode::ChoiceEquals, kChoices, u"物理"_s, {}},
        {SelectMode::ChoiceEquals, kChoices, u"/物理/化学/生物/"_s, {0}},
        {SelectMode::ChoiceContains, kChoices, u"生物/历"_s, {4}},
        {SelectMode::ChoiceContains, kChoices, u""_s, {}},          // an empty value picks nothing
        {SelectMode::ClassEquals, {u"高一1"_s, u"高一1 "_s, u"高一1"_s}, u"高一1"_s, {0, 2}},
        {SelectMode::NumberEquals, numbers, u"3"_s, {1}},           // the first of two only
        {SelectMode::NumberEquals, numbers, u" 3"_s, {}},
        {SelectMode::NameEquals, {u"甲"_s, u"乙"_s, u"乙"_s}, u"乙"_s, {1}},
        {SelectMode::HomeClassEquals, {u"B1"_s, u"B2"_s, u"B1"_s}, u"B1"_s, {0, 2}},
        {SelectMode::All, numbers, u""_s, {0, 1, 2, 3, 4}},
    };
    // ChoiceEquals compares the whole text, so "物理" alone matches nothing, while ChoiceContains
    // finds any substring, even one spanning a slash such as "生物/历". ClassEquals does not match
    // "高一1 " with its trailing blank. NameEquals, like NumberEquals, stops at the first match,
    // whereas HomeClassEquals returns every one.
    for (const auto& c : cases)
        EXPECT_EQ(matchingRows(c.mode, c.values, c.value), c.rows)
            << int(c.mode) << " " << c.value.toStdString();
}

TEST(ChoiceTableSelect, RangeWalkBetweenTwoNumbers)
{
    // The numbers are deliberately out of order, so the walk follows row order and not numeric
    // order.
    const QStringList numbers{u"105"_s, u"102"_s, u"104"_s, u"101"_s, u"103"_s};
    const struct {
        QString start, end;
        QList<int> rows;
    } cases[] = {
        {u"102"_s, u"101"_s, {1, 2, 3}},
        {u"105"_s, u"105"_s, {0}},
        {u"101"_s, u"102"_s, {1}},            // the end comes first: the end row alone
        {u"104"_s, u"999"_s, {2, 3, 4}},      // no end after the start: to the last row
        {u"998"_s, u"999"_s, {}},
        {u"102"_s, u" 101"_s, {1, 2, 3, 4}},  // numbers compare as typed, blanks kept
    };
    // The walk runs from the first row equal to start to the next row equal to end. For example,
    // 102 (row 1) to 101 (row 3) gives {1, 2, 3}. A missing start gives nothing.
    for (const auto& c : cases)
        EXPECT_EQ(rangeRows(numbers, c.start, c.end), c.rows) << c.start.toStdString() << "-" << c.end.toStdString();
}

TEST(ChoiceTableSelect, RangeFollowsTheSortByNumber)
{
    Replies f;
    // Unsorted, 103 is row 4 and 102 is row 1, so the end comes first and only row 1 is returned.
    EXPECT_EQ(rangeRows(column(f.model, u"学号"_s), u"103"_s, u"102"_s), QList<int>{1});
    // Answer 9 sorts by 学号, after which 103, 104 and 105 stand in adjacent rows.
    ASSERT_TRUE(f.model.sortBy(*sortOrder(u"9"_s)).ok());
    const QList<int> rows = rangeRows(column(f.model, u"学号"_s), u"103"_s, u"105"_s);
    QStringList names;
    for (const int r : rows)
        names << f.model.text(r, u"姓名"_s);
    EXPECT_EQ(names, (QStringList{u"戊"_s, u"丙"_s, u"甲"_s}));
}

TEST(ChoiceTableSort, AnswersAndTheirKeys)
{
    const struct {
        QString answer;
        std::optional<QString> order;
    } cases[] = {
        {u"1"_s, u"选课回信"_s},       {u"4"_s, u"班级,选课回信"_s}, {u"7"_s, u"固二,班级"_s},
        {u"9"_s, u"学号"_s},           {u"10"_s, u"导师班"_s},      {u"11"_s, u"班号"_s},
        {u" 1"_s, std::nullopt},       {u"12"_s, std::nullopt},     {u"0"_s, std::nullopt},
        {u""_s, std::nullopt},         {u"011"_s, std::nullopt},
    };
    // Only the exact menu digits map to an order; some answers give two keys, such as "班级,选课回信".
    for (const auto& c : cases)
        EXPECT_EQ(sortOrder(c.answer), c.order) << c.answer.toStdString();
    // The prompts are joined with CRLF, so a line count checks the number of menu lines.
    EXPECT_EQ(sortPrompt().split(u"\r\n"_s).size(), 12);
    EXPECT_EQ(modePrompt().split(u"\r\n"_s).size(), 9);
}

TEST(ChoiceTableSort, ElevenSortsByClassNumber)
{
    Replies f;
    ASSERT_TRUE(f.model.sortBy(*sortOrder(u"11"_s)).ok());
    EXPECT_EQ(column(f.model, u"班号"_s), (QStringList{u"B1"_s, u"B1"_s, u"B2"_s, u"B2"_s, u"B3"_s}));
    // Re-sorting the grid only reorders the view; no notice touches 选课回信.
    EXPECT_EQ(f.notices, 0);   // a sort writes nothing
}

TEST(ChoiceTableFill, MenuAnswers)
{
    const struct {
        QString answer;
        std::optional<QString> field;
        bool title;
    } cases[] = {
        {u"1"_s, u"班级"_s, false}, {u"2"_s, u"固二"_s, false}, {u"3"_s, u"走一"_s, false},
        {u"4"_s, std::nullopt, true}, {u" 2"_s, std::nullopt, false}, {u"0"_s, std::nullopt, false},
        {u""_s, std::nullopt, false}, {u"5"_s, std::nullopt, false}, {u"2.4"_s, std::nullopt, false},
    };
    // Answers 1 to 3 name a field directly, 4 means the column title must be asked for, and
    // anything else names nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(fillField(c.answer), c.field) << c.answer.toStdString();
        EXPECT_EQ(asksForTitle(c.answer), c.title) << c.answer.toStdString();
    }
    EXPECT_EQ(fillQuestion(u"固二"_s, u"物化"_s), u"确定要给所选行的 固二列都赋值为： 物化 吗？"_s);
}

TEST(ChoiceTableFill, ThreeRowsInOneTransaction)
{
    Replies f;
    // The rows are passed out of order as {4, 0, 2}. Stored rows 0, 2 and 4 get the value, the
    // others stay Null (shown as "<null>"), and one notice means a single write.
    ASSERT_TRUE(fill(f.model, {4, 0, 2}, u"固二"_s, u"物化"_s).ok());
    EXPECT_EQ(f.stored(u"固二"_s), (QStringList{u"物化"_s, u"<null>"_s, u"物化"_s, u"<null>"_s, u"物化"_s}));
    EXPECT_EQ(f.notices, 1);
    EXPECT_EQ(f.model.text(4, u"固二"_s), u"物化"_s);   // the grid shows it at once
}

TEST(ChoiceTableFill, TypedTitlesAndValues)
{
    const struct {
        QString field, value;
        bool ok;
        // For each typed title and value, the case says whether the fill succeeds and what rows 0
        // and 1 then hold.
        QString stored;   // 行 0 and 1 after the fill
    } cases[] = {
        {u"走班"_s, u"301"_s, true, u"301"_s},
        {u"选课回信"_s, u"/化学/物理/生物/"_s, true, u"/物理/化学/生物/"_s},
        {u"选课回信"_s, u"/物理/体育/生物/"_s, false, {}},
        {u"走 班"_s, u"301"_s, false, {}},
        {u"走班 = '1', 姓名"_s, u"x"_s, false, {}},
        {u"物理分"_s, u"九十"_s, false, {}},
    };
    for (const auto& c : cases) {
        Replies f;
        // The whole table is captured with quote(), so a refused fill can be shown to have changed
        // nothing, Nulls included.
        const QStringList before = f.t.column(u"SELECT quote(学号) || quote(姓名) || quote(选课回信) || quote(走班) "
                                              u"|| quote(物理分) FROM 选课回信"_s);
        const Status s = fill(f.model, {0, 1}, c.field, c.value);
        EXPECT_EQ(s.ok(), c.ok) << c.field.toStdString();
        if (c.ok) {
            // A 选课回信 value is stored in canonical subject order: "/化学/物理/生物/" becomes
            // "/物理/化学/生物/".
            EXPECT_EQ(f.stored(c.field).mid(0, 2), (QStringList{c.stored, c.stored})) << c.field.toStdString();
            EXPECT_EQ(f.notices, 1);
        } else {
            EXPECT_EQ(f.t.column(u"SELECT quote(学号) || quote(姓名) || quote(选课回信) || quote(走班) "
                                 u"|| quote(物理分) FROM 选课回信"_s),
                      before) << c.field.toStdString();
            EXPECT_EQ(f.notices, 0);
        }
    }
    EXPECT_EQ(unknownTitleMessage(u"走 班"_s), u"选课回信表没有标题为“走 班”的列，请按表头输入列标题。"_s);
}

TEST(ChoiceTableNames, ListInSelectionOrder)
{
    EXPECT_EQ(*nameList({u"甲"_s, u"乙"_s, u"丙"_s}), u"/甲/乙/丙/"_s);
    // Names are kept exactly as stored, trailing blank included, in the order the rows were
    // selected.
    EXPECT_EQ(*nameList({u"丙"_s, u"甲 "_s}), u"/丙/甲 /"_s);   // stored as it is, blank kept
    // A name that is empty or only blanks refuses the whole list.
    for (const QStringList& names : {QStringList{u"甲"_s, u""_s}, QStringList{u"  "_s, u"乙"_s}}) {
        const Result<QString> list = nameList(names);
        ASSERT_FALSE(list.ok());
        EXPECT_EQ(list.error(), u"所选行姓名不能为空！"_s);
    }
    EXPECT_EQ(copiedMessage(u"/甲/"_s),
              u"已复制学生名单为：/甲/ 已放置在系统剪切板，可以鼠标操作将其抄入走班计划表内指定的单元行（目标文本区右击鼠标后粘贴）。"_s);
}

TEST(ChoiceTableNames, SameNameOutcomes)
{
    using O = SameNames::Outcome;
    const struct {
        QStringList names;
        O outcome;
        QStringList repeated;
        QList<int> firstRows;
    } cases[] = {
        {{}, O::NoRows, {}, {}},
        {{u"甲"_s, u"乙"_s, u"甲 "_s}, O::AllDistinct, {}, {}},
        {{u"甲"_s, u""_s, u""_s}, O::OnlyBlanks, {}, {}},
        {{u"丙"_s, u"甲"_s, u"乙"_s, u"乙"_s, u"甲"_s, u"乙"_s}, O::Repeated, {u"乙"_s, u"甲"_s}, {2, 1}},
        // a quote in a name is only a character of it
        {{u"小'明"_s, u"小明"_s, u"小'明"_s}, O::Repeated, {u"小'明"_s}, {0}},
        {{u"甲"_s, u"甲/乙"_s, u"丙/"_s}, O::SlashInName, {}, {}},
    };
    // An empty list gives NoRows; "甲" and "甲 " differ. When only blanks repeat, the outcome is
    // OnlyBlanks. Repeated names are listed in the order their repeat is met: in 丙甲乙乙甲乙, 乙 repeats
    // at index 3 before 甲 at index 4. firstRows holds each one's first index, {2, 1}.
    for (const auto& c : cases) {
        const SameNames found = findSameNames(c.names);
        EXPECT_EQ(found.outcome, c.outcome) << c.names.join(u',').toStdString();
        EXPECT_EQ(found.repeated, c.repeated);
        EXPECT_EQ(found.firstRows, c.firstRows);
    }
    // slashName is the first name with a slash, "甲/乙", not the later "丙/".
    EXPECT_EQ(findSameNames({u"甲"_s, u"甲/乙"_s, u"丙/"_s}).slashName, u"甲/乙"_s);
    EXPECT_EQ(slashNameMessage(u"甲/乙"_s), u"姓名中不能包含 / 符号。请检查并改正 甲/乙"_s);
}

TEST(ChoiceTableNames, RepeatedMessages)
{
    const SameNames found = findSameNames({u"甲"_s, u"乙"_s, u"乙"_s, u"甲"_s, u"乙"_s});
    // The repeated names are framed by slashes in found order, and the message counts groups, not
    // rows.
    EXPECT_EQ(repeatedList(found), u"/乙/甲/"_s);
    EXPECT_EQ(repeatedMessage(found), u"表内存在  2 组姓名相同的情况：/乙/甲/  系统不接受同名须请进行处理："
                                      u"方法按年龄在姓名前后加一字“大”或“小”！"_s);
    EXPECT_EQ(repeatedCopiedMessage(found), u"/乙/甲/名单 已复制到剪切板，可直接黏贴显示或使用。"_s);
}

TEST(ChoiceTableEditing, AddedRowWaitsInItsFirstFields)
{
    Replies f;
    // addRow returns the grid row of the new record.
    const Result<int> row = addRow(f.model);
    ASSERT_TRUE(row.ok()) << row.error().toStdString();
    EXPECT_EQ(f.model.rowCount(), 6);
    // The new record gets '待定' in 班级 and 姓名 and Null in 学号 and the other fields.
    EXPECT_EQ(f.t.column(u"SELECT quote(学号) || quote(班级) || quote(姓名) || quote(选课回信) || quote(走一) "
                         u"FROM 选课回信 ORDER BY rowid DESC LIMIT 1"_s),
              QStringList{u"NULL'待定''待定'NULLNULL"_s});
    EXPECT_EQ(f.model.text(*row, u"姓名"_s), u"待定"_s);
    EXPECT_EQ(f.notices, 1);
}

TEST(ChoiceTableEditing, DeletesTheGivenRowsAtOnce)
{
    Replies f;
    // Rows 3 and 0 are removed once each, although 3 is given twice, and both go in one notice.
    ASSERT_TRUE(f.model.removeGridRows({3, 0, 3}).ok());
    EXPECT_EQ(f.stored(u"姓名"_s), (QStringList{u"乙"_s, u"丙"_s, u"戊"_s}));
    EXPECT_EQ(column(f.model, u"姓名"_s), (QStringList{u"乙"_s, u"丙"_s, u"戊"_s}));
    EXPECT_EQ(f.notices, 1);
    EXPECT_EQ(deleteQuestion(3), u"确认要删除所选的  3 行吗?"_s);
}

TEST(ChoiceTableEditing, ToggledColumnsStartAtWalkOne)
{
    Replies f;
    // toggledColumns takes the column count and returns the columns from 走一 to the last.
    const QList<int> columns = toggledColumns(int(f.model.fields().size()));
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(f.model.fields().value(columns.first()), u"走一"_s);
    EXPECT_EQ(columns.last(), f.model.columnCount() - 1);
    // The list holds columnCount − 14 columns, which puts 走一 at index 14; with only 14 columns
    // nothing is toggled.
    EXPECT_EQ(columns.size(), f.model.columnCount() - 14);
    EXPECT_TRUE(toggledColumns(14).isEmpty());
}
