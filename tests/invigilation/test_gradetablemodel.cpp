/*
 * Tests GradeTableModel::edit, which runs a callback on the model's grade table and trusts the
 * callback's return value to say whether anything changed. When the callback returns false, the
 * plan stays unmarked and the views get no signal. When it returns true and the table keeps its
 * shape, the plan is marked and one dataChanged is emitted. When it returns true and the shape
 * changes, the model is reset instead.
 */
#include "invigilation/gradetablemodel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(GradeTableModel, AnEditMarksThePlanAndTellsTheViewsOnlyWhenItChangedSomething)
{
    InvigilationPlan plan;
    plan.grades << GradeTable(u"高一"_s, {u"高一1班"_s}, {u"语文"_s});
    // The model shows grade 0 of the plan: one class, one course.
    GradeTableModel model(plan, 0);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // The callback reports no change, so edit returns false.
    EXPECT_FALSE(model.edit([](GradeTable&) { return false; }));
    EXPECT_FALSE(plan.modified);
    EXPECT_EQ(cells.size() + reset.size(), 0);

    EXPECT_TRUE(model.edit([](GradeTable& t) {
        t.setText(4, 3, u"王一"_s);
        return true;
    }));
    EXPECT_TRUE(plan.modified);
    EXPECT_EQ(cells.size(), 1) << "the same shape keeps the views' current cell";
    EXPECT_EQ(reset.size(), 0);
    // Table cell (4, 3) shows up at view index (4, 3).
    EXPECT_EQ(model.viewIndex(4, 3).data().toString(), u"王一"_s);

    // The flag is cleared so the next edit's effect can be seen.
    plan.modified = false;
    model.edit([](GradeTable& t) {
        t.appendColumn();
        return true;
    });
    EXPECT_TRUE(plan.modified);
    EXPECT_EQ(reset.size(), 1);
    // The view shows one column fewer than the table, and it still does so after a column is
    // appended.
    EXPECT_EQ(model.columnCount(), plan.grades[0].columnCount() - 1);
}
