#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class LayeringWindow;

// The work of the layering window's buttons: the level import and the sort of the student list,
// both exports, the count refresh, the statistics that build 分层班级名单 and its clearing. Each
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

private:
    // The check of the student list with its message or question; false when the run stops.
    bool checkStudents();
    // Fills the count boxes from the table; a failure is reported.
    void showCounts();
    void exportList(const QString& sheetName, const QStringList& fields, const QVector<QVariantList>& rows,
                    const QStringList& countFields);

    LayeringWindow& m_window;
};
