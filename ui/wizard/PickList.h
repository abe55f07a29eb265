#pragma once

#include <QComboBox>

// A pick-only list whose accessible name stays its own (screen readers say "Quiz length", not
// the item picked); the picked item is its accessible value and description.
class PickList final : public QComboBox {
    Q_OBJECT
public:
    // A list of numbers, shown as written.
    PickList(const QList<int>& numbers, int initial, const QString& accessibleName,
             QWidget* parent = nullptr);

    int currentNumber() const;
};
