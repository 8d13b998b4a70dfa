/*
 * Reads and writes one print window's options as text values under its settings section, and turns
 * stored colours, typed copy counts and dates into printed form. save writes the saved flag after
 * every other key, and load checks that flag before reading anything else.
 */
#include "printing/printoptions.h"

#include "platform/settings.h"
#include "printing/pagelayout.h"

using namespace Qt::StringLiterals;

namespace {

// Index i is both the settings key and the colors[i] slot, so this order must follow ColorRole.
const char* const kColorKeys[] = {"titleColor", "headerColor", "bodyColor", "lineColor"};

QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

std::optional<quint32> colorFrom(const QString& text)
{
    bool ok = false;
    // Colours are stored as hex digits with no prefix. A blank or non-hex value fails here, and
    // that role keeps its default colour.
    const quint32 value = text.toUInt(&ok, 16);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

} // namespace

PrintOptions PrintOptions::load(const AppSettings& settings, const QString& section, const PrintOptions& defaults)
{
    return load(settings, section, defaults, [](const QString& code) { return PageLayout::find(code) != nullptr; });
}

PrintOptions PrintOptions::load(const AppSettings& settings, const QString& section, const PrintOptions& defaults,
                                const std::function<bool(const QString& code)>& knownLayout)
{
    // Without saved equal to 1 no other key is read, and the defaults come back whole.
    if (settings.value(section, u"saved"_s) != u"1"_s)
        return defaults;
    PrintOptions o = defaults;
    const QString layout = settings.value(section, u"layout"_s);
    // The code is checked trimmed and stored trimmed. An unknown code leaves the default layout in
    // place.
    if (knownLayout(layout.trimmed()))
        o.layoutCode = layout.trimmed();
    const QString font = settings.value(section, u"font"_s);
    if (!font.trimmed().isEmpty())
        o.fontName = font;
    // A flag is true only for the exact text 1. Any other text, an empty one included, reads as
    // false rather than as the default.
    o.printTitle = settings.value(section, u"printTitle"_s) == u"1"_s;
    o.title = settings.value(section, u"title"_s);
    o.printDate = settings.value(section, u"printDate"_s) == u"1"_s;
    o.printRemark = settings.value(section, u"printRemark"_s) == u"1"_s;
    o.remark = settings.value(section, u"remark"_s);
    for (int i = 0; i < 4; ++i)
        o.colors[i] = colorFrom(settings.value(section, QString::fromLatin1(kColorKeys[i]))).value_or(defaults.colors[i]);
    return o;
}

void PrintOptions::save(AppSettings& settings, const QString& section) const
{
    settings.save(section, u"layout"_s, layoutCode);
    settings.save(section, u"font"_s, fontName);
    settings.save(section, u"printTitle"_s, flag(printTitle));
    settings.save(section, u"title"_s, title);
    settings.save(section, u"printDate"_s, flag(printDate));
    settings.save(section, u"printRemark"_s, flag(printRemark));
    settings.save(section, u"remark"_s, remark);
    for (int i = 0; i < 4; ++i)
        settings.save(section, QString::fromLatin1(kColorKeys[i]), QString::number(colors[i], 16));
    settings.save(section, u"saved"_s, u"1"_s);
}

quint32 printedColor(quint32 stored)
{
    // A stored value with the top bit set prints as 0. Any other value keeps only its low 24 bits,
    // so 0x12FF8040 prints as 0xFF8040.
    return (stored & 0x80000000u) ? 0u : (stored & 0xFFFFFFu);
}

std::optional<int> parseCopies(const QString& text)
{
    // Only a single character passes: "7" gives 7, while "07", " 7" or "" give nullopt.
    if (text.size() != 1 || text[0] < u'0' || text[0] > u'9')
        return std::nullopt;
    return text[0].unicode() - u'0';
}

QString printDateText(const QDate& date)
{
    return date.toString(u"yyyy年M月d日"_s);
}
