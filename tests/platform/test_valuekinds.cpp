// The one table of the kinds of value: every kind has its row, in its place, with the words the
// clerk reads in every message about it.
#include "platform/valuekinds.h"

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using K = ValueKind;

// What each kind is called, pinned: the rules and the checks word their refusals with these.
struct Pinned {
    ValueKind kind;
    QString word;
    QString thing;
    ValueKind characters;
    int longest;
    bool name;
};

const Pinned kPinned[] = {
    {K::Free, {}, {}, K::Free, 0, false},
    {K::Grade, u"年级名"_s, u"年级"_s, K::Grade, 2, true},
    {K::ClassLabel, u"班别"_s, u"班别"_s, K::ClassLabel, 3, true},
    {K::ClassName, u"班级"_s, u"班级"_s, K::ClassName, 10, true},
    {K::Teacher, u"教师名"_s, u"教师"_s, K::Teacher, 4, true},
    {K::Person, u"姓名"_s, u"学生"_s, K::Person, 0, true},
    {K::Number, u"学号"_s, u"学号"_s, K::Number, 0, false},
    {K::Phone, u"手机号"_s, u"手机号"_s, K::Phone, 0, false},
    {K::Course, u"课程名"_s, u"课程"_s, K::Course, 2, true},
    {K::Place, u"上课地点"_s, u"地点"_s, K::ClassName, 0, true},
    {K::Level, u"层名"_s, u"层"_s, K::Course, 0, true},
    {K::ClassCounts, u"开课班及人数"_s, u"开课班"_s, K::Free, 0, false},
};

} // namespace

TEST(ValueKinds, EveryKindHasItsRowWithItsWords)
{
    ASSERT_EQ(std::size(kPinned), size_t(ValueKindCount)) << "a kind was added or removed: pin its row here";
    for (int i = 0; i < ValueKindCount; ++i) {
        const Pinned& pinned = kPinned[i];
        ASSERT_EQ(int(pinned.kind), i);
        const ValueKindRow& row = ValueKinds::row(pinned.kind);
        SCOPED_TRACE(pinned.word.toStdString());
        EXPECT_EQ(int(row.kind), i) << "the row of a kind stands in its place";
        EXPECT_EQ(row.word, pinned.word);
        EXPECT_EQ(ValueKinds::word(pinned.kind), pinned.word);
        EXPECT_EQ(row.thing, pinned.thing);
        EXPECT_EQ(row.characters, pinned.characters);
        EXPECT_EQ(row.longest, pinned.longest);
        EXPECT_EQ(row.name, pinned.name);
    }
}

// A kind's list of characters is worded once, in the row of the kind that owns it: a row that
// borrows one names an owner, and a refusal never ends on an empty "what it holds".
TEST(ValueKinds, EveryListIsWordedByItsOwner)
{
    std::set<QString> wordings;
    for (const ValueKindRow& row : ValueKinds::rows()) {
        SCOPED_TRACE(row.word.toStdString());
        const ValueKindRow& owner = ValueKinds::row(row.characters);
        EXPECT_EQ(owner.characters, owner.kind) << "a list is borrowed from the kind that owns it";
        if (row.characters == K::Free) {
            EXPECT_TRUE(row.holds.isEmpty());
        } else if (row.characters == row.kind) {
            EXPECT_FALSE(row.holds.isEmpty());
            EXPECT_TRUE(wordings.insert(row.holds).second) << "each list its own wording";
        } else {
            EXPECT_TRUE(row.holds.isEmpty()) << "a borrowed list is worded by its owner";
        }
        EXPECT_TRUE(row.longest == 0 || row.shortest >= 1) << "a name with a longest length is one character at least";
        EXPECT_LE(row.shortest, row.longest);
    }
    EXPECT_EQ(ValueKinds::row(K::Grade).shortest, 2) << "a grade is exactly two characters";
}
