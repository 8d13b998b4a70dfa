#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

// Text files as the school's other programs expect them: written in GB18030 with CRLF line
// ends, read from GB18030 or UTF-8 (with or without BOM).
namespace TextFile {
// Each line followed by CRLF; written whole or not at all.
Status writeLines(const QString& path, const QStringList& lines);
Result<QString> readAll(const QString& path);
// Lines without their CR/LF ends; a final empty line after the last break is not returned.
Result<QStringList> readLines(const QString& path);

QByteArray encodeGb18030(const QString& text);
// nullopt when the bytes are not valid GB18030.
std::optional<QString> decodeGb18030(const QByteArray& bytes);
QString decode(const QByteArray& bytes);
}
