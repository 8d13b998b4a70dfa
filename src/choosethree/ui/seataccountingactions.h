#pragma once

#include "choosethree/seataccounting.h"

#include <QObject>

class ChooseThreeWindow;

// The division page's seat buttons: "统计学位余缺", "统计学位" and "增删加强班". Each reads
// 选课分班 afresh, makes one SeatAccounting call, writes what it returns in one transaction and
// shows the result in the boxes under the grid; the grid follows the storage's notice.
class SeatAccountingActions : public QObject {
public:
    SeatAccountingActions(ChooseThreeWindow& window, QObject* parent);

    void surplusAndShortage();
    void seatCounts();
    // Asks whether to add a reinforcement class or delete the highlighted row.
    void reinforcement();

private:
    // The run shared by both seat buttons; false when it was refused or not stored.
    bool account(SeatAccounting::Mode mode, SeatAccounting::Accounting& result);
    void addReinforcement();
    void showBalance(const QVector<std::optional<int>>& balance);
    // The balance of the rows as stored now, after an add or a delete.
    void showStoredBalance(const ChoiceDivisionStorage& storage);
    void removeRow();
    void makeCurrent(qint64 id);

    ChooseThreeWindow& m_window;
};
