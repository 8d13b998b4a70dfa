#pragma once

#include <QByteArray>
#include <QFile>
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
