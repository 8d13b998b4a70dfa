#pragma once

#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

// What the SMS terminal last told the program: the received message or the decoded reply. The
// names follow the terminal's own vocabulary (the platform window shows some of them).
struct TerminalProperties {
    QString receivedText;                  // RecivedString
    QString receivedNumber;                // RecivedNum
    QString receivedDataType = u"char"_s;  // RecivedDataType: "char", "data" or "unicode"
    QString commandResult;                 // CommandRcvResult: "OK", "ERROR", "NULL" after pass-through
    QString commandSetType = u"local"_s;   // CommandSetType
    QString commandDataType;               // CommandDataType: the reply kind ("SmsNotifyRes", ...)
    QString commandNumber;                 // CommandNum
    QString commandParameter = u"0"_s;     // CommandRcvPara

    bool operator==(const TerminalProperties&) const = default;
};

// One decoded frame: a short message that came in (or, in pass-through mode, the bytes of one
// arrival), or a reply of the terminal / a delivery receipt. `properties` is the state right
// after the frame, so a listener never reads values a later frame already replaced.
struct TerminalEvent {
    enum Kind { ShortMessageIn, CommandMessageIn };
    Kind kind = ShortMessageIn;
    TerminalProperties properties;
};
using TerminalEvents = QList<TerminalEvent>;
