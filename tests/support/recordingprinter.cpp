/*
 * Records printing instead of drawing it. RecordingPrinter::open hands out a RecordingOutput for
 * each run. Each beginDocument makes a fresh RecordingSurface, and endDocument copies its pages
 * into the printer's documents, so tests read everything back from the printer afterwards.
 * Failures are set through the printer's fields, matched by document index.
 */
#include "recordingprinter.h"

#include <memory>

double RecordingSurface::widthOf(const QString& text, double points)
{
    double width = 0;
    for (const QChar ch : text)
        width += (ch.unicode() >= 0x2E80 ? 0.35 : 0.175) * points;
    return width;
}

void RecordingSurface::drawLine(const QPointF& from, const QPointF& to)
{
    // The surface starts with one page and newPage only appends, so there is always a last page to
    // draw on.
    pages.last().lines.append({from, to, m_width, m_color});
}

void RecordingSurface::drawText(const QPointF& topLeft, const QString& text)
{
    pages.last().texts.append({topLeft, text, m_font, m_size, m_color, std::nullopt});
}

void RecordingSurface::drawText(const QPointF& topLeft, const QString& text, const QRectF& clip)
{
    pages.last().texts.append({topLeft, text, m_font, m_size, m_color, clip});
}

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const RecordedPage& page : pages)
        for (const RecordedText& t : page.texts)
            out << t.text;
    return out;
}

const RecordedText* RecordingSurface::find(const QString& text, int page) const
{
    // An out-of-range page gives null instead of failing.
    if (page < 0 || page >= pages.size())
        return nullptr;
    for (const RecordedText& t : pages[page].texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

namespace {

class RecordingOutput : public PrintOutput {
public:
    explicit RecordingOutput(RecordingPrinter& printer) : m_printer(printer) {}

    Result<PageSurface*> beginDocument(PageOrientation orientation) override
    {
        // The next index is checked before it is counted, so with failBeginAt 1 the second begin
        // fails and so does every retry, since the index stays at 0.
        if (m_index + 1 == m_printer.failBeginAt)
            return Result<PageSurface*>::failure(m_printer.failure);
        ++m_index;
        m_orientation = orientation;
        // Landscape swaps the printer's portrait width and height.
        const QSizeF page = orientation == PageOrientation::Landscape ? m_printer.portrait.transposed()
                                                                      : m_printer.portrait;
        m_surface = std::make_unique<RecordingSurface>(page);
        return static_cast<PageSurface*>(m_surface.get());
    }

    Status endDocument() override
    {
        // Recorded before the failEndAt check, so a failed document's pages stay in documents; a
        // successful beginDocument must come first.
        m_printer.documents.append({m_orientation, m_surface->pages});
        m_surface.reset();
        if (m_index == m_printer.failEndAt)
            return Status::failure(m_printer.failure);
        return {};
    }

    Status finish() override
    {
        ++m_printer.finished;
        return {};
    }

private:
    RecordingPrinter& m_printer;
    int m_index = -1;
    PageOrientation m_orientation = PageOrientation::Portrait;
    std::unique_ptr<RecordingSurface> m_surface;
};

} // namespace

Result<std::unique_ptr<PrintOutput>> RecordingPrinter::open(const QString& jobName)
{
    jobs << jobName;
    // The job name is recorded even when cancelled; the failure then carries an empty message.
    if (cancel)
        return Result<std::unique_ptr<PrintOutput>>::failure(QString());
    return Result<std::unique_ptr<PrintOutput>>(std::make_unique<RecordingOutput>(*this));
}
