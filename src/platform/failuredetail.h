#pragma once

#include <QString>
#include <utility>

// A failure's message may carry the database driver's own (English) text at its end. Callers put
// their Chinese words in front of the message as it travels up; the dialog that shows it keeps the
// Chinese sentence and gives the driver's text a detail line of its own.
namespace FailureDetail {

// The message with the driver's text attached; the message alone when that text is empty.
QString attach(const QString& message, const QString& driverText);
// The Chinese sentence and the driver's text (empty when none was attached).
std::pair<QString, QString> split(const QString& text);

} // namespace FailureDetail
