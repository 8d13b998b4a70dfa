#pragma once

#include "platform/result.h"
#include "scheduling/wholeschoolbatch.h"

#include <QWidget>
#include <functional>

class Dialogs;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// "连堂课" / "统一课" (FrmLPK): one course, several classes and the marked slots of a small week
// grid; the run itself is the board's (handed in), which places and saves class by class.
class SlotBatchDialog : public QWidget {
    Q_OBJECT
public:
    using Run = std::function<Result<QString>(const WholeSchoolBatch::SlotBatch&, bool doubles)>;

    SlotBatchDialog(Dialogs& dialogs, const Week& week, const QStringList& classes, const QStringList& courses,
                    quint32 markColour, Run run, QWidget* parent = nullptr);

    // "  连堂课" (doubles) or "  统一课".
    void setMode(bool doubles);
    // A right press on a grid cell marks it or takes the mark off.
    void toggleMark(int day, int period);
    WholeSchoolBatch::SlotBatch selection() const;

public slots:
    void placeDoubleLessons();   // 排连堂课
    void placeSamePeriodLessons();   // 排统一课

private:
    void runBatch(bool doubles);
    void keepHeadingsWhole();

    Dialogs& m_dialogs;
    Week m_week;
    quint32 m_markColour;
    Run m_run;
    QListWidget* m_classes = nullptr;
    QListWidget* m_courses = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_double = nullptr;
    QPushButton* m_single = nullptr;
    QVector<int> m_marks;
};
