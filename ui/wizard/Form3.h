// Form3: setup step 2, the player setup.
#pragma once

#include "Form6.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>

class Joysticks;
struct QuizSettings;
struct SetupCounters;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// Setup step 2: the number of players, then each player's name, gender and input device,
// written into the quiz settings the wizard carries.
class Form3 final : public QWidget {
    Q_OBJECT
public:
    Form3(QuizSettings& settings, SetupCounters& counters, Joysticks& joysticks,
          QWidget* parent = nullptr);

    void Form_Activate();
    void Timer1_Timer();
    void cmdNext_Click();
    // The wizard's answer to handOverRequested: the Controls window for this player.
    void handOver(Form6* controls, bool last);
    // The previous player's inputs are stored: prepares the step for the next player.
    void nogeen();
    // The Controls window was closed before the fourth input.
    void assignmentClosedEarly();

    int16_t huidigejoystick = 0;
    int16_t huidigkeyboard = 0;

    QLabel* Label1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 5> playerCount{}; // Option1 .. Option5
    QGroupBox* Frame3 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtname = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* Frame1 = nullptr;
    QRadioButton* optMale = nullptr;
    QRadioButton* optFemale = nullptr;
    QLabel* Label4 = nullptr;
    QRadioButton* optkeyb = nullptr;
    QRadioButton* optkeyb2 = nullptr;
    QRadioButton* optjoy1 = nullptr;
    QRadioButton* optjoy2 = nullptr;
    QRadioButton* optjoy3 = nullptr;
    // Any number of players may answer on their phones.
    QRadioButton* optphone = nullptr;
    QPushButton* cmdNext = nullptr;
    QTimer* Timer1 = nullptr;

    // The assignment window of the player being set up, while it is open.
    Form6* assignmentWindow() const { return m_form6; }

signals:
    // Next: the player is stored; the Controls window is to record their inputs.
    void handOverRequested(bool last);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    // The player being set up takes the device; no owner for a phone.
    void chooseDevice(int16_t* owner);
    void startCapture();
    void refreshDevices();
    void preselectFreeDevice();
    QRadioButton* selectedDevice() const;

    QuizSettings& m_settings;
    SetupCounters& m_counters;
    Joysticks& m_joysticks;
    QPointer<Form6> m_form6;
    QRadioButton* m_disabledForPlayer = nullptr;
    bool m_lastHandedOver = false;
};
