#pragma once

#include "Form6.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class Joysticks;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

// Setup step 2: the number of players, then each player's name, gender and input device.
class Form3 final : public QWidget {
    Q_OBJECT
public:
    Form3(Joysticks& joysticks, QWidget* parent = nullptr);

    void Form_Activate();
    void Timer1_Timer();
    void cmdNext_Click();
    void nogeen();

    int16_t huidigejoystick = 0;
    int16_t huidigkeyboard = 0;

    // Passed on to the button assignment window of the last player.
    std::function<void()> showLoadingWindow;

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
    QPushButton* cmdNext = nullptr;
    QTimer* Timer1 = nullptr;

    // The assignment window of the player being set up, while it is open.
    Form6* assignmentWindow() const { return m_form6; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Form_Load();
    void chooseDevice(int16_t& owner);
    void handOver();
    void assignmentClosedEarly();
    QRadioButton* selectedDevice() const;

    Joysticks& m_joysticks;
    QPointer<Form6> m_form6;
    QRadioButton* m_disabledForPlayer = nullptr;
    bool m_lastHandedOver = false;
};
