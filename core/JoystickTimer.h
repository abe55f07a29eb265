#pragma once

#include <QObject>

// Timer j of the game: while it runs, joystick j may answer. It marks a span of time and never
// ticks, so nothing wakes the program while nobody presses a button.
class JoystickTimer final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void start() { setActive(true); }
    void stop() { setActive(false); }
    bool isActive() const { return m_active; }

signals:
    void activeChanged(bool active);

private:
    void setActive(bool active) {
        if (active == m_active)
            return;
        m_active = active;
        emit activeChanged(active);
    }

    bool m_active = false;
};
