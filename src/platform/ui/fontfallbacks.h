#pragma once

#include <QStringList>

// The Windows font names the plan's print settings and the boards' labels ask for ("宋体",
// "仿宋_GB2312") are not on a Debian desktop. Left to the system, such a name falls back to a
// face that can differ from one run to the next; mapped here, once, each draws in the first
// installed face of one fixed list, the faces the set-up installs among them.
namespace FontFallbacks {

// The CJK faces a Windows name falls back to, in order of preference (serif first, as the
// Windows faces clerks pick are mostly serif). scripts/install-deps.sh installs fonts-wqy-zenhei.
QStringList faces();
// The Windows names mapped: every name the program's texts ask for.
QStringList windowsNames();
// Maps each Windows name that is not installed to the installed faces of the list. Repeated
// calls change nothing.
void install();

} // namespace FontFallbacks
