#pragma once

#include <QByteArray>
#include <QString>

// The frames the program writes to the SMS terminal, built and checked without a port: a short
// message (command "5") and the thirty command words of the terminal's setup. Each builder
// answers the terminal link's result code ("OK", "ERR1" … "ERR8", or "" for a command word the
// terminal does not take in that direction) and, with "OK", the bytes to write.
struct OutgoingFrame {
    QString result;
    QByteArray bytes;

    bool ok() const { return result == u"OK"; }
};

namespace TerminalFrames {

// The most characters a Unicode short message takes, after trimming.
constexpr int UnicodeLimit = 70;

// phs: the recipient is a PHS handset. dataType: "char", "data" or "unicode" (exact case).
// messageId: three characters the terminal quotes in its "7" report.
OutgoingFrame shortMessage(bool phs, const QString& number, const QString& dataType, const QString& message,
                           const QString& messageId, bool portOpen);

// local: for the terminal on the line (else for the remote terminal `number`).
OutgoingFrame command(const QString& commandType, bool local, const QString& number, const QString& parameter,
                      bool portOpen);

// "~", code, the body's length in three digits, body, "^".
QByteArray envelope(char code, const QByteArray& body);

} // namespace TerminalFrames
