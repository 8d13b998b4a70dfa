#pragma once

#include "unitplan/plancells.h"
#include "unitplan/roomplanner.h"

#include <QString>
#include <QVector>

// Accepting the room planner's listing: what it asks and which cells of 分层计划 it writes. Every
// question is put before anything is written; the cells are then written together.
namespace RoomAcceptance {

enum class Plan { None, First, Second };

QString choosePlanMessage();
// The confirmation of a moving listing's plan.
QString confirmQuestion(Plan plan);
// Asked once when a unit of a moving listing's plan has no place.
QString emptyPlaceQuestion(Plan plan);
// Asked for each unit of an academic listing that has no place.
QString academicEmptyPlaceQuestion(const PlannerRow& row);

// The unit rows (0 … unitRows - 1) whose place in the plan is blank.
QVector<int> rowsWithoutPlace(const PlannerListing& listing, Plan plan);

// A moving listing: each unit with a place gets it in 上课地点 as typed; with plan 2 the
// administrative-class unit of the class a place names gets "+", the unit's 学生数 and the
// unit's initial appended to 授课教师 unless that mark is there already. Units are found by key;
// a unit no longer in the plan is passed over.
QVector<PlanCellChange> movingChanges(const PlannerListing& listing, Plan plan, const QVector<PlanRecord>& records);
// Asked before a moving listing's places are written: every pair of moving units of one class
// (two 走一) that share a room once the changes are made, whether or not this listing moved
// them, for no sync condition can then say which of the two meets there. Empty when there is none.
QString sharedRoomQuestion(const QVector<PlanCellChange>& changes, const QVector<PlanRecord>& records);
// An academic listing: 业X地点 of each unit with a place, only where it is blank or a grade
// placeholder of two characters and 业X人数 is not Null; a completed place is never replaced,
// and one that differs from the listing's is named in `kept`.
struct AcademicAcceptance {
    QVector<PlanCellChange> changes;
    QStringList kept;   // "高二11（历走11）：高二11（方案为 高二12）"
    // Said after the changes are written, over the kept places; empty when none was kept.
    QString keptHeading(const PlannerListing& listing) const;
};
AcademicAcceptance academicChanges(const PlannerListing& listing, const QVector<PlanRecord>& records);

} // namespace RoomAcceptance
