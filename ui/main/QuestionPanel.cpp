/*
 * Builds and updates the question area on a given game panel: a read-only question line, a
 * countdown box, four numbered answer boxes and a volume slider. Every widget is a child of the
 * panel. The QuestionPanel object, itself a QObject child of the panel, only keeps pointers to
 * them. The clock, the answer numbers and the answer boxes all pass their events through
 * clickFilter first. showQuestion fills the text, showClock updates the countdown, showRightAnswer
 * marks one box, and clearReveal removes every mark.
 */
#include "ui/main/QuestionPanel.h"

#include "ui/common/BoxColours.h"
#include "ui/common/Colours.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"
#include "ui/main/DesignWidgets.h"
#include "ui/main/OutlinedTextBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace {
const QString question = QStringLiteral("What artist/song?");
}

QuestionPanel::QuestionPanel(QWidget* panel, QObject* clickFilter) : QObject(panel) {
    m_question = new QLineEdit(question, panel);
    m_question->setGeometry(twipsRect(840, 240, 8775, 495));
    m_question->setFrame(false);
    m_question->setAlignment(Qt::AlignCenter);
    // Disabled so the line can be neither edited nor focused; the palette below sets the disabled
    // colours so the text still reads black on white.
    m_question->setEnabled(false);
    m_question->setFont(sansSerif(18));
    QPalette header = m_question->palette();
    header.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    header.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    m_question->setPalette(header);
    m_question->setAccessibleName(QStringLiteral("Question"));
    // The line paints its whole area, so what lies beneath it need not be painted first.
    m_question->setAttribute(Qt::WA_OpaquePaintEvent);

    auto* clockCaption = plainLabel(QStringLiteral("Time left:"), panel);
    clockCaption->setGeometry(twipsRect(3600, 960, 735, 255));
    clockCaption->setFont(sansSerif(8.25));

    m_clock = borderlessBox(panel, twipsRect(4440, 735, 1455, 480), QStringLiteral("Time left"));
    // Holds 20 until the first showClock call.
    m_clock->setText(QStringLiteral("20"));
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setFont(sansSerif(13.5, true));
    QPalette clock = m_clock->palette();
    clock.setColor(QPalette::Base, Qt::white);
    m_clock->setPalette(clock);
    m_clock->installEventFilter(clickFilter);

    // Left offsets in twips, one per answer; the third number sits 15 twips further right than the
    // others.
    const int numberLefts[] = {120, 120, 135, 120};
    const int tops[] = {1320, 2040, 2760, 3480};
    for (int i = 0; i < 4; ++i) {
        // Yellow on white cannot be read: every digit keeps its colour inside a dark outline.
        auto* number = new OutlinedTextBox(panel);
        number->setText(QString::number(i + 1));
        number->setAccessibleName(QStringLiteral("Answer %1 number").arg(i + 1));
        number->setGeometry(twipsRect(numberLefts[i], tops[i], 480, 615));
        number->setFont(designFont(QStringLiteral("Viner Hand ITC"), 27.75));
        QPalette ink = number->palette();
        // Each number takes its answer's colour, counted from 1, on a transparent base so the
        // panel shows through.
        ink.setColor(QPalette::Text, colourFromWord(colours::forAnswer(i + 1)));
        ink.setColor(QPalette::Base, Qt::transparent);
        number->setPalette(ink);
        number->installEventFilter(clickFilter);

        QLineEdit* box = borderlessBox(panel, twipsRect(600, tops[i], 6375, 615),
                                       QStringLiteral("Answer %1").arg(i + 1));
        box->setFont(sansSerif(12));
        box->installEventFilter(clickFilter);
        // Box i holds answer i + 1; showQuestion and showRightAnswer both rely on this order.
        m_answerBoxes[static_cast<size_t>(i)] = box;
    }

    m_volume = new QSlider(Qt::Vertical, panel);
    m_volume->setGeometry(twipsRect(7080, 1320, 255, 2775));
    m_volume->setRange(0, 100);
    // Ranges from 0 to 100 and starts halfway; other code reaches the slider through
    // volumeSlider().
    m_volume->setValue(50);
    m_volume->setAccessibleName(QStringLiteral("Volume"));
    // Named on screen too, under the slider.
    auto* volumeLabel = plainLabel(QStringLiteral("Volume"), panel);
    volumeLabel->setObjectName(QStringLiteral("volumeLabel"));
    volumeLabel->setGeometry(twipsRect(6855, 4110, 705, 255));
    volumeLabel->setAlignment(Qt::AlignCenter);
    volumeLabel->setFont(sansSerif(8));
    // The buddy links the caption to the slider it names.
    volumeLabel->setBuddy(m_volume);
}

void QuestionPanel::showQuestion(const QString& line, const std::array<QString, 4>& answers,
                                 bool songsStartOver) {
    // The note goes on the question line itself, for example "3 ~ Who sings it? (every song has
    // played: all may come again)".
    m_question->setText(line + (songsStartOver
                                    ? QStringLiteral(" (every song has played: all may come "
                                                     "again)")
                                    : QString()));
    // answers[0] goes into the box numbered 1, and so on for all four.
    for (size_t slot = 0; slot < m_answerBoxes.size(); ++slot)
        m_answerBoxes[slot]->setText(answers[slot]);
}

void QuestionPanel::showClock(int seconds, bool warning) {
    m_clock->setText(QString::number(seconds));
    // Each call sets the colour afresh: red while warning, otherwise the normal background comes
    // back.
    if (warning)
        setBoxBackground(m_clock, colours::red);
    else
        setNormalBoxBackground(m_clock);
}

void QuestionPanel::showRightAnswer(int slot) {
    // slot is counted from 1, as on screen, so slot 1 marks box 0; only 1 to 4 are in range.
    QLineEdit* rightBox = m_answerBoxes[static_cast<size_t>(slot - 1)];
    setBoxBackground(rightBox, colours::lightGreen);
    // The description lets a screen reader announce the right answer, which the green background
    // alone shows only visually.
    rightBox->setAccessibleDescription(QStringLiteral("right answer"));
}

void QuestionPanel::clearReveal() {
    // showRightAnswer leaves the other boxes untouched, so this resets all four backgrounds and
    // descriptions before the next question.
    for (QLineEdit* box : m_answerBoxes) {
        setNormalBoxBackground(box);
        box->setAccessibleDescription(QString());
    }
}
