#include "division/divisionfile.h"

#include "core/columnmapping.h"
#include "core/namerules.h"
#include "core/textrules.h"
#include "division/divisiontable.h"
#include "platform/textfile.h"
#include "platform/workbook.h"

using namespace Qt::StringLiterals;

namespace {

const QString kNothingImported = u"分工表没有导入任何内容。"_s;

// Past the table's limits a file is refused before any check, with the limit it broke.
Result<DivisionFile> withinLimits(DivisionFile file)
{
    if (file.classRows.size() > DivisionTable::MaxClasses)
        return Result<DivisionFile>::failure(DivisionFile::tooManyClasses());
    if (file.courseCount > DivisionTable::MaxCourses)
        return Result<DivisionFile>::failure(DivisionFile::tooManyCourses(file.courseCount));
    return file;
}

} // namespace

QString DivisionFile::tooManyClasses()
{
    return u"超过"_s + QString::number(DivisionTable::MaxClasses) + u"个班级上限,不能完成导入,请联络开发商."_s;
}

QString DivisionFile::tooManyCourses(int courses)
{
    return u"文件中有"_s + QString::number(courses) + u"门课程，超过分工表"_s
        + QString::number(DivisionTable::MaxCourses) + u"门课程的上限，不能完成导入。"_s;
}

std::optional<QString> DivisionFile::cell(int classIndex, int column) const
{
    const QStringList& row = classRows.at(classIndex);
    if (column < row.size())
        return row[column];
    if (fromWorkbook)
        return QString();
    return std::nullopt;
}

DivisionFile DivisionFile::fromSheet(const SheetData& given)
{
    const SheetData sheet = NameRules::ordinaryCells(given);
    DivisionFile file;
    file.fromWorkbook = true;
    int courses = 0;
    while (!sheet.cell(0, 2 * (courses + 1) + 1).trimmed().isEmpty())
        ++courses;
    file.courseCount = courses;
    const int width = 2 * courses + 3;
    const auto rowOf = [&](int r) {
        QStringList cells;
        for (int c = 0; c < width; ++c)
            cells << sheet.cell(r, c);
        return cells;
    };
    file.title = rowOf(0);
    file.gradeBelowTitle = sheet.cell(1, 1);
    int r = 1;
    for (; !sheet.cell(r, 0).trimmed().isEmpty(); ++r) {
        file.classRows << rowOf(r);
        file.notePastTitles(r + 1, sheet.rows.value(r));
        if (file.typedCell.isEmpty())
            file.typedCell = sheet.textRefusal(r, 0, width - 1);
    }
    file.endRow = r + 1;
    file.endRowFilled = !rowOf(r).join(QString()).trimmed().isEmpty();
    file.endRowTotal = TextRules::totalRowRefusal(sheet.rows.value(r));
    file.filledBelowEnd = filledRowsBelow(sheet, file.endRow, 1, width);
    return file;
}

void DivisionFile::notePastTitles(int row, const QStringList& cells)
{
    if (pastTitlesRow > 0)
        return;
    for (qsizetype c = 2 * courseCount + 3; c < cells.size(); ++c)
        if (!cells[c].trimmed().isEmpty()) {
            pastTitlesRow = row;
            pastTitlesColumn = int(c) + 1;
            return;
        }
}

QStringList DivisionFile::splitTextLines(const QString& text)
{
    // A file saved with LF line ends (UTF-8 editors) has no CR at all.
    const QChar end = text.contains(u'\r') ? u'\r' : u'\n';
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != end)
            continue;
        lines << text.mid(start, i - start);
        if (end == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    // Blank lines at the end end the file (an editor leaves one after the last line).
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

Result<DivisionFile> DivisionFile::fromText(const QString& text)
{
    const QStringList lines = splitTextLines(NameRules::ordinary(text));
    // Lines ended by CR LF with some ended by LF alone (a file edited in two editors) run those
    // together into one line, whose cells would be read under the wrong titles.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(u'\n'))
            return Result<DivisionFile>::failure(u"文件的行尾不一致：第 "_s + QString::number(i + 1)
                                                 + u" 行中间有一个单独的换行符（LF），其他行却以回车换行（CR LF）结尾，"
                                                   u"这样两行会被读成一行。请在文本编辑器中把整个文件的行尾统一"
                                                   u"（例如另存为 Windows 格式，CR LF）后再导入。没有导入任何内容。"_s);
    if (lines.size() > DivisionTable::MaxClasses + 1)
        return Result<DivisionFile>::failure(tooManyClasses());
    DivisionFile file;
    if (lines.isEmpty())
        return file;
    file.title = lines.first().split(u'\t');
    // The export ends its title with a TAB and a sheet copy does not; both give the same count,
    // and a last course name without a periods header after it is left out.
    const int last = int(file.title.size()) - 1;
    file.courseCount = last < 4 ? 0 : (last - 4) / 2 + 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        file.classRows << lines[i].split(u'\t');
        file.notePastTitles(int(i) + 1, file.classRows.last());
    }
    return withinLimits(std::move(file));
}

Result<DivisionFile> DivisionFile::readWorkbook(const QString& path)
{
    // The reader names what is wrong: a damaged file, one too large to read, a cell without a
    // value. Reinstalling Excel would help the clerk with none of them.
    const Result<WorkbookData> book = WorkbookReader::read(path);
    if (!book)
        return Result<DivisionFile>::failure(book.error()
                                             + (book.error().contains(u"未导入"_s) ? QString() : kNothingImported));
    if (book->sheets.isEmpty())
        return Result<DivisionFile>::failure(u"工作簿中没有工作表。"_s + kNothingImported);
    return withinLimits(fromSheet(book->active()));
}

Result<DivisionFile> DivisionFile::readText(const QString& path)
{
    const Result<QString> text = TextFile::readAll(path);
    if (!text)
        return Result<DivisionFile>::failure(u"不能读取所选的文件，没有导入任何内容。"_s + text.error());
    return fromText(*text);
}
