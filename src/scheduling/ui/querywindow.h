#pragma once

#include "core/appcontext.h"

#include <QWidget>

struct DataChange;
class SlotListFrame;
class StudentTimetableFrame;
class TimetableCompareFrame;

// The query window "查询" (FrmQurry): three frames, one shown at a time by the opener — the
// teacher's and class's timetables side by side (Frame2), who teaches and who is free in a
// slot (Frame3), the student timetables (Frame4). It writes nothing; it reads the database
// again when a frame is shown and when another window's write is announced.
class QueryWindow : public QWidget {
    Q_OBJECT
public:
    enum class Frame { Timetables, SlotLists, Students };

    explicit QueryWindow(const AppContext& ctx, QWidget* parent = nullptr);

    // Shows that frame alone, with what the database holds now.
    void showFrame(Frame frame);

    TimetableCompareFrame& timetables() { return *m_timetables; }
    SlotListFrame& slotLists() { return *m_slotLists; }
    StudentTimetableFrame& students() { return *m_students; }

private:
    void reloadFrame(Frame frame);
    void dataChanged(const DataChange& change);

    AppContext m_ctx;
    TimetableCompareFrame* m_timetables = nullptr;
    SlotListFrame* m_slotLists = nullptr;
    StudentTimetableFrame* m_students = nullptr;
};
