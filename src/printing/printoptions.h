#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class AppSettings;

// The options of one print window: its layout and font, the texts printed with each timetable
// and the four colours. Every window keeps its own, so choosing in one never changes what
// another prints; they persist in the user's settings under the window's section.
struct PrintOptions {
    // A colour with the top bit set is a system colour; this one is the window-text colour.
    static constexpr quint32 WindowTextColor = 0x80000008;
    enum ColorRole { TitleColor, HeaderColor, BodyColor, LineColor };

    QString layoutCode = QStringLiteral("js4b");
    QString fontName = QStringLiteral("仿宋_GB2312");
    bool printTitle = true;
    QString title;
    bool printDate = true;
    bool printRemark = false;
    QString remark = QStringLiteral("注：");
    std::array<quint32, 4> colors{WindowTextColor, WindowTextColor, WindowTextColor, WindowTextColor};

    bool operator==(const PrintOptions&) const = default;

    // The options saved under `section`, or `defaults` when none were saved. A saved layout the
    // windows no longer offer falls back to the default one.
    static PrintOptions load(const AppSettings& settings, const QString& section, const PrintOptions& defaults);
    // The same for a window whose layouts are not the timetable ones.
    static PrintOptions load(const AppSettings& settings, const QString& section, const PrintOptions& defaults,
                             const std::function<bool(const QString& code)>& knownLayout);
    void save(AppSettings& settings, const QString& section) const;
};

// The plain colour a stored colour prints in: system colours print as the window text, black.
quint32 printedColor(quint32 stored);

// The number of copies typed into the copies box: one digit, 0 to 9; nullopt for anything else.
std::optional<int> parseCopies(const QString& text);

// The date line printed above each timetable.
QString printDateText(const QDate& date);
