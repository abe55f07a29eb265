/*
 * Gives marked widgets the accessible Dialog role. announceAsDialog sets a dynamic property on the
 * window and, on first use, installs a factory that answers for any widget carrying that property.
 */
#include "ui/common/WindowRole.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char* const dialogRole = "velkoraDialogWindow";

QAccessibleInterface* dialogWindows(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(dialogRole).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Dialog);
}

} // namespace

void announceAsDialog(QWidget* window) {
    // The lambda runs only on the first call, so the factory is installed once however many
    // windows are marked.
    static const bool installed = [] {
        QAccessible::installFactory(dialogWindows);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(dialogRole, true);
}
