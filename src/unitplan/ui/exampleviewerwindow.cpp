/*
 * Builds a fixed-size page laid out in twips inside a scroll area. Four buttons switch among three
 * table pictures and a group box of timetable slides, beside a column of note labels. showView is
 * the one switch: it shows a single picture or the slide frame, starts or stops the SlideShow, and
 * sets the timer to follow the show's running state. Each timer tick asks the show for the next
 * index and puts it on the stacked widget, and a press on any slide toggles the show. The window
 * deletes itself on close.
 */
#include "unitplan/ui/exampleviewerwindow.h"

#include "unitplan/examplematerial.h"
#include "unitplan/slideshow.h"
#include "unitplan/ui/examplepicture.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The scroll area's frame, on each side.
constexpr int kFrame = 2;
// Room for the notes right of the pictures (832 pixels in) on a screen too narrow for the page.
constexpr int kNarrowestPage = 1150;

// The design measures twips; on screen 15 twips make a pixel.
QRect fromTwips(int left, int top, int width, int height)
{
    // Integer division truncates, so 21000 by 11235 twips gives a 1400 by 749 page.
    return {left / 15, top / 15, width / 15, height / 15};
}

} // namespace

ExampleViewerWindow::ExampleViewerWindow(SlideShow& show, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_show(show)
{
    setObjectName(u"FrmLI"_s);
    setWindowTitle(u"实例参考"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    // The single menu entry closes the window, which WA_DeleteOnClose then deletes.
    QAction* back = bar->addAction(u"返回"_s, this, &QWidget::close);
    back->setObjectName(u"mnuExit"_s);
    outer->setMenuBar(bar);
    auto* scroll = new QScrollArea(this);
    outer->addWidget(scroll);
    auto* page = new QWidget;
    // No wider than the screen: the notes at the right wrap inside what the clerk sees, instead
    // of running past the window's right edge.
    QSize pageSize = fromTwips(0, 0, 21000, 11235).size();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The page is at most the design's 1400 pixels wide and at least 1150. On a 1280-pixel screen
    // with a 16-pixel scroll bar it is 1280 - 4 - 16 = 1260.
    if (const QScreen* s = screen())
        pageSize.setWidth(std::clamp(s->availableGeometry().width() - 2 * kFrame - scrollBar, kNarrowestPage,
                                     pageSize.width()));
    page->setFixedSize(pageSize);
    scroll->setWidget(page);

    struct Button {
        int view;
        QString caption;
        QRect place;
    };
    const Button buttons[] = {
        {Table1, u"查看【表1：任教安排表】"_s, fromTwips(120, 50, 2415, 375)},
        {Table2, u"查看【表2：分层走班计划表】"_s, fromTwips(2640, 50, 2775, 375)},
        {Table3, u"查看【表3：开班设课分工表】"_s, fromTwips(5520, 50, 3015, 375)},
        {Slides, u"查看【班课排课表】"_s, fromTwips(8760, 50, 3015, 375)},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(b.caption, page);
        button->setObjectName(u"Command1_"_s + QString::number(b.view));
        button->setGeometry(b.place);
        // Each lambda captures its own button's view value and passes it to showView.
        connect(button, &QPushButton::clicked, this, [this, view = b.view] { showView(view); });
    }

    m_pictures[0] = new ExamplePicture(ExampleMaterial::unitPlan(), page);
    m_pictures[0]->setGeometry(fromTwips(100, 500, 12150, 8850));
    m_pictures[1] = new ExamplePicture(ExampleMaterial::assignments(), page);
    m_pictures[1]->setGeometry(fromTwips(100, 500, 11520, 9945));
    m_pictures[2] = new ExamplePicture(ExampleMaterial::division(), page);
    const QRect division = fromTwips(100, 500, 20670, 5145);
    // The wide division picture is cut back to end 4 pixels inside a narrowed page. Its right edge
    // is 1383, so a 1260-pixel page trims 127 pixels, while on a 1400-pixel page min yields 0 and
    // nothing is trimmed.
    m_pictures[2]->setGeometry(division.adjusted(0, 0, std::min(0, page->width() - 4 - division.right()), 0));
    for (int i = 0; i < 3; ++i)
        m_pictures[i]->setObjectName(u"Image"_s + QString::number(i + 1));

    m_slideFrame = new QGroupBox(u"班级课表幻灯片---[单击鼠标可以启动或暂停幻灯播放]"_s, page);
    m_slideFrame->setObjectName(u"Frame1"_s);
    m_slideFrame->setGeometry(fromTwips(600, 960, 9615, 6255));
    m_slides = new QStackedWidget(m_slideFrame);
    // The stack sits 3,16 inside the group box and is 8 by 22 pixels smaller than the box.
    m_slides->setGeometry(QRect(fromTwips(50, 250, 0, 0).topLeft(), m_slideFrame->size() - QSize(8, 22)));
    const QVector<ExampleTable> timetables = ExampleMaterial::classTimetables();
    for (int k = 0; k < timetables.size(); ++k) {
        auto* slide = new ExamplePicture(timetables[k], m_slides);
        slide->setObjectName(u"Image4_"_s + QString::number(k));
        // Every slide toggles the show when pressed, whichever one is in front.
        connect(slide, &ExamplePicture::pressed, this, &ExampleViewerWindow::toggleShow);
        m_slides->addWidget(slide);
    }
    // Until the first tick the slides lie stacked as loaded: the last one on top.
    m_slides->setCurrentIndex(SlideShow::Slides - 1);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);
    // One tick a second while the timer runs; only showView and toggleShow start or stop it.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ExampleViewerWindow::advance);

    buildTexts(page);
    // On a screen smaller than the design the window fits the screen and scrolls.
    QSize size(page->width() + 2 * kFrame + scrollBar, page->height() + bar->sizeHint().height() + 2 * kFrame);
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size());
    resize(size);
    m_show.stop();
    // Opens on the third table; with any view but Slides the show is stopped, and the timer with
    // it.
    showView(Table3);
}

void ExampleViewerWindow::buildTexts(QWidget* page)
{
    auto* box = new QWidget(page);
    // The notes box starts at twips 12480,5760 (832,384 pixels) and fills the page to 6 pixels
    // short of its right edge and 4 short of its bottom.
    box->setGeometry(QRect(fromTwips(12480, 5760, 0, 0).topLeft(), QSize(page->width() - 12480 / 15 - 6,
                                                                          page->height() - 5760 / 15 - 4)));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* heading = new QLabel(u"实例说明："_s, box);
    heading->setObjectName(u"Label1"_s);
    v->addWidget(heading);
    const char* names[] = {"Label10", "Label8", "Label9", "Label4", "Label6", "Label5", "Label7"};
    const QStringList notes = ExampleMaterial::notes();
    // Each note takes the object name at its own position in names.
    for (int i = 0; i < notes.size(); ++i) {
        auto* label = new QLabel(notes[i], box);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setWordWrap(true);
        // Plain text, so no note is read as rich text.
        label->setTextFormat(Qt::PlainText);
        v->addWidget(label);
    }
    v->addStretch(1);
}

void ExampleViewerWindow::showView(int view)
{
    // Only the picture whose index equals the view is shown; Slides (3) matches none and hides all
    // three.
    for (int i = 0; i < 3; ++i)
        m_pictures[i]->setVisible(i == view);
    m_slideFrame->setVisible(view == Slides);
    if (view == Slides)
        m_show.start();
    else
        m_show.stop();
    // The timer follows the show's running state after start or stop, not the view itself.
    if (m_show.running())
        m_timer->start();
    else
        m_timer->stop();
}

void ExampleViewerWindow::toggleShow()
{
    // Toggles the show, then mirrors its state on the timer as showView does.
    m_show.toggle();
    if (m_show.running())
        m_timer->start();
    else
        m_timer->stop();
}

void ExampleViewerWindow::advance()
{
    // The show decides the next index, and the stack only displays it.
    m_slides->setCurrentIndex(m_show.tick());
}

int ExampleViewerWindow::currentSlide() const
{
    return m_slides->currentIndex();
}

bool ExampleViewerWindow::showRunning() const
{
    // Reports the timer's state, which showView and toggleShow keep equal to the show's.
    return m_timer->isActive();
}
