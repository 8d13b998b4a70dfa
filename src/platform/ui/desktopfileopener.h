#pragma once

#include "platform/fileopener.h"

// Opens a written file with the desktop's default application.
class DesktopFileOpener : public FileOpener {
public:
    void open(const QString& path) override;
};
