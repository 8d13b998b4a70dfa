/*
 * Drives the example viewer window through its buttons and its slide show. A SlideShow is made
 * first and handed to each ExampleViewerWindow, so the slide position outlives any one viewer; the
 * second test closes one viewer and opens another on the same show. Views are checked by the
 * visibility of named children, and the show by its Timer1 and by currentSlide, stepped with
 * advance() instead of waiting for timer ticks.
 */
#include "unitplan/slideshow.h"
#include "unitplan/ui/exampleviewerwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Looks up a descendant widget by object name; findChild gives nullptr when no child has that
// name.
QWidget* child(QWidget& w, const char* name)
{
    return w.findChild<QWidget*>(QString::fromLatin1(name));
}

// A missing button fails the test with its name attached instead of clicking through a null
// pointer.
void press(QWidget& w, const char* name)
{
    auto* button = w.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

} // namespace

// Opens on table 3 with the show stopped; each button shows its one view, only the slide button
// runs the show, and the explanatory texts stay.
TEST(ExampleViewer, EachButtonShowsItsView)
{
    SlideShow show;
    ExampleViewerWindow viewer(show);
    viewer.show();
    EXPECT_EQ(viewer.windowTitle(), u"实例参考"_s);
    EXPECT_TRUE(viewer.isWindow());
    EXPECT_TRUE(viewer.testAttribute(Qt::WA_DeleteOnClose));

    struct Case {
        const char* button;   // nullptr: as opened
        bool image1, image2, image3, frame, running;
    };
    // Rows run in order and each press builds on the state the row above left: pressing the slide
    // button twice keeps the show running, and the table button after it stops the show again.
    const Case cases[] = {
        {nullptr, false, false, true, false, false},
        {"Command1_0", true, false, false, false, false},
        {"Command1_1", false, true, false, false, false},
        {"Command1_3", false, false, false, true, true},
        {"Command1_3", false, false, false, true, true},
        {"Command1_2", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        if (c.button)
            press(viewer, c.button);
        // Tags each failure with the button just pressed, or "opened" for the first row.
        const char* name = c.button ? c.button : "opened";
        EXPECT_EQ(child(viewer, "Image1")->isVisible(), c.image1) << name;
        EXPECT_EQ(child(viewer, "Image2")->isVisible(), c.image2) << name;
        EXPECT_EQ(child(viewer, "Image3")->isVisible(), c.image3) << name;
        EXPECT_EQ(child(viewer, "Frame1")->isVisible(), c.frame) << name;
        EXPECT_EQ(viewer.findChild<QTimer*>(u"Timer1"_s)->isActive(), c.running) << name;
        EXPECT_TRUE(child(viewer, "Label7")->isVisible()) << name;
    }
    EXPECT_EQ(viewer.findChild<QPushButton*>(u"Command1_3"_s)->text(), u"查看【班课排课表】"_s);
    EXPECT_EQ(viewer.findChild<QGroupBox*>(u"Frame1"_s)->title(), u"班级课表幻灯片---[单击鼠标可以启动或暂停幻灯播放]"_s);
    EXPECT_TRUE(viewer.findChild<QLabel*>(u"Label4"_s)->text() == u"    表内最小人数的单元学生为1人，最多为33人。"_s);
}

// The show runs 0 … 16 and round again, one slide a tick; a click on a slide pauses it and a
// second resumes it with the next slide; a viewer opened again continues where the last stopped.
TEST(ExampleViewer, SlidesRunPauseAndContinueAcrossViewers)
{
    SlideShow show;
    int next = 0;
    {
        ExampleViewerWindow viewer(show);
        viewer.show();
        EXPECT_EQ(viewer.findChild<QTimer*>(u"Timer1"_s)->interval(), 1000);
        press(viewer, "Command1_3");
        // Eighteen steps cover one full round and one more: i runs from 0 to 17 and the slide is i
        // % 17, so step 17 comes back to slide 0.
        for (int i = 0; i < 18; ++i) {
            viewer.advance();
            EXPECT_EQ(viewer.currentSlide(), i % 17) << i;
        }
        QWidget* slide = child(viewer, "Image4_0");
        ASSERT_NE(slide, nullptr);
        // The show stands on slide 0 here; pausing and resuming do not move it, so the next
        // advance gives 1.
        QTest::mouseClick(child(viewer, "Image4_0"), Qt::LeftButton);
        EXPECT_FALSE(viewer.showRunning());
        QTest::mouseClick(child(viewer, "Image4_0"), Qt::LeftButton);
        EXPECT_TRUE(viewer.showRunning());
        viewer.advance();
        EXPECT_EQ(viewer.currentSlide(), 1);
        viewer.advance();
        // Two advances after resuming leave slide 2, so the shared show reports 3 as next just
        // before this viewer's scope ends.
        next = show.next();
        EXPECT_EQ(next, 3);
    }
    ExampleViewerWindow again(show);
    again.show();
    // A fresh viewer opens stopped on its table view, yet after the slide button and one step it
    // takes up the slide the old viewer had reached.
    EXPECT_FALSE(again.showRunning());
    EXPECT_TRUE(child(again, "Image3")->isVisible());
    press(again, "Command1_3");
    again.advance();
    EXPECT_EQ(again.currentSlide(), next);
}
