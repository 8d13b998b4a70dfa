#pragma once

#include <QString>
#include <QStringList>

// The sample of the division-of-labour sheet that the import panel shows, and the header row it
// hands the clerk through the clipboard to start a sheet of their own.
namespace DivisionSample {

// The header line as the panel shows it, cells between full-width bars.
QString headerCaption();
// Three sample class rows and a row of dots, in the header's layout.
QStringList rowCaptions();
// The rules the panel gives for writing the sheet. Every teacher name it offers as an example
// (adviceTeachers) is one the 分工表 doors take.
QString rulesCaption();
// The teacher names the rules give as examples, in the order they name them: the longest name
// (four characters), a namesake told apart by a digit, a self-study class's own name, and two
// surnames written together for a joint class.
QStringList adviceTeachers();
// The header made into one line of TAB-separated cells: pasted into A1 of an empty sheet it
// gives the sheet's header row.
QString clipboardText(const QString& caption);

} // namespace DivisionSample
