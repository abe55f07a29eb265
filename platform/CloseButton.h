#pragma once

class QWidget;

// Takes the close command away from a window: no close button, and every close request from the
// window manager (title bar, Alt+F4, Escape in a dialog) is refused. The program's own close()
// calls still work. Safe to call again on the same window.
void removeCloseButton(QWidget* window);
