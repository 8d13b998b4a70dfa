#pragma once

#include "layering/levelallocation.h"
#include "layering/levelnotices.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class LayeringWindow;

// The work of the layering window's buttons: the level import and the sort of the student list,
// both exports, the count refresh, the statistics that build 分层班级名单 and its clearing, the
// allocation of the teaching classes and the layered sheets with the level notes. Each
// asks its questions through the window's Dialogs and does the rest in the layering logic.
class LayeringActions {
public:
    explicit LayeringActions(LayeringWindow& window) : m_window(window) {}

    void importLevels();
    void sortStudents();
    void exportStudents();
    void exportLevelRosters();
    void refreshCounts();
    void buildLevelRosters();
    void clearLevelRosters();
    // "2、落实上课名单" and the hidden "按人工指定班人数落实上课名单".
    void allocateClasses(LevelAllocation::Variant variant);
    // "3、打印分层课表及考勤表": the three sheets, then the level notes of the student timetables.
    void printLevelSheets();

private:
    // The check of the student list with its message or question; false when the run stops.
    bool checkStudents();
    // Fills the count boxes from the table; a failure is reported.
    void showCounts();
    void exportList(const QString& sheetName, const QStringList& fields, const QVector<QVariantList>& rows,
                    const QStringList& countFields);

    // The level notes on a copy of a student timetable workbook, read from the notice.
    void writeLevelNotes(const LevelNotices::Rows& notice);

    LayeringWindow& m_window;
};
