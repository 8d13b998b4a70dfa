#pragma once

#include "core/appcontext.h"
#include "platform/pagesurface.h"
#include "substitution/lessonswap.h"
#include "timetable/timetables.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class RowTableModel;
class SchoolPlan;

// What the swap window reads of the class-mode board when a check runs: the class shown with
// its week, the cells marked for the swap (Shift+click, italic) and the plan the board places
// against.
struct SwapBoardView {
    QString className;          // empty when the board shows no class
    ClassTimetable week;
    QVector<int> marks;         // Week::index, ascending
    const SchoolPlan* plan = nullptr;
    bool earlyReading = false;  // the board numbers periods with an early-reading row first (早读节号为空)
};

// The class-mode board as the swap window uses it; the main window's catalogue joins the two.
class SwapBoard {
public:
    virtual ~SwapBoard() = default;
    // nullopt when no board is open.
    virtual std::optional<SwapBoardView> view() const = 0;
    // Draws the lines over the board's grid, replacing those drawn before; none hides them.
    virtual void showLines(const QVector<LessonSwap::Line>& lines) = 0;
    virtual void clearMarks() = 0;
};

// The 换课 frame ("Frame3"): the check of two marked lessons with its verdict, the swap records
// of 换课信息 (save, delete, copy), their drawing on the board and the printed swap notice.
class LessonSwapWindow : public QWidget {
    Q_OBJECT
public:
    LessonSwapWindow(const AppContext& ctx, std::unique_ptr<SwapBoard> board, std::unique_ptr<Printer> printer,
                     QWidget* parent = nullptr);
    ~LessonSwapWindow() override;

public slots:
    void check();
    void showGuide();
    void closeFrame();
    void showStoredSwaps();
    void saveRecord();
    void deleteRecords();
    void copyRecords();
    void printNotice();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildLessons();
    QWidget* buildButtons();
    QList<int> selectedRows() const;
    void say(const QString& text);
    void forgetSwap();

    AppContext m_ctx;
    std::unique_ptr<SwapBoard> m_board;
    std::unique_ptr<Printer> m_printer;
    QLineEdit* m_firstLesson = nullptr;
    QLineEdit* m_secondLesson = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLabel* m_verdict = nullptr;
    QVector<QRadioButton*> m_modes;
    QTableView* m_records = nullptr;
    RowTableModel* m_model = nullptr;
    // The lessons and class of the last check, for the notice.
    struct Checked {
        LessonSwap::Lesson first, second;
        QString className;
        bool earlyReading = false;
    };
    std::optional<Checked> m_checked;
};
