#pragma once

// The program's look: one plain style for every window. Starting it twice or stopping it
// without a start is harmless.
namespace Skin {
void start();
void stop();
}
