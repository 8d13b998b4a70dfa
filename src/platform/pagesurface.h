#pragma once

#include "platform/result.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

enum class PageOrientation { Portrait, Landscape };

// One printed document's pages, in millimetres from the top-left corner of the printable area.
// Texts are placed by their top-left corner; line widths are given as a printer's
// device pixels (1, 3, 5), which each surface turns into a width of its own.
class PageSurface {
public:
    virtual ~PageSurface() = default;

    // The printable area of a page in the document's orientation.
    virtual QSizeF pageSize() const = 0;
    virtual void setFontName(const QString& name) = 0;
    virtual void setFontSize(double points) = 0;
    virtual double fontSize() const = 0;
    // A plain colour, 0xBBGGRR (red in the low byte).
    virtual void setColor(quint32 color) = 0;
    virtual void setLineWidth(int devicePixels) = 0;
    virtual void drawLine(const QPointF& from, const QPointF& to) = 0;
    virtual void drawText(const QPointF& topLeft, const QString& text) = 0;
    // The same, showing only what falls inside `clip`.
    virtual void drawText(const QPointF& topLeft, const QString& text, const QRectF& clip) = 0;
    // Width of the text and height of one line in the current font.
    virtual QSizeF measure(const QString& text) const = 0;
    // Ends the current page and starts the next.
    virtual void newPage() = 0;
};

// Where one print run goes. Every document is a print job of its own; a file output writes all
// of them only when the run finishes, so a failed run leaves no half file.
class PrintOutput {
public:
    virtual ~PrintOutput() = default;
    // The surface of a new document, valid until endDocument().
    virtual Result<PageSurface*> beginDocument(PageOrientation orientation) = 0;
    virtual Status endDocument() = 0;
    virtual Status finish() = 0;
};

// The printer as the print windows see it. The program's own asks the system; tests replace it.
class Printer {
public:
    virtual ~Printer() = default;
    // Whether it prints in colour; nullopt when it cannot be asked.
    virtual std::optional<bool> colorCapable() const = 0;
    // The font names it offers, in its own order.
    virtual QStringList fontNames() const = 0;
    // The output of one print run. A failure with an empty message means the user cancelled.
    virtual Result<std::unique_ptr<PrintOutput>> open(const QString& jobName) = 0;
};
