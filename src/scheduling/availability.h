#pragma once

#include "scheduling/schoolplan.h"

#include <QString>
#include <QVector>

// What may happen in each slot of a class's week for one course and its teacher: the state a
// board paints, and the markers with their reasons. Pure over the in-memory plan, so the
// class-mode board, the whole-school board and the teacher-mode board share it.

enum class SlotState {
    Free,          // a lesson of the course may go here (a cell of another course keeps it too)
    Related,       // the cell holds the course
    TimeConflict,  // the teacher is taken in this slot (TeacherBookings), in this plan or in the other plan
    Blocked,       // closed by a condition or by a joint teacher
    Exclusive,     // meets a moving unit of the non-moving kind
    Apart,         // the partner of a 走班互斥 row marked apart has its lesson here
};

struct SlotAvailability {
    SlotState state = SlotState::Free;
    bool blocked = false;     // the red marker left of the cell
    QString blockedTag;       // its reason; the tooltip adds the cell number
    bool sync = false;        // the green marker of a moving-class partner
    QString syncTag;          // partner class and course run together
    bool pairHint = false;    // the cyan hint: the paired class has its paired course here
    QString crossPlanNote;    // "跨方案" and the other plan's lesson, on an empty cell only
    QString apartNote;        // the partner lesson that keeps the slot closed (Apart), or that already
                              // shares it with the course
};

// Which course is asked about: the class, the course and the teacher of the selected label.
struct AvailabilityRequest {
    QString className;
    QString course;
    QString teacher;
    bool pairsShown = false;  // "搭班课开启"
};

struct ClassAvailability {
    QVector<SlotAvailability> perSlot;   // slot index from 0
    // A lesson of the course may go into the slot: the cell is empty and free.
    bool isFree(const ClassTimetable& week, int slot) const;
};

// The checks run in a fixed order, each painting over the last: teacher busy here and in the
// other plan, cells holding the course, condition caps, paired classes, joint teaching,
// moving-class partners, exclusions of the non-moving kind, partners kept apart.
ClassAvailability availability(const SchoolPlan& plan, const AvailabilityRequest& request);

// Every slot free and unmarked, what a board shows before a course is chosen.
ClassAvailability freeAvailability(const Week& week);

// The tooltip of a red marker: its reason followed directly by the cell number (from 1).
QString blockedTooltip(const QString& tag, int slot);
// What an empty cell's tooltip says: why the slot is kept apart, then the other plan's lesson.
QString freeCellTooltip(const SlotAvailability& a);
