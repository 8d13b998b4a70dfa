/*
 * Checks ClassDivision: the choice-string helpers, the recommended division that gives each choice
 * row a 班号, the parsing of the single and pair parameters, numbering, totals and sort answers. It
 * also tests start, which groups the replies in 选课回信 into counted rows of 走班过程, and
 * DivisionRowStore::save, which writes back only the fields that differ between two row lists. The
 * database tests go through ClassDivisionFixture, which also records the notices sent.
 */
#include "classdivisionfixture.h"

#include "platform/tables.h"
#include "unitplan/classdivision.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ClassDivision;

namespace {

// Unlike HandDivision::row it sets no id, but it can give a 走一 value.
DivisionRow row(const QString& choice, int count, std::optional<QString> code = std::nullopt,
                std::optional<QString> moving = std::nullopt)
{
    DivisionRow r;
    r.choice = choice;
    r.count = count;
    r.classCode = std::move(code);
    r.moving = std::move(moving);
    return r;
}

// "班号 固二 走一 班人数" of a row, "-" for no value.
QString placement(const DivisionRow& r)
{
    // A missing value prints "-", while an empty text prints as nothing, so "1 - 无 -" reads as 班号
    // 1, no 固二, 走一 无 and no size.
    const auto t = [](const std::optional<QString>& v) { return v ? *v : u"-"_s; };
    return t(r.classCode) + u' ' + t(r.fixedTwo) + u' ' + t(r.moving) + u' '
        + (r.classSize ? QString::number(*r.classSize) : u"-"_s);
}

QStringList placements(const DivisionRows& rows)
{
    QStringList out;
    for (const DivisionRow& r : rows)
        out << placement(r);
    return out;
}

// single = 2 and pair = 8: the room below capacity that each kind of class may leave, as the cases
// below bear out.
const Parameters kDefault{2, 8};

DivisionRows workedExample()
{
    // Six distinct choices totalling 149 students, used as the shared worked example.
    return {row(u"/物理/化学/生物/"_s, 49), row(u"/物理/化学/地理/"_s, 30), row(u"/历史/地理/政治/"_s, 25),
            row(u"/物理/化学/政治/"_s, 15), row(u"/生物/历史/地理/"_s, 20), row(u"/化学/生物/地理/"_s, 10)};
}

} // namespace

TEST(ChoicePairs, SharedSubjectsAndMovingSubject)
{
    // The shared subjects keep the first choice's order, and "/" means none are shared.
    EXPECT_EQ(CommonCourses(u"/物理/化学/地理/"_s, u"/物理/化学/政治/"_s), u"/物理/化学/"_s);
    EXPECT_EQ(CommonCourses(u"/生物/历史/地理/"_s, u"/历史/地理/政治/"_s), u"/历史/地理/"_s);
    EXPECT_EQ(CommonCourses(u"/物理/化学/生物/"_s, u"/历史/地理/政治/"_s), u"/"_s);
    EXPECT_EQ(CommonCourses(u"/物理/化学/生物/"_s, u"/物理/化学/生物/"_s), u"/物理/化学/生物/"_s);

    // The moving unit is the initial of the subject that the first choice has outside the pair,
    // plus "走".
    EXPECT_EQ(MovingSubjectOf(u"/物理/化学/生物/"_s, u"/物理/生物/"_s), u"化走"_s);
    EXPECT_EQ(MovingSubjectOf(u"/生物/历史/地理/"_s, u"/历史/地理/"_s), u"生走"_s);
    EXPECT_EQ(MovingSubjectOf(u"/物理/化学/生物/"_s, u"/物理/化学/"_s), u"生走"_s);
    // All three shared: every test holds and the last, the first subject, wins.
    EXPECT_EQ(MovingSubjectOf(u"/物理/化学/生物/"_s, u"/物理/化学/生物/"_s), u"物走"_s);
    EXPECT_EQ(MovingSubjectOf(u"/物理/化学/生物/"_s, u"/历史/地理/"_s), u"走"_s);

    EXPECT_TRUE(HasCoursePair(u"/物理/化学/"_s, u"/物理/化学/生物/"_s));
    EXPECT_FALSE(HasCoursePair(u"/物理/地理/"_s, u"/物理/化学/生物/"_s));
}

TEST(RecommendedDivision, WorkedExampleWithCapacityFifty)
{
    // 49 leaves 1 of 50, within the single allowance of 2, so it forms class 1 with 走一 无. The pair
    // 物化地 30 + 物化政 15 = 45 leaves 5, within 8, and becomes 二合2 with 地走 and 政走. The pair 历地政 25 +
    // 生历地 20 = 45 becomes 二合3. 化生地 10 stays unplaced.
    const Result<DivisionRows> out = recommend(workedExample(), 50, kDefault);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(placements(*out), (QStringList{u"1 - 无 -"_s, u"二合2 /物理/化学/ 地走 45"_s,
                                             u"二合3 /历史/地理/ 政走 45"_s, u"二合2 /物理/化学/ 政走 45"_s,
                                             u"二合3 /历史/地理/ 生走 45"_s, u"- - - -"_s}));
}

TEST(RecommendedDivision, ParametersInRange)
{
    const struct {
        QString answer;
        bool accepted;
        double single;
        double pair;
    } cases[] = {
        {u"8"_s, false, 0, 0},      {u"0/8"_s, false, 0, 0},   {u"2/0"_s, false, 0, 0},
        {u"50/8"_s, false, 0, 0},   {u"2/50"_s, false, 0, 0},  {u"a/8"_s, false, 0, 0},
        {u"49/49"_s, true, 49, 49}, {u"2/8"_s, true, 2, 8},    {u"2.5 / 8"_s, true, 2.5, 8},
        {u"2/8/30"_s, true, 2, 8},
    };
    // The answer is "single/pair", each above 0 and below the capacity of 50; blanks and decimals
    // are allowed, and a third part is ignored.
    for (const auto& c : cases) {
        const std::optional<Parameters> p = parameters(c.answer, 50);
        EXPECT_EQ(p.has_value(), c.accepted) << c.answer.toStdString();
        if (p && c.accepted) {
            EXPECT_DOUBLE_EQ(p->single, c.single) << c.answer.toStdString();
            EXPECT_DOUBLE_EQ(p->pair, c.pair) << c.answer.toStdString();
        }
    }
}

// The pair under test stands first; two witnesses after it pair in the first pass (22 + 21) and
// the second (20 + 20), so the numbers tell in which pass the pair was formed.
TEST(RecommendedDivision, LargerShortfallsPairInLaterPasses)
{
    const struct {
        int first;
        int second;
        QString code;
    } cases[] = {
        {22, 21, u"二合1"_s}, // first pass, before both witnesses
        {20, 20, u"二合2"_s}, // second pass, before the second witness
        {15, 15, u"二合3"_s}, // third pass
        {10, 10, u"-"_s},     // a shortfall of 30 is never paired
    };
    for (const auto& c : cases) {
        // The witnesses share 历政 (22 + 21 = 43, a shortfall of 7) and 政信 (20 + 20 = 40, a
        // shortfall of 10), so each pass has a pair of known size to be ordered against.
        const DivisionRows rows{row(u"/物理/化学/生物/"_s, c.first), row(u"/物理/化学/地理/"_s, c.second),
                                row(u"/历史/地理/政治/"_s, 22),    row(u"/生物/历史/政治/"_s, 21),
                                row(u"/物理/政治/信息/"_s, 20),    row(u"/化学/政治/信息/"_s, 20)};
        const Result<DivisionRows> out = recommend(rows, 50, kDefault);
        ASSERT_TRUE(out.ok());
        // A code that is missing or blank after trimming counts as no class.
        EXPECT_EQ(DivisionRowText::trimmed((*out)[0].classCode).isEmpty() ? u"-"_s : *(*out)[0].classCode, c.code)
            << c.first << "+" << c.second;
        // The two rows under test always end with the same code: both paired, or both not.
        EXPECT_EQ((*out)[0].classCode, (*out)[1].classCode);
    }
}

TEST(RecommendedDivision, RowsWithAClassCodeStayAsTheyAre)
{
    DivisionRows rows{row(u"/物理/化学/生物/"_s, 50, u"常规班"_s), row(u"/物理/化学/地理/"_s, 49, u"7"_s),
                      row(u"/历史/地理/政治/"_s, 48)};
    const Result<DivisionRows> out = recommend(rows, 50, kDefault);
    ASSERT_TRUE(out.ok());
    // Given codes are kept, even a non-number such as 常规班. The third row (48 of 50) becomes a
    // single class numbered 8, one past the highest code, 7.
    EXPECT_EQ(placements(*out), (QStringList{u"常规班 - - -"_s, u"7 - - -"_s, u"8 - 无 -"_s}));
}

// A second run continues after the numbers of the first, so the acceptance never merges two
// unrelated classes under one 班号.
TEST(RecommendedDivision, ASecondRunContinuesTheNumbers)
{
    Result<DivisionRows> first = recommend(workedExample(), 50, kDefault);
    ASSERT_TRUE(first.ok());
    DivisionRows rows = *first;
    rows << row(u"/化学/生物/政治/"_s, 35) << row(u"/历史/政治/信息/"_s, 50);
    // The first run's highest number is 3. The new single 历政信 50 takes 4, and 化生政 35 pairs with
    // the unplaced 化生地 10 (45 students) as 二合5.
    const Result<DivisionRows> second = recommend(rows, 50, kDefault);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(placements(*second).mid(0, 5), placements(*first).mid(0, 5));
    EXPECT_EQ(placement((*second)[5]), u"二合5 /化学/生物/ 地走 45"_s);
    EXPECT_EQ(placement((*second)[6]), u"二合5 /化学/生物/ 政走 45"_s);
    EXPECT_EQ(placement((*second)[7]), u"4 - 无 -"_s);
}

TEST(RecommendedDivision, ARowWithoutCountRefusesEverything)
{
    DivisionRows rows = workedExample();
    // One Null count refuses the whole run with a single message.
    rows[3].count.reset();
    const Result<DivisionRows> out = recommend(rows, 50, kDefault);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error(), u"选课回信统计表内人数项不能为空！"_s);
}

TEST(RecommendedDivision, HighestClassNumber)
{
    // The trailing number of a code is read after a plain or 二合/三合 form, so 二合12 gives 12. Codes
    // such as 常规班, A99 and none add nothing, and an empty list gives 0.
    EXPECT_EQ(highestClassNumber({row(u"/"_s, 1, u"3"_s), row(u"/"_s, 1, u"二合12"_s), row(u"/"_s, 1, u"三合4"_s),
                                  row(u"/"_s, 1, u"常规班"_s), row(u"/"_s, 1, u"A99"_s), row(u"/"_s, 1)}),
              12);
    EXPECT_EQ(highestClassNumber({}), 0);
}

TEST(DivisionFrameTools, TotalsAndSortAnswers)
{
    EXPECT_EQ(totalsMessage(totals({})), u"当前分班过程表内 总人数： 0  其中，标注常规班的常规班级人数： 0"_s);
    // regular sums only rows coded 常规班: 50 + 50 = 100 of 123.
    const Totals t = totals({row(u"/物理/化学/生物/"_s, 50, u"常规班"_s), row(u"/物理/化学/地理/"_s, 23),
                             row(u"/物理/化学/政治/"_s, 50, u"常规班"_s)});
    EXPECT_EQ(t.all, 123);
    EXPECT_EQ(t.regular, 100);
    EXPECT_EQ(sortField(u"1"_s), u"选课回信"_s);
    EXPECT_EQ(sortField(u"5"_s), u"人数"_s);
    EXPECT_EQ(sortField(u"6"_s), std::nullopt);
    EXPECT_EQ(sortField(u" 2"_s), std::nullopt);
}

// --- the start, on a database

TEST(DivisionStart, GroupsCanonicalChoicesLargestFirst)
{
    ClassDivisionFixture f;
    f.addStudent(u"甲"_s, u"/化学/物理/生物/"_s);
    f.addStudent(u"乙"_s, u"/物理/化学/生物/"_s);
    f.addStudents(u"丙"_s, 40, u"/历史/地理/政治/"_s);
    f.addStudents(u"丁"_s, 12, u"/物理/化学/地理/"_s);
    f.addStudents(u"戊"_s, 12, u"/物理/化学/历史/"_s);

    // 甲's reversed choice is rewritten in canonical order and grouped with 乙, giving 2. Rows are
    // ordered by count, largest first, and both tables change under one notice carrying the origin
    // &f.
    const Status s = start(f.t.db, &f.t.notifier, &f);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(f.process(), (QStringList{u"/历史/地理/政治/ 40"_s, u"/物理/化学/历史/ 12"_s,
                                        u"/物理/化学/地理/ 12"_s, u"/物理/化学/生物/ 2"_s}));
    EXPECT_EQ(f.t.column(u"SELECT 选课回信 FROM 选课回信 WHERE 姓名 = '甲'"_s), QStringList{u"/物理/化学/生物/"_s});
    ASSERT_EQ(f.heard.size(), 1);
    const DataChange change = f.heard.first();
    EXPECT_EQ(change.tables, (QSet<QString>{Tables::DivisionProcess, Tables::Replies}));
    EXPECT_EQ(change.origin, &f);

    // A second start is refused while 走班过程 holds rows, and the four rows remain.
    const Status again = start(f.t.db, &f.t.notifier, &f);
    EXPECT_EQ(again.error(), u"当前分班过程表不为空。可点击查看分班。若重启分班，须先进行清空。"_s);
    EXPECT_EQ(f.process().size(), 4);
}

// Every bad reply is named, and nothing is rewritten or grouped while one is left.
TEST(DivisionStart, BadRepliesAreAllListedAndNothingChanges)
{
    ClassDivisionFixture f;
    f.addStudent(u"甲"_s, u"/化学/物理/生物/"_s);
    f.addStudents(u"乙"_s, 3, u"/物理/化学/生物/"_s);
    f.addStudent(u"丙"_s, u"/物理/化学/生/"_s);       // row 5: nine characters
    f.addStudents(u"丁"_s, 2, u"/物理/化学/生物/"_s);
    f.addStudent(u"戊"_s, u"/物理/物理/化学/"_s);     // row 8: a subject twice
    f.addStudent(u"己"_s, u"/物理/化学/语文/"_s);     // row 9: not an elective
    f.addStudent(u"庚"_s, QString());                 // row 10: no value
    const QStringList before = f.snapshot();

    // Each bad row is listed by its row number, 学号 and name under one heading line, and no reply
    // or process row is written while any bad row remains.
    const Status s = start(f.t.db, &f.t.notifier, &f);
    ASSERT_FALSE(s.ok());
    const QStringList lines = s.error().split(u'\n');
    EXPECT_EQ(lines.value(0), u"选课回信中有不合法数据：为空或者字串长度错误！建议先检查填写【选课回信】栏"_s);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith(u"第5行 20260005 丙："_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(u"第8行 20260008 戊："_s)) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(u"第9行"_s));
    EXPECT_TRUE(lines[4].startsWith(u"第10行"_s));
    EXPECT_EQ(f.snapshot(), before);
}

TEST(DivisionStart, NoStudentsGiveAnEmptyTable)
{
    ClassDivisionFixture f;
    // An empty 选课回信 is no error; the result is an empty process table.
    EXPECT_TRUE(start(f.t.db, &f.t.notifier, &f).ok());
    EXPECT_TRUE(f.process().isEmpty());
}

// The rows written back keep "no value" apart from an empty text and touch only what changed.
TEST(DivisionRowStore, WritesOnlyTheChangedFields)
{
    ClassDivisionFixture f;
    f.addRow(u"/物理/化学/生物/"_s, 49);
    f.addRow(u"/物理/化学/地理/"_s, 30, u"二合1"_s, u"地走"_s);
    const DivisionRows before = f.rows();
    DivisionRows after = before;
    // Row 1's code change is moot because the row is removed. The added row is appended with 人数 8,
    // and 固二, never set, stays NULL.
    after[0].classCode = u"1"_s;
    after[0].moving = u"无"_s;
    after[1].classCode = QString();
    after.removeAt(1);
    DivisionRow added;
    added.choice = u"/物理/化学/地理/"_s;
    added.count = 8;
    after << added;
    ASSERT_TRUE(DivisionRowStore::save(f.t.db, &f.t.notifier, &f, before, after).ok());
    EXPECT_EQ(f.t.column(u"SELECT 选课回信 || quote(人数) || quote(班号) || quote(走一) || quote(固二) FROM 走班过程 ORDER BY rowid"_s),
              (QStringList{u"/物理/化学/生物/'49''1''无'NULL"_s, u"/物理/化学/地理/'8'NULLNULLNULL"_s}));
    DivisionRows emptied = f.rows();
    emptied[1].classCode = QString();
    // The notifier and origin may be null. An empty code is stored as '', not NULL, and reads back
    // as a present empty text.
    ASSERT_TRUE(DivisionRowStore::save(f.t.db, nullptr, nullptr, f.rows(), emptied).ok());
    EXPECT_EQ(f.rows()[1].classCode, QString());
    EXPECT_TRUE(f.rows()[1].classCode.has_value());
}
