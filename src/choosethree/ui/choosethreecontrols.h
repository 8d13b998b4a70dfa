#pragma once

#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QVBoxLayout;
class QWidget;

// Every control of the choose-three window that its feature groups act on, named by role (the
// objectName in the comment, which tests use; "Frm73:" names the seven-subject form's where it
// differs). The window builds them all; a button whose feature is not built stays disabled.
struct ChooseThreeControls {
    QTabWidget* tabs = nullptr;             // Tab1: "6选3选课统计" / "6选3分班操作" / "学生走班规划" / "部署排课任务"

    // --- page 1, Frame1_1 "统计表"
    QGroupBox* statisticsPage = nullptr;    // Frame1_1
    QPushButton* countCombinations = nullptr; // CmdTJ "统 计"
    QTableWidget* combinationGrid = nullptr;  // MFGKeRs
    QTableView* replyGrid = nullptr;        // DataGrid1, 选课回信

    // --- page 2, Frame1_2 "汇总分班"
    QGroupBox* divisionPage = nullptr;      // Frame1_2
    QLabel* capacityLabel = nullptr;        // LblMax "最大班级人数 45" / " 当前班级容量 45"
    QTableView* divisionGrid = nullptr;     // DGdFB, 选课分班 (highlighted rows in click order)
    QPushButton* initialise = nullptr;      // Command1 "1.初始化"
    QPushButton* initialFill = nullptr;     // CmdFB "原选班", hidden
    QPushButton* wholeClasses = nullptr;    // Cmd1 "2.取整班"
    QGroupBox* mergeFrame = nullptr;        // Frame2 (tooltip "须先进行1.初始化2.取整班的操作后配班")
    QPushButton* mergeRows = nullptr;       // Command16 "指定行配班"
    QPushButton* undoMerge = nullptr;       // Command15 "撤消配班" (Frm73: "撤销配班")
    QPushButton* seatBalance = nullptr;     // Command10 "统计学位余缺"
    QPushButton* seatCounts = nullptr;      // Command5 "统计学位"
    QPushButton* reinforcement = nullptr;   // Command7 "增删加强班"
    QPushButton* saveOrLoad = nullptr;      // Command9 (Frm73: Command23) "保存或调入分班结果"
    QPushButton* clearDivision = nullptr;   // Command22 (Frm73: Command24) "清 空"
    QPushButton* pairMerge = nullptr;       // Command2 "两班相合", hidden
    QPushButton* tripleMerge = nullptr;     // Command3 "三班相合", hidden
    QPushButton* oneKeyMerge = nullptr;     // Command4 "一键配班并统计余缺", hidden
    QPushButton* planningBasisButton = nullptr; // Command17 "走班依据", hidden
    QVector<QLabel*> subjectLabels;         // LblKR0 … (one per subject of the form)
    QVector<QLineEdit*> choiceCountBoxes;   // TxtKR0 … "选课人数"
    QVector<QLineEdit*> balanceBoxes;       // TxtZHe0 … "学位余缺"
    QLineEdit* choiceTotalBox = nullptr;    // TxtRc, after "选课总人次："
    QLineEdit* tableTotalBox = nullptr;     // TxtRs, after "表内总人数："

    // --- page 3, Frame1_3 "学生走班规划": the planning tab goes into planningLayout
    QGroupBox* planningPage = nullptr;      // Frame1_3
    QLabel* replyTotalLabel = nullptr;      // Label6 "总人数： N"
    QVBoxLayout* planningLayout = nullptr;

    // --- page 4, Frame1_4 "排课任务部署": the hand-over goes into handOverLayout
    QGroupBox* handOverPage = nullptr;      // Frame1_4
    QVBoxLayout* handOverLayout = nullptr;

    // --- floating frames over the window
    QGroupBox* planningBasis = nullptr;     // Frame3 "走班规划依据" (Frm63: shown with the planning page)
    QVBoxLayout* planningBasisLayout = nullptr;
    QGroupBox* exclusionFrame = nullptr;    // Frame4 "走班互斥条件", hidden
    QTableView* exclusionGrid = nullptr;    // DGdTJ, 走班互斥 (hidden in Frm73)
    QLabel* exclusionCountLabel = nullptr;  // Label16 "条件数：" (Frm73: "条件数=")
    QVBoxLayout* exclusionLayout = nullptr;
};
