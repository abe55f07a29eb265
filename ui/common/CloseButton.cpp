/*
 * Installs an event filter on a window that swallows window-manager close requests and Escape in
 * dialogs, then rebuilds the title bar flags without the close button.
 */
#include "ui/common/CloseButton.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QWidget>

namespace {

class CloseRefuser final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true consumes the event; a spontaneous close is also ignored so the window stays
    // open, and Escape is dropped because a dialog would otherwise reject itself on it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Requests from the window manager arrive as spontaneous close events; our own close() does
        // not.
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && qobject_cast<QDialog*>(watched)) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                return true;
        }
        return false;
    }
};

const char* const refuserName = "velkoraCloseRefuser";

} // namespace

void removeCloseButton(QWidget* window, OtherTitleButtons others) {
    if (!window)
        return;
    // The named child marks a window as already handled, so a second call adds no second filter.
    if (window->findChild<CloseRefuser*>(QString::fromLatin1(refuserName),
                                         Qt::FindDirectChildrenOnly))
        return;
    auto* refuser = new CloseRefuser(window);
    refuser->setObjectName(QString::fromLatin1(refuserName));
    window->installEventFilter(refuser);

    const bool wasVisible = window->isVisible();
    Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags &= ~Qt::WindowCloseButtonHint;
    // A customized title shows only the buttons asked for.
    if (others == OtherTitleButtons::MinimizeAndMaximize)
        flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    // Changing the flags hides a visible window, hence the show again below.
    window->setWindowFlags(flags);
    if (wasVisible)
        window->show();
}
