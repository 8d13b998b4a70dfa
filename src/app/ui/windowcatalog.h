#pragma once

class MainWindow;

// Tells the main window which windows and services exist; an entry left out stays disabled.
void registerWindows(MainWindow& main);
