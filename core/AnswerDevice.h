#pragma once

#include <QObject>

// Something a player answers with: a key set, a joystick or a phone. It reports "answer n" for the
// player who owns it; the router decides whether the answer counts.
class AnswerDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void answered(int player, int answer);
};
