#pragma once

// The program's look: one plain style for every window, and the same installed face wherever a
// Windows font name is asked for (FontFallbacks). Starting it twice or stopping it without a
// start is harmless.
namespace Skin {
void start();
void stop();
}
