#pragma once

#include "app/ui/windowslot.h"
#include "basicdata/ui/basicdatawindow.h"
#include "choosethree/ui/choosethreewindow.h"
#include "conditions/ui/conditionswindow.h"
#include "division/ui/divisioneditorwindow.h"
#include "export/ui/combinedtimetablewindow.h"
#include "invigilation/ui/invigilationwindow.h"
#include "layering/ui/layeringwindow.h"
#include "masterimport/ui/masterimportframe.h"
#include "printing/ui/classprintwindow.h"
#include "printing/ui/combinedprintwindow.h"
#include "printing/ui/studentprintwindow.h"
#include "printing/ui/teacherprintwindow.h"
#include "scheduling/ui/classboardwindow.h"
#include "scheduling/ui/periodmendwindow.h"
#include "scheduling/ui/querywindow.h"
#include "scheduling/ui/teacherboardwindow.h"
#include "scheduling/ui/wholeschoolboardwindow.h"
#include "selection/ui/rosterwindow.h"
#include "sms/ui/draftwindow.h"
#include "selection/ui/choicenoticewindow.h"
#include "selection/ui/choicestatisticswindow.h"
#include "selection/ui/choiceadjustmentwindow.h"
#include "sms/ui/microtransferwindow.h"
#include "sms/ui/smsplatformwindow.h"
#include "studenttimetables/ui/rollcallwindow.h"
#include "substitution/ui/lessonswapwindow.h"
#include "substitution/ui/substitutionwindow.h"
#include "substitution/ui/swapstatisticswindow.h"
#include "unitplan/ui/unitplanwindow.h"

class MainWindow;

// Every window and menu service of the program, each in a slot typed by its window class, so
// windows are opened and called through their own methods and never looked up by name. A slot
// nothing provides keeps its menu entry disabled.
//
// To add a window: declare its slot here (with its class, and a mode if its entries open it in
// different ways), provide its factory in `registerWindows`, and open it from the main window's
// entry with `catalog().x.open()`.
class WindowCatalog {
public:
    explicit WindowCatalog(WindowHost& host) : m_host(host) {}
    WindowCatalog(const WindowCatalog&) = delete;
    WindowCatalog& operator=(const WindowCatalog&) = delete;

    WindowHost& host() const { return m_host; }
    const QList<WindowSlotBase*>& windows() const { return m_windows; }

    // The class-mode board's head-teacher list as it last closed: empty at start, kept for the
    // whole run (every later board marks by it) and saved on exit.
    QString headTeacherList;

private:
    friend class WindowSlotBase;
    WindowHost& m_host;
    QList<WindowSlotBase*> m_windows;

public:
    // Windows built so far (objectName in quotes).
    WindowSlot<BasicDataWindow> basicData{*this};                // "FrmInput1" 年级 教师 作息
    WindowSlot<DivisionEditorWindow> divisionEditor{*this};      // "FrmEditIn" 开班设课:分工表
    WindowSlot<ConditionsWindow> conditions{*this};              // "FrmTj" 排课条件
    WindowSlot<ClassBoardWindow> classBoard{*this};              // "FrmPK" 班级模式
    WindowSlot<SubstitutionWindow> substitutionFrame{*this};     // "Frame2" 代课 (a frame of the board)
    WindowSlot<LessonSwapWindow> lessonSwap{*this};              // "Frame3" 换课 (a frame of the board)
    WindowSlot<TeacherPrintWindow> teacherPrint{*this};          // "frmPrintJs" 打印 › 教师课表
    WindowSlot<CombinedPrintWindow> combinedPrint{*this};        // "FrmZHKB" 打印 › 组合课表
    WindowSlot<TeacherBoardWindow> teacherBoard{*this};          // "FrmjsPK" 教师模式
    WindowSlot<WholeSchoolBoardWindow> wholeSchoolBoard{*this};  // "FrmAllPK" 全校模式
    WindowSlot<QueryWindow, QuerySection> query{*this};          // "FrmQurry" 查询
    WindowSlot<SwapStatisticsWindow> substitutionRecords{*this}; // "FrmDHTJ" 历史记录统计
    WindowSlot<MicroTransferWindow> microFileTransfer{*this};    // "FrmSendWB" 远程传输
    WindowSlot<SmsPlatformWindow> messaging{*this};              // "CTSMS_V2" 短信平台
    WindowSlot<ClassPrintWindow> classPrint{*this};              // "FrmPrintBj" 打印 › 班级课表
    WindowSlot<StudentPrintWindow> studentPrint{*this};          // "FrmPrintStu" 打印 › 学生课表
    WindowSlot<DraftWindow> timetableNotice{*this};              // "FrmKBmsg" 课表短信
    WindowSlot<DraftWindow> changeNotice{*this};                 // "FrmTKMSG" 调课短信
    WindowSlot<DraftWindow> invigilationNotice{*this};           // "FrmJKMSG" 监考短信
    WindowSlot<InvigilationWindow> invigilation{*this};          // "FrmJKB" 监考表
    WindowSlot<ChoiceStatisticsWindow> choiceStatistics{*this};  // "FrmXHTJ" 选课统计处理
    WindowSlot<ChoiceNoticeWindow> choiceNotice{*this};          // "FrmXuanKe" 选课通知
    WindowSlot<UnitPlanWindow> unitPlan{*this};                  // "FrmPLAN" 教学单元计划表
    WindowSlot<LayeringWindow> layering{*this};                  // "frmYSYFenCeng" 语数英分层
    WindowSlot<MasterImportFrame> masterImport{*this};           // "Frame5" 按外部文件抄排课表 (a frame of the board)
    WindowSlot<ChooseThreeWindow> sixChooseThree{*this};         // "Frm63" 6选3窗口
    WindowSlot<ChooseThreeWindow> sevenChooseThree{*this};       // "Frm73" 7选3窗口
    WindowSlot<PeriodMendWindow> periodMend{*this};              // "frmPeriodMend" 班级课表重复节次

    // Windows still to come: typed as plain widgets until their class exists, when the slot takes
    // that class and its mode method.
    WindowSlot<RosterWindow> students{*this};                    // "FRMSTU" 选课学生
    WindowSlot<ChoiceAdjustmentWindow> choiceAdjustment{*this};  // "FrmGaiXK" 学生选课志愿调整
    WindowSlot<RollCallWindow> rollCall{*this};                  // "FrmDM" 走班点名册考勤表
    // The mode is true for 教学单元课表, false for the custom timetables.
    WindowSlot<CombinedTimetableWindow, bool> combinedTimetable{*this};  // "FrmHB" 输出 › 组合课表

    // Services of the menus (the menu entry's objectName in quotes).
    ServiceSlot classWorkbook{*this};          // "mnubj"
    ServiceSlot teacherWorkbook{*this};        // "mnujs"
    ServiceSlot masterWorkbook{*this};         // "mnuZKB1"
    ServiceSlot masterWorkbookChecked{*this};  // "mnuZKB2"
    ServiceSlot singleSubjectWorkbook{*this};  // "mnuDKBiao"
    ServiceSlot workloadWorkbook{*this};       // "mnuTJ"
    ServiceSlot plainTextTimetable{*this};     // "mnuTXT"
    ServiceSlot microTimetableFile{*this};     // "mnuSave"
    ServiceSlot htmlTimetablePage{*this};      // "mnuWeb"
    ServiceSlot fullChoiceTimetable{*this};    // "mnuQz"
    ServiceSlot fullChoiceMessages{*this};     // "mnuMsg1"
    ServiceSlot unitStudentTimetable{*this};   // "mnu21"
    ServiceSlot unitStudentMessages{*this};    // "mnuMsg2"
    ServiceSlot backup{*this};                 // "mnuBF" 一键备份
    ServiceSlot wipe{*this};                   // "mnuClear" 一键清空
    ServiceSlot restore{*this};                // "mnuHF" 一键恢复
    ServiceSlot substitution{*this};           // "mnuDK" 代课
    ServiceSlot swap{*this};                   // "mnuHK" 换课
};

// Provides every window and service built so far; a slot left out keeps its entry disabled.
void registerWindows(MainWindow& main);
