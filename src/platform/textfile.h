#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

// Text files as the school's other programs expect them: written in GB18030 with CRLF line
// ends, read from GB18030 or UTF-8 (with or without BOM); a file that is neither is refused.
namespace TextFile {
// A text file the clerk hands the program is read whole only within these bounds, far above any
// school's files: a wrong or hostile file is refused before it fills the memory.
inline constexpr qint64 MaxBytes = 32LL << 20;
inline constexpr int MaxLines = 100'000;
// The file dialogs' filter for a text file the clerk picks or names.
inline const QString DialogFilter = QStringLiteral("文本文件 (*.txt);;所有文件 (*.*);;批处理文件 (*.bat)");

// Each line followed by CRLF; written whole or not at all.
Status writeLines(const QString& path, const QStringList& lines);
// Refuses a file larger than MaxBytes.
Result<QString> readAll(const QString& path);
// Lines without their CR/LF ends; a final empty line after the last break is not returned.
// Refuses a file of more than MaxLines lines before splitting it.
Result<QStringList> readLines(const QString& path);
// readLines for a file the program wrote itself in one go: a file one of whose lines reads as the
// other encoding than the lines before it is refused naming that line, where readLines would
// take it in the file's encoding as characters no one wrote.
Result<QStringList> readLinesOfOneEncoding(const QString& path);

QByteArray encodeGb18030(const QString& text);
// nullopt when the bytes are not valid GB18030.
std::optional<QString> decodeGb18030(const QByteArray& bytes);
// The text in UTF-8 (a BOM binds it to UTF-8) or GB18030, refused naming the first line that is
// neither: replacing bytes by guesses would put names no one wrote into the tables.
Result<QString> decode(const QByteArray& bytes);
// The first line (from 1) whose bytes read as the other encoding than the lines before it; 0 when
// all read as one. A line is taken as the encoding in which it holds fewer characters outside
// everyday Chinese text (ASCII and GB2312); a line that reads as well either way, or only one
// way, sides with the others.
qsizetype lineOfOtherEncoding(const QByteArray& bytes);
}
