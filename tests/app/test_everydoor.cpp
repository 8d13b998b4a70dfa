// One table per rule, not per door: each kind of character that is drawn as nothing or as another
// goes through every door that takes a name, a class or a 学号 from outside, and through the
// grids, by one loop, and so does each kind of name drawn alike another; every sheet door meets
// a total row. A refusal names the cell and its cause. Each door is its own check, run before anything is written; the two doors
// that import whole (the master workbook's layouts) also show that no table changed.

#include "basicdata/grademodel.h"
#include "basicdata/teachermodel.h"
#include "basicdata/teacherworkbook.h"
#include "choosethree/choicedivisionworkbook.h"
#include "conditions/conditiontextfile.h"
#include "core/columnmapping.h"
#include "core/namerules.h"
#include "division/coursecolumns.h"
#include "division/divisionfile.h"
#include "division/divisionimportcheck.h"
#include "layering/levelimport.h"
#include "masterimport/dayblocktext.h"
#include "selection/adjustmentimport.h"
#include "selection/replyimport.h"
#include "selection/rosterimport.h"
#include "unitplan/divisionworkbook.h"

#include "masterimport/importfixture.h"
#include "support/xlsparts.h"
#include "support/xlsxparts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a door's cell holds: a person's name, a grade, a class label (or the class it names) or a 学号.
enum class Cell { Name, Grade, Label, Class, Number };

// What a door made of one cell: its refusal (empty when taken) and, where the door hands it on,
// the text it keeps.
struct Taken {
    QString refusal;
    std::optional<QString> kept;
};

struct Door {
    const char* name;
    Cell cell;
    QString where;   // how a refusal names the cell or line
    std::function<Taken(const QString&)> take;
};

QString base(Cell cell)
{
    switch (cell) {
    case Cell::Name:
        return u"王霞"_s;
    case Cell::Grade:
        return u"高一"_s;
    case Cell::Label:
        return u"1"_s;
    case Cell::Class:
        return u"高一1"_s;
    case Cell::Number:
        return u"20260100001"_s;
    }
    return {};
}

QString fullWidth(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += c.isDigit() ? QChar(c.unicode() - u'0' + 0xFF10) : c;
    return out;
}

// The kinds of character, each as a clerk's sheet may hold it in a cell of a kind; nullopt
// where the kind does not meet the cell (a label sits after its grade, on which a mark would
// rest; only labels, classes and 学号 are read for full-width forms).
struct Kind {
    const char* name;
    bool refused;   // false: taken, trimmed to the base
    std::function<std::optional<QString>(Cell, const QString&)> make;
    // What a refusal must say of the cause, besides naming the cell: a refusal for another
    // reason would otherwise pass.
    QString cause = {};
};

const QString kInvisible = u"看不见的格式字符"_s;

const Kind kKinds[] = {
    {"variation selector", true, [](Cell, const QString& b) { return std::optional<QString>(b + u"\uFE0F"_s); }, kInvisible},
    {"Hangul filler", true, [](Cell, const QString& b) { return std::optional<QString>(b + u"\u3164"_s); }, kInvisible},
    {"braille blank", true, [](Cell, const QString& b) { return std::optional<QString>(b + u"\u2800"_s); }, kInvisible},
    {"private use", true, [](Cell, const QString& b) { return std::optional<QString>(b + u"\uE000"_s); }, u"私用区字符"_s},
    {"lone combining mark", true,
     [](Cell c, const QString& b) { return c == Cell::Label ? std::nullopt : std::optional<QString>(u"\u0301"_s + b); },
     u"附加符号"_s},
    {"full-width digits", true,
     [](Cell c, const QString& b) {
         return c == Cell::Name || c == Cell::Grade ? std::nullopt : std::optional<QString>(fullWidth(b));
     },
     u"全角"_s},
    {"U+3000 and U+00A0 at the ends", false,
     [](Cell, const QString& b) { return std::optional<QString>(u"\u3000"_s + b + u"\u00A0"_s); }},
};

// 分工表: two classes, two courses; (row, column) of the sheet set to the value.
SheetData divisionSheet(int row, int column, const QString& value)
{
    SheetData s;
    s.rows = {
        {u"序"_s, u"年级"_s, u"班别"_s, u"语文"_s, u"节"_s, u"数学"_s, u"节"_s},
        {u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"6"_s, u"李四"_s, u"5"_s},
        {u"2"_s, u"高一"_s, u"2"_s, u"王五"_s, u"6"_s, u"李四"_s, u"5"_s},
    };
    s.rows[row - 1][column - 1] = value;
    return s;
}

QString divisionText(int column, const QString& value)
{
    QStringList line2{u"1"_s, u"高一"_s, u"1"_s, u"张三"_s, u"6"_s, u"李四"_s, u"5"_s};
    line2[column - 1] = value;
    return u"编号\t年级\t班别\t语文\t语文数\t数学\t数学数\t\r\n"_s + line2.join(u'\t') + u"\t\r\n2\t高一\t2\t王五\t6\t李四\t5\t\r\n"_s;
}

// The cell of the first class row in `column` (from 1), as the import stores it.
Taken divisionFault(DivisionEntry entry, const DivisionFile& file, int column)
{
    return {DivisionImportCheck::firstFault(entry, file).join(u'\n'), file.cell(0, column - 1).value_or(QString()).trimmed()};
}

Taken restoreFault(const QString& text, int column)
{
    const DivisionFile file = DivisionFile::fromText(text).value();
    const auto fault = DivisionImportCheck::restoreFault(file);
    return {fault ? u"第 "_s + QString::number(fault->classIndex + 2) + u" 行："_s + fault->text : QString(),
            file.cell(0, column - 1).value_or(QString()).trimmed()};
}

Taken teacherList(const QString& name)
{
    SheetData sheet;
    sheet.rows = {{u"姓名"_s, u"手机号"_s}, {name, QString()}};
    const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(sheet, {});
    if (!list.faults.isEmpty())
        return {list.faults.join(u'\n'), std::nullopt};
    return {QString(), list.teachers.value(0).name};
}

Taken dayBlock(const QString& className, const QString& teacher)
{
    const QStringList lines{u"某校总课表"_s, u"班级\t星期一第1节\t星期一第2节"_s, className + u"\t语文 "_s + teacher + u"\t"_s,
                            u"[结束]"_s};
    const Result<DayBlockPlan> plan = DayBlockText::parse(DayBlockText::contentLines(lines).value(), 0);
    if (!plan)
        return {plan.error(), std::nullopt};
    return {QString(), plan->classes.join(u'|') + u'|' + plan->teachers.join(u'|')};
}

// A master workbook imported whole into an empty plan: refused with every table as it was.
Taken master(bool twoRow, const QString& className, const QString& teacher)
{
    ImportFixture f;
    const QStringList before = f.snapshot();
    Result<QString> done = QString();
    if (twoRow) {
        f.answerAllTwoRow();
        done = f.importTwoRow(ImportFixture::twoRowSheet({u"上1"_s, u"上2"_s}, 1,
                                                         {{{className, u"语文"_s, u"数学"_s}, {teacher, u"李四"_s}}}));
    } else {
        f.answerAll(u"1"_s);
        done = f.importOwn(ImportFixture::ownSheet(1, 2, {{className, u"语文  "_s + teacher, u"数学  李四"_s}}));
    }
    if (done)
        return {QString(), f.t.column(u"SELECT 年级 || 班别 FROM 设课表"_s).join(u'|') + u'|'
                               + f.t.column(u"SELECT 教师名 FROM 教师表"_s).join(u'|')};
    EXPECT_EQ(f.snapshot(), before) << done.error().toStdString();
    f.dialogs.clear();
    return {done.error(), std::nullopt};
}

Taken conditionLine(const QString& teacher)
{
    QString line = u"*条件*教师**/"_s + teacher + u"/*"_s;
    for (int i = 0; i < MaxConditionCells; ++i)
        line += u"0*"_s;
    const Result<QVariantList> values = ConditionTextFile::parseLine(line);
    if (!values)
        return {values.error(), std::nullopt};
    return {QString(), values->value(3).toString()};
}

// A course condition's range of classes.
Taken conditionClasses(const QString& className)
{
    QString line = u"*条件*课程*语文*/"_s + className + u"/*"_s;
    for (int i = 0; i < MaxConditionCells; ++i)
        line += u"0*"_s;
    const Result<QVariantList> values = ConditionTextFile::parseLine(line);
    if (!values)
        return {values.error(), std::nullopt};
    return {QString(), values->value(3).toString()};
}

Taken choiceDivision(const QString& label, const QString& grade = u"高一"_s)
{
    SheetData sheet;
    sheet.rows = {{u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s, u"备注"_s, u"班号"_s, u"年级"_s, u"班别"_s},
                  {u"/物理/化学/生物/"_s, u"20"_s, u"/物理/化学/生物/"_s, QString(), QString(), u"OK"_s, u"1"_s, grade, label}};
    const auto loaded = ChoiceDivisionWorkbook::read(sheet, {u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s});
    if (!loaded)
        return {loaded.error(), std::nullopt};
    return {QString(), loaded->rows.value(0).grade + u'|' + loaded->rows.value(0).label};
}

Taken roster(const QString& label, const QString& name, const QString& grade = u"高一"_s)
{
    SheetData sheet;
    sheet.rows = {RosterImport::mappedFields(), {grade, label, name, u"男"_s, u"13800000001"_s, QString()}};
    ColumnMapping mapping{RosterImport::mappedFields(), {1, 2, 3, 4, 5, 6}};
    const RosterImport::Prepared prepared = RosterImport::prepare(ImportSheet(sheet), mapping);
    if (!prepared.refused.isEmpty())
        return {refusedRowsText(prepared.refused), std::nullopt};
    const RosterStudent& s = prepared.students.value(0);
    return {QString(), s.grade + u'|' + s.className + u'|' + s.name};
}

// The mapped imports (replies, 学生调整): one data row under the titles, every title mapped.
template <typename Import>
Taken mapped(const QStringList& titles, const QStringList& row, Import import)
{
    SheetData sheet;
    sheet.rows = {titles, row};
    const ImportSheet imported(sheet);
    ColumnMapping mapping{titles, {}};
    for (int c = 1; c <= titles.size(); ++c)
        mapping.columns << c;
    return import(imported, mapping);
}

Taken replies(const QString& number, const QString& cls, const QString& name)
{
    return mapped({u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s}, {number, cls, name, u"/物理/化学/生物/"_s},
                  [](const ImportSheet& sheet, const ColumnMapping& mapping) {
                      const MappedRows rows = ReplyImport::rows(sheet, mapping);
                      if (!rows.refused.isEmpty())
                          return Taken{u"第 "_s + QString::number(rows.refused[0].sheetRow) + u" 行："_s + rows.refused[0].reason,
                                       std::nullopt};
                      return Taken{QString(), rows.rows.value(0).values.mid(0, 3).join(u'|')};
                  });
}

Taken adjustment(const QString& number, const QString& cls, const QString& name)
{
    return mapped({u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s}, {number, cls, name, u"/物理/化学/生物/"_s, QString()},
                  [](const ImportSheet& sheet, const ColumnMapping& mapping) {
                      const auto rows = AdjustmentImport::rows(sheet, mapping);
                      if (!rows)
                          return Taken{rows.error(), std::nullopt};
                      const AdjustmentRow& row = rows->value(0);
                      return Taken{QString(), row.value(AdjustmentRow::Number) + u'|' + row.value(AdjustmentRow::ClassName)
                                                  + u'|' + row.value(AdjustmentRow::Name)};
                  });
}

Taken levels(const QString& name, const QString& number)
{
    SheetData sheet;
    sheet.rows = {{u"姓名"_s, u"学号"_s, u"分层结果"_s}, {name, number, u"/A/B/C/"_s}};
    const LevelImport::Check check = LevelImport::check(sheet);
    if (check.outcome == LevelImport::Check::Outcome::Refused)
        return {check.text, std::nullopt};
    return {QString(), check.rows.value(0).name + u'|' + check.rows.value(0).number};
}

Taken forcedDivision(const QString& number, const QString& name, const QString& label)
{
    SheetData sheet;
    sheet.rows = {DivisionWorkbook::headers(),
                  {number, name, u"高一1"_s, u"1"_s, u"1"_s, u"1"_s, QString(), QString(), QString(), QString(), label}};
    const auto students = DivisionWorkbook::students(sheet);
    if (!students)
        return {students.error(), std::nullopt};
    const DivisionWorkbook::Student s = students->value(0);
    return {QString(), s.number + u'|' + s.name + u'|' + s.newClass};
}

const QString kRow2 = u"2行"_s;

const std::vector<Door> kDoors{
    {"分工表 workbook, teacher", Cell::Name, kRow2,
     [](const QString& v) { return divisionFault(DivisionEntry::Workbook, DivisionFile::fromSheet(divisionSheet(2, 4, v)), 4); }},
    {"分工表 workbook, label", Cell::Label, kRow2,
     [](const QString& v) { return divisionFault(DivisionEntry::Workbook, DivisionFile::fromSheet(divisionSheet(2, 3, v)), 3); }},
    {"分工表 text, teacher", Cell::Name, kRow2,
     [](const QString& v) { return divisionFault(DivisionEntry::TextPanel, DivisionFile::fromText(divisionText(4, v)).value(), 4); }},
    {"分工表 text, label", Cell::Label, kRow2,
     [](const QString& v) { return divisionFault(DivisionEntry::TextMenu, DivisionFile::fromText(divisionText(3, v)).value(), 3); }},
    {"restore, teacher", Cell::Name, u"第 2 行"_s, [](const QString& v) { return restoreFault(divisionText(4, v), 4); }},
    {"restore, label", Cell::Label, u"第 2 行"_s, [](const QString& v) { return restoreFault(divisionText(3, v), 3); }},
    {"restore, grade", Cell::Grade, u"第 2 行"_s, [](const QString& v) { return restoreFault(divisionText(2, v), 2); }},
    {"roster, grade", Cell::Grade, u"年级"_s, [](const QString& v) { return roster(u"1"_s, u"张三"_s, v); }},
    {"选课分班, grade", Cell::Grade, u"第 2 行"_s, [](const QString& v) { return choiceDivision(u"1"_s, v); }},
    {"teacher workbook", Cell::Name, u"第 2 行"_s, teacherList},
    {"teacher grid", Cell::Name, QString(), [](const QString& v) { return Taken{TeacherModel::nameRefusal(v), std::nullopt}; }},
    {"grade grid", Cell::Grade, QString(), [](const QString& v) { return Taken{GradeModel::nameRefusal(v), std::nullopt}; }},
    {"master workbook, teacher", Cell::Name, u"3行"_s, [](const QString& v) { return master(false, u"高一1"_s, v); }},
    {"master workbook, class", Cell::Class, u"1 列"_s, [](const QString& v) { return master(false, v, u"张三"_s); }},
    {"master workbook of two rows, teacher", Cell::Name, u"5行"_s, [](const QString& v) { return master(true, u"高一1"_s, v); }},
    {"master workbook of two rows, class", Cell::Class, u"1 列"_s,
     [](const QString& v) { return master(true, v, u"张三"_s); }},
    {"day-block text, teacher", Cell::Name, u"第 3 行"_s, [](const QString& v) { return dayBlock(u"高一1"_s, v); }},
    {"day-block text, class", Cell::Class, u"第 3 行"_s, [](const QString& v) { return dayBlock(v, u"张三"_s); }},
    {"conditions text, teacher", Cell::Name, u"范围"_s, conditionLine},
    {"conditions text, class", Cell::Class, u"范围"_s, conditionClasses},
    {"选课分班, label", Cell::Label, u"第 2 行"_s, [](const QString& v) { return choiceDivision(v); }},
    {"roster, name", Cell::Name, u"姓名"_s, [](const QString& v) { return roster(u"1"_s, v); }},
    {"roster, class", Cell::Label, u"行政班号"_s, [](const QString& v) { return roster(v, u"张三"_s); }},
    {"replies, 学号", Cell::Number, u"第 2 行"_s, [](const QString& v) { return replies(v, u"高一1"_s, u"张三"_s); }},
    {"replies, class", Cell::Class, u"第 2 行"_s, [](const QString& v) { return replies(u"1"_s, v, u"张三"_s); }},
    {"replies, name", Cell::Name, u"第 2 行"_s, [](const QString& v) { return replies(u"1"_s, u"高一1"_s, v); }},
    {"强制分班, 学号", Cell::Number, kRow2, [](const QString& v) { return forcedDivision(v, u"张三"_s, u"1"_s); }},
    {"强制分班, name", Cell::Name, kRow2, [](const QString& v) { return forcedDivision(u"1"_s, v, u"1"_s); }},
    {"强制分班, 班号", Cell::Label, kRow2, [](const QString& v) { return forcedDivision(u"1"_s, u"张三"_s, v); }},
    {"学生调整, 学号", Cell::Number, u"第 2 行"_s, [](const QString& v) { return adjustment(v, u"高一1"_s, u"张三"_s); }},
    {"学生调整, class", Cell::Class, u"第 2 行"_s, [](const QString& v) { return adjustment(u"1"_s, v, u"张三"_s); }},
    {"学生调整, name", Cell::Name, u"第 2 行"_s, [](const QString& v) { return adjustment(u"1"_s, u"高一1"_s, v); }},
    {"levels, name", Cell::Name, u"第  2行"_s, [](const QString& v) { return levels(v, u"1"_s); }},
    {"levels, 学号", Cell::Number, u"第  2行"_s, [](const QString& v) { return levels(u"张三"_s, v); }},
};

} // namespace

TEST(EveryDoor, CharactersDrawnAsNothingOrAsAnotherAreRefusedAndBlanksTrimmed)
{
    for (const Door& door : kDoors) {
        // The good cell passes, so a refusal below is the character's.
        const Taken good = door.take(base(door.cell));
        ASSERT_EQ(good.refusal, QString()) << door.name;
        for (const Kind& kind : kKinds) {
            const std::optional<QString> value = kind.make(door.cell, base(door.cell));
            if (!value)
                continue;
            SCOPED_TRACE(std::string(door.name) + " / " + kind.name);
            const Taken taken = door.take(*value);
            if (!kind.refused) {
                EXPECT_EQ(taken.refusal, QString());
                if (taken.kept) {
                    EXPECT_TRUE(taken.kept->contains(base(door.cell)) && !taken.kept->contains(u'\u3000')
                                && !taken.kept->contains(u'\u00A0'))
                        << taken.kept->toStdString();
                }
                continue;
            }
            EXPECT_FALSE(taken.refusal.isEmpty());
            EXPECT_TRUE(taken.refusal.contains(door.where)) << taken.refusal.toStdString();
            EXPECT_FALSE(kind.cause.isEmpty()) << "a refused kind says what its refusal names";
            EXPECT_TRUE(taken.refusal.contains(kind.cause)) << taken.refusal.toStdString();
            // The refusal shows what cannot be seen as a box, never the character itself.
            EXPECT_FALSE(NameRules::holdsInvisible(taken.refusal)) << taken.refusal.toStdString();
        }
    }
}

// A sheet as the readers give it, through every door that takes a sheet: each door's good sheet
// is written as a real .xlsx and .xls, with one cell written another way, and read back.
namespace {

struct SheetCell {
    int row;   // from 0
    int col;
};

struct SheetDoor {
    const char* name;
    QVector<QStringList> rows;         // a sheet the door takes
    SheetCell probe;                   // the name, class or 学号 cell the rules write another way
    std::optional<SheetData::Range> repeat;   // cells holding one value, which a merge may hold
    std::function<Taken(const SheetData&)> take;
};

// How the probed cell is written.
enum class Written { Date, Boolean, PaddedNumber, NulInText };

QString tempPath(const QString& suffix)
{
    static QTemporaryDir dir;
    static int count = 0;
    return dir.filePath(u"door%1."_s.arg(++count) + suffix);
}

// The door's sheet written as .xlsx (or .xls), the probe written as `how` (or left as it is),
// the repeated range merged (or not), and read back.
SheetData readBack(const SheetDoor& door, bool xls, std::optional<Written> how, bool merged)
{
    QVector<QStringList> rows = door.rows;
    QVector<SheetData::Range> merges;
    if (merged && door.repeat) {
        const SheetData::Range& m = *door.repeat;
        for (int r = m.firstRow; r <= m.lastRow; ++r)
            for (int c = m.firstCol; c <= m.lastCol; ++c)
                if (r != m.firstRow || c != m.firstCol)
                    rows[r][c].clear();
        merges << m;
    }
    const int pr = door.probe.row;
    const int pc = door.probe.col;
    if (how == Written::NulInText)
        rows[pr][pc] = u"周"_s + QChar(0) + u"燕"_s;   // three characters: within every door's length
    QString path;
    if (xls) {
        QStringList shared;
        XlsParts::Sheet sheet{u"表"_s, false, {}, quint16(rows.size()), 0};
        for (int r = 0; r < rows.size(); ++r) {
            sheet.cols = std::max<quint16>(sheet.cols, quint16(rows[r].size()));
            for (int c = 0; c < rows[r].size(); ++c) {
                if (r == pr && c == pc && how && how != Written::NulInText) {
                    sheet.cells += how == Written::Date      ? XlsParts::numberCell(r, c, 45000, 17)
                                   : how == Written::Boolean ? XlsParts::booleanCell(r, c, true)
                                                             : XlsParts::numberCell(r, c, rows[r][c].toDouble(), 16);
                } else if (!rows[r][c].isEmpty()) {
                    shared << rows[r][c];
                    sheet.cells += XlsParts::textCell(r, c, quint32(shared.size() - 1));
                }
            }
        }
        for (const SheetData::Range& m : merges)
            sheet.cells += XlsParts::merged(m.firstRow, m.lastRow, m.firstCol, m.lastCol);
        path = tempPath(u"xls"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(XlsParts::xls({sheet}, shared));
    } else {
        QMap<QPair<int, int>, QString> cells;
        if (how == Written::Date)
            cells.insert({pr, pc}, XlsxParts::number(pr, pc, u"45000"_s, 2));
        else if (how == Written::Boolean)
            cells.insert({pr, pc}, XlsxParts::boolean(pr, pc, true));
        else if (how == Written::PaddedNumber)
            cells.insert({pr, pc}, XlsxParts::number(pr, pc, QString::number(rows[pr][pc].toLongLong()), 1));
        else if (how == Written::NulInText)
            cells.insert({pr, pc}, u"<c r=\"%1\" t=\"inlineStr\"><is><t>周_x0000_燕</t></is></c>"_s.arg(XlsxParts::address(pr, pc)));
        path = tempPath(u"xlsx"_s);
        EXPECT_TRUE(XlsxParts::write(path, {{u"表"_s, XlsxParts::sheetXml(rows, cells, merges)}}));
    }
    const Result<WorkbookData> book = WorkbookReader::read(path);
    EXPECT_TRUE(book.ok()) << door.name << ": " << (book.ok() ? std::string() : book.error().toStdString());
    return book.ok() ? book->active() : SheetData{};
}

Taken mappedSheet(const SheetData& sheet, const std::function<Taken(const ImportSheet&, const ColumnMapping&)>& import)
{
    const ImportSheet imported(sheet);
    ColumnMapping mapping{imported.titles(), {}};
    for (int c = 1; c <= imported.titles().size(); ++c)
        mapping.columns << c;
    return import(imported, mapping);
}

Taken replySheet(const SheetData& sheet)
{
    return mappedSheet(sheet, [](const ImportSheet& s, const ColumnMapping& m) {
        const MappedRows rows = ReplyImport::rows(s, m);
        if (!rows.refused.isEmpty())
            return Taken{u"第 "_s + QString::number(rows.refused[0].sheetRow) + u" 行："_s + rows.refused[0].reason, std::nullopt};
        QStringList kept;
        for (const MappedRow& row : rows.rows)
            kept << row.values.mid(0, 3).join(u'|');
        return Taken{QString(), kept.join(u'/')};
    });
}

Taken masterSheet(const SheetData& sheet)
{
    ImportFixture f;
    const QStringList before = f.snapshot();
    f.answerAll(u"1"_s);
    const Result<QString> done = f.importOwn(sheet);
    f.dialogs.clear();
    if (!done) {
        EXPECT_EQ(f.snapshot(), before);
        return {done.error(), std::nullopt};
    }
    return {QString(), f.snapshot().join(u'\n')};
}

const QVector<SheetDoor>& sheetDoors()
{
    static const QVector<SheetDoor> doors{
        {"分工表 workbook", divisionSheet(2, 1, u"1"_s).rows, {1, 3}, SheetData::Range{1, 1, 2, 1},
         [](const SheetData& s) { return divisionFault(DivisionEntry::Workbook, DivisionFile::fromSheet(s), 4); }},
        {"teacher workbook", {{u"姓名"_s, u"手机号"_s}, {u"王霞"_s, u"13800000001"_s}, {u"李四"_s, QString()}}, {1, 0}, std::nullopt,
         [](const SheetData& s) {
             const TeacherWorkbook::ImportList list = TeacherWorkbook::readList(s, {});
             QStringList kept;
             for (const auto& t : list.teachers)
                 kept << t.name + u'|' + t.phone;
             return Taken{list.faults.join(u'\n'), kept.join(u'/')};
         }},
        {"master workbook", ImportFixture::ownSheet(1, 2, {{u"高一1"_s, u"语文  张三"_s, u"语文  张三"_s}, {u"高一2"_s, u"数学  李四"_s, QString()}}).rows,
         {2, 1}, SheetData::Range{2, 1, 2, 2}, masterSheet},
        {"选课分班", {{u"选课组成"_s, u"人数"_s, u"开设课程"_s, u"学位缺少"_s, u"学位多出"_s, u"备注"_s, u"班号"_s, u"年级"_s, u"班别"_s},
                   {u"/物理/化学/生物/"_s, u"20"_s, u"/物理/化学/生物/"_s, QString(), QString(), u"OK"_s, u"1"_s, u"高一"_s, u"1"_s},
                   {u"/物理/化学/地理/"_s, u"20"_s, u"/物理/化学/地理/"_s, QString(), QString(), u"OK"_s, u"2"_s, u"高一"_s, u"2"_s}},
         {1, 8}, SheetData::Range{1, 7, 2, 7},
         [](const SheetData& s) {
             const auto loaded = ChoiceDivisionWorkbook::read(s, {u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s});
             if (!loaded)
                 return Taken{loaded.error(), std::nullopt};
             QStringList kept;
             for (const auto& row : loaded->rows)
                 kept << row.grade + row.label;
             return Taken{QString(), kept.join(u'/')};
         }},
        {"replies", {{u"学号"_s, u"班级"_s, u"姓名"_s, u"选课回信"_s},
                     {u"20260100001"_s, u"高一1"_s, u"张三"_s, u"/物理/化学/生物/"_s},
                     {u"20260100002"_s, u"高一1"_s, u"李四"_s, u"/物理/化学/生物/"_s},
                     {u"20260100003"_s, u"高一1"_s, u"王五"_s, u"/物理/化学/生物/"_s}},
         {1, 0}, SheetData::Range{1, 1, 3, 1}, replySheet},
        {"学生调整", {{u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s}, {u"高一1"_s, u"张三"_s, u"/物理/化学/生物/"_s, QString()},
                    {u"高一1"_s, u"李四"_s, u"/物理/化学/生物/"_s, QString()}},
         {1, 1}, SheetData::Range{1, 0, 2, 0},
         [](const SheetData& s) {
             return mappedSheet(s, [](const ImportSheet& sheet, const ColumnMapping& mapping) {
                 const auto rows = AdjustmentImport::rows(sheet, mapping);
                 return Taken{rows ? QString() : rows.error(), rows ? std::optional<QString>(QString::number(rows->size())) : std::nullopt};
             });
         }},
        {"强制分班", {DivisionWorkbook::headers(),
                    {u"20260100001"_s, u"张三"_s, u"高一1"_s, u"1"_s, u"1"_s, u"1"_s, QString(), QString(), QString(), QString(), u"1"_s},
                    {u"20260100002"_s, u"李四"_s, u"高一1"_s, u"1"_s, u"1"_s, u"1"_s, QString(), QString(), QString(), QString(), u"1"_s}},
         {1, 0}, SheetData::Range{1, 2, 2, 2},
         [](const SheetData& s) {
             const auto students = DivisionWorkbook::students(s);
             if (!students)
                 return Taken{students.error(), std::nullopt};
             QStringList kept;
             for (const DivisionWorkbook::Student& st : *students)
                 kept << st.number + u'|' + st.name + u'|' + st.formerClass + u'|' + st.newClass;
             return Taken{QString(), kept.join(u'/')};
         }},
    };
    return doors;
}

} // namespace

// A date or a logical value where a door takes a name, a class or a 学号 is refused naming the
// cell and what it holds, from either format; so is a text holding a NUL (which an .xls reader
// built on C strings would cut short).
TEST(EveryDoor, ADateALogicalValueOrANulInATextCellIsRefusedNamingTheCell)
{
    const struct {
        Written how;
        const char* name;
        QString cause;
    } rules[] = {
        {Written::Date, "a date", u"日期"_s},
        {Written::Boolean, "a logical value", u"逻辑值"_s},
        {Written::NulInText, "a NUL inside a text", u"控制字符"_s},
    };
    for (const SheetDoor& door : sheetDoors()) {
        for (const bool xls : {false, true}) {
            const Taken good = door.take(readBack(door, xls, std::nullopt, false));
            ASSERT_EQ(good.refusal, QString()) << door.name << (xls ? " .xls" : " .xlsx");
            for (const auto& rule : rules) {
                SCOPED_TRACE(std::string(door.name) + (xls ? " .xls / " : " .xlsx / ") + rule.name);
                const Taken taken = door.take(readBack(door, xls, rule.how, false));
                EXPECT_TRUE(taken.refusal.contains(rule.cause)) << taken.refusal.toStdString();
                if (rule.how != Written::NulInText) {
                    EXPECT_TRUE(taken.refusal.contains(XlsxParts::address(door.probe.row, door.probe.col)))
                        << taken.refusal.toStdString();
                }
            }
        }
    }
}

namespace {

// A cell drawn as another: its text as the sheet holds it and the ordinary form a door keeps.
struct Drawn {
    QString text;
    QString plain;
};
using DrawnIn = std::function<std::optional<Drawn>(Cell)>;

DrawnIn only(std::initializer_list<std::pair<Cell, Drawn>> cells)
{
    const std::vector<std::pair<Cell, Drawn>> list(cells);
    return [list](Cell cell) -> std::optional<Drawn> {
        for (const auto& [c, drawn] : list)
            if (c == cell)
                return drawn;
        return std::nullopt;
    };
}

// Each kind of name drawn alike another, as a clerk's sheet may hold it in a cell of a kind: a
// form that folds is taken as its ordinary one (`cause` empty), one that cannot is refused,
// and the refusal says why.
struct Alike {
    const char* name;
    DrawnIn make;
    QString cause;
};

const Alike kAlike[] = {
    {"compatibility ideograph", only({{Cell::Name, {u"\uF9E1明"_s, u"李明"_s}}}), {}},
    {"CJK radicals supplement", only({{Cell::Name, {u"\u2EA9霞"_s, u"王霞"_s}}}), {}},
    {"Kangxi radicals",
     only({{Cell::Name, {u"\u2FBC明"_s, u"高明"_s}},
           {Cell::Grade, {u"\u2FBC\u2F00"_s, u"高一"_s}},
           {Cell::Class, {u"\u2FBC\u2F001"_s, u"高一1"_s}}}),
     {}},
    {"mathematical digits",
     only({{Cell::Label, {u"\U0001D7CF"_s, u"1"_s}},
           {Cell::Class, {u"高一\U0001D7CF"_s, u"高一1"_s}},
           {Cell::Number, {u"\U0001D7D00260100001"_s, u"20260100001"_s}}}),
     {}},
    {"a letter and its accent apart", only({{Cell::Name, {u"Lu\u0308"_s, u"Lü"_s}}}), {}},
    {"Arabic-Indic digits",
     only({{Cell::Name, {u"王\u0661"_s, {}}},
           {Cell::Label, {u"\u0661"_s, {}}},
           {Cell::Class, {u"高一\u0661"_s, {}}},
           {Cell::Number, {u"\u06620260100001"_s, {}}}}),
     u"别种文字的数字"_s},
    {"Cyrillic beside Latin",
     only({{Cell::Name, {u"\u0410n"_s, {}}},
           {Cell::Label, {u"\u0410b"_s, {}}},
           {Cell::Class, {u"高一\u0410b"_s, {}}},
           {Cell::Number, {u"\u0410b1"_s, {}}}}),
     u"拉丁字母与西里尔"_s},
    {"Greek beside Latin", only({{Cell::Name, {u"\u0391n"_s, {}}}, {Cell::Label, {u"\u0391b"_s, {}}}}), u"拉丁字母与希腊"_s},
};

} // namespace

TEST(EveryDoor, NamesDrawnAlikeAreTakenInTheirOrdinaryFormOrRefusedNamingTheCause)
{
    for (const Door& door : kDoors) {
        for (const Alike& kind : kAlike) {
            const std::optional<Drawn> drawn = kind.make(door.cell);
            if (!drawn)
                continue;
            SCOPED_TRACE(std::string(door.name) + " / " + kind.name);
            const Taken taken = door.take(drawn->text);
            if (kind.cause.isEmpty()) {
                EXPECT_EQ(taken.refusal, QString());
                if (taken.kept) {
                    EXPECT_TRUE(taken.kept->contains(drawn->plain) && !taken.kept->contains(drawn->text))
                        << taken.kept->toStdString();
                }
                continue;
            }
            EXPECT_TRUE(taken.refusal.contains(door.where)) << taken.refusal.toStdString();
            EXPECT_TRUE(taken.refusal.contains(kind.cause)) << taken.refusal.toStdString();
        }
    }
}

namespace {

// What each kind of cell holds, beside the forms drawn as another that it does not hold: a door
// takes the one as it stands and refuses the other, naming the cell and the character.
struct Held {
    Cell cell;
    QString text;
    QString refused;   // the character the refusal names; empty: taken as it stands
};

const Held kHeld[] = {
    {Cell::Name, u"李明2"_s, {}},                                  // a namesake told apart
    {Cell::Name, u"Anna"_s, {}},
    {Cell::Name, u"阿依·买"_s, {}},
    {Cell::Name, u"李明²"_s, u"²"_s},                              // superscript
    {Cell::Name, u"李明︱"_s, u"︱"_s},                              // a vertical form
    {Cell::Name, u"㍿"_s, u"㍿"_s},                                // a squared word
    {Cell::Name, u"ｱﾝﾅ"_s, u"ｱ"_s},                                // half-width katakana
    {Cell::Name, u"Ａnna"_s, u"Ａ"_s},                              // full-width Latin
    {Cell::Name, u"Ⓐnna"_s, u"Ⓐ"_s},                              // enclosed
    {Cell::Name, u"J\u0585hn"_s, u"\u0585"_s},                      // Armenian o
    {Cell::Name, u"\u13AAnna"_s, u"\u13AA"_s},                      // Cherokee A
    {Cell::Name, u"\u0410\u043D\u043D\u0430"_s, u"\u0410"_s},        // Cyrillic throughout
    {Cell::Name, u"\u0391\u03BD\u03BD\u03B1"_s, u"\u0391"_s},        // Greek throughout
    {Cell::Name, u"王㇐"_s, u"㇐"_s},                              // a CJK stroke
    {Cell::Grade, u"初三"_s, {}},
    {Cell::Grade, u"高㇐"_s, u"㇐"_s},
    {Cell::Grade, u"高ー"_s, u"ー"_s},                              // the long-vowel mark
    {Cell::Grade, u"高Ⅰ"_s, u"Ⅰ"_s},                              // Roman
    {Cell::Label, u"12"_s, {}},
    {Cell::Label, u"①"_s, u"①"_s},
    {Cell::Label, u"⑴"_s, u"⑴"_s},
    {Cell::Label, u"¹"_s, u"¹"_s},
    {Cell::Label, u"Ⅰ"_s, u"Ⅰ"_s},
    {Cell::Class, u"高二12"_s, {}},
    {Cell::Class, u"高一①"_s, u"①"_s},
    {Cell::Class, u"高一¹"_s, u"¹"_s},
    {Cell::Class, u"高ー1"_s, u"ー"_s},
    {Cell::Number, u"20260100002"_s, {}},
    {Cell::Number, u"²0260100001"_s, u"²"_s},
    {Cell::Number, u"②0260100001"_s, u"②"_s},
};

} // namespace

TEST(EveryDoor, EachCellTakesWhatItsKindHoldsAndRefusesTheRestNamingTheCharacter)
{
    for (const Door& door : kDoors) {
        for (const Held& held : kHeld) {
            if (held.cell != door.cell)
                continue;
            SCOPED_TRACE(std::string(door.name) + " / " + held.text.toStdString());
            const Taken taken = door.take(held.text);
            if (held.refused.isEmpty()) {
                EXPECT_EQ(taken.refusal, QString());
                if (taken.kept) {
                    EXPECT_TRUE(taken.kept->contains(held.text)) << taken.kept->toStdString();
                }
                continue;
            }
            EXPECT_TRUE(taken.refusal.contains(door.where)) << taken.refusal.toStdString();
            EXPECT_TRUE(taken.refusal.contains(u"“"_s + held.refused + u"”（U+"_s)) << taken.refusal.toStdString();
            EXPECT_TRUE(taken.refusal.contains(u"能用的字符"_s)) << taken.refusal.toStdString();
        }
    }
}

// A value merged over cells that each held it (a class down its students' rows, a grade down its
// classes, a double lesson over two periods) is taken as if each cell held it.
TEST(EveryDoor, AMergedRangeIsTakenAsItsValueInEveryCell)
{
    for (const SheetDoor& door : sheetDoors()) {
        if (!door.repeat)
            continue;
        for (const bool xls : {false, true}) {
            SCOPED_TRACE(std::string(door.name) + (xls ? " .xls" : " .xlsx"));
            const Taken plain = door.take(readBack(door, xls, std::nullopt, false));
            ASSERT_EQ(plain.refusal, QString());
            const Taken merged = door.take(readBack(door, xls, std::nullopt, true));
            EXPECT_EQ(merged.refusal, QString());
            EXPECT_EQ(merged.kept, plain.kept);
        }
    }
}

// A 学号 kept as a number shown with leading zeros is taken as shown.
TEST(EveryDoor, ANumberIsTakenAsItsFormatShowsIt)
{
    for (const SheetDoor& door : sheetDoors()) {
        const QString shown = door.rows[door.probe.row][door.probe.col];
        if (!shown.startsWith(u"2026"_s))
            continue;
        SheetDoor padded = door;
        padded.rows[door.probe.row][door.probe.col] = u"00"_s + shown.mid(2);
        for (const bool xls : {false, true}) {
            SCOPED_TRACE(std::string(door.name) + (xls ? " .xls" : " .xlsx"));
            const Taken taken = door.take(readBack(padded, xls, Written::PaddedNumber, false));
            EXPECT_EQ(taken.refusal, QString());
            ASSERT_TRUE(taken.kept.has_value());
            EXPECT_TRUE(taken.kept->contains(u"00"_s + shown.mid(2))) << taken.kept->toStdString();
        }
    }
}

// One value merged across two fields a door reads (a class over the empty name beside it)
// would be read as both: the row is refused naming the merged range.
TEST(EveryDoor, AValueMergedAcrossTwoFieldsIsRefusedNamingTheRange)
{
    const struct {
        const char* door;
        SheetData::Range across;
        QString named;
    } cases[] = {
        {"replies", {1, 1, 1, 2}, u"B2:C2"_s},
        {"学生调整", {1, 0, 1, 1}, u"A2:B2"_s},
        {"teacher workbook", {2, 0, 2, 1}, u"A3:B3"_s},
        {"选课分班", {1, 7, 1, 8}, u"H2:I2"_s},
        {"强制分班", {1, 1, 1, 2}, u"B2:C2"_s},
    };
    for (const auto& c : cases) {
        const auto door = std::find_if(sheetDoors().cbegin(), sheetDoors().cend(),
                                       [&](const SheetDoor& d) { return std::string(d.name) == c.door; });
        ASSERT_NE(door, sheetDoors().cend()) << c.door;
        SheetDoor merged = *door;
        merged.repeat = c.across;
        for (const bool xls : {false, true}) {
            SCOPED_TRACE(std::string(c.door) + (xls ? " .xls" : " .xlsx"));
            const Taken taken = merged.take(readBack(merged, xls, std::nullopt, true));
            EXPECT_TRUE(taken.refusal.contains(c.named) && taken.refusal.contains(u"合并"_s)) << taken.refusal.toStdString();
        }
    }
}

namespace {

// A sheet door given a good row and, below it in row 3, a total row: the refusal it gives.
struct TotalDoor {
    const char* name;
    QString where;
    std::function<QString(const QStringList& totalRow)> refusal;
};

// The day-block text whose first class row (line 3) holds `row`'s cells, the class first.
QString dayBlockRow(QStringList row)
{
    while (row.size() < 3)
        row << QString();
    const QStringList lines{u"某校总课表"_s, u"班级\t星期一第1节\t星期一第2节"_s, row.join(u'\t'), u"[结束]"_s};
    const Result<DayBlockPlan> plan = DayBlockText::parse(DayBlockText::contentLines(lines).value(), 0);
    return plan ? QString() : plan.error();
}

// A master workbook of our own layout whose first class row (row 3) holds `row`'s cells.
QString masterRow(QStringList row)
{
    while (row.size() < 3)
        row << QString();
    ImportFixture f;
    f.answerAll(u"1"_s, 3);   // the sheet is chosen; its class rows are read whole before the rest is asked
    const Result<QString> done = f.importOwn(ImportFixture::ownSheet(1, 2, {row}));
    return done ? QString() : done.error();
}

template <typename Import>
QString mappedTotal(const QStringList& titles, const QStringList& good, const QStringList& total, Import import)
{
    SheetData sheet;
    sheet.rows = {titles, good, total};
    ColumnMapping mapping{titles, {}};
    for (int c = 1; c <= titles.size(); ++c)
        mapping.columns << c;
    return import(ImportSheet(sheet), mapping);
}

SheetData withTotalRow(QVector<QStringList> rows, const QStringList& total)
{
    rows << total;
    SheetData sheet;
    sheet.rows = rows;
    return sheet;
}

// The 分工表 with its second class row replaced by the total row.
SheetData divisionWithTotal(const QStringList& total)
{
    SheetData sheet = divisionSheet(3, 1, u"2"_s);
    sheet.rows[2] = total;
    return sheet;
}

const TotalDoor kTotalDoors[] = {
    {"replies", u"第 3 行"_s,
     [](const QStringList& t) {
         return mappedTotal({u"学号"_s, u"班级"_s, u"姓名"_s}, {u"1"_s, u"高一1"_s, u"张三"_s}, t,
                            [](const ImportSheet& s, const ColumnMapping& m) { return refusedRowsText(ReplyImport::rows(s, m).refused); });
     }},
    {"roster", u"第 3 行"_s,
     [](const QStringList& t) {
         return mappedTotal(RosterImport::mappedFields(), {u"高一"_s, u"1"_s, u"张三"_s, u"男"_s, QString(), QString()}, t,
                            [](const ImportSheet& s, const ColumnMapping& m) {
                                return refusedRowsText(RosterImport::prepare(s, m).refused);
                            });
     }},
    {"学生调整", u"第 3 行"_s,
     [](const QStringList& t) {
         return mappedTotal({u"班级"_s, u"姓名"_s, u"选课回信"_s, u"备注"_s}, {u"高一1"_s, u"张三"_s, u"/物理/化学/生物/"_s, QString()},
                            t, [](const ImportSheet& s, const ColumnMapping& m) {
                                const auto rows = AdjustmentImport::rows(s, m);
                                return rows ? QString() : rows.error();
                            });
     }},
    {"teacher list", u"第 3 行"_s,
     [](const QStringList& t) {
         return TeacherWorkbook::readList(withTotalRow({{u"姓名"_s, u"手机号"_s}, {u"王霞"_s, u"13800000001"_s}}, t), {})
             .faults.join(u'\n');
     }},
    {"选课分班", u"第 3 行"_s,
     [](const QStringList& t) {
         const auto loaded = ChoiceDivisionWorkbook::read(
             withTotalRow({ChoiceDivisionStorage::fields(),
                           {u"/物理/化学/生物/"_s, u"20"_s, u"/物理/化学/生物/"_s, QString(), QString(), u"OK"_s, u"1"_s, u"高一"_s, u"1"_s}},
                          t),
             {u"物理"_s, u"化学"_s, u"生物"_s, u"历史"_s, u"地理"_s, u"政治"_s});
         return loaded ? QString() : loaded.error();
     }},
    {"levels", u"第  3行"_s,
     [](const QStringList& t) {
         return LevelImport::check(withTotalRow({{u"姓名"_s, u"学号"_s, u"分层结果"_s}, {u"张三"_s, u"1"_s, u"/A/B/C/"_s}}, t)).text;
     }},
    {"强制分班", u" 3行 "_s,
     [](const QStringList& t) {
         const auto students = DivisionWorkbook::students(withTotalRow(
             {DivisionWorkbook::headers(),
              {u"1"_s, u"张三"_s, u"高一1"_s, u"1"_s, u"1"_s, u"1"_s, QString(), QString(), QString(), QString(), u"1"_s}},
             t));
         return students ? QString() : students.error();
     }},
    {"分工表 workbook", u"表内第 3 行"_s,
     [](const QStringList& t) {
         return DivisionImportCheck::firstFault(DivisionEntry::Workbook, DivisionFile::fromSheet(divisionWithTotal(t))).join(u'\n');
     }},
    {"分工表 text", u"表内第 3 行"_s,
     [](const QStringList& t) {
         const QString text = u"编号\t年级\t班别\t语文\t语文数\t数学\t数学数\t\r\n1\t高一\t1\t张三\t6\t李四\t5\t\r\n"_s + t.join(u'\t')
                              + u"\t\r\n"_s;
         return DivisionImportCheck::firstFault(DivisionEntry::TextPanel, DivisionFile::fromText(text).value()).join(u'\n');
     }},
    {"day-block text", u"文件第 3 行"_s, dayBlockRow},
    {"master workbook", u"3行"_s, masterRow},
};

} // namespace

// Every spelling of a total a clerk writes, in the first column or after the next serial number.
TEST(EveryDoor, ATotalRowIsRefusedNamingItsRowAndWhatItIs)
{
    const QString words[] = {u"合计"_s,   u"合计："_s,     u"总 计:"_s,       u"小计"_s,      u"共计"_s,     u"总人数"_s,
                             u"人数合计："_s, u"合計"_s,      u"總計"_s,         u"小計"_s,      u"共計"_s,     u"總數"_s,
                             u"总数"_s,   u"合计(人)"_s,   u"合计（人）："_s, u"共计：40人"_s, u"總計 8人"_s, u"合计人"_s};
    for (const TotalDoor& door : kTotalDoors)
        for (const QString& word : words)
            for (const bool afterSerial : {false, true}) {
                SCOPED_TRACE(std::string(door.name) + " / " + word.toStdString() + (afterSerial ? " after 3" : ""));
                const QString refusal = door.refusal(afterSerial ? QStringList{u"3"_s, word, u"40"_s} : QStringList{word, u"40"_s});
                EXPECT_TRUE(refusal.contains(door.where)) << refusal.toStdString();
                EXPECT_TRUE(refusal.contains(u"“"_s + word.trimmed() + u"”，是合计行"_s)) << refusal.toStdString();
            }
}

// A course name takes no full-width letter or digit ("英Ａ" is drawn almost as 英A, a second
// course): every door that takes a course refuses it naming the character, and takes 英A.
TEST(EveryDoor, ACourseTakesNoFullWidthLetterOrDigit)
{
    const auto dayBlockCourse = [](const QString& course) {
        const QStringList lines{u"某校总课表"_s, u"班级\t星期一第1节\t星期一第2节"_s, u"高一1\t"_s + course + u" 张三\t"_s, u"[结束]"_s};
        const Result<DayBlockPlan> plan = DayBlockText::parse(DayBlockText::contentLines(lines).value(), 0);
        return plan ? QString() : plan.error();
    };
    const auto conditionCourse = [](const QString& course) {
        QString line = u"*条件*课程*"_s + course + u"*/高一1/*"_s;
        for (int i = 0; i < MaxConditionCells; ++i)
            line += u"0*"_s;
        const Result<QVariantList> values = ConditionTextFile::parseLine(line);
        return values ? QString() : values.error();
    };
    const auto masterCourse = [](const QString& course) {
        ImportFixture f;
        f.answerAll(u"1"_s);
        const Result<QString> done = f.importOwn(ImportFixture::ownSheet(1, 2, {{u"高一1"_s, course + u"  张三"_s, u"数学  李四"_s}}));
        f.dialogs.clear();
        return done ? QString() : done.error();
    };
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> doors{
        {"分工表 workbook",
         [](const QString& v) {
             return divisionFault(DivisionEntry::Workbook, DivisionFile::fromSheet(divisionSheet(1, 4, v)), 4).refusal;
         }},
        {"division editor's new course", [](const QString& v) { return CourseColumns::nameRefusal(v, {}); }},
        {"day-block text", dayBlockCourse},
        {"conditions text", conditionCourse},
        {"master workbook", masterCourse},
    };
    for (const auto& [name, take] : doors) {
        SCOPED_TRACE(name);
        for (const auto& [typed, character] : {std::pair{u"英Ａ"_s, u"“Ａ”（U+FF21）"_s}, std::pair{u"英１"_s, u"“１”（U+FF11）"_s}}) {
            const QString refusal = take(typed);
            EXPECT_TRUE(refusal.contains(character)) << refusal.toStdString();
        }
        EXPECT_EQ(take(u"英A"_s), QString());
    }
}
