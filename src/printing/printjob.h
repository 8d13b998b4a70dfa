#pragma once

#include "platform/printrun.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The text page printed down portrait pages; the run of a print job (printDocument) is the
// platform's, so that an area below printing prints through the same steps.

// Plain text down portrait pages, in one font.
struct TextPageStyle {
    QString fontName;
    double fontSize = 12;       // points
    double margin = 15;         // millimetres around the text
    double lineSpacing = 1.0;   // line pitch as a multiple of the font's line height
};

// Draws blocks of lines from the top margin down, a blank line between blocks. A block that does
// not fit on what is left of the page starts on the next one, unless the page is still empty; a
// block longer than a page runs on over the next. No line reaches into the bottom margin.
void drawTextBlocks(PageSurface& page, const QVector<QStringList>& blocks, const TextPageStyle& style);

// One run of one portrait document holding the blocks; tells `done` or why not.
void printTextBlocks(Printer& printer, const QString& jobName, const QVector<QStringList>& blocks,
                     const TextPageStyle& style, const QString& done, const PrintTell& tell);
