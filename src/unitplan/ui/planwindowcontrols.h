#pragma once

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

// Every control of the teaching-unit plan window that its feature groups act on, named by role
// (the objectName in the comment, which tests use). The window builds them all; a button or
// entry whose feature is not built stays disabled.
struct PlanWindowControls {
    // --- grids and lists
    QTableView* planGrid = nullptr;        // DataGrid1, 分层计划
    QTableView* choiceGrid = nullptr;      // DataGrid2, 选课回信
    QTableView* processGrid = nullptr;     // DataGrid3, 走班过程 (inside the division frame)
    QTableView* exclusionGrid = nullptr;   // DataGrid4, 走班互斥
    QListWidget* requirementList = nullptr;// List1, 开课要求 lines
    QListWidget* nameList = nullptr;       // LstMD, one unit's students
    QLabel* replyCountLabel = nullptr;     // Label10 "学生数： n" (选课回信)
    QLabel* planTotalLabel = nullptr;      // Label11 "学生数： n" (分层计划)
    QLabel* instructionLabel = nullptr;    // Label7, red
    QLabel* handOverLabel = nullptr;       // Label6, written by 更新到分工表
    QLineEdit* capacityBox = nullptr;      // TxtBsMax, disabled
    QLineEdit* hiddenText = nullptr;       // Text2, hidden multi-line text of the division

    // --- the tool frame under the choice table, Frame1 "分班工具"
    QGroupBox* choiceTools = nullptr;      // Frame1
    QPushButton* startDivision = nullptr;  // Command5 "启动分班"
    QPushButton* showDivision = nullptr;   // Command17 "查看分班"
    QPushButton* selectReplies = nullptr;  // Command1 "选 行"
    QPushButton* sortReplies = nullptr;    // CmdSort "排 序"
    QPushButton* fillReplyColumn = nullptr;// CmdValue "赋列值"
    QPushButton* copyNames = nullptr;      // Command2 "复制姓名"
    QPushButton* checkSameNames = nullptr; // Command25 "检查同名"
    QPushButton* hideReplyColumns = nullptr; // Command34 "隐藏列" / "列全显"
    QPushButton* printPlanningTable = nullptr; // Command26 "打 印"

    // --- the floating division frame frame2 (hidden until shown) and the import frame
    QGroupBox* divisionFrame = nullptr;    // frame2 (its title is the caption) "分班过程：(右击鼠标开启移动)"
    QLineEdit* divisionCapacity = nullptr; // Text1 in frame2
    QFrame* importFrame = nullptr;         // FraDaoRu, hidden

    // --- above the grids
    QPushButton* widenReplyColumns = nullptr;  // Command37 " <  >"
    QPushButton* narrowReplyColumns = nullptr; // Command38 " > <"
    QPushButton* lengthenPlan = nullptr;       // Command46 "向下显示" / "向上显示"
    QPushButton* widenPlanColumns = nullptr;   // Command35 "< >"
    QPushButton* narrowPlanColumns = nullptr;  // Command36 "> <"
    QPushButton* hidePlanColumn = nullptr;     // Command39 "隐藏所选列"
    QPushButton* showPlanColumns = nullptr;    // Command40 "显示所有列"

    // --- the room planner frame, hidden until a planner fills it
    QFrame* roomPlanner = nullptr;         // FramZb "【走一课】各单元学生走动上课地点拟定"

    // --- the button row under the plan grid, Frame3
    QPushButton* widenPlan = nullptr;      // Command27 "扩缩/显示"
    QPushButton* sortPlan = nullptr;       // Command23 "排序"
    QPushButton* prefillPlaces = nullptr;  // Command22 "初写上课地点"
    QPushButton* planTotal = nullptr;      // Command21 "统计"
    QPushButton* fillAcademicPlaces = nullptr; // Command43 "填写学业考课固定上课地点"
    QPushButton* planMovingRooms = nullptr;    // CmdzKplan "[走一课]拟定"
    QPushButton* planAcademicRooms = nullptr;  // CmdyKplan "[业走课]拟定"
    QPushButton* generateExclusions = nullptr; // Command28 "生成相应走班条件"
    QPushButton* generateRequirements = nullptr; // Command49 "生成相应开课要求"
    QPushButton* printPlan = nullptr;      // CmdPrint "打印"
    QPushButton* findStudent = nullptr;    // Command31 "名单查找"
    QPushButton* clearPlan = nullptr;      // Command20 "清空"
    QPushButton* showNames = nullptr;      // Command24 "名单详情"
    QPushButton* closeNames = nullptr;     // Command41 "名单关闭"

    // --- beside the lower grids
    QPushButton* clearExclusions = nullptr;   // Command42 "清空"
    QPushButton* addExclusion = nullptr;      // Command29 "添加"
    QPushButton* deleteExclusion = nullptr;   // Command30 "删除"
    QPushButton* save = nullptr;              // CmdSave "保存"
    QPushButton* lengthenLists = nullptr;     // cmdKS "扩/缩"
    QPushButton* clearRequirements = nullptr; // Command47 "清 空"
    QPushButton* exportRequirements = nullptr;// Command48 "导出"

    // --- menu entries
    QAction* boundaryLeft = nullptr;       // mnuLeft "向左" Ctrl+Z
    QAction* boundaryRight = nullptr;      // mnuRight "向右" Ctrl+X
    QAction* divisionFrameLeft = nullptr;  // mnuZ "分班框左移" Ctrl+C
    QAction* divisionFrameRight = nullptr; // mnuY "分班框右移" Ctrl+V
    QAction* forcedImport = nullptr;       // mnuQZDao "外部分班强制导入"
    QAction* addAdministrativeRows = nullptr; // mnuMoreLine "常规行政班级数据行"
    QAction* addPlanRow = nullptr;         // mnuOneHang "单行"
    QAction* addReplyRow = nullptr;        // mnuLeftAdd "到选课回信表"
    QAction* deletePlanRows = nullptr;     // mnuDelRight "走班单元计划表的已选定行"
    QAction* deleteReplyRows = nullptr;    // mnuDelLeft "选课回信表的已选定行"
    QAction* moveUp = nullptr;             // mnuUP "单元计划表 行上移"
    QAction* moveDown = nullptr;           // mnuDown "单元计划表 行下移"
    QAction* sortByMoving = nullptr;       // mnuZ1 "按走一"
    QAction* sortByFixedTwo = nullptr;     // mnuG2 "按固二"
    QAction* sortByClass = nullptr;        // mnuNb "按年级 班别"
    QAction* sortByGrade = nullptr;        // mnuYxu "年级"
    QAction* clearColumn = nullptr;        // mnuDelLieN "清空选定列内容"
    QAction* widenColumns = nullptr;       // mnuLieKuan1 "增列宽"
    QAction* narrowColumns = nullptr;      // mnuLieKuan2 "减列宽"
    QAction* highlight[7] = {};            // mnuWz … mnuXz "高亮显示 物走 相关行" … 信走
    QAction* fillAcademicPlacesEntry = nullptr; // mnuFillyK "填学业考科目列的固定上课地点"
    QAction* handOver = nullptr;           // mnuFG "更新到分工表"
    QAction* backupReplies = nullptr;      // mnuCopy "Excel备份[左表-选课回信统计]"
    QAction* backupPlan = nullptr;         // mnuFB "Excel备份[右表-走班单元计划]"
    QAction* guide = nullptr;              // mnuTip "操作指引"
    QAction* example = nullptr;            // mnuLi "实例参考"
    QAction* close = nullptr;              // mnuExit "返回"
    QAction* pasteNames = nullptr;         // mnuRuMD "串入名单", hidden as designed
};
