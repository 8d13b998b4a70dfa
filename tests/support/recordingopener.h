#pragma once

#include "platform/fileopener.h"

#include <QStringList>

// Remembers what the program would have shown, and shows nothing.
class RecordingOpener : public FileOpener {
public:
    void open(const QString& path, Origin origin = Origin::Saved) override
    {
        opened << path;
        origins << origin;
    }
    QStringList opened;
    QList<Origin> origins;
};
