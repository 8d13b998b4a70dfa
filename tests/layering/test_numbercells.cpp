#include "basicdata/teacherworkbook.h"
#include "core/columnmapping.h"
#include "layering/levelimport.h"
#include "platform/workbook.h"
#include "selection/adjustmentimport.h"
#include "selection/replyimport.h"
#include "selection/rosterimport.h"
#include "unitplan/divisionworkbook.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

// A 学号 or a phone typed into Excel as a number reaches every door as the reader gives it; one
// rule holds at each door: a number Excel cannot keep whole is refused naming the cell, saying to
// format the column as text, and a whole number of up to 15 digits is taken.
namespace {

// The text the workbook reader gives a number cell.
QString readBack(double number)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"n.xlsx"_s);
    WorkbookWriter writer;
    writer.addSheet(u"s"_s);
    writer.writeNumber(0, 0, number);
    if (!writer.save(path).ok())
        return u"(not saved)"_s;
    const Result<WorkbookData> book = WorkbookReader::read(path);
    return book.ok() ? book->active().cell(0, 0) : u"(not read)"_s;
}

SheetData sheetOf(const QVector<QStringList>& rows)
{
    SheetData s;
    s.name = u"Sheet1"_s;
    s.rows = rows;
    return s;
}

ColumnMapping mapping(const QStringList& fields, const QVector<int>& columns)
{
    return ColumnMapping{fields, columns};
}

// Each door gives its refusal of a sheet holding `number` in its 学号 or phone column, or an
// empty text when it takes the sheet.
struct Door {
    const char* name;
    std::function<QString(const QString& number)> refusal;
};

QString joined(const QVector<RefusedRow>& refused)
{
    return refused.isEmpty() ? QString() : refusedRowsText(refused);
}

const Door kDoors[] = {
    {"replies",
     [](const QString& n) {
         const ImportSheet sheet(sheetOf({{u"学号"_s, u"班级"_s, u"姓名"_s}, {n, u"高一1"_s, u"江佑"_s}}));
         return joined(ReplyImport::rows(sheet, mapping({u"学号"_s, u"班级"_s, u"姓名"_s}, {1, 2, 3})).refused);
     }},
    {"roster phone",
     [](const QString& n) {
         const ImportSheet sheet(sheetOf({{u"年级"_s, u"行政班号"_s, u"姓名"_s, u"性别"_s, u"手机号"_s},
                                          {u"高一"_s, u"1"_s, u"江佑"_s, u"女"_s, n}}));
         return joined(RosterImport::prepare(sheet, mapping(RosterImport::mappedFields(), {1, 2, 3, 4, 5, -1})).refused);
     }},
    {"学生调整",
     [](const QString& n) {
         const ImportSheet sheet(sheetOf({{u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s},
                                          {n, u"高一1"_s, u"江佑"_s, u"/物/化/生/"_s, u"x"_s}}));
         const auto rows = AdjustmentImport::rows(
             sheet, mapping({u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s}, {1, 2, 3, 4, 5}));
         return rows.ok() ? QString() : rows.error();
     }},
    {"强制分班",
     [](const QString& n) {
         QStringList row{n, u"江佑"_s, u"高一1"_s, u"1"_s, u"1"_s, u"1"_s, {}, {}, {}, {}, u"1"_s};
         const auto students = DivisionWorkbook::students(sheetOf({DivisionWorkbook::headers(), row}));
         return students.ok() ? QString() : students.error();
     }},
    {"levels",
     [](const QString& n) {
         const auto check = LevelImport::check(
             sheetOf({{u"姓名"_s, u"学号"_s, u"分层结果"_s}, {u"江佑"_s, n, u"/A/B/C/"_s}}));
         return check.outcome == LevelImport::Check::Outcome::Good ? QString() : check.text;
     }},
    {"teacher phone",
     [](const QString& n) {
         return TeacherWorkbook::readList(sheetOf({{u"教师名"_s, u"手机号"_s}, {u"王霞"_s, n}}), {}).faults.join(u'\n');
     }},
};

} // namespace

TEST(NumberCells, EveryDoorRefusesANumberExcelCannotKeepWholeAndTakesFifteenDigits)
{
    const struct {
        double number;
        QString read;   // as the reader gives it
        bool taken;
    } cases[] = {
        {202601000010001.0, u"202601000010001"_s, true},
        {13800138000.0, u"13800138000"_s, true},
        {2026010000100001.0, u"2.0260100001E+15"_s, false},
        {2.02601000010000001e17, u"2.0260100001E+17"_s, false},
        {20260100001.5, u"20260100001.5"_s, false},
        {-20260100001.0, u"-20260100001"_s, false},
        {1e300, u"1E+300"_s, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(readBack(c.number), c.read);
        for (const Door& door : kDoors) {
            const QString refusal = door.refusal(c.read);
            // The roster holds its phones to eleven digits besides.
            if (c.taken) {
                EXPECT_FALSE(refusal.contains(u"不是完整的"_s)) << door.name << ": " << qPrintable(refusal);
                if (c.read.size() == 11) {
                    EXPECT_TRUE(refusal.isEmpty()) << door.name << ": " << qPrintable(refusal);
                }
                continue;
            }
            EXPECT_TRUE(refusal.contains(u"“"_s + c.read + u"”不是完整的"_s)) << door.name << ": " << qPrintable(refusal);
            EXPECT_TRUE(refusal.contains(u"设为文本格式"_s)) << door.name << ": " << qPrintable(refusal);
            EXPECT_TRUE(QString(refusal).remove(c.read).contains(u'2')) << door.name << " names no row: " << qPrintable(refusal);
        }
    }
    // A 学号 typed as text keeps all its digits, however many.
    EXPECT_TRUE(kDoors[0].refusal(u"202601000010000001"_s).isEmpty());
}
