#include "ui/main/PlayerStrip.h"

#include "resources/Artwork.h"
#include "ui/common/Colours.h"
#include "ui/common/Twips.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/DesignWidgets.h"
#include "ui/main/OutlinedTextBox.h"

#include <QLabel>
#include <QLineEdit>

PlayerStrip::PlayerStrip(QWidget* panel, QObject* clickFilter) : QObject(panel) {
    for (int i = 0; i < columns; ++i) {
        const auto k = static_cast<size_t>(i);
        const int step = 1680 * i;
        const QString player = QStringLiteral("Player %1 ").arg(i + 1);

        m_names[k] = borderlessBox(panel, twipsRect(2280 + step, 4680, i == 4 ? 1335 : 1455, 255),
                                   player + QStringLiteral("name"));
        m_names[k]->setAlignment(Qt::AlignCenter);
        m_names[k]->installEventFilter(clickFilter);

        m_frames[k] = new AnswerFrame(panel);
        m_frames[k]->setObjectName(QStringLiteral("answerFrame%1").arg(i + 1));
        m_frames[k]->setGeometry(twipsRect(2520 + step, 5040, 975, 975));
        m_frames[k]->hide();

        m_pictures[k] = new QLabel(panel);
        m_pictures[k]->setGeometry(twipsRect(2640 + step, 5160, 705, 720));
        m_pictures[k]->setScaledContents(true);
        m_pictures[k]->setAccessibleName(player + QStringLiteral("picture"));

        m_points[k] = new OutlinedTextBox(panel);
        m_points[k]->setGeometry(twipsRect(2520 + step, 5280, 975, 495));
        m_points[k]->setAccessibleName(player + QStringLiteral("points"));
        m_points[k]->setAlignment(Qt::AlignCenter);
        m_points[k]->setFont(sansSerif(18, true));
        QPalette points = m_points[k]->palette();
        points.setColor(QPalette::Text, colourFromWord(colours::lightGreen));
        points.setColor(QPalette::Base, Qt::transparent);
        m_points[k]->setPalette(points);
        m_points[k]->hide();
        m_points[k]->installEventFilter(clickFilter);

        m_scores[k] = borderlessBox(panel, twipsRect(2520 + step, 6120, 975, 255),
                                    player + QStringLiteral("score"));
        m_scores[k]->setText(QStringLiteral("0"));
        m_scores[k]->setAlignment(Qt::AlignCenter);
        m_scores[k]->setFont(sansSerif(12, true));
        m_scores[k]->installEventFilter(clickFilter);

        // The frame is drawn over the picture's edge; its middle is transparent.
        m_frames[k]->raise();
        m_points[k]->raise();
        if (i > 0) {
            m_names[k]->hide();
            m_pictures[k]->hide();
            m_scores[k]->hide();
        }
    }
}

const QPixmap& PlayerStrip::picture(Gender gender) const {
    return gender == Gender::Male ? m_man : m_woman;
}

void PlayerStrip::renderPictures(const GameState& state) {
    // Drawn from the vector art at the size they have now: crisp at any scale.
    const QSize size = m_pictures[0]->size();
    m_man = artwork::render(QStringLiteral("man.svg"), size);
    m_woman = artwork::render(QStringLiteral("woman.svg"), size);
    for (int p = 1; p <= columns; ++p) {
        QLabel* image = m_pictures[static_cast<size_t>(p - 1)];
        if (!image->pixmap().isNull())
            image->setPixmap(picture(state.players(p).gender));
    }
}

void PlayerStrip::showPlayers(const GameState& state, const GameModel& model) {
    for (int p = 1; p <= columns; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        m_scores[i]->setText(QString::number(model.score(p)));
        const bool playing = p <= state.playerCount;
        m_names[i]->setVisible(playing);
        m_scores[i]->setVisible(playing);
        m_pictures[i]->setVisible(playing);
        if (!playing)
            continue;
        const Player& player = state.players(p);
        m_names[i]->setText(player.name);
        m_pictures[i]->setPixmap(picture(player.gender));
    }
}

void PlayerStrip::showAnswerTaken(int player, int answer) {
    AnswerFrame* frame = m_frames[static_cast<size_t>(player - 1)];
    frame->setBorderColor(colours::forAnswer(answer));
    frame->setAnswerNumber(answer);
}

void PlayerStrip::showAnswers(const QList<int>& answers) {
    for (qsizetype i = 0; i < answers.size() && i < columns; ++i) {
        const auto k = static_cast<size_t>(i);
        m_frames[k]->show();
        const int answer = answers.at(i);
        m_pictures[k]->setAccessibleDescription(
            answer == 0 ? QStringLiteral("no answer") : QStringLiteral("answer %1").arg(answer));
    }
}

void PlayerStrip::showPoints(const GameModel::Reveal& reveal) {
    for (qsizetype i = 0; i < reveal.answers.size() && i < columns; ++i) {
        if (reveal.answers.at(i) != reveal.rightSlot)
            continue;
        const auto k = static_cast<size_t>(i);
        m_scores[k]->setText(QString::number(reveal.scores.at(i)));
        m_points[k]->setText(QStringLiteral("+") + QString::number(reveal.points.at(i)));
        m_points[k]->show();
    }
}

// Every column: a game abandoned during its reveal may have framed more players than the next
// game has.
void PlayerStrip::clearReveal() {
    for (size_t i = 0; i < m_frames.size(); ++i) {
        m_points[i]->hide();
        m_frames[i]->setBorderColor(colours::black);
        m_frames[i]->setAnswerNumber(0);
        m_frames[i]->hide();
        m_pictures[i]->setAccessibleDescription(QString());
    }
}
