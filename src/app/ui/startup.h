#pragma once

class QApplication;

// What the program sets before its first window: its names and the caption the window system
// shows, Qt's own buttons and dialogs in Chinese with the Chinese locale, the look, the icon
// every window carries, and a file-size limit that fails a write rather than ending the program.
namespace Startup {
void prepare(QApplication& app);
}
