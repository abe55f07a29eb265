#pragma once

#include <QObject>

#include <array>

class QLineEdit;
class QSlider;
class QWidget;

// The question part of the game panel: the question line, the clock, the four song names and the
// volume slider.
class QuestionPanel final : public QObject {
    Q_OBJECT
public:
    // Clicks on its boxes are passed to clickFilter, which gives the keyboard back to the game.
    QuestionPanel(QWidget* panel, QObject* clickFilter);

    // The question's line ("3 ~ Who sings it?") and answers; songsStartOver: said once, with the
    // first question after every song has played.
    void showQuestion(const QString& line, const std::array<QString, 4>& answers,
                      bool songsStartOver = false);
    void showClock(int seconds, bool warning);
    void showRightAnswer(int slot);
    void clearReveal();
    QSlider* volumeSlider() const { return m_volume; }

private:
    QLineEdit* m_question = nullptr;
    QLineEdit* m_clock = nullptr;
    std::array<QLineEdit*, 4> m_answerBoxes{};
    QSlider* m_volume = nullptr;
};
