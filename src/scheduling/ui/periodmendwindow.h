#pragma once

#include "core/appcontext.h"

#include <QVector>
#include <QWidget>
#include <memory>

class PeriodMend;
class QButtonGroup;
class QVBoxLayout;

// "班级课表重复节次": each period of a class that 班级课表 holds in more than one row, with the
// lessons and teachers of each row and a choice of the row to keep (PeriodMend). It reads the
// periods again when another window changes the class timetables or the plan is replaced, and
// closes itself once none is left.
class PeriodMendWindow : public QWidget {
    Q_OBJECT
public:
    explicit PeriodMendWindow(AppContext ctx, QWidget* parent = nullptr);
    ~PeriodMendWindow() override;

    // 保留所选 (cmdKeep): asks, then keeps the chosen row of every period.
    void keepChosen();
    // The periods read afresh; false when none is left (the window then closes).
    bool reload();

private:
    void showChoices();

    void closeFrame();

    AppContext m_ctx;
    // The periods as shown: the keep refuses when the rows changed since.
    std::unique_ptr<PeriodMend> m_mend;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    // One group per period, a button per row (its id the row's place, from 0).
    QVector<QButtonGroup*> m_groups;
};
