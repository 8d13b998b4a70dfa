#pragma once

#include <QString>
#include <utility>

class QSqlDatabase;

// A failure's message may carry the database driver's or the system's own (English) text at its
// end. Callers put their Chinese words in front of the message as it travels up; the dialog that
// shows it leads with the cause a clerk can act on (the disk is full, the file is larger than the
// system allows, the file is read-only, another program holds it, a read or write error), then the Chinese sentence, and gives the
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
// The Qt driver's text of a failure on the connection, with the system's reason added when
// SQLite could not open the plan's journal for writing (a full or failing disk, which SQLite
// would call read-only or name no cause for).
QString journalCauseOf(const QSqlDatabase& db, const QString& driverText);
// The cause read from a driver's or system text, as the clerk is told it; empty when the text
// names none of the causes above.
QString cause(const QString& driverText);
// A system error number (errno) as the detail line reads it: its reason in the clerk's words
// ("系统：读写出错"), which cause() reads, whatever the locale; every number is told in Chinese, one
// not known by its number.
QString systemText(int errorNumber);
// Whether an error number is one a write meets: a full disk or quota, a file too large, an I/O
// error. Only these are taken for the system's word on a failed write; any other number a
// library leaves behind may come from an earlier call and names nothing.
bool isWriteError(int errorNumber);
// A driver's text with the system's words of `errorNumber` attached (withSystemText) when it is
// one a write meets; the driver's text alone otherwise.
QString withWriteError(const QString& driverText, int errorNumber);
// The cause of a file write into `folder` that a library or a read-back found wrong without the
// system's word for it (`found`): the error number last met while writing, when it is one a write
// meets; else a full disk when the disk has less room left than the write needed; else a file
// too large when the system lets this program write no file that large; else `found`.
QString writeCause(int errorNumber, const QString& folder, qint64 needed, const QString& found);
// A driver's text with the system's reason of the error under it attached, in the clerk's words
// as withSystemReason() gives it; cause() reads the system's reason first (a journal that could
// not be opened for want of space reads "readonly" in SQLite's words, and "磁盘空间已满" in the
// system's).
QString withSystemText(const QString& driverText, int errorNumber);
// This program's own words of a file the system failed (what was being done, to which file), with
// the system's reason in the clerk's words after them: the detail line reads in Chinese and
// cause() reads the reason. A refusal (no leave, a share or an access list saying no) is its own
// cause, told apart from a read-only disk.
QString withSystemReason(const QString& words, int errorNumber);

} // namespace FailureDetail
