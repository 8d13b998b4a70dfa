#pragma once

#include "core/appcontext.h"
#include "sms/draftstorage.h"
#include "sms/noticecomposer.h"
#include "sms/sendqueue.h"

#include <QWidget>
#include <memory>

class DraftGridView;
class DraftModel;
class QLabel;
class QPushButton;

// The SMS draft windows, one design for three kinds: "课表短信" (`FrmKBmsg`), "调课短信"
// (`FrmTKMSG`) and "监考短信" (`FrmJKMSG`). Each lists the drafts of its kind, adds, deletes,
// selects and matches numbers, runs its composer and hands the selected drafts to the send queue.
class DraftWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Timetable, Swap, Invigilation };

    DraftWindow(const AppContext& ctx, Kind kind, std::unique_ptr<SendQueue> queue, QWidget* parent = nullptr);
    ~DraftWindow() override;

    Kind kind() const { return m_kind; }
    DraftModel& model() { return *m_model; }
    // Rows selected in the grid, in table order.
    QList<int> selectedRows() const;
    void selectRows(const QList<int>& rows);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildButtons(QWidget* row);
    void addDraft();
    void deleteSelected();
    void deleteAll();
    void saveEdits();
    void selectByText();
    void matchPhones();
    void composeTimetableNotices();
    void composeSwapNotices();
    // The list read again, then the refusal, or for timetable notices how many were added and
    // who got none, and the notices too long for one message.
    void showComposed(const Result<NoticeComposer::Outcome>& outcome, bool timetables = false);
    void explainInvigilationNotices();
    void handOver();
    void saveSendArea();
    void addToSendArea();
    void layOutColumns();
    void reload();
    void report(const Status& status);

    AppContext m_ctx;
    Kind m_kind;
    std::unique_ptr<SendQueue> m_queue;
    DraftStorage m_store;
    DraftModel* m_model = nullptr;
    DraftGridView* m_grid = nullptr;     // DataGrid1
    QLabel* m_count = nullptr;           // Adodc1
    QPushButton* m_handOver = nullptr;   // CmdAutoSend
};
