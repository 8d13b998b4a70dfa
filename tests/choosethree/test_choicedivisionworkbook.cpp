#include "choosethree/choicedivisionworkbook.h"

#include "core/namerules.h"
#include "platform/workbook.h"

#include "support/testdb.h"
#include "support/zipentry.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QStringList kSix{u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s};
const QStringList kHeader{u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s,
                          u"备注"_s,     u"班号"_s, u"年级"_s,     u"班别"_s};

SheetData sheet(const QVector<QStringList>& rows)
{
    SheetData s;
    s.name = u"选课分班"_s;
    s.rows = rows;
    return s;
}

QStringList dataRow(int number, const QString& count = u"20"_s, const QString& remark = u"OK"_s)
{
    return {u"/物理/化学/生物/"_s, count, u"/物理/化学/生物/"_s, u""_s, u""_s, remark, QString::number(number),
            u"高一"_s, QString::number(number)};
}

} // namespace

// A workbook the system wrote reads back to the same values, trimmed, 人数 as a number.
TEST(ChoiceDivisionWorkbook, SavedDivisionReadsBack)
{
    TestDb t;
    t.exec(u"INSERT INTO 选课分班 VALUES "
           "('/物理/化学/生物/', '45', '/物理/化学/生物/', NULL, NULL, 'OK', '1', '高一', '1'), "
           "('/物理/化学/历史/', '10', NULL, NULL, NULL, '', '2', NULL, NULL), "
           "('/物理/化学/生物/*20+/物理/化学/地理/*18', '38', '/物理/化学/生物/', '/地理18/', '/生物18/', 'OK', '3', '高一', '2'), "
           "('/生物/历史/地理/', '12', NULL, NULL, NULL, '0', '4', NULL, NULL), "
           "(NULL, NULL, '/地理/', NULL, '/地理45/', '加强班', '5', '高一', '9'), "
           "(' /历史/地理/政治/ ', '44', '/历史/地理/政治/', NULL, NULL, 'OK ', '6', '高一', '3'), "
           "('/化学/生物/政治/', '7', NULL, NULL, NULL, NULL, '7', NULL, NULL)"_s);
    const Result<QVector<ChoiceDivisionRow>> rows = ChoiceDivisionStorage(t.db).rows();
    ASSERT_TRUE(rows.ok());
    const QString path = t.folder() + u"分班.xlsx"_s;
    ASSERT_TRUE(ChoiceDivisionWorkbook::write(path, *rows).ok());
    const Result<WorkbookData> book = WorkbookReader::read(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book->active().name, u"选课分班"_s);
    EXPECT_EQ(book->active().rows.value(0), kHeader);
    const QByteArray xml = zipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(QRegularExpression(uR"(<c r="B2"(?![^>]*t=)[^>]*><v>45</v>)"_s).match(QString::fromUtf8(xml)).hasMatch())
        << "人数 is written as a number";
    const Result<ChoiceDivisionWorkbook::Loaded> loaded = ChoiceDivisionWorkbook::read(book->active(), kSix);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(loaded->message, u"完成导入。结束在空行:第 9 行。"_s);
    ASSERT_EQ(loaded->rows.size(), 7);
    int i = 0;
    for (const ChoiceDivisionRow& before : *rows) {
        const ChoiceDivisionRow& after = loaded->rows[i++];
        EXPECT_EQ(after.composition, before.composition.trimmed());
        EXPECT_EQ(after.count, before.count);
        EXPECT_EQ(after.offered, before.offered);
        EXPECT_EQ(after.lacking, before.lacking);
        EXPECT_EQ(after.surplus, before.surplus);
        EXPECT_EQ(after.remark.value_or(QString()), before.remark.value_or(QString()).trimmed());
        EXPECT_EQ(after.numberText, before.numberText);
        EXPECT_EQ(after.grade + after.label, before.grade + before.label);
    }
}

// Blank rows at the end end the sheet; a row with text below a blank one refuses it (see
// ARowBelowABlankOneRefusesTheSheet).
TEST(ChoiceDivisionWorkbook, ReadingStopsAtTheFirstBlankRow)
{
    QVector<QStringList> rows{kHeader, dataRow(1), dataRow(2), dataRow(3), QStringList(9), QStringList(9, u" "_s)};
    const Result<ChoiceDivisionWorkbook::Loaded> loaded = ChoiceDivisionWorkbook::read(sheet(rows), kSix);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(loaded->rows.size(), 3);
    EXPECT_EQ(loaded->message, u"完成导入。结束在空行:第 5 行。"_s);

    QStringList reinforcement = dataRow(4, u""_s, u"加强班"_s);
    reinforcement[0].clear();
    rows[4] = reinforcement;
    rows[5] = dataRow(5);
    const Result<ChoiceDivisionWorkbook::Loaded> on = ChoiceDivisionWorkbook::read(sheet(rows), kSix);
    ASSERT_TRUE(on.ok()) << on.error().toStdString();
    EXPECT_EQ(on->rows.size(), 5) << "a reinforcement class has no 选课组成 and does not end the sheet";

    QVector<QStringList> many{kHeader};
    for (int n = 1; n <= 700; ++n)
        many << dataRow(n);
    const Result<ChoiceDivisionWorkbook::Loaded> all = ChoiceDivisionWorkbook::read(sheet(many), kSix);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->rows.size(), 700);
}

namespace {

QStringList withCell(QStringList row, int column, const QString& text)
{
    row[column] = text;
    return row;
}

} // namespace

// The rows end at the first row blank in columns A to I. A row with text below it would be
// dropped without a word (a blank line, a formula read empty): the sheet is refused naming the
// blank row and how many rows follow, with every other fault; a note past column I is no row.
TEST(ChoiceDivisionWorkbook, ARowBelowABlankOneRefusesTheSheet)
{
    const QString kKept = u"\n选课分班表未改动。"_s;
    const QString gap = u"第 %1 行是空行，但它下面还有 %2 行写有内容：空行以下的行不会被读入，表格可能已损坏"
                        "（空行、合并的单元格或没有保存值的公式），不支持导入！请删去空行后再导入。"_s;
    QStringList note(10);
    note[9] = u"制表：王老师"_s;
    const struct Case {
        const char* name;
        QVector<QStringList> rows;
        QString message;   // empty: read
    } cases[] = {
        {"a blank row between classes", {kHeader, dataRow(1), QStringList(9), dataRow(3), dataRow(4)},
         gap.arg(3).arg(2) + kKept},
        {"blank rows then one 班号", {kHeader, dataRow(1), QStringList(9, u" "_s), QStringList(9), withCell(QStringList(9), 6, u"4"_s)},
         gap.arg(3).arg(1) + kKept},
        {"a faulty row above the gap", {kHeader, dataRow(1, u"abc"_s), QStringList(9), dataRow(3)},
         u"第 2 行 B 列（人数）“abc”不是人数，不支持导入！\n"_s + gap.arg(3).arg(1) + kKept},
        {"a note past column I", {kHeader, dataRow(1), QStringList(10), note}, {}},
    };
    for (const Case& c : cases) {
        const Result<ChoiceDivisionWorkbook::Loaded> loaded = ChoiceDivisionWorkbook::read(sheet(c.rows), kSix);
        if (c.message.isEmpty()) {
            ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.error().toStdString();
            EXPECT_EQ(loaded->rows.size(), 1) << c.name;
        } else {
            ASSERT_FALSE(loaded.ok()) << c.name;
            EXPECT_EQ(loaded.error(), c.message) << c.name;
        }
    }
}

// In the seven-subject window the students of an empty reply are a combination of their own: a
// row without 选课组成, and a part "*n" of a merged class. Both are read back as written.
TEST(ChoiceDivisionWorkbook, RowsWithoutAChoiceReadBack)
{
    const QStringList seven = kSix + QStringList{u"信息"_s};
    QStringList empty = dataRow(2, u"8"_s, u""_s);
    empty[0].clear();
    const QStringList merged = withCell(dataRow(3, u"20"_s), 0, u"/物理/化学/信息/*12+*8"_s);
    const Result<ChoiceDivisionWorkbook::Loaded> loaded =
        ChoiceDivisionWorkbook::read(sheet({kHeader, dataRow(1), empty, merged, withCell(dataRow(4), 0, u"*8"_s)}), seven);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    ASSERT_EQ(loaded->rows.size(), 4);
    EXPECT_EQ(loaded->rows[1].composition, QString());
    EXPECT_EQ(loaded->rows[1].count, 8);
    EXPECT_EQ(loaded->rows[2].composition, u"/物理/化学/信息/*12+*8"_s);
    EXPECT_EQ(loaded->message, u"完成导入。结束在空行:第 6 行。"_s);
    // A part still needs its head count.
    const Result<ChoiceDivisionWorkbook::Loaded> refused =
        ChoiceDivisionWorkbook::read(sheet({kHeader, withCell(dataRow(1), 0, u"/物理/化学/信息/*12+*"_s)}), seven);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().startsWith(u"第 2 行 A 列（选课组成）"_s)) << refused.error().toStdString();
}

// One bad row refuses the whole sheet, naming where it is.
TEST(ChoiceDivisionWorkbook, BadRowsRefuseTheSheet)
{
    const QString kKept = u"\n选课分班表未改动。"_s;
    const QString kUnfit = u"中不能有控制字符（如换行、制表符）或乱码（如“\uFFFD”）。"_s;
    const QString kNameRule = u"。年级、班别、教师和课程的名称中不能有“.”“/”“+”和控制字符，请修改。"_s;
    struct Case {
        QVector<QStringList> rows;
        QString message;
    };
    QStringList noOffer = dataRow(2);
    noOffer[2] = u"/物理/化学/信息/"_s;
    QStringList reinforcement = dataRow(3, u""_s, u"加强班"_s);
    const Case cases[] = {
        {{QStringList{u"选课组成"_s, u"人"_s}, dataRow(1)}, u"1行第二列不是 人数，不支持导入！"_s},
        {{QStringList{u"组成"_s, u"人数"_s}, dataRow(1)}, u"1行第一列不是 选课组成，不支持导入！"_s},
        {{kHeader, dataRow(1), dataRow(2, u"abc"_s)}, u"第 3 行 B 列（人数）“abc”不是人数，不支持导入！"_s + kKept},
        {{kHeader, dataRow(1), dataRow(2, u""_s)}, u"第 3 行 B 列（人数）“”不是人数，不支持导入！"_s + kKept},
        {{kHeader, dataRow(1), dataRow(2), dataRow(1)},
         u"第 4 行 G 列（班号）“1”与第 2 行的班号重复，不支持导入！"_s + kKept},
        {{kHeader, dataRow(1), noOffer},
         u"第 3 行 C 列（开设课程）“/物理/化学/信息/”不是本窗科目的开设课程，不支持导入！"_s + kKept},
        // The texts are held to the rules of every other door: 年级 and 班别 to the names' rule,
        // the others to the free-text rule; every faulty cell of the sheet is named.
        {{kHeader, dataRow(1), withCell(dataRow(2), 6, u"3"_s + QChar(0))},
         u"第 3 行 G 列（班号）班号“3□”"_s + kUnfit + kKept},
        {{kHeader, dataRow(1), withCell(dataRow(2), 8, u"1/2"_s)},
         u"第 3 行 I 列（班别）班别“1/2”中含有“/”"_s + kNameRule + kKept},
        {{kHeader, withCell(dataRow(1), 7, u"高一年级"_s), withCell(dataRow(2), 5, u"O\aK"_s)},
         u"第 2 行 H 列（年级）年级名“高一年级”超过2个字，请修改。\n第 3 行 F 列（备注）备注“O□K”"_s + kUnfit + kKept},
    };
    for (const Case& c : cases) {
        const Result<ChoiceDivisionWorkbook::Loaded> loaded = ChoiceDivisionWorkbook::read(sheet(c.rows), kSix);
        ASSERT_FALSE(loaded.ok()) << c.message.toStdString();
        EXPECT_EQ(loaded.error(), c.message);
    }
    const Result<ChoiceDivisionWorkbook::Loaded> kept =
        ChoiceDivisionWorkbook::read(sheet({kHeader, dataRow(1), reinforcement}), kSix);
    ASSERT_TRUE(kept.ok()) << "a reinforcement class has no head count";
    EXPECT_EQ(kept->rows[1].count, std::nullopt);
}

// 选课组成 is what the merges, their undo and the seat counts read subjects and counts from: held
// to the shape the division writes, whatever else the cell holds, and every such cell named.
TEST(ChoiceDivisionWorkbook, ACompositionOutsideTheDivisionsShapeRefusesTheSheet)
{
    const QString shape = u"不是本窗科目的选课组成（三科如“/物理/化学/生物/”，合班如“/物理/化学/生物/*20+/物理/化学/地理/*18”），不支持导入！"_s;
    const QString kept = u"\n选课分班表未改动。"_s;
    const QString huge(40000, u'物');
    const QString refused[] = {
        u"7"_s,
        u"45536"_s,      // a date, as the reader gives its day number
        u"2024/9/1"_s,
        u"#N/A"_s,
        huge,
        u"/物理/化学/"_s,
        u"/物理/物理/化学/"_s,
        u"/物理/化学/信息/"_s,   // not a subject of the six
        u"/物理/化学/生物/\a"_s,
        u"/物理/化学/生物/*"_s,
        u"/物理/化学/生物/*二十"_s,
        u"/物理/化学/生物/*-3"_s,
        u"/物理/化学/生物/*20+"_s,
        u"/物理/化学/生物/*20+/物理/化学/地理/"_s,
        u"/物理/化学/生物/*20+/物理/化学/*18"_s,
    };
    for (const QString& composition : refused) {
        const Result<ChoiceDivisionWorkbook::Loaded> loaded =
            ChoiceDivisionWorkbook::read(sheet({kHeader, dataRow(1), withCell(dataRow(2), 0, composition)}), kSix);
        ASSERT_FALSE(loaded.ok()) << composition.left(40).toStdString();
        EXPECT_EQ(loaded.error(), u"第 3 行 A 列（选课组成）“"_s + NameRules::shown(composition) + u"”"_s + shape + kept)
            << composition.left(40).toStdString();
    }

    // A reinforcement class may leave it empty, but what it writes there is held to the shape too;
    // every faulty cell of the sheet is named.
    QStringList reinforcement = dataRow(3, u""_s, u"加强班"_s);
    reinforcement[0] = u"7"_s;
    const Result<ChoiceDivisionWorkbook::Loaded> both = ChoiceDivisionWorkbook::read(
        sheet({kHeader, withCell(dataRow(1), 0, u"#N/A"_s), dataRow(2), reinforcement}), kSix);
    ASSERT_FALSE(both.ok());
    EXPECT_EQ(both.error(), u"第 2 行 A 列（选课组成）“#N/A”"_s + shape + u"\n第 4 行 A 列（选课组成）“7”"_s + shape + kept);
}

TEST(ChoiceDivisionWorkbook, CompositionsTheDivisionWritesAreTaken)
{
    const QStringList seven = kSix + QStringList{u"信息"_s};
    const struct {
        QString composition;
        QStringList subjects;
    } cases[] = {
        {u"/化学/物理/生物/"_s, kSix},   // any order, as the statistics take a reply
        {u"/物理/化学/生物/*8"_s, kSix},   // one row made a class by itself
        {u"/物理/化学/生物/*20+/物理/化学/地理/*18"_s, kSix},
        {u"/物理/化学/生物/*10+/历史/地理/政治/*12+/生物/历史/地理/*9"_s, kSix},
        {u"/物理/化学/信息/"_s, seven},
        {u"/物理/化学/信息/*15+/物理/生物/信息/*20"_s, seven},
    };
    for (const auto& c : cases) {
        const Result<ChoiceDivisionWorkbook::Loaded> loaded =
            ChoiceDivisionWorkbook::read(sheet({kHeader, withCell(dataRow(1), 0, c.composition)}), c.subjects);
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        EXPECT_EQ(loaded->rows.value(0).composition, c.composition);
    }
}
