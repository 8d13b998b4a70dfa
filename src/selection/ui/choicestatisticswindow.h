#pragma once

#include "core/appcontext.h"
#include "selection/choicereply.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTableView;
class ReplyTableModel;
class ReplyTableTools;
struct DataChange;

// "选课统计处理" (FrmXHTJ): the reply table `选课回信` with its combination counts for 7选3 or
// 6选3, the collection of replies from the mailbox, clearing, adding and deleting rows (each
// destructive step confirmed), and the workbook tools of `ReplyTableTools`. The counts follow
// every announced write of the table; the combinations themselves change only at a click on
// 7选3 or 6选3.
class ChoiceStatisticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceStatisticsWindow(const AppContext& ctx, QWidget* parent = nullptr);

    ReplyTableModel& model() { return *m_model; }
    ReplyTableTools& tools() { return *m_tools; }
    // The combination list as shown.
    QStringList combinationLines() const;

public slots:
    void collectReplies();
    void clearTable();
    void editRows();
    void showCombinations();

private:
    QWidget* buildSettings();
    QWidget* buildButtons();
    void buildMenus();
    void renameSubject(int box);
    void recount();
    void dataChanged(const DataChange& change);
    void showMailboxCount();
    ChoiceReply::Format format() const;

    AppContext m_ctx;
    ReplyTableModel* m_model = nullptr;
    ReplyTableTools* m_tools = nullptr;
    QRadioButton* m_formatOne = nullptr;   // Option3
    QRadioButton* m_formatTwo = nullptr;   // Option4
    QRadioButton* m_seven = nullptr;       // Option1
    QRadioButton* m_six = nullptr;         // Option2
    QList<QCheckBox*> m_subjects;          // Check1(0..6)
    QTableView* m_grid = nullptr;          // DataGrid1
    QLabel* m_listCaption = nullptr;       // Label2
    QListWidget* m_combinations = nullptr; // List1
    QLabel* m_mailbox = nullptr;           // received messages waiting in the mailbox
    QStringList m_listedSubjects;          // the ticked captions the list was built from
    bool m_listedSeven = true;
};
