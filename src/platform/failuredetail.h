#pragma once

#include <QString>
#include <utility>

class QSqlDatabase;

// A failure's message may carry the database driver's or the system's own (English) text at its
// end. Callers put their Chinese words in front of the message as it travels up; the dialog that
// shows it leads with the cause a clerk can act on (the disk is full, the file is read-only,
// another program holds it, a read or write error), then the Chinese sentence, and gives the
// driver's text a detail line of its own.
namespace FailureDetail {

// The message with the driver's text attached; the message alone when that text is empty.
QString attach(const QString& message, const QString& driverText);
// The sentence (led by the cause, when the driver's text names one) and the driver's text
// (empty when none was attached).
std::pair<QString, QString> split(const QString& text);
// The sentence and the driver's text as they were attached, for a caller that puts words of its
// own around the sentence before attaching the text again. Lines added after the driver's text
// belong to the sentence.
std::pair<QString, QString> parts(const QString& text);
// The driver's text of the connection's last failed statement, whether it ran through the
// program's statements or through Qt's driver; empty when none failed.
QString lastOf(const QSqlDatabase& db);
// The cause read from a driver's or system text, as the clerk is told it; empty when the text
// names none of the causes above.
QString cause(const QString& driverText);
// A system error number (errno) as the fixed English text cause() reads, whatever the locale.
QString systemText(int errorNumber);
// A driver's text with the system's words of the error under it attached; cause() reads the
// system's words first (a journal that could not be opened for want of space reads "readonly"
// in SQLite's words, and "No space left on device" in the system's).
QString withSystemText(const QString& driverText, int errorNumber);

} // namespace FailureDetail
