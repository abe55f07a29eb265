#pragma once

#include "ui/common/Twips.h"

#include <QWidget>

#include <array>

class JoystickReader;
class PhoneServer;
class QuizSetup;
class QLabel;
class QLineEdit;
class QPushButton;

// The Controls window: the player being set up presses the four keys or joystick buttons that will
// stand for answers 1 to 4, or, on a phone, opens the link and confirms 1 to 4 there. A view of
// the quiz setup's capture: Back or closing it gives the capture up, Cancel the whole setup;
// once the fourth input is stored it takes no more, and the wizard closes it.
class ControlsWindow final : public QWidget {
    Q_OBJECT
public:
    // phones may be null: no phone server on this machine.
    ControlsWindow(QuizSetup& setup, JoystickReader& joysticks, PhoneServer* phones,
                   QWidget* parent = nullptr);
    ~ControlsWindow() override;

    // A press from the phone of this player.
    void phonePressed(int player, int answer);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr QSize designSize{4500 / twipsPerPixel, 3105 / twipsPerPixel};

    void placeButtons(int top);
    void showPhoneLink();
    void setJoystickWatched(bool watched);
    void readJoystick();
    void showInput(int answer, const QString& input);
    void publishPhoneView(int confirmed);

    QuizSetup& m_setup;
    JoystickReader& m_joysticks;
    PhoneServer* m_phones = nullptr;
    int m_player = 0;
    int m_joystick = 0; // 1 to 3 while a joystick's buttons are captured
    bool m_watching = false;
    bool m_phoneMode = false;
    bool m_finished = false;
    int m_listener = 0;
    std::array<QLabel*, 4> m_prompts{};
    QLabel* m_message = nullptr;
    std::array<QLineEdit*, 4> m_inputBoxes{};
    QPushButton* m_backButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
