/*
 * Collects every document of a print run into one PDF held in memory. The first beginDocument
 * opens the buffer, creates the writer and starts the painter, and each later call turns to a new
 * sheet in that same writer. Each document gets a fresh PainterSurface, dropped before the painter
 * ends. finish ends the painter and hands the buffered bytes to SaveFile in a single write.
 */
#include "platform/ui/pdfoutput.h"

#include "platform/savefile.h"
#include "platform/ui/paintersurface.h"

#include <QDir>
#include <QPageLayout>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace {
QPageLayout::Orientation qtOrientation(PageOrientation orientation)
{
    return orientation == PageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}
} // namespace

PdfOutput::PdfOutput(const QString& path, const QString& title)
    : m_path(path)
    , m_title(title)
{
}

PdfOutput::~PdfOutput()
{
    // The surface works through the painter, so it goes first; a run destroyed before finish never
    // writes to the path.
    m_surface.reset();
    if (m_painter.isActive())
        m_painter.end();
}

Result<PageSurface*> PdfOutput::beginDocument(PageOrientation orientation)
{
    using Out = Result<PageSurface*>;
    if (!m_writer) {
        if (!m_pdf.open(QIODevice::WriteOnly))
            return Out::failure(u"无法写入PDF文件："_s + QDir::toNativeSeparators(m_path));
        m_writer = std::make_unique<QPdfWriter>(&m_pdf);
        m_writer->setTitle(m_title);
        m_writer->setResolution(600);
        m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), qtOrientation(orientation),
                                            QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                            QPageLayout::Millimeter));
        if (!m_painter.begin(m_writer.get()))
            return Out::failure(u"无法写入PDF文件："_s + QDir::toNativeSeparators(m_path));
    } else {
        // The orientation is set before newPage so that the new sheet takes it.
        m_writer->setPageOrientation(qtOrientation(orientation));
        m_writer->newPage();
    }
    m_surface = std::make_unique<PainterSurface>(m_painter, *m_writer);
    return static_cast<PageSurface*>(m_surface.get());
}

Status PdfOutput::endDocument()
{
    m_surface.reset();
    return {};
}

Status PdfOutput::finish()
{
    m_surface.reset();
    // With no writer no document was ever begun, so there is no PDF to write and finish fails.
    if (!m_writer || !m_painter.end())
        return Status::failure(u"无法写入PDF文件："_s + QDir::toNativeSeparators(m_path));
    m_pdf.close();
    return SaveFile::writeWhole(m_path, m_pdf.data(), u"PDF文件"_s);
}
