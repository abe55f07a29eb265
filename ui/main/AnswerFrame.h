#pragma once

#include <QWidget>

#include <cstdint>

// The frame around a player's picture. It also writes the number of the answer it stands for, so
// players who cannot tell the colours apart still read their answer.
class AnswerFrame final : public QWidget {
    Q_OBJECT
public:
    explicit AnswerFrame(QWidget* parent = nullptr);

    void setBorderColor(uint32_t colourWord);
    uint32_t borderColor() const { return m_colour; }
    void setAnswerNumber(int answer);
    int answerNumber() const { return m_answer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t m_colour = 0;
    int m_answer = 0;
};
