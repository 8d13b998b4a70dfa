/*
 * Checks two ways into the 选课回信 table: ReplyWorkbook::fillColumn, which copies one column of a
 * parsed sheet into the rows whose 姓名 the sheet names, and ReplyTableModel, the editable grid over
 * the same table. Each test builds a fresh fixture database and runs one fill or a few edits. It
 * then reads the table back in rowid order and counts the ChangeNotifier::changed signals that
 * touch 选课回信. A fill reports counts, unmatched and shared names, and faults. A refused fill or
 * edit must leave every stored value as it was and announce nothing.
 */
#include "selection/replytablemodel.h"
#include "selection/replyworkbook.h"

#include "selectionfixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Seeds three replies, two sharing 高一2 and two sharing a choice, each with 导师班 '旧', so a row a
// fill leaves alone still reads 旧.
struct ReplyTableFixture : SelectionFixture {
    ReplyTableFixture()
    {
        for (const auto& [name, klass, choice] :
             {std::tuple{u"张三"_s, u"高一1"_s, u"/物理/化学/生物/"_s}, std::tuple{u"李四"_s, u"高一2"_s, u"/历史/地理/政治/"_s},
              std::tuple{u"王五"_s, u"高一2"_s, u"/物理/化学/生物/"_s}})
            t.exec(u"INSERT INTO 选课回信 (姓名, 班级, 选课回信, 导师班) VALUES (?, ?, ?, '旧')"_s, {name, klass, choice});
    }
    // Reads one field as 姓名:value per row in rowid order. coalesce turns NULL into an empty tail,
    // so an unset 物理分 reads as "张三:" instead of dropping the row. The field name is pasted into
    // the SQL text, so only column names should be passed.
    QStringList column(const QString& field)
    {
        return t.column(u"SELECT 姓名 || ':' || coalesce("_s + field + u", '') FROM 选课回信 ORDER BY rowid"_s);
    }
};

// Wraps bare rows as a sheet named Sheet1, leaving its other two members default.
SheetData sheet(const QVector<QStringList>& rows)
{
    return SheetData{u"Sheet1"_s, rows, {}, {}};
}

TEST(ReplyWorkbook, TheColumnFillWritesOnlyTheRowsWhoseNameTheSheetGives)
{
    ReplyTableFixture f;
    // Name cells are trimmed before matching, so " 李四 " finds 李四.
    const SheetData s = sheet({{u"序"_s, u"姓名"_s, u"导师班"_s},
                               {u"1"_s, u" 李四 "_s, u"高一5"_s},
                               {u""_s, u""_s, u"无名"_s},   // no name: passed over, not the end
                               {u"3"_s, u"陌生人"_s, u"高一6"_s},
                               {u"4"_s, u"张三"_s, u"高一7"_s}});
    int announced = 0;
    // touches() counts only changes to 选课回信, so a fill that writes several rows must still add
    // exactly 1.
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { announced += c.touches(u"选课回信"_s); });
    // Positions count from 1: 姓名 is the sheet's column 2 and 导师班 its column 3, and the data starts
    // on row 2 below the titles; {2, 3, 2} selects these.
    const auto fill = ReplyWorkbook::fillColumn(f.t.db, u"导师班"_s, s, {2, 3, 2}, &f.t.notifier);
    ASSERT_TRUE(fill.ok()) << fill.error().toStdString();
    EXPECT_EQ(f.column(u"导师班"_s), (QStringList{u"张三:高一7"_s, u"李四:高一5"_s, u"王五:旧"_s}));
    // Traced: 李四 and 张三 are written (2). 王五 is not on the sheet and keeps 旧 (untouched 1). 陌生人
    // matches no row (unmatched).
    EXPECT_EQ(fill->written, 2);
    EXPECT_EQ(fill->untouched, 1);
    EXPECT_EQ(fill->unmatched, QStringList{u"陌生人"_s});
    EXPECT_TRUE(fill->report().contains(u"陌生人"_s));
    EXPECT_EQ(announced, 1);
}

// A name given twice and a value the field cannot hold are faults: the sheet is refused whole,
// every faulty row named in sheet order, and no row takes a value, not even the good ones. A
// faulty value beside a name the table lacks is a fault too.
TEST(ReplyWorkbook, TheColumnFillRefusesASheetWithAFaultWhole)
{
    struct Case {
        const char* what;
        QString field;
        QVector<QStringList> sheet;   // 姓名, value
        QStringList faults;           // each fault's opening
    };
    // These sheets have no title row, so the fill reads from row 1, with the name in column 1 and
    // the value in column 2. In the first case 李四's choice repeats 物理 and 王五 stands on rows 3 and
    // 4. That gives two faults, and the doubled name yields one fault naming both rows.
    const QList<Case> cases{
        {"a choice twice and a name twice", u"选课回信"_s,
         {{u"张三"_s, u"/历史/化学/物理/"_s}, {u"李四"_s, u"/物理/物理/化学/"_s}, {u"王五"_s, u"/地理/政治/信息/"_s},
          {u"王五"_s, u"/生物/政治/信息/"_s}},
         {u"第 2 行 “李四”："_s, u"第 3、4 行：姓名“王五”出现多次，无法确定该填哪一行的内容。"_s}},
        {"a rating in words", u"物理分"_s, {{u"张三"_s, u"8.5"_s}, {u"李四"_s, u"八"_s}}, {u"第 2 行 “李四”："_s}},
        {"a bad value for a name the table lacks", u"物理分"_s, {{u"张三"_s, u"8.5"_s}, {u"陌生人"_s, u"x"_s}},
         {u"第 2 行 “陌生人”："_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyTableFixture f;
        const QStringList before = f.t.column(u"SELECT 姓名 || ':' || coalesce(选课回信, '') || ':' || coalesce(物理分, '') "
                                              "FROM 选课回信 ORDER BY rowid"_s);
        int announced = 0;
        QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&] { ++announced; });
        // ok() stays true for a refused sheet; the refusal is carried in faults, not in error().
        const auto fill = ReplyWorkbook::fillColumn(f.t.db, c.field, sheet(c.sheet), {1, 2, 1}, &f.t.notifier);
        ASSERT_TRUE(fill.ok()) << fill.error().toStdString();
        // Faults are compared by prefix only, so the tail of each message may change without
        // breaking the test, but their count and sheet order may not.
        ASSERT_EQ(fill->faults.size(), c.faults.size()) << fill->faults.join(u'|').toStdString();
        for (int i = 0; i < c.faults.size(); ++i)
            EXPECT_TRUE(fill->faults[i].startsWith(c.faults[i])) << fill->faults[i].toStdString();
        EXPECT_EQ(fill->written, 0);
        EXPECT_EQ(announced, 0);
        // The snapshot covers both fields any case writes. It proves that valid rows, such as 张三's
        // 8.5, were left unset too.
        EXPECT_EQ(f.t.column(u"SELECT 姓名 || ':' || coalesce(选课回信, '') || ':' || coalesce(物理分, '') "
                             "FROM 选课回信 ORDER BY rowid"_s),
                  before);
    }
    // Mended, the first sheet fills every row it names.
    ReplyTableFixture f;
    // With the doubled subject and the doubled name removed, the same fill succeeds. Choices are
    // stored reordered, /历史/化学/物理/ becoming /物理/化学/历史/, while 王五's already ordered choice stays as
    // given.
    const auto fill = ReplyWorkbook::fillColumn(
        f.t.db, u"选课回信"_s,
        sheet({{u"张三"_s, u"/历史/化学/物理/"_s}, {u"李四"_s, u"/物理/生物/化学/"_s}, {u"王五"_s, u"/地理/政治/信息/"_s}}),
        {1, 2, 1}, nullptr);
    ASSERT_TRUE(fill.ok());
    EXPECT_TRUE(fill->faults.isEmpty());
    EXPECT_EQ(f.column(u"选课回信"_s),
              (QStringList{u"张三:/物理/化学/历史/"_s, u"李四:/物理/化学/生物/"_s, u"王五:/地理/政治/信息/"_s}));
}

// What a fill of 物教 leaves when the sheet is partly empty, names a student another shares, or
// names no one: the stored values after, and what the clerk is told.
TEST(ReplyWorkbook, TheColumnFillNeverErasesAndWritesNoSharedName)
{
    struct Case {
        const char* what;
        QVector<QStringList> sheet;   // 姓名, 物教
        QStringList after;
        int written, empty;
        QStringList shared, unmatched;
        QString told;
    };
    // The stored rows before any fill: 王芳, 李明, a padded " 李明 " and 张三, all with 物教 旧.
    const QStringList old{u"王芳:旧"_s, u"李明:旧"_s, u" 李明 :旧"_s, u"张三:旧"_s};
    const QList<Case> cases{
        {"an empty cell keeps the stored value",
         {{u"王芳"_s, u""_s}, {u"张三"_s, u"吴"_s}, {u"陌生人"_s, u""_s}},
         {u"王芳:旧"_s, u"李明:旧"_s, u" 李明 :旧"_s, u"张三:吴"_s}, 1, 1, {}, {u"陌生人"_s},
         u"EXCEL表内有 1 行该列为空，统计表内原值未改动。"_s},
        {"a cell of blanks is empty too", {{u"王芳"_s, u"   "_s}}, old, 0, 1, {}, {}, u"已按姓名填写 0 行。"_s},
        {"a name two students share is written for neither",
         {{u"李明"_s, u"张涛"_s}, {u"王芳"_s, u"陈"_s}},
         {u"王芳:陈"_s, u"李明:旧"_s, u" 李明 :旧"_s, u"张三:旧"_s}, 1, 0, {u"李明"_s}, {},
         u"统计表内以下姓名有同名学生，无法按姓名对应，未导入"_s},
        {"a name not in the table", {{u"陌生人"_s, u"张涛"_s}}, old, 0, 0, {}, {u"陌生人"_s},
         u"EXCEL表内以下姓名在统计表内找不到，未导入：\n陌生人"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionFixture f;
        // " 李明 " as an older build stored him.
        const QString insert = u"INSERT INTO 选课回信 (姓名, 物教) VALUES (?, '旧')"_s;
        // storeAsEarlier keeps the padded " 李明 " as it stands beside the plain 李明. Once trimmed,
        // the two names are equal, which is what makes 李明 shared.
        f.t.storeAsEarlier({insert, insert, insert, insert}, {{u"王芳"_s}, {u"李明"_s}, {u" 李明 "_s}, {u"张三"_s}});
        const auto fill = ReplyWorkbook::fillColumn(f.t.db, u"物教"_s, sheet(c.sheet), {1, 2, 1}, nullptr);
        ASSERT_TRUE(fill.ok()) << fill.error().toStdString();
        EXPECT_EQ(f.t.column(u"SELECT 姓名 || ':' || coalesce(物教, '') FROM 选课回信 ORDER BY rowid"_s), c.after);
        EXPECT_EQ(fill->written, c.written);
        // empty counts cells that are blank after trimming. Such cells never overwrite, so the
        // first case keeps 王芳:旧 while writing 张三, and the blank 陌生人 row is still listed as
        // unmatched.
        EXPECT_EQ(fill->empty, c.empty);
        EXPECT_EQ(fill->shared, c.shared);
        EXPECT_EQ(fill->unmatched, c.unmatched);
        EXPECT_TRUE(fill->report().contains(c.told)) << fill->report().toStdString();
        // Each shared name must also appear in the report text, not only in the shared list.
        for (const QString& name : c.shared)
            EXPECT_TRUE(fill->report().contains(name));
    }
}

TEST(ReplyWorkbook, TheFillTargetIsTheFirstFieldNamingTheTypedText)
{
    const QStringList fields{u"学号"_s, u"姓名"_s, u"物理班"_s, u"物理分"_s, u"物教"_s};
    // The target is the first field in list order whose name holds the typed text. 物理 is in both
    // 物理班 and 物理分, so the earlier 物理班 wins. 物教 matches itself, and text in no field gives nullopt.
    EXPECT_EQ(ReplyWorkbook::fillTarget(fields, u"物理"_s), u"物理班"_s);
    EXPECT_EQ(ReplyWorkbook::fillTarget(fields, u"物教"_s), u"物教"_s);
    EXPECT_EQ(ReplyWorkbook::fillTarget(fields, u"化学"_s), std::nullopt);
}

TEST(ReplyTableModel, SortsByOneOrTwoKeysAndStoresATypedChoiceCanonically)
{
    ReplyTableFixture f;
    // The model holds no rows until reload() succeeds, so sorting and reading wait for it.
    ReplyTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    for (const auto& [answer, names] : {std::pair{u"3"_s, u"李四张三王五"_s}, std::pair{u"4"_s, u"张三李四王五"_s},
                                      std::pair{u"5"_s, u"李四王五张三"_s}}) {
        // Each accepted answer maps to a list of sort fields. Over the fixture's three rows,
        // answers 3, 4 and 5 each give a different order, and the names are concatenated so one
        // comparison checks all three positions.
        const auto fields = ReplyTableModel::sortFields(answer);
        ASSERT_TRUE(fields.has_value());
        ASSERT_TRUE(model.sortBy(*fields).ok());
        EXPECT_EQ(model.text(0, u"姓名"_s) + model.text(1, u"姓名"_s) + model.text(2, u"姓名"_s), names);
    }
    // Only an exact listed answer is taken: a leading blank, 6, 0, empty text and a Chinese
    // numeral all give nullopt.
    for (const QString& answer : {u" 1"_s, u"6"_s, u"0"_s, u""_s, u"一"_s})
        EXPECT_EQ(ReplyTableModel::sortFields(answer), std::nullopt);

    int announced = 0;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { announced += c.touches(u"选课回信"_s); });
    const int column = int(model.fields().indexOf(u"选课回信"_s));
    // A typed choice in any order is accepted and stored in canonical subject order. One naming an
    // unknown subject is refused, and the cell keeps its value. Only the accepted write is
    // announced, hence 1.
    EXPECT_TRUE(model.setData(model.index(0, column), u"/政治/物理/化学/"_s));
    EXPECT_EQ(model.text(0, u"选课回信"_s), u"/物理/化学/政治/"_s);
    EXPECT_FALSE(model.setData(model.index(0, column), u"/政治/理化/化学/"_s));
    EXPECT_EQ(model.text(0, u"选课回信"_s), u"/物理/化学/政治/"_s);
    EXPECT_EQ(announced, 1);
}

TEST(ReplyTableModel, TheGridHoldsEachFieldToTheRuleOfTheImportAndTheFill)
{
    ReplyTableFixture f;
    ReplyTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    int announced = 0;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { announced += c.touches(u"选课回信"_s); });
    // Edits go to row 0, which the later checks read back as 张三's row.
    const auto cell = [&](const QString& field) { return model.index(0, int(model.fields().indexOf(field))); };
    QStringList refusals;
    // writeFailed carries the reason for each refused edit; the counts below expect one signal per
    // refusal.
    QObject::connect(&model, &ReplyTableModel::writeFailed, [&](const QString& m) { refusals << m; });

    EXPECT_FALSE(model.setData(cell(u"物理分"_s), u"八十"_s));
    EXPECT_EQ(f.column(u"物理分"_s).first(), u"张三:"_s);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains(u"不是数字"_s));
    // The roster's name rule holds in the grid too: a zero-width space is refused and marked □ in
    // the message.
    EXPECT_FALSE(model.setData(cell(u"姓名"_s), u"张\u200B三"_s));
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_TRUE(refusals.last().contains(u"姓名“张□三”中不能有看不见的格式字符"_s)) << refusals.last().toStdString();
    // Blanks around a number are trimmed, and the value is stored with SQLite type real, not text,
    // as typeof shows.
    EXPECT_TRUE(model.setData(cell(u"物理分"_s), u" 8.5 "_s));
    EXPECT_EQ(f.t.column(u"SELECT typeof(物理分) || ':' || 物理分 FROM 选课回信 WHERE 姓名 = '张三'"_s),
              QStringList{u"real:8.5"_s});
    // The placeholder an added row waits with is taken back as typed, as the import takes it.
    EXPECT_TRUE(model.setData(cell(u"选课回信"_s), u"待输入"_s));
    EXPECT_EQ(model.text(0, u"选课回信"_s), u"待输入"_s);
    // Two writes were accepted (8.5 and 待输入), and the two refused edits announced nothing.
    EXPECT_EQ(announced, 2);
}

TEST(ReplyTableModel, EachWriteIsAnnouncedOnce)
{
    ReplyTableFixture f;
    ReplyTableModel model(f.t.db, &f.t.notifier);
    ASSERT_TRUE(model.reload().ok());
    int announced = 0;
    QObject::connect(&f.t.notifier, &ChangeNotifier::changed, [&](const DataChange& c) { announced += c.touches(u"选课回信"_s); });
    // addPlaceholder returns the new row's index, which removeRow then takes. Adding, removing and
    // clearing each announce exactly once.
    const Result<int> added = model.addPlaceholder();
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(announced, 1);
    ASSERT_TRUE(model.removeRow(*added).ok());
    EXPECT_EQ(announced, 2);
    ASSERT_TRUE(model.clear().ok());
    EXPECT_EQ(announced, 3);
}

} // namespace
