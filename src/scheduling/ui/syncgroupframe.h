#pragma once

#include "scheduling/schoolplan.h"

#include <QFrame>

class Dialogs;
class QListWidget;
class QTableWidget;

// The frame "走班条件" of the whole-school board: the rows of 走班互斥, the sync groups built
// from them with each unit's teacher and weekly periods, and a copy of that list.
class SyncGroupFrame : public QFrame {
    Q_OBJECT
public:
    SyncGroupFrame(Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the plan's pairs; the groups are built on request from the same rows.
    void showPlan(const SchoolPlan& plan);

public slots:
    void buildSyncGroups();   // 同步上课组
    void copyGroups();   // 复制内容

private:
    Dialogs& m_dialogs;
    QVector<ClassCoursePair> m_rows;
    QVector<Assignment> m_assignments;
    QTableWidget* m_pairs = nullptr;
    QListWidget* m_groups = nullptr;
};
