#pragma once

#include "platform/pagesurface.h"

#include <QBuffer>
#include <QPainter>
#include <memory>

class PainterSurface;
class QPdfWriter;

// A print run into one A4 PDF file: every document follows on a new sheet of the same file, which
// is written (through SaveFile, whole or not at all) only when the run finishes.
class PdfOutput : public PrintOutput {
public:
    // 5 mm margins: a printable area of 200 × 287 mm, close to an office printer's.
    static constexpr double MarginMm = 5;

    PdfOutput(const QString& path, const QString& title);
    ~PdfOutput() override;

    Result<PageSurface*> beginDocument(PageOrientation orientation) override;
    Status endDocument() override;
    Status finish() override;

private:
    QString m_path;
    QString m_title;
    QBuffer m_pdf;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    std::unique_ptr<PainterSurface> m_surface;
};
