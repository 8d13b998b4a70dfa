#pragma once

#include "platform/result.h"

#include <QByteArrayList>
#include <QString>

// The micro timetable file sent over a serial line to a workstation: a header, a start line with
// the tag the workstation looks for, then every line of the transfer copy "TxtWB0.txt" (the file
// followed by 51 closing lines), each piece ended by ";", in GB18030, without line breaks.
namespace MicroTransfer {

inline constexpr char StartTag[] = "wbk426";
inline constexpr char16_t CopyName[] = u"TxtWB0.txt";

struct Prepared {
    QByteArrayList pieces;  // in the order they go on the line
    int fileLines = 0;      // lines of "TxtWB.txt"
    qint64 bytes() const;
};

// Writes the transfer copy beside the file and returns what to send; a message when the file is
// missing or the copy cannot be written.
Result<Prepared> prepare(const QString& dataFolder);

// The receive test patterns: 1 "A1F0E" × 256, 2 "A2F0E" × 256, 3 "A2F0E" once.
QByteArray testPattern(int which);

} // namespace MicroTransfer
