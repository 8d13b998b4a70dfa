#pragma once

#include "export/combinedtimetablebook.h"
#include "export/combinerules.h"

#include <QWidget>

class Dialogs;
class QListWidget;
class WeekGridWidget;

// One source panel of the combined-timetable window (Frame1 on the left, Frame2 on the right):
// the lists of classes with "空表", teaching units, teachers and custom timetables, and the week
// grid whose cells the clerk marks green. A press on a cell toggles its mark, a day or period
// header sets its column or row from its first cell; marks stay on their slots whatever source
// is chosen next.
class CombinedSourcePanel : public QWidget {
    Q_OBJECT
public:
    // The object names of the panel's parts, which tests find them by: the frame, grid, class,
    // unit, teacher and custom lists.
    struct Names {
        QString frame, grid, classes, units, teachers, customs;
    };
    CombinedSourcePanel(const Names& names, const CombinedTimetableBook& book, Dialogs& dialogs,
                        quint32 freeColour, quint32 markColour, QWidget* parent = nullptr);

    // The class list ("空表" last) and the teacher list, blank names left out.
    void setClassesAndTeachers(const QStringList& classes, const QStringList& teachers);
    // The unit and custom lists as the book holds them now.
    void refreshBookLists();

    MarkedSource marked() const;
    WeekGridWidget* grid() const { return m_grid; }
    const SourceMarks& marks() const { return m_marks; }

private:
    // Shows the source picked in `list`; a faulty one is named and nothing of it is shown, the
    // grid emptied and the pick undone.
    void show(const Result<CombinedTimetableBook::Source>& source, QListWidget* list);
    void paintMarks();

    const CombinedTimetableBook& m_book;
    Dialogs& m_dialogs;
    quint32 m_free;
    quint32 m_mark;
    SourceMarks m_marks;
    WeekGridWidget* m_grid = nullptr;
    QListWidget* m_classes = nullptr;
    QListWidget* m_units = nullptr;
    QListWidget* m_teachers = nullptr;
    QListWidget* m_customs = nullptr;
};

// A list whose entries flow over several display columns.
QListWidget* columnList(const QString& name, int columns, int width, QWidget* parent);
