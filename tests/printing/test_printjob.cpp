/*
 * Runs printDocument once per case against a fresh recording printer. Each case checks which
 * messages reached the callback, whether the page drawer ran, the job title and orientation
 * recorded, and how many documents the printer counted as finished.
 */
#include <gtest/gtest.h>
#include "printing/printjob.h"

#include "support/recordingprinter.h"

using namespace Qt::StringLiterals;

// One document's run: what the clerk is told, whether the pages were drawn and whether the run
// was finished, for an output cancelled, one that cannot begin, one whose document fails, and a
// good one, in both orientations.
TEST(PrintDocument, TellsDoneOrTheFirstFailureAndDrawsOnlyOnABegunDocument)
{
    // failBeginAt and failEndAt are -1 where nothing should fail and 0 to fail the first begin or
    // end. finished is the count the printer records.
    const struct {
        const char* name;
        bool cancel;
        int failBeginAt;
        int failEndAt;
        PageOrientation orientation;
        QStringList told;
        bool drawn;
        int finished;
    } cases[] = {
        {"printed", false, -1, -1, PageOrientation::Portrait, {u"已打印。"_s}, true, 1},
        {"landscape", false, -1, -1, PageOrientation::Landscape, {u"已打印。"_s}, true, 1},
        {"cancelled", true, -1, -1, PageOrientation::Portrait, {}, false, 0},
        {"cannot begin", false, 0, -1, PageOrientation::Portrait, {u"打印机未就绪。"_s}, false, 0},
        {"document fails", false, -1, 0, PageOrientation::Portrait, {u"打印机未就绪。"_s}, true, 0},
    };
    for (const auto& c : cases) {
        // A new printer and new captures for each case, so nothing recorded carries from one case
        // into the next.
        RecordingPrinter printer;
        printer.cancel = c.cancel;
        printer.failBeginAt = c.failBeginAt;
        printer.failEndAt = c.failEndAt;
        QStringList told;
        bool drawn = false;
        printDocument(
            printer, u"名册"_s, c.orientation,
            [&](PageSurface& page) {
                drawn = true;
                page.drawText({10, 10}, u"甲"_s);
            },
            u"已打印。"_s, [&](const QString& t) { told << t; });
        // Every case expects the job to be opened under the title, the cancelled and failing ones
        // too.
        EXPECT_EQ(printer.jobs, QStringList{u"名册"_s}) << c.name;
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_EQ(drawn, c.drawn) << c.name;
        EXPECT_EQ(printer.finished, c.finished) << c.name;
        // A document that fails at its end was still drawn, so its recorded page is checked as
        // well. Only the drawn cases have their recorded page inspected.
        if (c.drawn) {
            ASSERT_EQ(printer.documents.size(), 1) << c.name;
            EXPECT_EQ(printer.documents[0].orientation, c.orientation) << c.name;
            ASSERT_EQ(printer.documents[0].pages.size(), 1) << c.name;
            EXPECT_EQ(printer.documents[0].pages[0].texts.value(0).text, u"甲"_s) << c.name;
        }
    }
}
