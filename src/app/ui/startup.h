#pragma once

class QApplication;

// What the program sets before its first window: its names and the caption the window system
// shows, Qt's own buttons and dialogs in Chinese with the Chinese locale, the look, and the icon
// every window carries.
namespace Startup {
void prepare(QApplication& app);
}
