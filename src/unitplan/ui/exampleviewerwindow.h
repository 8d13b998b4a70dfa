#pragma once

#include <QWidget>

#include <array>

class ExamplePicture;
class QGroupBox;
class QPushButton;
class QStackedWidget;
class QTimer;
class SlideShow;

// The example viewer "实例参考" (objectName "FrmLI"): a window of its own, beside and not inside
// the main window, showing the three table pictures of the worked example one at a time, the
// slide show of its 17 class timetables and the explanatory texts. It reads and writes no data.
class ExampleViewerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExampleViewerWindow(SlideShow& show, QWidget* parent = nullptr);

    // What the show's timer does every second: the next slide.
    void advance();
    // The slide in front, and whether the show runs.
    int currentSlide() const;
    bool showRunning() const;

private:
    enum View { Table2 = 0, Table1 = 1, Table3 = 2, Slides = 3 };
    void showView(int view);
    void toggleShow();
    void buildTexts(QWidget* page);

    SlideShow& m_show;
    std::array<ExamplePicture*, 3> m_pictures{};   // Image1 (表2), Image2 (表1), Image3 (表3)
    QGroupBox* m_slideFrame = nullptr;
    QStackedWidget* m_slides = nullptr;
    QTimer* m_timer = nullptr;
};
