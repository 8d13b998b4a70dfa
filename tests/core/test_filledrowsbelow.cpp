#include "core/columnmapping.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Rows and columns as the clerk counts them, from 1; only the columns asked for are looked at,
// a cell of blanks is empty, and with a step only the rows that step meets are counted.
TEST(FilledRowsBelow, CountsTheRowsBelowThatHoldTextInTheColumnsAsked)
{
    SheetData sheet;
    sheet.rows = {{u"班级"_s, u"周一"_s, u""_s},    // 1
                  {u"高一1"_s, u"语文"_s, u""_s},   // 2
                  {u""_s, u""_s, u""_s},            // 3: the gap
                  {u"  "_s, u""_s, u"备注"_s},      // 4: text in column 3 only
                  {u""_s, u"数学"_s, u""_s},        // 5: text in column 2 only
                  {u"高一3"_s, u""_s, u""_s},       // 6
                  {u" "_s, u" "_s, u" "_s}};        // 7: blanks
    const struct {
        int row, first, last, step, filled;
    } cases[] = {
        {3, 1, 1, 1, 1},   // column 1: row 6
        {3, 1, 2, 1, 2},   // columns 1 and 2: rows 5 and 6
        {3, 1, 3, 1, 3},   // every column: rows 4, 5 and 6
        {3, 2, 3, 1, 2},   // columns 2 and 3: rows 4 and 5
        {3, 1, 3, 2, 1},   // every second row: rows 5 and 7, of which 5 holds text
        {6, 1, 3, 1, 0},   // nothing but blanks below row 6
        {7, 1, 3, 1, 0},   // the last row
        {1, 1, 1, 1, 2},   // below the titles: rows 2 and 6
    };
    for (const auto& c : cases)
        EXPECT_EQ(filledRowsBelow(sheet, c.row, c.first, c.last, c.step), c.filled)
            << "row " << c.row << " columns " << c.first << "-" << c.last << " step " << c.step;
}

// A banner merged over the table reads in every cell it covers, as the reader gives merged
// ranges; it is still one text above the titles, not a row of titles.
TEST(ImportSheet, ABannerMergedAcrossTheTitlesIsStillABanner)
{
    SheetData sheet;
    sheet.rows = {{u"高一选课回信"_s, u"高一选课回信"_s, u"高一选课回信"_s},
                  {u"班级"_s, u"姓名"_s, u"选课回信"_s},
                  {u"高一1"_s, u"张伟"_s, u"/物理/化学/生物/"_s}};
    sheet.merges = {{0, 0, 0, 2}};
    EXPECT_TRUE(ImportSheet(sheet).hasBannerRow());
    sheet.merges.clear();
    EXPECT_FALSE(ImportSheet(sheet).hasBannerRow());
}
