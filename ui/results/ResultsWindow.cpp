/*
 * Shows the results of a game that ended, laid out in twips as a fixed form and scaled to the
 * screen through a ScaledLayout. The constructor builds every label and lets buildRows place one
 * row per seat and any team totals, then moves the buttons down by however far the rows reach.
 * showResults fills in the texts, and it runs again on every show and activation. m_designSize is
 * the unscaled size shared by the constructor, showNotKept and setScale; each change to it must be
 * followed by setScale. print turns the game into page lines for the default printer, offering a
 * PDF file when that fails.
 */
#include "ui/results/ResultsWindow.h"

#include "core/FinalStandings.h"
#include "core/Player.h"
#include "core/RoundRule.h"
#include "core/WebAddress.h"
#include "platform/HallOfFame.h"
#include "platform/ResultsPrinter.h"
#include "resources/Artwork.h"
#include "ui/common/CloseButton.h"
#include "ui/common/DialogLook.h"
#include "ui/common/Fonts.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PlainText.h"
#include "ui/common/ScaledLayout.h"
#include "ui/common/Twips.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTime>

#include <algorithm>

namespace {

// With points left at 0 the label keeps the font plainLabel gave it.
QLabel* label(QWidget* parent, const QString& text, QRect geometry, int points = 0) {
    auto* l = plainLabel(text, parent);
    l->setGeometry(geometry);
    if (points > 0) {
        l->setFont(sansSerif(points));
    }
    return l;
}

QString savePdfDialog(QWidget* parent) {
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Save the results as PDF"),
        QDir::home().filePath(QStringLiteral("velkora-results.pdf")),
        QStringLiteral("PDF files (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
}

QString saveCsvDialog(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the scores as CSV"),
                                        QDir::home().filePath(QStringLiteral("velkora-scores.csv")),
                                        QStringLiteral("CSV files (*.csv)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

// The size before the rows are counted, used only to dress the dialog; the constructor replaces it
// with m_designSize once buildRows says how far down the rows go.
const QSize designSize = twipsSize(6825, 5295);
// Below the buttons, only when the game could not be kept: a line and Save scores as CSV.
constexpr int notKeptHeight = 840;
// The line naming the winner stands above the names, which move down to make room for it.
constexpr int winnerTop = 1755;
// Every row, header and the bottom of a five-player table sits this many twips lower, below the
// winner line at winnerTop, which is 345 twips tall.
constexpr int winnerBand = 420;

// In QLocale formats 't' stands for the time zone, so removing it and trimming turns "HH:mm:ss t"
// into "HH:mm:ss".
QString systemTime() {
    // The system's time format, without a time zone.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

} // namespace

// Order matters: buildRows must run before the buttons are placed, because their tops depend on
// the shift it yields, and setScale needs both m_layout and m_designSize.
ResultsWindow::ResultsWindow(const GameResults& results, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_results(results) {
    setObjectName(QStringLiteral("resultsWindow"));
    // Closing deletes the window, so no caller may keep using its pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);
    dressAsDialog(this, QStringLiteral("Results"), designSize);
    // The real file dialogs are the defaults; setPdfFileQuestion and setCsvFileQuestion replace
    // them.
    m_askPdfFileName = savePdfDialog;
    m_askCsvFileName = saveCsvDialog;

    QLabel* titleLabel = label(this, QStringLiteral("Results"), twipsRect(0, 0, 6855, 615));
    titleLabel->setFont(designFont(QStringLiteral("Viner Hand ITC"), 24));
    titleLabel->setStyleSheet(QStringLiteral("color: #ff0000;"));

    label(this, QStringLiteral("Number of questions:"), twipsRect(480, 720, 2400, 255));
    m_questionsLabel = label(this, QString(), twipsRect(3000, 720, 3735, 255));
    m_questionsLabel->setObjectName(QStringLiteral("questions"));
    label(this, QStringLiteral("Time to answer(seconds):"), twipsRect(480, 1080, 2400, 255));
    m_answerTimeLabel = label(this, QString(), twipsRect(3000, 1080, 3735, 255));
    m_answerTimeLabel->setObjectName(QStringLiteral("answerTime"));
    label(this, QStringLiteral("m3u-file:"), twipsRect(480, 1440, 2400, 255));
    m_playlistLabel = label(this, QString(), twipsRect(3000, 1440, 3735, 255));
    m_playlistLabel->setObjectName(QStringLiteral("playlist"));
    m_winnerLabel = label(this, QString(), twipsRect(480, winnerTop, 6255, 345), 12);
    m_winnerLabel->setObjectName(QStringLiteral("winner"));
    QFont winnerFont = m_winnerLabel->font();
    winnerFont.setBold(true);
    m_winnerLabel->setFont(winnerFont);
    label(this, QStringLiteral("Name"), twipsRect(840, 1800 + winnerBand, 1500, 300), 12);
    label(this, QStringLiteral("Score"), twipsRect(5040, 1800 + winnerBand, 1500, 300), 12);
    if (!m_results.rounds.isEmpty())
        label(this, QStringLiteral("Rounds"), twipsRect(3240, 1800 + winnerBand, 1740, 300), 12);

    // For example, twelve players give a bottom of 2160 + 420 + 330 * 12 = 6540, so shift = 6540 +
    // 225 - 4680 = 2085. Five players without teams give 4875, so shift = 420.
    const int bottom = buildRows();
    // What stands below the rows moves down with them.
    const int shift = std::max(0, bottom + 225 - 4680);
    // This size is unscaled; setScale later gives the window its scaled size.
    m_designSize = twipsSize(6825, 5295 + shift);
    setFixedSize(m_designSize);
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    printButton->setGeometry(twipsRect(1680, 4680 + shift, 1455, 495));
    auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
    closeButton->setGeometry(twipsRect(3360, 4680 + shift, 1455, 495));
    connect(printButton, &QPushButton::clicked, this, &ResultsWindow::print);
    connect(closeButton, &QPushButton::clicked, this, &ResultsWindow::closeResults);
    // Stands at the left of the buttons and stays hidden until showRecord names a player.
    m_recordLabel = plainLabel(QStringLiteral("New record!"), this);
    m_recordLabel->setObjectName(QStringLiteral("newRecord"));
    m_recordLabel->setAccessibleName(QStringLiteral("New record!"));
    m_recordLabel->setAlignment(Qt::AlignCenter);
    m_recordLabel->setGeometry(twipsRect(120, 4560 + shift, 1500, 675));
    QFont recordFont = m_recordLabel->font();
    recordFont.setBold(true);
    m_recordLabel->setFont(recordFont);
    m_recordLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    m_recordLabel->hide();
    // The next game of the evening: the same players, songs and options.
    m_playAgainButton = new QPushButton(QStringLiteral("Play &again"), this);
    m_playAgainButton->setAccessibleName(QStringLiteral("Play again"));
    m_playAgainButton->setAccessibleDescription(
        QStringLiteral("Starts a new game with the same players, songs and options"));
    m_playAgainButton->setGeometry(twipsRect(5040, 4680 + shift, 1575, 495));
    connect(m_playAgainButton, &QPushButton::clicked, this, &ResultsWindow::playAgainClicked);

    // The band starts where the window ends, so showNotKept only has to grow the height to uncover
    // it.
    m_notKeptBand = 5295 + shift;
    m_notKeptLabel = label(this, QString(), twipsRect(240, m_notKeptBand, 4455, 735));
    m_notKeptLabel->setObjectName(QStringLiteral("notKept"));
    m_notKeptLabel->setAccessibleName(QStringLiteral("Not in the hall of fame"));
    m_notKeptLabel->setWordWrap(true);
    m_notKeptLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    m_notKeptLabel->hide();
    m_saveCsvButton = new QPushButton(QStringLiteral("&Save scores as CSV..."), this);
    m_saveCsvButton->setAccessibleName(QStringLiteral("Save scores as CSV"));
    m_saveCsvButton->setGeometry(twipsRect(4800, m_notKeptBand + 120, 1815, 495));
    m_saveCsvButton->hide();
    connect(m_saveCsvButton, &QPushButton::clicked, this, &ResultsWindow::saveScoresAsCsv);

    removeCloseButton(this);
    m_layout = std::make_unique<ScaledLayout>(this);
    setScale(1.0);
    showResults();
}

ResultsWindow::~ResultsWindow() = default;

// Labels are made for all PlayerArray::count seats whatever the player count, and only the first
// row is visible at first; showResults shows the rows of the players present. Rows come 330 twips
// apart when there are more than five players or any teams, and 480 apart otherwise. Example: the
// third row without compaction has its top at 2160 + 420 + 480 * 2 = 3540.
int ResultsWindow::buildRows() {
    // Up to five players without teams as designed; more rows closer together, and the window
    // grows to hold them.
    const int players =
        static_cast<int>(std::min<qsizetype>(m_results.names.size(), PlayerArray::count));
    const QList<teams::Standing> standings = m_results.teamStandings();
    const bool compact = players > 5 || !standings.isEmpty();
    const int pitch = compact ? 330 : 480;
    for (int i = 0; i < PlayerArray::count; ++i) {
        const auto k = static_cast<size_t>(i);
        const int top = 2160 + winnerBand + pitch * i;
        // Seat numbers of the rows filled only: an empty row has no number.
        if (i < players) {
            // A compact seat number matches its row's height; otherwise it is larger and starts
            // 120 twips higher.
            if (compact)
                label(this, QString::number(i + 1), twipsRect(120, top, 600, 330), 12);
            else
                label(this, QString::number(i + 1), twipsRect(120, top - 120, 600, 495), 18);
        }
        // A show's round scores stand between the name and the total.
        const bool show = !m_results.rounds.isEmpty();
        m_nameLabels[k] =
            label(this, QString(), twipsRect(840, top, show ? 2295 : 3615, compact ? 300 : 375),
                  compact ? 10 : 12);
        m_roundLabels[k] = label(this, QString(), twipsRect(3240, top, 1740, compact ? 300 : 375),
                                 compact ? 9 : 10);
        m_roundLabels[k]->setObjectName(QStringLiteral("rounds%1").arg(i + 1));
        // Rows beyond the first are shown by showResults, and only for a show with rounds.
        m_roundLabels[k]->setVisible(show && i == 0);
        m_scoreLabels[k] = label(this, QString(), twipsRect(5040, top, 1335, compact ? 300 : 375),
                                 compact ? 10 : 12);
        m_nameLabels[k]->setObjectName(QStringLiteral("name%1").arg(i + 1));
        m_scoreLabels[k]->setObjectName(QStringLiteral("score%1").arg(i + 1));
        m_nameLabels[k]->setVisible(i == 0);
        m_scoreLabels[k]->setVisible(i == 0);
    }
    // Compact: the top of the row after the last player, counted as at least one row (7 players
    // give 2160 + 420 + 2310 = 4890). Otherwise the room for five rows is kept, even for fewer
    // players.
    int bottom = compact ? 2160 + winnerBand + pitch * std::max(players, 1) : 4455 + winnerBand;
    // With teams the rows are always compact, so each team takes 330 twips, after a 120-twip gap
    // and a 360-twip caption line.
    if (!standings.isEmpty()) {
        bottom += 120;
        QLabel* caption =
            label(this, QStringLiteral("Teams"), twipsRect(840, bottom, 1500, 300), 12);
        caption->setObjectName(QStringLiteral("teamsCaption"));
        bottom += 360;
        for (qsizetype t = 0; t < standings.size(); ++t) {
            const teams::Standing& standing = standings.at(t);
            QLabel* name = label(this, standing.name, twipsRect(840, bottom, 3615, 300), 10);
            QLabel* score = label(this, QString::number(standing.score),
                                  twipsRect(5040, bottom, 1335, 300), 10);
            name->setObjectName(QStringLiteral("team%1").arg(t + 1));
            score->setObjectName(QStringLiteral("teamScore%1").arg(t + 1));
            QFont bold = name->font();
            bold.setBold(true);
            name->setFont(bold);
            score->setFont(bold);
            // The colour is written as six hex digits padded with zeros, so 255 gives "#0000ff".
            name->setStyleSheet(
                QStringLiteral("color: #%1;").arg(standing.colour, 6, 16, QLatin1Char('0')));
            bottom += pitch;
        }
    }
    return bottom;
}

// player counts from 1, and out-of-range numbers are ignored, leaving any earlier record in place.
// value() yields an empty name or a zero score when the lists are shorter.
void ResultsWindow::showRecord(int player) {
    if (player < 1 || player > static_cast<int>(m_nameLabels.size()))
        return;
    m_recordLabel->setAccessibleDescription(
        QStringLiteral("%1 scored %2, the best yet of this length and time to answer")
            .arg(m_results.names.value(player - 1))
            .arg(m_results.scores.value(player - 1)));
    m_recordLabel->setText(
        QStringLiteral("New record!\n%1").arg(m_results.names.value(player - 1)));
    m_recordLabel->show();
    m_recordPlayer = player;
}

// The text is replaced on every call, but the window grows only on the first one, while the label
// is still hidden. Calling setScale again refits the taller size to the screen.
void ResultsWindow::showNotKept(const QString& why) {
    m_notKeptLabel->setText(
        QStringLiteral("This game is not in the hall of fame. %1 Save its scores elsewhere to keep "
                       "them.")
            .arg(why));
    if (m_notKeptLabel->isHidden()) {
        m_notKeptLabel->show();
        m_saveCsvButton->show();
        m_designSize = twipsSize(6825, m_notKeptBand + notKeptHeight);
        setScale(m_requestedScale);
    }
}

QString ResultsWindow::notKeptText() const {
    return m_notKeptLabel->isHidden() ? QString() : m_notKeptLabel->text();
}

// An empty file name means the question was declined, and the method returns false without a
// message. QSaveFile replaces the target only when commit succeeds, so a failed write leaves an
// existing file as it was.
bool ResultsWindow::saveScoresAsCsv() {
    const QString file = m_askCsvFileName(this);
    if (file.isEmpty())
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(HallOfFame::gameCsv(m_results)) < 0 ||
        !out.commit()) {
        messagebox::error(this, QString(),
                          QStringLiteral("The scores could not be saved to \"%1\": %2.")
                              .arg(file, out.errorString()));
        return false;
    }
    return true;
}

// The button's enabled state is the only store of this flag; playAgainAvailable reads it back.
void ResultsWindow::setPlayAgainAvailable(bool available) {
    m_playAgainButton->setEnabled(available);
}

bool ResultsWindow::playAgainAvailable() const {
    return m_playAgainButton->isEnabled();
}

// The factor is lowered to what fits the available screen area, with 40 pixels kept for the frame
// and title bar, but never below 0.25. Example: room 1280×720 and a design of 500×400 give
// min(2.56, 1.7) = 1.7, so a request of 2 becomes 1.7. Without a screen the factor is used as
// given.
void ResultsWindow::setScale(double factor) {
    // Never taller or wider than the screen it stands on: the buttons stay in reach.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
        const QRect room = screen->availableGeometry();
        // Room for the title bar and the frame.
        const double fits = std::min(double(room.width()) / m_designSize.width(),
                                     (room.height() - 40.0) / m_designSize.height());
        factor = std::min(factor, std::max(fits, 0.25));
    }
    // What is stored is the factor after fitting, and showNotKept reapplies that value.
    m_requestedScale = factor;
    m_layout->apply(factor);
    setFixedSize(qRound(m_designSize.width() * factor), qRound(m_designSize.height() * factor));
}

void ResultsWindow::changeEvent(QEvent* event) {
    // The texts are filled in again each time the window becomes active, as well as on each show.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showResults();
    QWidget::changeEvent(event);
}

void ResultsWindow::showEvent(QShowEvent* event) {
    showResults();
    QWidget::showEvent(event);
}

// Rows are shown for each name up to PlayerArray::count, and the rest stay hidden. A score missing
// from scores reads 0, and round scores are filled in only for a show.
void ResultsWindow::showResults() {
    m_questionsLabel->setText(QString::number(m_results.questions));
    m_playlistLabel->setText(m_results.playlist);
    m_answerTimeLabel->setText(QString::number(m_results.secondsToAnswer));
    m_winnerLabel->setText(winnerLine());
    for (qsizetype i = 0; i < m_results.names.size() && i < PlayerArray::count; ++i) {
        const auto k = static_cast<size_t>(i);
        m_nameLabels[k]->show();
        m_scoreLabels[k]->show();
        m_nameLabels[k]->setText(m_results.names.at(i));
        m_scoreLabels[k]->setText(QString::number(m_results.scores.value(i)));
        if (!m_results.rounds.isEmpty()) {
            m_roundLabels[k]->show();
            m_roundLabels[k]->setText(roundScoresOf(i));
        }
    }
}

QString ResultsWindow::roundScoresOf(qsizetype player) const {
    return rounds::scoresLine(m_results.roundScores.value(player));
}

// Every value is turned into text here, with the date and time taken when the page is made, not
// when the game ended. Unlike the screen, the page lists every name, with no cap at
// PlayerArray::count.
QList<PrintLine> ResultsWindow::page() const {
    ResultsFacts facts;
    facts.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    facts.time = systemTime();
    facts.playlist = m_results.playlist;
    facts.secondsToAnswer = QString::number(m_results.secondsToAnswer);
    facts.questions = QString::number(m_results.questions);
    for (qsizetype i = 0; i < m_results.names.size(); ++i) {
        facts.names.append(m_results.names.at(i));
        facts.scores.append(QString::number(m_results.scores.value(i)));
        if (!m_results.rounds.isEmpty())
            facts.roundScores.append(roundScoresOf(i));
    }
    for (const Round& round : m_results.rounds)
        facts.rounds.append(round.name);
    for (const teams::Standing& standing : m_results.teamStandings()) {
        facts.teamNames.append(standing.name);
        facts.teamScores.append(QString::number(standing.score));
    }
    facts.webAddress = productWebAddress;
    facts.winner = winnerLine();
    return resultsPage(facts);
}

QString ResultsWindow::winnerLine() const {
    return standings::winnerLine(m_results);
}

// The wait cursor covers each printing attempt only, and it is restored before any message box
// shows.
void ResultsWindow::print() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<PrintLine> lines = page();
    const ResultsPrinter::LogoPainter logo = artwork::paintLogo;
    ResultsPrinter printer;
    ResultsPrinter::Failure failure;
    const bool printed = printer.printOnDefaultPrinter(lines, logo, failure);
    QApplication::restoreOverrideCursor();
    if (printed)
        return;

    // When the default printer fails, the quiz master can choose a PDF file instead. Declining the
    // question, or giving an empty file name, ends the attempt silently.
    const QString report = QStringLiteral("Printer error: ") + QString::number(failure.number) +
                           QStringLiteral(" description: ") + failure.description;
    if (!messagebox::askYesNo(
            this, QString(),
            report + QStringLiteral("\r\n\r\nSave the results as a PDF file instead?")))
        return;
    const QString fileName = m_askPdfFileName(this);
    if (fileName.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The same lines and logo go to the PDF, and failure is overwritten with this attempt's error.
    const bool saved = printer.printToPdf(lines, logo, fileName, failure);
    QApplication::restoreOverrideCursor();
    if (!saved)
        messagebox::error(this, QString(),
                          QStringLiteral("Printer error: ") + QString::number(failure.number) +
                              QStringLiteral(" description: ") + failure.description);
}

// The signal goes out before close, so its receivers still find the window and results() alive.
// WA_DeleteOnClose then deletes the window once control returns to the event loop.
void ResultsWindow::closeResults() {
    emit closeClicked();
    close();
}
