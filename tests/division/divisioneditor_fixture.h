#pragma once

#include "division/ui/divisioneditorwindow.h"

#include "platform/settings.h"

#include "divisiontablefixture.h"
#include "support/recordingopener.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTableView>

// The division editor on the small plan, shown offscreen; it opens locked.
class DivisionEditorWindowTest : public DivisionFixture {
protected:
    DivisionEditorWindowTest()
    {
        // 高二 as an older build stored it, with a blank after it.
        t.storeAsEarlier(QStringLiteral("INSERT INTO 年级表 (年级名) VALUES ('高一'), ('高二 ')"));
        window = new DivisionEditorWindow(AppContext{t.db, state, dialogs, settings, opener, t.notifier}, copied);
        window->resize(1200, 700);
        window->show();
    }
    // Deleted without closing: the closing question belongs to the tests that close the window.
    ~DivisionEditorWindowTest() override { delete window; }
    template <typename T> T* child(const QString& name)
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QTableView* grid() { return child<QTableView>(QStringLiteral("DataGrid1")); }
    // A double-click on the cell of this row and column, then the picker that opened.
    QComboBox* pick(int row, int column)
    {
        emit grid()->doubleClicked(grid()->model()->index(row, column));
        for (const QString& name : {QStringLiteral("Combo1"), QStringLiteral("Combo2"), QStringLiteral("Combo3")})
            if (QComboBox* c = child<QComboBox>(name); c && c->isVisible())
                return c;
        return nullptr;
    }
    QAction* action(const QString& name) { return child<QAction>(name); }
    // Unlocking needs a class timetable without lessons.
    void unlock()
    {
        t.exec(QStringLiteral("DELETE FROM 班级课表"));
        action(QStringLiteral("mnuUnlock"))->trigger();
        ASSERT_FALSE(window->isLocked());
    }
    void leave(QComboBox* picker)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(picker, &out);
    }

    AppSettings settings{t.folder() + QStringLiteral("settings.ini")};
    RecordingOpener opener;
    CopiedColumn copied;
    DivisionEditorWindow* window = nullptr;
};
