#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class Form1;

// The run of questions of a game on the main window: the clock, the watcher that closes a
// question, the reveal delay, the intake of answers, the reveal and scoring, and the game end.
// Every timer handler is public so that a game can be driven tick by tick.
class QuestionCycle final : public QObject {
    Q_OBJECT
public:
    explicit QuestionCycle(Form1& form, QObject* parent = nullptr);

    // Start!: sets up the game look and opens question 1.
    void launchGame();

    void opstarten();
    void klokherstellen();
    void nieuwevraag();
    void herbeginnen();

    void tmrKlok_Timer();
    void tmrdelay_Timer();
    void tmrAntwoordenTonen_Timer();

    // Records player spelernr's answer ("1" to "4"). False when it is not taken: the question is
    // closed, or the player has already answered it.
    bool antwoorden(const QString& antwoord, int16_t spelernr);
    void antwoordentonen();
    void puntentoekennen();
    void terugverbergen();
    void gameEnd();

    bool answersOpen() const { return m_answersOpen; }

signals:
    // The last question has been revealed: the results are to be shown.
    void gameEnded();

private:
    bool openNextSong();
    void closeQuestion();
    void abandon();
    void reveal();
    void startJoystickTimersOfOwners();

    Form1& m_form;
    bool m_answersOpen = false;
    bool m_revealed = false;
    QString m_failure;
};
