/*
 * Checks ChoiceDivisionStorage against a TestDb: reading 选课分班 rows with their TEXT counts and 班号
 * parsed, and writing an edit or a full replacement as one transaction. A successful write sends
 * one notice naming the table and the writer; a write refused part-way leaves the stored rows
 * unchanged and sends nothing. divisionRow builds input rows, kAll reads back the four checked
 * columns, Heard records the notices, and refuseWrites adds triggers that make chosen rows fail.
 */
#include "choicetables/choicedivisionstorage.h"

#include "heard.h"

using namespace Qt::StringLiterals;

namespace {

// Remarks default to "0", so a test that wants an empty or Null remark must pass one.
ChoiceDivisionRow divisionRow(const QString& composition, int count, const QString& number,
                              std::optional<QString> remark = u"0"_s)
{
    ChoiceDivisionRow r;
    r.composition = composition;
    r.count = count;
    r.numberText = number;
    r.remark = std::move(remark);
    return r;
}

// Ordered by rowid so the rows compare in insertion order, with the appended insert last.
const QString kAll = u"SELECT 选课组成, 人数, 备注, 班号 FROM 选课分班 ORDER BY rowid"_s;

} // namespace

// 人数 and 班号 live in TEXT columns: read once as whole numbers, blanks dropped, anything else
// kept as text with no number; a Null 备注 (never marked) stays apart from an empty one (consumed).
TEST(ChoiceDivisionStorage, RowsComeInStoredOrderWithTheirNumbersRead)
{
    TestDb t;
    // Three rows cover padded numbers (' 45 ', ' 2'), a count that is not a number ('abc'), and a
    // row that is all Null except for the padded-looking '07'.
    t.exec(u"INSERT INTO 选课分班 (选课组成, 人数, 备注, 班号, 年级, 班别) VALUES "
           "('/物理/化学/生物/', ' 45 ', 'OK', ' 2', '高一', '3'), "
           "('/物理/化学/历史/', 'abc', '', '1', NULL, NULL), "
           "(NULL, NULL, NULL, '07', NULL, NULL)"_s);
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(t.db).rows();
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 3);
    const ChoiceDivisionRow& whole = rows->at(0);
    EXPECT_EQ(whole.count, 45);
    EXPECT_EQ(whole.number(), 2);
    EXPECT_EQ(whole.numberText, u"2"_s);
    EXPECT_TRUE(whole.isClass());
    EXPECT_EQ(whole.grade + whole.label, u"高一3"_s);
    const ChoiceDivisionRow& bad = rows->at(1);
    EXPECT_EQ(bad.count, std::nullopt);
    EXPECT_EQ(bad.countText, u"abc"_s);
    EXPECT_TRUE(bad.remark.has_value() && bad.remark->isEmpty());
    const ChoiceDivisionRow& unmarked = rows->at(2);
    EXPECT_FALSE(unmarked.remark.has_value());
    EXPECT_EQ(unmarked.number(), 7);
    EXPECT_EQ(unmarked.numberText, u"07"_s) << "the text is kept for readers that match it as written";
    EXPECT_LT(rows->at(0).id, rows->at(1).id);
}

// An operation's changes, additions and deletions land together and are announced once; a write
// that fails half-way leaves the table as it was and says so.
TEST(ChoiceDivisionStorage, AnEditIsOneTransaction)
{
    TestDb t;
    // &t is the origin, which the notice must carry back as its origin.
    const ChoiceDivisionStorage storage(t.db, &t.notifier, &t);
    ASSERT_TRUE(storage.replaceAll({divisionRow(u"/物理/化学/生物/"_s, 20, u"1"_s),
                                    divisionRow(u"/物理/化学/历史/"_s, 15, u"2"_s),
                                    divisionRow(u"/生物/历史/地理/"_s, 5, u"3"_s)}).ok());
    QVector<ChoiceDivisionRow> rows = *storage.rows();

    // Created after replaceAll, so the setup write's notice is not counted.
    Heard heard(t);
    ChoiceDivisionEdit edit;
    rows[0].remark = u""_s;
    rows[1].remark = u""_s;
    edit.updates = {rows[0], rows[1]};
    // Removes the third row; the expected rows below no longer show it.
    edit.removals = {rows[2].id};
    edit.inserts = {divisionRow(u"/物理/化学/生物/*20+/物理/化学/历史/*15"_s, 35, u"4"_s, u"OK"_s)};
    ASSERT_TRUE(storage.apply(edit).ok());
    EXPECT_EQ(storedRows(t, kAll), (QStringList{u"/物理/化学/生物/|20||1"_s, u"/物理/化学/历史/|15||2"_s,
                                                u"/物理/化学/生物/*20+/物理/化学/历史/*15|35|OK|4"_s}));
    ASSERT_EQ(heard.notices().size(), 1);
    EXPECT_EQ(heard.notices()[0].tables, QSet<QString>{u"选课分班"_s});
    EXPECT_EQ(heard.notices()[0].origin, &t);

    const QStringList before = storedRows(t, kAll);
    // From here on, any INSERT or UPDATE whose 班号 is '9' aborts. The failing edit's removal and
    // its first insert ('8') go through before the second insert ('9') is refused, so the check
    // below proves that all three steps are rolled back together.
    refuseWrites(t, u"选课分班"_s, u"班号"_s, u"9"_s);
    ChoiceDivisionEdit failing;
    failing.removals = {rows[0].id};
    failing.inserts = {divisionRow(u"/历史/地理/政治/"_s, 3, u"8"_s), divisionRow(u"/历史/地理/政治/"_s, 3, u"9"_s)};
    const Status s = storage.apply(failing);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(u"无法保存选课分班表"_s)) << s.error().toStdString();
    EXPECT_EQ(storedRows(t, kAll), before);
    // Still one notice: the refused edit sends none.
    EXPECT_EQ(heard.notices().size(), 1);

    // The replacement's only row has 班号 9, so the same trigger refuses it.
    const Status replaced = storage.replaceAll({divisionRow(u"/历史/地理/政治/"_s, 9, u"9"_s)});
    EXPECT_FALSE(replaced.ok());
    EXPECT_EQ(storedRows(t, kAll), before) << "a refused replacement keeps the old rows";
}
