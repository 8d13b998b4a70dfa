#include "printing/printjob.h"
#include "printing/ruledtablepage.h"

#include "support/recordingprinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kEps = 1e-6;

// A small page so a few rows fill it: 10 mm margins, rows 6 mm high (10 pt, 1.5 lines), the
// title 6 mm: the table starts at 16, the header ends at 22, and four rows fit above 50.
RuledTableStyle smallStyle()
{
    RuledTableStyle s;
    s.fontName = u"宋体"_s;
    s.fontSize = 10;
    s.titleSize = 10;
    s.margin = 10;
    s.rowSpacing = 1.5;
    s.padding = 1;
    return s;
}

RuledTable rollCall(int rows, QVector<double> widths = {30, 50})
{
    RuledTable t{u"点名册"_s, {u"学号"_s, u"姓名"_s}, std::move(widths), {}};
    for (int i = 1; i <= rows; ++i)
        t.rows << QStringList{QString::number(1000 + i), u"学生"_s + QString::number(i), u"不印"_s};
    return t;
}

QVector<double> verticalRulesAt(const RecordedPage& page)
{
    QVector<double> xs;
    for (const RecordedLine& l : page.lines)
        if (std::abs(l.from.x() - l.to.x()) < kEps)
            xs << l.from.x();
    std::sort(xs.begin(), xs.end());
    return xs;
}

} // namespace

// Every row printed once, in order, each page opening with the title and the header, none
// reaching into the bottom margin, and each page's frame closed under its own last row.
TEST(RuledTablePage, RowsRunOverPagesUnderTheHeaderAgain)
{
    RecordingSurface page({100, 60});
    EXPECT_EQ(drawRuledTable(page, rollCall(10), smallStyle()), 3);
    ASSERT_EQ(page.pages.size(), 3);

    const int perPage[] = {4, 4, 2};
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        const QVector<RecordedText>& texts = page.pages[p].texts;
        ASSERT_EQ(texts.size(), 3 + 2 * perPage[p]) << p;
        EXPECT_EQ(texts[0].text, u"点名册"_s);
        EXPECT_NEAR(texts[0].at.x(), (100 - RecordingSurface::widthOf(u"点名册"_s, 10)) / 2, kEps);
        EXPECT_NEAR(texts[0].at.y(), 10, kEps);
        EXPECT_EQ(texts[1].text, u"学号"_s);
        EXPECT_EQ(texts[2].text, u"姓名"_s);
        for (int r = 0; r < perPage[p]; ++r, ++next) {
            const RecordedText& number = texts[3 + 2 * r];
            EXPECT_EQ(number.text, QString::number(1000 + next));
            EXPECT_EQ(texts[4 + 2 * r].text, u"学生"_s + QString::number(next));
            const double rowTop = 22 + 6 * r;
            EXPECT_NEAR(number.at.x(), 11, kEps);
            EXPECT_NEAR(number.at.y(), rowTop + 1, kEps);   // (6 - 4) / 2 below the row's top
            ASSERT_TRUE(number.clip.has_value());
            EXPECT_EQ(*number.clip, QRectF(10, rowTop, 30, 6));
            EXPECT_LE(rowTop + 6, 50 + kEps);
        }
        // Horizontal rules: the frame's top and bottom, the thick one under the header and a thin
        // one between each two rows.
        QVector<double> ys;
        int thick = 0;
        for (const RecordedLine& l : page.pages[p].lines)
            if (std::abs(l.from.y() - l.to.y()) < kEps) {
                ys << l.from.y();
                thick += l.width == 3;
                EXPECT_NEAR(l.from.x(), 10, kEps);
                EXPECT_NEAR(l.to.x(), 90, kEps);
            }
        std::sort(ys.begin(), ys.end());
        QVector<double> expected{16, 22};
        for (int r = 1; r <= perPage[p]; ++r)
            expected << 22 + 6 * r;
        EXPECT_EQ(ys.size(), expected.size()) << p;
        for (int i = 0; i < std::min(ys.size(), expected.size()); ++i)
            EXPECT_NEAR(ys[i], expected[i], kEps) << p << "/" << i;
        EXPECT_EQ(thick, 3) << p;
        for (const RecordedLine& l : page.pages[p].lines)
            if (std::abs(l.from.x() - l.to.x()) < kEps) {
                EXPECT_NEAR(l.from.y(), 16, kEps);
                EXPECT_NEAR(l.to.y(), 22 + 6 * perPage[p], kEps);
            }
    }
    EXPECT_EQ(next, 11);
}

// The column rules stand where the widths put them: as given, narrowed in proportion when wider
// than the page between its margins, or shared evenly when none are given.
TEST(RuledTablePage, ColumnsTakeTheirWidthsWithinThePage)
{
    struct Case {
        QVector<double> widths;
        QVector<double> rules;
    };
    const Case cases[] = {
        {{30, 50}, {10, 40, 90}},
        {{20, 20}, {10, 30, 50}},
        {{60, 100}, {10, 40, 90}},
        {{}, {10, 50, 90}},
    };
    for (const Case& c : cases) {
        RecordingSurface page({100, 60});
        drawRuledTable(page, rollCall(1, c.widths), smallStyle());
        const QVector<double> xs = verticalRulesAt(page.pages[0]);
        ASSERT_EQ(xs.size(), c.rules.size());
        for (int i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.rules[i], kEps) << i;
    }
}

// A page too small for a header and a row still takes one row per page, so the table ends.
TEST(RuledTablePage, ATinyPageStillTakesARowEach)
{
    RecordingSurface page({100, 30});
    RuledTable table = rollCall(3);
    table.title.clear();
    EXPECT_EQ(drawRuledTable(page, table, smallStyle()), 3);
    for (const RecordedPage& p : page.pages)
        EXPECT_EQ(p.texts.size(), 4);
}

// The text page: lines down the page at the line pitch, a block that does not fit moved whole
// to the next page, a block longer than a page running on.
TEST(TextPage, BlocksStayTogetherAndLongOnesRunOn)
{
    RecordingPrinter printer;
    printer.portrait = {100, 40};   // 10 mm margins leave 20 mm: four lines at a pitch of 4 mm × 1.25
    QStringList told;
    const QVector<QStringList> blocks{{u"一"_s, u"二"_s}, {u"三"_s, u"四"_s}, {u"五"_s, u"六"_s, u"七"_s, u"八"_s, u"九"_s}};
    printTextBlocks(printer, u"名单"_s, blocks, TextPageStyle{u"宋体"_s, 10, 10, 1.25}, u"打印完成。"_s,
                    [&](const QString& t) { told << t; });
    EXPECT_EQ(told, QStringList{u"打印完成。"_s});
    EXPECT_EQ(printer.jobs, QStringList{u"名单"_s});
    ASSERT_EQ(printer.documents.size(), 1);
    const QVector<RecordedPage>& pages = printer.documents[0].pages;
    const QVector<QStringList> expected{{u"一"_s, u"二"_s}, {u"三"_s, u"四"_s}, {u"五"_s, u"六"_s, u"七"_s, u"八"_s}, {u"九"_s}};
    ASSERT_EQ(pages.size(), expected.size());
    for (int p = 0; p < pages.size(); ++p) {
        QStringList lines;
        for (int i = 0; i < pages[p].texts.size(); ++i) {
            const RecordedText& t = pages[p].texts[i];
            lines << t.text;
            EXPECT_NEAR(t.at.x(), 10, kEps);
            EXPECT_NEAR(t.at.y(), 10 + 5 * i, kEps);
            EXPECT_EQ(t.font, u"宋体"_s);
        }
        EXPECT_EQ(lines, expected[p]) << p;
    }
}
