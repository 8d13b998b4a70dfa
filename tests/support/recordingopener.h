#pragma once

#include "platform/fileopener.h"

#include <QStringList>

// Remembers what the program would have shown, and shows nothing.
class RecordingOpener : public FileOpener {
public:
    void open(const QString& path) override { opened << path; }
    QStringList opened;
};
