#pragma once

#include "core/appcontext.h"

#include <QWidget>
#include <array>
#include <memory>

class LayeringActions;
class LevelStudentModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class RowTableModel;
struct DataChange;

// The layering window "语数英分层窗口…" (objectName "frmYSYFenCeng"): on the left the students'
// levels of 选课回信, at the lower right the level classes of 分层班级名单, each grid on its
// owner's rows so an edit is stored as made; the count frame "分层统计：" and the detail box of
// one level-class cell. The buttons' work is done by `LayeringActions`.
class LayeringWindow : public QWidget {
    Q_OBJECT
public:
    explicit LayeringWindow(AppContext ctx, QWidget* parent = nullptr);
    ~LayeringWindow() override;

    const AppContext& context() const { return m_ctx; }
    LevelStudentModel& students() { return *m_students; }
    RowTableModel& levelRosters() { return *m_rosters; }

    // The twelve count boxes, Text2 … Text13, row by row: A, B, C and 小计 of 语文, 数学, 英语.
    std::array<QLineEdit*, 12> countBoxes() const;
    QPlainTextEdit* detailBox() const { return m_detail; }
    // A double-click on this cell of the level-class grid: columns 2 and 4 fill the detail box.
    void showDetail(int row, int column);
    // Makes that cell of the level-class grid current and shows it as a double-click does.
    void showRosterCell(int row, int column);
    QProgressBar* progressBar() const { return m_progress; }

    // Design sizes are in twips, 15 to a pixel.
    static constexpr int TwipsPerPixel = 15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildPreparation();
    void showPreparation();
    QWidget* buildCounts();
    void dataChanged(const DataChange& change);
    void reloadAll();

    AppContext m_ctx;
    std::unique_ptr<LevelStudentModel> m_students;
    std::unique_ptr<RowTableModel> m_rosters;
    QTableView* m_studentGrid = nullptr;
    QTableView* m_rosterGrid = nullptr;
    QPlainTextEdit* m_detail = nullptr;
    QWidget* m_preparation = nullptr;
    QProgressBar* m_progress = nullptr;
    std::array<QLineEdit*, 12> m_counts{};
    std::unique_ptr<LayeringActions> m_actions;
};
