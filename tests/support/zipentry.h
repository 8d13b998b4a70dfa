#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>
#include <zip.h>

// One member of a zip package (an .xlsx part), empty when it cannot be read.
inline QByteArray zipEntry(const QString& path, const char* name)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray data;
    if (zip_file_t* file = zip_fopen(zip, name, 0)) {
        char buffer[4096];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
            data.append(buffer, got);
        zip_fclose(file);
    }
    zip_discard(zip);
    return data;
}

// Every member of a zip package by name; empty when the package cannot be read.
inline QMap<QString, QByteArray> zipEntries(const QString& path)
{
    QMap<QString, QByteArray> entries;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return entries;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, zip_uint64_t(i), 0);
        if (name)
            entries.insert(QString::fromUtf8(name), zipEntry(path, name));
    }
    zip_discard(zip);
    return entries;
}

// Replaces one member's bytes, under a checksum of its own: what a write lost on element
// boundaries leaves, a package whose every part is whole.
inline bool replaceZipEntry(const QString& path, const char* name, const QByteArray& bytes)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip)
        return false;
    const zip_int64_t index = zip_name_locate(zip, name, 0);
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    const bool replaced = index >= 0 && source && zip_file_replace(zip, zip_uint64_t(index), source, 0) == 0;
    if (!replaced) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}
