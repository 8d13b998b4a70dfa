#pragma once

#include "core/appcontext.h"

#include <QWidget>

class QComboBox;
class QListWidget;

// The query window's frame of one slot: the classes in a lesson then with course and teacher
// ("在堂教师"), the teachers free then ("无课教师"), and the list put on the clipboard and
// written to "名单.txt". Both lists are read from the database at each press.
class SlotListFrame : public QWidget {
    Q_OBJECT
public:
    SlotListFrame(const AppContext& ctx, QWidget* parent = nullptr);

    // Offers the days and periods of the week as it stands now.
    void reload();
    void listClassesInLesson();
    void listFreeTeachers();
    void exportList();

signals:
    void closeRequested();

protected:
    // Every showing reads the database again, so no frame shows what was saved before.
    void showEvent(QShowEvent* event) override;

private:
    enum class Kind { InClass, Free };
    void list(Kind kind);

    AppContext m_ctx;
    QComboBox* m_day = nullptr;
    QComboBox* m_period = nullptr;
    QListWidget* m_list = nullptr;
};
