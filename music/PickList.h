#pragma once

#include <QComboBox>

// A pick-only list whose accessible name stays its own (screen readers say "Quiz length", not
// the item picked); the picked item is its accessible value and description.
class PickList final : public QComboBox {
    Q_OBJECT
public:
    PickList(const QStringList& items, const QString& initial, const QString& accessibleName,
             QWidget* parent = nullptr);
};
