#pragma once

#include "core/sharedstate.h"
#include "platform/pagesurface.h"

#include <QVector>
#include <optional>

// What a print drew, kept for tests to compare exactly.
struct RecordedLine {
    QPointF from;
    QPointF to;
    int width = 0;
    quint32 color = 0;
};
struct RecordedText {
    QPointF at;
    QString text;
    QString font;
    double size = 0;
    quint32 color = 0;
    std::optional<QRectF> clip;
};
struct RecordedPage {
    QVector<RecordedLine> lines;
    QVector<RecordedText> texts;
};
struct RecordedDocument {
    PageOrientation orientation = PageOrientation::Portrait;
    QVector<RecordedPage> pages;
};

// A page surface that records instead of drawing. Its font has fixed metrics, so positions can
// be worked out by hand: a Chinese character is 0.35 mm wide per point, any other character
// half that, and a line is 0.4 mm high per point.
class RecordingSurface : public PageSurface {
public:
    explicit RecordingSurface(QSizeF page = {200, 287}) : m_page(page), pages(1) {}

    static double widthOf(const QString& text, double points);
    static double lineHeight(double points) { return 0.4 * points; }

    QSizeF pageSize() const override { return m_page; }
    void setFontName(const QString& name) override { m_font = name; }
    void setFontSize(double points) override { m_size = points; }
    double fontSize() const override { return m_size; }
    void setColor(quint32 color) override { m_color = color; }
    void setLineWidth(int devicePixels) override { m_width = devicePixels; }
    void drawLine(const QPointF& from, const QPointF& to) override;
    void drawText(const QPointF& topLeft, const QString& text) override;
    void drawText(const QPointF& topLeft, const QString& text, const QRectF& clip) override;
    QSizeF measure(const QString& text) const override { return {widthOf(text, m_size), lineHeight(m_size)}; }
    void newPage() override { pages.append(RecordedPage()); }

    // The texts of every page, in drawing order.
    QStringList texts() const;
    const RecordedText* find(const QString& text, int page = 0) const;

private:
    QSizeF m_page;
    QString m_font;
    double m_size = 12;
    quint32 m_color = 0;
    int m_width = 1;

public:
    QVector<RecordedPage> pages;
};

// A printer whose runs are recorded; its answers and failures are set by the test.
class RecordingPrinter : public Printer {
public:
    std::optional<bool> colorCapable() const override { return color; }
    QStringList fontNames() const override { return fonts; }
    Result<std::unique_ptr<PrintOutput>> open(const QString& jobName) override;

    std::optional<bool> color = true;
    QStringList fonts{QStringLiteral("宋体"), QStringLiteral("楷体")};
    QSizeF portrait{200, 287};
    bool cancel = false;            // the user cancels the choice of an output
    int failBeginAt = -1;           // the document (from 0) that cannot start
    int failEndAt = -1;             // the document (from 0) whose job fails
    QString failure = QStringLiteral("打印机未就绪。");

    QStringList jobs;                     // every opened run
    QVector<RecordedDocument> documents;  // every ended document
    int finished = 0;                     // runs that finished
};

// A timetable sheet with the title and every cell blank, filled out to their widths.
inline PrintTimetable blankSheet(const QString& title)
{
    PrintTimetable s;
    s.title = fixedText(title, 46);
    for (auto& period : s.cells)
        period.fill(fixedText(QString(), 32));
    return s;
}
