#pragma once

class QWidget;

// Takes the close command away from a window: no close button, and every close request from the
// window manager (title bar, Alt+F4, Escape in a dialog) is refused. The program's own close()
// calls still work. Safe to call again on the same window. A main window keeps its minimize and
// maximize buttons; the others have none.
enum class OtherTitleButtons { None, MinimizeAndMaximize };
void removeCloseButton(QWidget* window, OtherTitleButtons others = OtherTitleButtons::None);
