#pragma once

#include "core/appcontext.h"
#include "scheduling/pairsstorage.h"
#include "scheduling/schoolplan.h"

#include <QGroupBox>

class QComboBox;
class QListWidget;
class QLabel;
class QTableWidget;

// The board's settings frame "显示设定": the paired-class table 搭班 with its add and delete
// buttons on the right, the moving-class sync table 走班互斥 with its check, groups and copy
// on the left. A right click on the frame starts or stops moving it with the pointer.
class PairedClassesPanel : public QGroupBox {
    Q_OBJECT
public:
    PairedClassesPanel(const AppContext& ctx, const SchoolPlan& plan, QWidget* parent = nullptr);

    // The board this frame belongs to takes in its changes through pairsChanged, so the notices
    // of them name it as the writer and it does not load again.
    void setBoard(const void* board) { m_board = board; }
    void setPickers(const QStringList& classes, const QStringList& courses);
    // Re-reads 搭班 into DGDb and 走班互斥 into DGdZBtj.
    void refreshPairs();
    void refreshExclusions();
    // 设定分层搭班或查看走班条件...: hides a shown frame, shows a hidden one freshly read.
    void toggle();

signals:
    // 搭班 changed, so the board's plan re-reads it.
    void pairsChanged();

public slots:
    void addPair();                 // 添 加 (CmdADD)
    void deleteSelectedPairs();     // 删 除 (CmdDEL)
    void confirmAndClose();         // 确 定 (CmdOK)
    void checkSyncGroups();         // 查验走班同步 (Command18)
    void buildSyncGroups();         // 同步上课组 (Command24)
    void copyGroupsToClipboard();   // 复制内容 (Command26)

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPairsSide();
    QWidget* buildSyncSide();

    AppContext m_ctx;
    const void* m_board = nullptr;
    const SchoolPlan& m_plan;
    QTableWidget* m_pairs = nullptr;
    QLabel* m_caption = nullptr;   // Label14, naming the kinds of rows the grid holds
    QTableWidget* m_exclusions = nullptr;
    QComboBox* m_class1 = nullptr;
    QComboBox* m_class2 = nullptr;
    QComboBox* m_course1 = nullptr;
    QComboBox* m_course2 = nullptr;
    QListWidget* m_groups = nullptr;   // List2
    QListWidget* m_details = nullptr;  // List3
    QVector<qint64> m_pairIds;
    PairsStorage::Offered m_offered;   // what the pickers offer: the only names a pair may hold
};
