#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

struct SheetData;

// A division of labour as a clerk's file holds it, before any check: the title row and the class
// rows as cell texts as read, in their ordinary form (NameRules::ordinary), one layout for the workbook sheet and the tab-separated
// text. Cell c of a row is sheet column c + 1: the sequence or key, 年级, 班别, then per course j
// the teacher at cell 2j+1 (its name in the title row) and the weekly periods at cell 2j+2.
struct DivisionFile {
    // The refusal of a file of more classes than the division table holds (DivisionTable::MaxClasses).
    static QString tooManyClasses();
    // The refusal of a file with more courses than the division table can hold.
    static QString tooManyCourses(int courses);

    bool fromWorkbook = false;
    QStringList title;
    QVector<QStringList> classRows;   // the file's row 2 first
    int courseCount = 0;
    // A sheet's B2 as read: with no class row, an empty B2 means the sheet holds no classes at all.
    QString gradeBelowTitle;
    // A sheet's row that ended the class rows (its 序 empty), from 1: whether it holds text in the
    // columns read, and how many rows below it do. Those rows would be dropped without a word.
    int endRow = 0;
    bool endRowFilled = false;
    QString endRowTotal;   // the refusal of that row when it is a total row (TextRules::totalRowRefusal)
    int filledBelowEnd = 0;
    // The first cell of a class row (row and column from 1) holding text right of the last
    // course with a name in the title row: a teacher or periods no course owns, which would be
    // dropped without a word. Row 0 when there is none.
    int pastTitlesRow = 0;
    int pastTitlesColumn = 0;
    // A sheet's first class-row cell holding a date or a logical value, refused naming it.
    QString typedCell;

    // The cell as read; nullopt when a text line is too short to hold it.
    std::optional<QString> cell(int classIndex, int column) const;
    // The course name of course j (from 1) as read.
    QString courseName(int course) const { return title.value(2 * course + 1); }
    // The row number messages give a class row (the title is row 1).
    static int rowNumber(int classIndex) { return classIndex + 2; }

    // The sheet's rows up to the first empty 序 cell and its courses up to the first empty name;
    // what stands on that row and below it is counted, for the checks to refuse.
    static DivisionFile fromSheet(const SheetData& sheet);
    // Lines end at CR or CR LF, a lone LF staying inside its line; in a file without any CR they
    // end at LF. Blank lines at the end are no lines.
    static QStringList splitTextLines(const QString& text);
    // Refuses a text of more class lines than the table holds and one of more courses, and one
    // whose lines end in CR with a lone LF inside one of them (line ends mixed).
    static Result<DivisionFile> fromText(const QString& text);
    // The workbook's active sheet, refused past the same limits; a file that cannot be read gives
    // the common Excel message, one whose cell cannot be read the reader's message naming it.
    static Result<DivisionFile> readWorkbook(const QString& path);
    static Result<DivisionFile> readText(const QString& path);

private:
    void notePastTitles(int row, const QStringList& cells);
};
