/*
 * Sends a print run to the default printer, as one printer job per document, or to a PDF file the
 * user chooses when no default printer is set. open picks which output is used. PrinterOutput
 * makes a new QPrinter in each beginDocument and ends the painter, and so the job, in endDocument,
 * which leaves finish nothing to do. colorCapable and fontNames answer from the default printer
 * and the installed font families.
 */
#include "platform/ui/systemprinter.h"

#include "platform/dialogs.h"
#include "platform/ui/paintersurface.h"
#include "platform/ui/pdfoutput.h"

#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace {

// One printer job per document.
class PrinterOutput : public PrintOutput {
public:
    PrinterOutput(const QPrinterInfo& info, const QString& jobName) : m_info(info), m_jobName(jobName) {}
    ~PrinterOutput() override
    {
        m_surface.reset();
        if (m_painter.isActive())
            m_painter.end();
    }

    Result<PageSurface*> beginDocument(PageOrientation orientation) override
    {
        // A fresh printer for each document makes each document its own job, with its own
        // orientation and document name.
        m_printer = std::make_unique<QPrinter>(m_info, QPrinter::HighResolution);
        m_printer->setDocName(m_jobName);
        m_printer->setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
        if (!m_painter.begin(m_printer.get()))
            return Result<PageSurface*>::failure(u"无法开始打印，请检查打印机“%1”是否就绪。"_s.arg(m_info.printerName()));
        m_surface = std::make_unique<PainterSurface>(m_painter, *m_printer);
        return static_cast<PageSurface*>(m_surface.get());
    }

    Status endDocument() override
    {
        // The surface draws through the painter, so it is dropped before the painter ends.
        m_surface.reset();
        const bool ended = m_painter.end();
        // A painter that ends cleanly is not enough, because a printer left in the Error or
        // Aborted state also fails the document.
        if (!ended || m_printer->printerState() == QPrinter::Error || m_printer->printerState() == QPrinter::Aborted)
            return Status::failure(u"打印机“%1”未能完成打印作业。"_s.arg(m_info.printerName()));
        return {};
    }

    // Every job has already ended in endDocument.
    Status finish() override { return {}; }

private:
    QPrinterInfo m_info;
    QString m_jobName;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    std::unique_ptr<PainterSurface> m_surface;
};

} // namespace

std::optional<bool> SystemPrinter::colorCapable() const
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return true;   // the run goes to a PDF file, which keeps colours
    // With a printer present the answer always holds a value: true only when the printer lists the
    // colour mode.
    return info.supportedColorModes().contains(QPrinter::Color);
}

QStringList SystemPrinter::fontNames() const
{
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Where no installed family covers Simplified Chinese, every installed family is offered
    // instead.
    return chinese.isEmpty() ? QFontDatabase::families() : chinese;
}

QString SystemPrinter::proposedPdf(const QString& folder, const QString& jobName)
{
    // A job name is a caption, not a path: a slash in it must not lead the dialog elsewhere.
    QString name = jobName;
    // For example, a job named "高一/1" proposes "高一_1.pdf".
    name.replace(u'/', u'_').replace(u'\\', u'_');
    // With no folder, the proposal is the bare file name.
    return folder.isEmpty() ? name + u".pdf"_s : QDir(folder).filePath(name + u".pdf"_s);
}

Result<std::unique_ptr<PrintOutput>> SystemPrinter::open(const QString& jobName)
{
    using Out = Result<std::unique_ptr<PrintOutput>>;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        return Out(std::make_unique<PrinterOutput>(info, jobName));
    const QString path = m_dialogs.saveFileName(u"没有设置打印机，打印到PDF文件"_s, u"PDF文件 (*.pdf)"_s,
                                                proposedPdf(m_folder ? m_folder() : QString(), jobName));
    // An empty path means no file was chosen, and the failure carries an empty message.
    if (path.isEmpty())
        return Out::failure(QString());
    return Out(std::make_unique<PdfOutput>(path, jobName));
}
