/*
 * Checks that CombinedTimetableStorage reads only the table it is asked for, covering both its
 * list of names and its rows by name. Each parameter pairs a table enum with its SQL name and with
 * the other table's name. The same test then fills both tables and proves that the other table's
 * rows never show up.
 */
#include "timetable/combinedtimetablestorage.h"

#include "support/testdb.h"

using namespace Qt::StringLiterals;

namespace {

// One instantiation: the gtest name, the enum value under test, its table, and the table whose
// rows must stay hidden.
struct CombinedCase {
    const char* name;
    CombinedTimetableStorage::Table table;
    QString tableName;
    QString otherTable;
};

class CombinedTimetableStorageTest : public ::testing::TestWithParam<CombinedCase> {
protected:
    TestDb t;

    // Inserts one row with the name as a bound value, so a null QVariant stores an unnamed row.
    void add(const QString& table, const QVariant& name, int period, const QString& monday)
    {
        t.exec(u"INSERT INTO "_s + table + u" (名称, 节序, 周一) VALUES (?, ?, ?)"_s, {name, period, monday});
    }
};

} // namespace

// Each table is read on its own: the other one's rows never show; a name is bound, not
// spliced; names come once each, in name order, without the unnamed rows.
TEST_P(CombinedTimetableStorageTest, RowsAndNamesOfOneTableOnly)
{
    const CombinedCase& c = GetParam();
    add(c.tableName, u"乙"_s, 1, u"物理"_s);
    add(c.tableName, u"甲' OR '1'='1"_s, 1, u"化学"_s);
    add(c.tableName, u"乙"_s, 2, u"生物"_s);
    add(c.tableName, QVariant(), 3, u"自习"_s);
    add(c.otherTable, u"丙"_s, 1, u"历史"_s);
    const CombinedTimetableStorage storage(t.db);

    const Result<QStringList> names = storage.names(c.table);
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    EXPECT_EQ(*names, (QStringList{u"乙"_s, u"甲' OR '1'='1"_s}));

    // The padded name still finds both 乙 rows, so the storage trims the name before matching it.
    const Result<RowSet> one = storage.rows(c.table, u" 乙 "_s);
    ASSERT_TRUE(one.ok()) << one.error().toStdString();
    ASSERT_EQ(one->rows.size(), 2);
    EXPECT_EQ(one->fields.mid(0, 3), (QStringList{u"名称"_s, u"节序"_s, u"周一"_s}));
    EXPECT_EQ(one->rows[0][2].toString(), u"物理"_s);
    EXPECT_EQ(one->rows[1][2].toString(), u"生物"_s);
    EXPECT_EQ(storage.rows(c.table, u"甲"_s)->rows.size(), 0);
    // Without a name, all four rows of the table come back, including the unnamed one, but none of
    // the other table's.
    EXPECT_EQ(storage.rows(c.table)->rows.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Tables, CombinedTimetableStorageTest,
                         ::testing::Values(CombinedCase{"Unit", CombinedTimetableStorage::Table::Unit, u"单元课表"_s,
                                                        u"自定课表"_s},
                                           CombinedCase{"Custom", CombinedTimetableStorage::Table::Custom,
                                                        u"自定课表"_s, u"单元课表"_s}),
                         [](const ::testing::TestParamInfo<CombinedCase>& info) { return std::string(info.param.name); });
