#pragma once

class QWidget;

// Screen readers announce a window by its role: without this a plain top-level widget reaches
// the accessibility interface as a "filler" and is not announced when it opens. Call first thing
// in the window's constructor; the accessible name stays the window title.
void announceAsDialog(QWidget* window);
