// Form6: the Controls window, one player's answer keys or buttons.
#pragma once

#include "JoystickTimer.h"

#include <QWidget>

#include <array>
#include <cstdint>

class Joysticks;
class PhoneServer;
struct QuizSettings;
struct SetupCounters;
class QLabel;
class QLineEdit;

// The button assignment window: one player presses the four keys or joystick buttons that will
// stand for answers 1 to 4.
class Form6 final : public QWidget {
    Q_OBJECT
public:
    Form6(QuizSettings& settings, SetupCounters& counters, Joysticks& joysticks,
          QWidget* parent = nullptr);
    ~Form6() override;

    void controlers(int16_t spelernr, int16_t invoer);
    void keyboards(int16_t spelernr, int16_t invoer);
    // Phone mode: shows the player's link as a QR code and as text; the player confirms by
    // pressing 1, 2, 3 and 4 in turn on the phone.
    void phones(int16_t spelernr);
    void setPhoneServer(PhoneServer* server) { m_phones = server; }

    void Form_Activate();
    void Form_KeyPress(const QString& character);
    void Timer1_Timer();
    // A press from the phone of player `player`.
    void phonePressed(int player, int answer);

    // "ja" when the player being set up is the last one.
    QString laatste = QStringLiteral("nee");

    std::array<QLabel*, 4> labels{}; // Label1 .. Label4
    std::array<QLineEdit*, 4> txtknop{};
    JoystickTimer* Timer1 = nullptr;
    // Phone mode only.
    QLabel* qrCode = nullptr;
    QLineEdit* phoneLink = nullptr;

    bool finished() const { return m_finished; }
    bool phoneMode() const { return m_phoneMode; }

signals:
    // The fourth input is stored and the window has closed.
    void assignmentDone();
    // The window was closed before the fourth input: nothing more is stored for this player.
    void closedEarly();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void store(int answer, const QString& input);
    bool isFree(const QString& character, int answer) const;
    void finish();
    void publishSetup();

    QuizSettings& m_settings;
    SetupCounters& m_counters;
    Joysticks& m_joysticks;
    QString metkeyboard = QStringLiteral("nee");
    int16_t aantalknoppen = 0;
    int16_t speler = 0;
    int16_t joysticknr = 0;
    int16_t gekozen1 = 16;
    int16_t gekozen2 = 16;
    int16_t gekozen3 = 16;
    bool m_finished = false;
    bool m_phoneMode = false;
    int m_listener = 0;
    PhoneServer* m_phones = nullptr;
};
