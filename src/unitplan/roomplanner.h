#pragma once

#include "unitplan/plancells.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <optional>

// The room planner's listing: the units of one subject (moving units of 走一, or the academic-test
// groups of 业X), each with the rooms proposed for it, kept as a typed value that the planner frame
// shows and the accept step reads back.
struct PlannerRow {
    qint64 id = 0;          // the listed row of 分层计划
    QString grade;          // its 年级
    QString unit;           // what the unit column shows: 单元名称, or 固二 and 班别 for a class
    QString className;      // 年级 and 班别: the class the unit belongs to, its own room
    QString count;          // what the students column shows
    QString place[2];       // the location of plan 1 and plan 2
    QString composition[2]; // "构成" of plan 1 and plan 2
};

struct PlannerListing {
    enum class Mode { Moving, Academic };
    Mode mode = Mode::Moving;
    // 物走 … 信走 or 业物 … 业信; "走" or "业" alone when the answer named no subject.
    QString key;
    // Rows 0 … unitRows - 1 are the units accepting takes; the administrative classes a moving
    // listing shows below them are for reference.
    int unitRows = 0;
    QVector<PlannerRow> rows;
    // Why plan 2 is plan 1 unchanged, when it is; empty otherwise.
    QString note;

    QString caption() const;
    // 0 … 6 for 物 … 信; -1 when the key names no subject.
    int subject() const;
    // Something to accept: a subject with at least one unit listed.
    bool acceptable() const { return subject() >= 0 && unitRows > 0; }
};

namespace RoomPlanner {

// A row's class, 年级 and 班别: a unit's own room, and what the places name.
QString classOf(const PlanRecord& r);

// --- texts
QString designCaption();           // the frame's caption before any listing
QString academicPendingCaption();  // the academic planner's caption until a subject is chosen
QString movingPrompt();
QString academicPrompt();

// The subject the clerk's answer names: its number rounded half to even, from 1; nullopt when the
// answer stops the planner (Cancel, empty, no number in front, 0 or less, or rounding to 0).
std::optional<int> subjectNumber(const std::optional<QString>& answer);
// "物走" for 1 … "信走" for 7; "走" alone past 7. The academic keys are "业物" … "业信", "业".
QString movingKey(int number);
QString academicKey(int number);

// The units whose 走一 is the key, in the order given, then the administrative classes whose 固二
// keeps the subject, with both plans proposed for the units under the capacity.
PlannerListing movingListing(const QVector<PlanRecord>& records, int number, int capacity);
// The units with more than 0 students in the subject's academic test, each proposed its 上课地点.
PlannerListing academicListing(const QVector<PlanRecord>& records, int number);

// Both plans of a moving listing. Plan 1 keeps the largest units of each grade in their own
// classes (⌊T / C⌋ + 1 of them) and packs the others into the first host of their grade that
// stays within C. Plan 2 moves the first smallest unit into the first smallest administrative
// class of its grade when that class stays within C; otherwise it is plan 1 with a note.
void proposePlans(PlannerListing& listing, int capacity);

// --- moving the frame inside the window, in twips
enum class FrameStep { Left, Right, Down, Up };
// Where a move button puts the frame's top-left corner. A click moves 300 and is then kept
// inside the window; a right-button release moves further and is not corrected.
QPoint movedFrame(const QRect& frame, const QSize& window, FrameStep step, bool rightButton);

} // namespace RoomPlanner
