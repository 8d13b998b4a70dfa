// A unit without a 单元名称 is named in every message by its row as the plan's grid numbers it:
// the grid's row headers count the rows in stored order whatever the sort, so the number a
// message gives is found on the grid sorted or not, and follows a deletion as the grid does.

#include "choicetables/unitplanstorage.h"
#include "unitplan/planchecks.h"
#include "unitplan/plantablemodel.h"

#include "unitplan/unitplanfixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

TEST(PlanRowNumbers, AMessageNamesAnUnnamedUnitByTheNumberOfItsRowHeader)
{
    UnitPlanFixture f;
    const qint64 first = f.addMovingUnit(u"高二"_s, u"5"_s, u"物走"_s, 12);
    f.addUnit({{u"年级"_s, u"高一"_s}, {u"班别"_s, u"3"_s}});
    f.addMovingUnit(u"高一"_s, u"1"_s, u"化走"_s, 9);
    PlanTableModel model(f.t.db, &f.t.notifier);
    // By 学生数 the unnamed row (no count) stands first, the second row stored.
    ASSERT_TRUE(model.sortBy(u"学生数"_s).ok());
    const struct {
        const char* when;
        std::function<void()> change;
        int header;
    } steps[] = {
        {"sorted", [] {}, 2},
        {"after the first row is deleted",
         [&] {
             f.t.exec(u"DELETE FROM 分层计划 WHERE 编号 = ?"_s, {first});
             ASSERT_TRUE(model.reload().ok());
         },
         1},
    };
    for (const auto& s : steps) {
        s.change();
        int row = -1;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.text(r, u"单元名称"_s).isEmpty())
                row = r;
        ASSERT_EQ(row, 0) << s.when;
        EXPECT_EQ(model.headerData(row, Qt::Vertical).toInt(), s.header) << s.when;
        const Result<RowSet> plan = UnitPlanStorage(f.t.db).table();
        ASSERT_TRUE(plan.ok());
        QStringList shown;
        for (const PlanChecks::Row& r : PlanChecks::rowsOf(*plan))
            shown << r.shown();
        EXPECT_TRUE(shown.contains(u"高一3（第 "_s + QString::number(s.header) + u" 行）"_s))
            << s.when << ' ' << shown.join(u'|').toStdString();
    }
}
