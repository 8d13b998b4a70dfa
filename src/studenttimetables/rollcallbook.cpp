/*
 * Prints one slot's roll-call rows as a paged book. draw sets the font, then uses
 * charactersPerLine and the sample list to measure how many name characters fit across the table.
 * It then walks the rows, drawing for each a ruled caption line, a ruled value line and the names
 * wrapped into as many lines as needed. Before each line it checks for a page break, which starts
 * a fresh page with the title repeated. print runs draw inside one print job.
 */
#include "studenttimetables/rollcallbook.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace RollCallBook {

namespace {

constexpr double kFontSize = 11;

// The page's measures, as fractions of its printable area.
struct Geometry {
    // All measures come from the page size: left margin 8%, top 2%, table width 84%, usable height
    // 96%, and a line one fortieth of that height. column(k) for k from 0 to 5 gives the six
    // rulings of five equal cells.
    double x0, y0, width, height, line;
    double column(int k) const { return x0 + k * width / 5; }
    double bottom() const { return y0 + height; }
};

Geometry geometry(const PageSurface& page)
{
    const QSizeF size = page.pageSize();
    const double height = size.height() * 96 / 100;
    return {size.width() * 8 / 100, size.height() * 2 / 100, size.width() * 84 / 100, height, height / 40};
}

QString pageTitle(const QString& day, const QString& period, bool continued)
{
    // A page that continues a row's names gets the title ending in "---"; every other page gets
    // the plain one.
    return day.trimmed() + u'第' + period.trimmed() + u'节' + (continued ? u"   考勤名册--- "_s : u"   考勤名册 "_s);
}

// Draws the ruled line of five cells whose top is at y and returns the y of its bottom line.
void ruledLine(PageSurface& page, const Geometry& g, double y, const QStringList& texts, bool liftBottom)
{
    page.drawLine({g.x0, y}, {g.x0 + g.width, y});
    const double bottom = y + g.line;
    // With liftBottom, a bottom line that falls below the usable area is drawn one unit higher,
    // while the verticals still run to the full bottom.
    const double drawnBottom = liftBottom && bottom > g.bottom() ? bottom - 1 : bottom;
    page.drawLine({g.x0, drawnBottom}, {g.x0 + g.width, drawnBottom});
    for (int k = 0; k <= 5; ++k)
        page.drawLine({g.column(k), y}, {g.column(k), bottom});
    for (int k = 0; k < 5; ++k)
        page.drawText({g.column(k), y + 1}, texts.value(k));
}

} // namespace

QString sample()
{
    return u"王子涵/李思远/张雨桐/刘浩然/陈嘉怡/杨梓轩/赵欣妍/黄俊杰/周诗雨/吴宇航/徐佳琪/孙明轩/胡晓彤/"
           u"朱一鸣/高雅琴/林子墨/何静怡/郭天佑/马晨阳/罗书瑶/梁文博/宋可欣/郑家豪/谢雨萱/韩昊天/李思远/"
           u"曹阳/彭博  /董洁/袁野/邓超/许诺 /傅雷/沈静/曾琦/吕品/苏婉/卢卡/蒋帆/蔡雯/贾宁/丁一"_s;
}

int charactersPerLine(const PageSurface& page, double width)
{
    const QString text = sample();
    // Example: if 37 characters are the shortest start at least width wide, 35 is returned. The
    // search begins at 20, so a font where even 20 characters are too wide still gives 18.
    for (int i = 20; i <= text.size(); ++i)
        if (page.measure(text.left(i)).width() >= width)
            return i - 2;
    // A face so narrow that the whole sample fits: as many characters as its average width allows.
    const double whole = page.measure(text).width();
    // Example: a sample measuring 100 units against a width of 200 doubles the sample's length,
    // less 2. A zero measure returns the sample's full length.
    return whole > 0 ? std::max(1, static_cast<int>(text.size() * width / whole) - 2) : static_cast<int>(text.size());
}

void draw(PageSurface& page, const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText)
{
    page.setFontSize(kFontSize);
    page.setColor(0);
    const Geometry g = geometry(page);
    const int perLine = charactersPerLine(page, g.width);
    const auto newPage = [&](bool continued) {
        page.newPage();
        page.drawText({g.x0, g.y0}, pageTitle(dayText, periodText, continued));
    };
    page.drawText({g.x0, g.y0}, pageTitle(dayText, periodText, false));
    double y = g.y0;
    const QStringList captions{u"  导师班 "_s, u"  教室"_s, u"  课程"_s, u"  教师"_s, u"  学生人数 "_s};
    for (const RollCall::Row& row : rows) {
        // A new page starts when fewer than two lines remain, so a row's caption and value lines
        // normally stay together.
        if (y > g.bottom() - 2 * g.line) {
            newPage(false);
            y = g.y0;
        }
        y += g.line;
        ruledLine(page, g, y, captions, true);
        if (y > g.bottom()) {
            newPage(false);
            y = g.y0;
        }
        y += g.line;
        // The count cell ends at '人', and the names begin two characters later, after the ':'.
        // Without a '人', the count cell and the names are both empty.
        const qsizetype person = row.names.indexOf(u'人');
        ruledLine(page, g, y,
                  {u"  "_s + row.homeClass, u"  "_s + row.room, u"  "_s + row.lesson, u"  "_s + row.teacher,
                   u"  "_s + row.names.left(person + 1)},
                  false);
        const QString names = person < 0 ? QString() : row.names.mid(person + 2);
        // Names are cut every perLine characters, not at '/', so a name may be split across two
        // lines.
        for (qsizetype from = 0; from < names.size(); from += perLine) {
            y += g.line;
            if (y > g.bottom()) {
                newPage(true);
                // On a continued page, the first name line goes one line below the title.
                y = g.y0 + g.line;
            }
            page.drawText({g.x0, y + 1.5}, names.mid(from, perLine));
        }
    }
}

void print(Printer& printer, const QVector<RollCall::Row>& rows, const QString& dayText, const QString& periodText,
           const PrintTell& tell)
{
    printDocument(
        printer, u"考勤名册"_s, PageOrientation::Portrait,
        [&](PageSurface& page) { draw(page, rows, dayText, periodText); }, doneMessage(dayText, periodText), tell);
}

QString noSlotMessage()
{
    return u"没有指定节次！"_s;
}

QString nothingToPrintMessage()
{
    return u"无显示内容可打印！"_s;
}

QString question()
{
    return u"即将进行当前节次的各班点名册打印，可能需要多页纸，准备好现在可以继续吗？"_s;
}

QString doneMessage(const QString& dayText, const QString& periodText)
{
    return u"已完成 "_s + dayText + u'第' + periodText + u"节考勤名册打印。"_s;
}

} // namespace RollCallBook
