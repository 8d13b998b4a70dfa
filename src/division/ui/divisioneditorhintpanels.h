#pragma once

#include "core/appcontext.h"

#include <QObject>
#include <QRect>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTabBar;
class QTableView;
class QWidget;

// The moving-class hints of the division editor: the label "走班相关提示" and its menu, the
// settings panel "Frame4" (unit plan, choose-three division, preferred teachers, course
// requirements) and the requirement panel "FramZb". They only read; moves keep them on screen.
class DivisionEditorHintPanels : public QObject {
    Q_OBJECT
public:
    DivisionEditorHintPanels(QWidget* host, AppContext ctx);

    // Reads the course requirements as they stand when the window loads.
    void load();
    // Where the grid stands now; the settings panel opens at its lower right.
    void gridPlaced(const QRect& grid) { m_grid = grid; }
    void showSettings(const QRect& grid);   // m_hintMenu > 显示
    void showRequirements();                // 走班开课要求
    QLabel* label() const { return m_hintLabel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSettings();
    void buildRequirements();
    void chooseTab(int index);
    void countPreferences();
    void changePanelColumns(bool widen);
    void stepRequirements(int index);
    bool settingsEvent(QEvent* event);

    QWidget* m_host;
    AppContext m_ctx;
    QStringList m_requirements;
    QRect m_grid; // the division grid's place, where the settings panel opens
    QLabel* m_hintLabel = nullptr;
    QMenu* m_hintMenu = nullptr;
    QGroupBox* m_settingsPanel = nullptr;
    QTabBar* m_settingsTabs = nullptr;
    QStackedWidget* m_middle = nullptr;
    QTableView* m_planGrid = nullptr;
    QTableView* m_divisionGrid = nullptr;
    QStandardItemModel* m_plan = nullptr;
    QStandardItemModel* m_division = nullptr;
    QList<QTableView*> m_preferenceGrids;
    QList<QStandardItemModel*> m_preferences;
    QComboBox* m_preferenceClass = nullptr;
    QPushButton* m_countPreferences = nullptr;
    QListWidget* m_panelRequirements = nullptr;
    QGroupBox* m_requirementsPanel = nullptr;
    QListWidget* m_requirementsList = nullptr;
    QList<QPushButton*> m_requirementArrows;
};
