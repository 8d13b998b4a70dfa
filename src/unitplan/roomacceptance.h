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
QVector<CellChange> movingChanges(const PlannerListing& listing, Plan plan, const QVector<PlanRecord>& records);
// Asked before a moving listing's places are written: every unit the changes put into a room
// that another moving unit of its own class (another 走一) already has, for no sync condition can
// then say which of the two meets there. Empty when there is none.
QString sharedRoomQuestion(const QVector<CellChange>& changes, const QVector<PlanRecord>& records);
// An academic listing: 业X地点 of each unit with a place, only where it is blank or a grade
// placeholder of two characters and 业X人数 is not Null; a completed place is never replaced.
QVector<CellChange> academicChanges(const PlannerListing& listing, const QVector<PlanRecord>& records);

} // namespace RoomAcceptance
