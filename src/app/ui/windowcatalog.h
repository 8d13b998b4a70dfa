#pragma once

class MFrmMain;

// Tells the main window which windows and services exist; an entry left out stays disabled.
void registerWindows(MFrmMain& main);
