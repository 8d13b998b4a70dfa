#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <array>

// A parent's course-selection reply as the notice asks for it. Format one: "XK/物理/化学/生物/姓名";
// format two adds the preferred teachers and their ratings:
// "XM/语教@8/数教@9/英教@7/物理@物教@8/化学@化教@9/生物@@7/姓名".
struct ChoiceReply {
    enum class Format { One, Two };

    struct Preference {
        QString teacher;
        double rating = 0;
    };

    QString name;
    QString choice;                       // canonical choice string
    QStringList subjects;                 // the three subjects as the message names them
    std::array<Preference, 3> core;       // 语文, 数学, 英语 (format two)
    std::array<Preference, 3> electives;  // one per entry of `subjects` (format two)

    // The message's check, or the reason it fails, worded to follow "发送的 … 不合规范".
    static Result<ChoiceReply> parse(const QString& text, Format format);
    // "XK" or "XM".
    static QString prefix(Format format);
};
