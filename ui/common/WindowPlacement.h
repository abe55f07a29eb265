#pragma once

class QWidget;

// Puts a window in the middle of the screen that shows the main window.
void centreOnScreenOf(QWidget* window, const QWidget& mainWindow);
