#pragma once

#include "core/appcontext.h"

#include <QFrame>

class QPushButton;

// The import instruction panel "Frame1" of the division editor: the rules and a sample of the
// division-of-labour sheet, the sample's header for the clipboard, and the buttons of the three
// imports, which the editor runs. Shown from 外部文件 > EXCEL for a full or a supplementary import.
class DivisionImportPanel : public QFrame {
    Q_OBJECT
public:
    DivisionImportPanel(AppContext ctx, QWidget* parent);

    // Shows the panel with the full (or the supplementary) import's button enabled; a panel
    // already shown keeps its buttons.
    void showFor(bool supplement);

signals:
    void workbookImportRequested();
    void supplementImportRequested();
    void textImportRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void copySample();

    AppContext m_ctx;
    QPushButton* m_workbookImport = nullptr;
    QPushButton* m_supplementImport = nullptr;
};
