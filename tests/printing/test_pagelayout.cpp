/*
 * Checks layout lookup by code. Each parameterised case finds a layout, picks the 287 × 200 or 200
 * × 287 area by its orientation, and compares slotOrigin with a hand-worked corner; a second test
 * pins the count of codes and one layout's figures.
 */
#include "printing/pagelayout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One expectation: a layout code, a slot numbered from 1, and that slot's expected top-left corner
// in millimetres.
struct SlotCase {
    QString code;
    int slot;
    QPointF origin;
};

// Lets gtest name a failing case by its code and slot.
void PrintTo(const SlotCase& c, std::ostream* out)
{
    *out << c.code.toStdString() << " slot " << c.slot;
}

class LayoutSlots : public ::testing::TestWithParam<SlotCase> {};

// A portrait printable area of 200 × 287 mm (a landscape one of 287 × 200).
TEST_P(LayoutSlots, PlacesEverySlot)
{
    const SlotCase& c = GetParam();
    const PageLayout* layout = PageLayout::find(c.code);
    ASSERT_NE(layout, nullptr);
    // js2b's column of two fills 287 exactly: 2 × 129.15 + 4 × 7.175 = 287. Its second slot starts
    // at 7.175 + 129.15 + 14.35 = 150.675.
    const QSizeF page = layout->orientation == PageOrientation::Landscape ? QSizeF(287, 200) : QSizeF(200, 287);
    const QPointF at = layout->slotOrigin(c.slot, page);
    EXPECT_NEAR(at.x(), c.origin.x(), 1e-9) << c.code.toStdString() << " slot " << c.slot;
    EXPECT_NEAR(at.y(), c.origin.y(), 1e-9) << c.code.toStdString() << " slot " << c.slot;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LayoutSlots,
    ::testing::Values(
        // 180 × 129.15: centred across, two places down with gaps of 7.175.
        SlotCase{u"js2b"_s, 1, {10, 7.175}}, SlotCase{u"js2b"_s, 2, {10, 129.15 + 3 * 7.175}},
        // Landscape 129.15 × 90: two by two, row by row.
        SlotCase{u"js4b"_s, 1, {7.175, 5}}, SlotCase{u"js4b"_s, 2, {129.15 + 3 * 7.175, 5}},
        SlotCase{u"js4b"_s, 3, {7.175, 105}}, SlotCase{u"js4b"_s, 4, {129.15 + 3 * 7.175, 105}},
        // 90 × 57.4: columns at 5 and 105, the fourth row at 218.12.
        SlotCase{u"js8b"_s, 1, {5, 11.48}}, SlotCase{u"js8b"_s, 8, {105, 218.12}},
        SlotCase{u"jskd4b"_s, 4, {105, 114.8 + 3 * 14.35}},
        // 48 × 57.4: the left half fills first; tables 9 and 10 head columns 3 and 4.
        SlotCase{u"jskd16b"_s, 2, {51.2, 11.48}}, SlotCase{u"jskd16b"_s, 8, {51.2, 218.12}},
        SlotCase{u"jskd16b"_s, 9, {100.8, 11.48}}, SlotCase{u"jskd16b"_s, 10, {150.4, 11.48}},
        SlotCase{u"jskd16b"_s, 16, {150.4, 218.12}}));

TEST(PageLayout, KnowsTheFiveCodesOnly)
{
    EXPECT_EQ(PageLayout::all().size(), 5);
    // A code followed by blanks still finds its layout.
    ASSERT_NE(PageLayout::find(u"js8b    "_s), nullptr);
    EXPECT_EQ(PageLayout::find(u"js8b    "_s)->perPage, 8);
    // An unknown code and a null string both give nullptr rather than some default layout.
    EXPECT_EQ(PageLayout::find(u"bj2b"_s), nullptr);
    EXPECT_EQ(PageLayout::find(QString()), nullptr);
    const PageLayout* wide = PageLayout::find(u"js4b"_s);
    EXPECT_EQ(wide->orientation, PageOrientation::Landscape);
    // The same 129.15 × 90 size gives js4b's columns at 5 and 105 across 200: 5 + 90 + 10 + 90 +
    // 5.
    EXPECT_EQ(wide->tableSize(QSizeF(287, 200)), QSizeF(129.15, 90));
}

} // namespace
