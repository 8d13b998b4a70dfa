#pragma once

#include "core/appcontext.h"
#include "masterimport/masterworkbookimport.h"

#include <QWidget>

class QProgressBar;
class QPushButton;

// The frame "按外部文件抄排课表" of the class-mode board ("Frame5"): the instruction with a
// drawn sample of the layout, the imports of a master timetable workbook in our own layout and
// in the two-row layout, the day-block text import's button and the progress bar. Each button
// asks for the file, then hands the whole import to MasterWorkbookImport, answering its
// questions through the dialogs; the text import hands its file to DayBlockTextImport.
class MasterImportFrame : public QWidget {
    Q_OBJECT
public:
    explicit MasterImportFrame(const AppContext& ctx, QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_progress; }
    // The frame works for the window that asked for it last (the class board, or the division
    // editor of a plan without classes) and closes when that window is gone.
    void closeWith(QObject& owner);

public slots:
    void importOwnLayout();      // 指定文件并抄排 (Command22)
    void importTwoRowLayout();   // the two-row layout
    void importDayBlockText();   // 指定文件并抄排 (Command25), the day-block timetable text

private:
    void runImport(MasterWorkbookImport::Layout layout);

    AppContext m_ctx;
    QProgressBar* m_progress = nullptr;      // ProgressBar2
    QPushButton* m_textImport = nullptr;     // Command25, the day-block text import
    QMetaObject::Connection m_ownerGone;
};
