#pragma once

#include "core/appcontext.h"

#include <QWidget>
#include <memory>

class SendQueue;
class Printer;
class QPlainTextEdit;
class QStandardItemModel;
class QTabBar;
class QTableView;
class RecipientListModel;

// "短信选课" (FrmXuanKe): the written notice to parents with its samples for seven and six
// subjects, the SMS text, and the roster from which the recipients are chosen; their messages
// go to the SMS platform's batch queue through `SendQueue`.
class ChoiceNoticeWindow : public QWidget {
    Q_OBJECT
public:
    ChoiceNoticeWindow(const AppContext& ctx, std::unique_ptr<SendQueue> queue, std::unique_ptr<Printer> printer,
                       QWidget* parent = nullptr);
    ~ChoiceNoticeWindow() override;

    RecipientListModel& recipients() { return *m_recipients; }

public slots:
    void showTab(int tab);
    void chooseRecipients();
    void queueMessages();
    void exportText();
    void printNotice();

private:
    QWidget* buildLeft();
    QWidget* buildRight();
    void reloadStudents();
    void reloadUnits();
    void selectAllShown();
    // The sample notice of the tab shown; nullptr on the teaching-unit tab.
    QPlainTextEdit* shownSample() const;

    AppContext m_ctx;
    std::unique_ptr<SendQueue> m_queue;
    std::unique_ptr<Printer> m_printer;
    QTabBar* m_tabs = nullptr;               // TabStrip1
    QPlainTextEdit* m_seven = nullptr;       // Text1
    QPlainTextEdit* m_six = nullptr;         // Text2
    QPlainTextEdit* m_explanation = nullptr; // Text3
    QTableView* m_units = nullptr;           // DataGrid1
    QStandardItemModel* m_unitModel = nullptr;
    QPlainTextEdit* m_message = nullptr;     // TexSend
    QTableView* m_students = nullptr;        // DataGrid2
    RecipientListModel* m_recipients = nullptr;
};
