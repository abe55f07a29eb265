#pragma once

#include "core/InputDevice.h"
#include "core/Teams.h"

#include <QWidget>

#include <array>

class JoystickReader;
class QuizSetup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QRadioButton;
class QSpinBox;
class QTimer;

// Setup step 2: the number of players (one to five, or More... up to twelve) and whether phones
// join by themselves in a lobby after them, the teams when the quiz is played in teams, then each
// player's name, gender, input device and team. A view of the
// quiz setup: what it shows and allows comes from there.
class PlayerSetupStep final : public QWidget {
    Q_OBJECT
public:
    PlayerSetupStep(QuizSetup& setup, JoystickReader& joysticks, QWidget* parent = nullptr);

    // Looks for the joysticks again: one that is gone is no longer offered.
    void checkDevices();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildCountFrame();
    void buildTeamFrame();
    void buildPlayerFrame();
    // The team frame is there only in teams; what lies below it moves with it.
    void placeFrames();
    void showSetup();
    void showTeams();
    void lookForUnpluggedJoysticks();
    void showCaptureStarted();
    // The next player, or one come back to.
    void showNextPlayer();
    QRadioButton* option(InputDevice device) const;

    QuizSetup& m_setup;
    JoystickReader& m_joysticks;
    QGroupBox* m_countFrame = nullptr;
    std::array<QRadioButton*, 5> m_countOptions{};
    QRadioButton* m_moreOption = nullptr;
    QSpinBox* m_moreCount = nullptr;
    QCheckBox* m_phonesJoin = nullptr;
    QRadioButton* m_onlyPhones = nullptr;
    QPushButton* m_lobbyButton = nullptr;
    QGroupBox* m_teamFrame = nullptr;
    QSpinBox* m_teamCount = nullptr;
    std::array<QLineEdit*, 4> m_teamNames{};
    QLabel* m_teamLabel = nullptr;
    QComboBox* m_teamChoice = nullptr;
    QList<Team> m_shownTeams;
    QGroupBox* m_playerFrame = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QRadioButton* m_maleOption = nullptr;
    QRadioButton* m_femaleOption = nullptr;
    std::array<QRadioButton*, 6> m_deviceOptions{}; // in the order of allInputDevices
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // Notices a joystick unplugged while the step waits.
    QTimer* m_unplugCheck = nullptr;
};
