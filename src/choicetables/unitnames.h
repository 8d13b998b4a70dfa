#pragma once

#include <QString>

// A teaching unit of 分层计划 named the way the clerk finds it in the plan's grid, by every
// message about a unit: its class, then its 单元名称, or, for a unit without one, its row as the
// grid numbers it. The plan has no other name the clerk can see: 编号 is hidden in the grid, and
// the grid's row headers count the rows in stored order (whatever order the grid is sorted in),
// so a row counted the same way is found again after a deletion renumbers the rest.
namespace UnitNames {

// The class a unit is taught in: 年级 followed by 班别, each trimmed. Every reader of the plan
// makes a unit's class this one way, so a class written with a blank is the same class everywhere.
QString homeClass(const QString& grade, const QString& section);
// The unit within its class: its 单元名称, trimmed, or "第 3 行" when it has none (`row`: its
// place among the plan's rows in stored order, from 1); empty when it has neither.
QString within(const QString& unitName, int row);
// The unit with its class: "高一1（物走1）", "高一1（第 3 行）"; a part without a value is left out.
QString withClass(const QString& homeClass, const QString& unitName, int row);

} // namespace UnitNames
