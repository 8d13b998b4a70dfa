/*
 * Runs ChoiceReply::parse over a table of reply texts in both layouts: XK with three subjects and
 * a name (Format One), and XM with three rated core teachers, three subject@teacher@rating items
 * and a name (Format Two). Each case expects either the canonical choice and the name 张三, or a
 * refusal whose message holds the given fragment. A second test reads the teacher and rating
 * fields parsed from one XM reply.
 */
#include "selection/choicereply.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Case {
    const char16_t* text;
    ChoiceReply::Format format;
    const char16_t* choice;  // empty: refused
    const char16_t* reason;  // a piece of the refusal
};

TEST(ChoiceReply, ChecksTheFormatAndGivesTheCanonicalChoice)
{
    using F = ChoiceReply::Format;
    // Traced: " XK/政治/ 历史 /化学/张三 " is trimmed as a whole and item by item, and comes back as
    // /化学/历史/政治/ rather than in written order. Empty items after the name are dropped, but a
    // non-empty sixth item is refused.
    const Case cases[] = {
        {u"XK/物理/化学/生物/张三", F::One, u"/物理/化学/生物/", u""},
        {u" XK/政治/ 历史 /化学/张三 ", F::One, u"/化学/历史/政治/", u""},
        {u"xk/物理/化学/生物/张三", F::One, u"", u"应含有XK"},
        {u"XK/物理/化学/生物/张三/", F::One, u"/物理/化学/生物/", u""},
        {u"XK/物理/化学/生物/张三/ //", F::One, u"/物理/化学/生物/", u""},
        {u"XK/物理/化学/生物//", F::One, u"", u"没有姓名项"},
        {u"XK/物理/化学/生物/张三/多余", F::One, u"", u"应为"},
        {u"XK/物理/化学/生物/张三/多余/", F::One, u"", u"应为"},
        {u"XK/物理/化学/张三", F::One, u"", u"应为"},
        {u"XK/物理/化学/生物/", F::One, u"", u"没有姓名项"},
        {u"XK/理化/化学/生物/张三", F::One, u"", u"选课名不合规定"},
        {u"XK/物理/化学/化学/张三", F::One, u"", u"选课名不合规定"},
        {u"XK/物理/化学/信技/张三", F::One, u"", u"选课名不合规定"},
        {u"XM/甲@8/乙@7/丙@9/生物@丁@8/物理@@7/地理@戊@9/张三", F::Two, u"/物理/生物/地理/", u""},
        {u"XM/甲@6/乙@7/丙@9/生物@丁@8/物理@@7/地理@戊@9/张三", F::Two, u"", u"语文、数学、英语"},
        {u"XM/@8/乙@7/丙@9/生物@丁@8/物理@@7/地理@戊@9/张三", F::Two, u"", u"语文、数学、英语"},
        {u"XM/甲@8/乙@7/丙@9/生物@丁@六/物理@@7/地理@戊@9/张三", F::Two, u"", u"生物的评分"},
        {u"XM/甲@8/乙@7/丙@9/生物@8/物理@@7/地理@戊@9/张三", F::Two, u"", u"课程名@教师@评分"},
        {u"XM/甲@8/乙@7/丙@9/理化@丁@8/物理@@7/地理@戊@9/张三", F::Two, u"", u"选课名不合规定"},
        {u"XK/物理/化学/生物/张三", F::Two, u"", u"应含有XM"},
        {u"XM/甲@8/乙@7/丙@9/生物@丁@8/物理@@7/地理@戊@9/张三/", F::Two, u"/物理/生物/地理/", u""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const Result<ChoiceReply> r = ChoiceReply::parse(text, c.format);
        const QString choice = QString::fromUtf16(c.choice);
        // An empty expected choice marks a refusal; ASSERT ends the whole test at the first case
        // that fails, so later cases go unchecked.
        if (choice.isEmpty()) {
            ASSERT_FALSE(r.ok()) << text.toStdString();
            EXPECT_TRUE(r.error().contains(QString::fromUtf16(c.reason))) << text.toStdString() << " → " << r.error().toStdString();
        } else {
            ASSERT_TRUE(r.ok()) << text.toStdString() << " → " << r.error().toStdString();
            EXPECT_EQ(r->choice, choice) << text.toStdString();
            EXPECT_EQ(r->name, u"张三"_s);
        }
    }
}

TEST(ChoiceReply, FormatTwoKeepsEachTeacherWithItsOwnSubject)
{
    // Electives keep their written order (生物, 物理, 地理), an empty teacher between @@ is accepted,
    // and a rating may carry a decimal such as 7.5.
    const auto r = ChoiceReply::parse(u"XM/甲@8/乙@7.5/丙@9/生物@丁@8/物理@@7/地理@戊@9.5/张三"_s, ChoiceReply::Format::Two);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->subjects, (QStringList{u"生物"_s, u"物理"_s, u"地理"_s}));
    EXPECT_EQ(r->electives[0].teacher, u"丁"_s);
    EXPECT_EQ(r->electives[1].teacher, QString());
    EXPECT_DOUBLE_EQ(r->electives[2].rating, 9.5);
    EXPECT_DOUBLE_EQ(r->core[1].rating, 7.5);
}

} // namespace
