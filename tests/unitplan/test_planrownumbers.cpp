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

// A cell refused on the grid sorted otherwise than stored names its row once, by the number its
// row header shows, both where the message starts and where a finding names the unit.
TEST(PlanRowNumbers, ARefusedCellOfASortedGridNamesItsRowByItsHeaderAlone)
{
    UnitPlanFixture f;
    f.t.exec(u"INSERT INTO 选课回信 (学号, 姓名, 导师班) VALUES ('1', '张三', '高二2')"_s);
    f.addUnit({{u"年级"_s, u"高二"_s}, {u"班别"_s, u"2"_s}, {u"走一"_s, u"物走"_s}});
    f.addMovingUnit(u"高一"_s, u"1"_s, u"化走"_s, 9);
    f.addMovingUnit(u"高一"_s, u"3"_s, u"生走"_s, 9);
    PlanTableModel model(f.t.db, &f.t.notifier);
    // By 走一 (化, 生, 物) the first row stored stands last.
    ASSERT_TRUE(model.sortBy(u"走一"_s).ok());
    ASSERT_EQ(model.text(2, u"班别"_s), u"2"_s);
    ASSERT_EQ(model.headerData(2, Qt::Vertical).toInt(), 1);
    const struct {
        const char* field;
        QString text;
        QString said;
    } cases[] = {
        {"学生名单", u"张三/张三"_s, u"张三（高二2 第 1 行）：在这份名单中列了 2 次"_s},
        {"学生数", u"十二"_s, u"学生数 须填写整数。"_s},
    };
    for (const auto& c : cases) {
        QStringList said;
        const QMetaObject::Connection heard =
            QObject::connect(&model, &RowTableModel::writeFailed, [&](const QString& m) { said << m; });
        const int column = static_cast<int>(model.fields().indexOf(QString::fromUtf8(c.field)));
        EXPECT_FALSE(model.setData(model.index(2, column), c.text, Qt::EditRole)) << c.field;
        QObject::disconnect(heard);
        ASSERT_EQ(said.size(), 1) << c.field;
        EXPECT_TRUE(said[0].startsWith(u"第 1 行“"_s)) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(c.said)) << said[0].toStdString();
        EXPECT_FALSE(said[0].contains(u"第 3 行"_s)) << said[0].toStdString();
    }
}
