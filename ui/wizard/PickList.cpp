/*
 * Makes a combo box of numbers give screen readers its own label as its name, and the picked item
 * as its value and description. The first PickList built installs an accessibility factory, once
 * for the whole process. That factory answers only for objects whose class name is PickList. Each
 * change of the picked text sends a description-changed event, so readers announce the new pick.
 */
#include "ui/wizard/PickList.h"

#include <QAccessibleWidget>

namespace {

class AccessiblePickList final : public QAccessibleWidget {
public:
    explicit AccessiblePickList(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        const auto* list = static_cast<const QComboBox*>(widget());
        switch (kind) {
        case QAccessible::Name:
            return list->accessibleName();
        case QAccessible::Value:
        case QAccessible::Description:
            return list->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
};

// Returning null lets Qt try its other factories and then its built-in interface.
QAccessibleInterface* accessiblePickList(const QString& className, QObject* object) {
    if (className == QLatin1String("PickList") && object && object->isWidgetType())
        return new AccessiblePickList(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

PickList::PickList(const QList<int>& numbers, int initial, const QString& accessibleName,
                   QWidget* parent)
    : QComboBox(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessiblePickList);
        return true;
    }();
    Q_UNUSED(installed);
    for (const int number : numbers)
        addItem(QString::number(number), number);
    // An initial number that is not in the list gives index -1, which leaves nothing picked.
    setCurrentIndex(static_cast<int>(numbers.indexOf(initial)));
    setAccessibleName(accessibleName);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

int PickList::currentNumber() const {
    return currentData().toInt();
}
