// Form7: the results window.
#include "Form7.h"

#include "Artwork.h"
#include "MessageBoxes.h"
#include "RemoveCloseMenuItem.h"
#include "ResultsPrinter.h"
#include "ScaledLayout.h"
#include "Twips.h"
#include "WebAddress.h"
#include "WindowRole.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTime>

namespace {

// Creates a label with a fixed geometry. A points value above 0 gives it MS Sans Serif at that
// size; 0 keeps the inherited font.
QLabel* label(QWidget* parent, const QString& text, QRect geometry, int points = 0) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    if (points > 0) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSize(points);
        l->setFont(font);
    }
    return l;
}

QString savePdfDialog(QWidget* parent) {
    // Uses Qt's own dialog rather than the native one, starting in the home folder with a
    // suggested file name.
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Save the results as PDF"),
        QDir::home().filePath(QStringLiteral("velkora-results.pdf")),
        QStringLiteral("PDF files (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
}

// The window's unscaled size, which setScale multiplies.
const QSize designSize = twipsSize(6825, 5295);

QString systemTime() {
    // The system's time format, without a time zone.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // In Qt's time format 't' stands for the time zone, so removing it and trimming the space left
    // behind drops the zone.
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

} // namespace

Form7::Form7(const GameResults& results, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_results(results) {
    announceAsDialog(this);
    setWindowTitle(QStringLiteral("Results"));
    setWindowIcon(artwork::windowIcon());
    // Closing deletes the window, so no pointer to it may be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(designSize);
    // By default the PDF file name is asked for through a dialog; the member can be replaced
    // before Print is clicked.
    askPdfFileName = savePdfDialog;

    Label1 = label(this, QStringLiteral("Results"), twipsRect(0, 0, 6855, 615));
    QFont title(QStringLiteral("Viner Hand ITC"));
    title.setPointSize(24);
    Label1->setFont(title);
    Label1->setStyleSheet(QStringLiteral("color: #ff0000;"));

    label(this, QStringLiteral("Number of questions:"), twipsRect(480, 720, 2400, 255));
    lblvragen = label(this, QString(), twipsRect(3000, 720, 3735, 255));
    label(this, QStringLiteral("Time to answer(seconds):"), twipsRect(480, 1080, 2400, 255));
    lbltijd = label(this, QString(), twipsRect(3000, 1080, 3735, 255));
    label(this, QStringLiteral("m3u-file:"), twipsRect(480, 1440, 2400, 255));
    lblpad = label(this, QString(), twipsRect(3000, 1440, 3735, 255));
    label(this, QStringLiteral("Name"), twipsRect(840, 1800, 1500, 300), 12);
    label(this, QStringLiteral("Score"), twipsRect(5040, 1800, 1500, 300), 12);

    const int numberTops[] = {2040, 2520, 3000, 3480, 3960};
    const int rowTops[] = {2160, 2640, 3120, 3600, 4080};
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<size_t>(i);
        label(this, QString::number(i + 1), twipsRect(120, numberTops[i], 600, 495), 18);
        naam[k] = label(this, QString(), twipsRect(840, rowTops[i], 3615, 375), 12);
        score[k] = label(this, QString(), twipsRect(5040, rowTops[i], 1335, 375), 12);
        // Only the first row shows until Form_Activate reveals one row per player, up to five.
        naam[k]->setVisible(i == 0);
        score[k]->setVisible(i == 0);
    }
    Command2 = new QPushButton(QStringLiteral("&Print"), this);
    Command2->setGeometry(twipsRect(1680, 4680, 1455, 495));
    Command1 = new QPushButton(QStringLiteral("&Close"), this);
    Command1->setGeometry(twipsRect(3360, 4680, 1455, 495));
    connect(Command2, &QPushButton::clicked, this, &Form7::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form7::Command1_Click);

    RemoveCloseMenuItem(this);
    m_layout = std::make_unique<ScaledLayout>(this);
    // Fills the labels right away, so they hold the results even before the window is shown.
    Form_Activate();
}

Form7::~Form7() = default;

void Form7::setScale(double factor) {
    m_layout->apply(factor);
    // For example, factor 1.5 makes the fixed size 1.5 times designSize, rounded to whole pixels.
    setFixedSize(qRound(designSize.width() * factor), qRound(designSize.height() * factor));
}

void Form7::changeEvent(QEvent* event) {
    // Refills the labels each time the window becomes the active one; showEvent does the same.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

void Form7::showEvent(QShowEvent* event) {
    Form_Activate();
    QWidget::showEvent(event);
}

void Form7::Form_Activate() {
    lblvragen->setText(QString::number(m_results.questions));
    lblpad->setText(m_results.playlist);
    lbltijd->setText(QString::number(m_results.secondsToAnswer));
    // At most five players are listed, one per row; scores.value(i) gives 0 when a player's score
    // is missing.
    for (qsizetype i = 0; i < m_results.names.size() && i < 5; ++i) {
        const auto k = static_cast<size_t>(i);
        naam[k]->show();
        score[k]->show();
        naam[k]->setText(m_results.names.at(i));
        score[k]->setText(QString::number(m_results.scores.value(i)));
    }
}

QList<PrintLine> Form7::page() const {
    ResultsFacts facts;
    // Date and time are taken when the page is built, so a later print shows a later time.
    facts.date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    facts.time = systemTime();
    facts.playlist = m_results.playlist;
    facts.secondsToAnswer = QString::number(m_results.secondsToAnswer);
    facts.questions = QString::number(m_results.questions);
    // The same five-player limit as on screen, so the printed page matches the window.
    for (qsizetype i = 0; i < m_results.names.size() && i < 5; ++i) {
        facts.names.append(m_results.names.at(i));
        facts.scores.append(QString::number(m_results.scores.value(i)));
    }
    facts.webAddress = productWebAddress;
    return resultsPage(facts);
}

void Form7::Command2_Click() {
    // The wait cursor is restored before any message box, so the questions that follow show the
    // normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<PrintLine> lines = page();
    const ResultsPrinter::LogoPainter logo = artwork::paintLogo;
    ResultsPrinter printer;
    ResultsPrinter::Failure failure;
    const bool printed = printer.printOnDefaultPrinter(lines, logo, failure);
    QApplication::restoreOverrideCursor();
    if (printed)
        return;

    const QString report = QStringLiteral("Printer error: ") + QString::number(failure.number) +
                           QStringLiteral(" description: ") + failure.description;
    // After a failed print the user may choose a PDF instead; answering No, or cancelling the file
    // dialog with an empty name, ends here with nothing saved.
    if (!messagebox::askYesNo(
            this, QString(),
            report + QStringLiteral("\r\n\r\nSave the results as a PDF file instead?")))
        return;
    const QString fileName = askPdfFileName(this);
    if (fileName.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The same printer and failure object are reused, and the PDF gets the same lines and logo as
    // the print attempt.
    const bool saved = printer.printToPdf(lines, logo, fileName, failure);
    QApplication::restoreOverrideCursor();
    if (!saved)
        messagebox::error(this, QString(),
                          QStringLiteral("Printer error: ") + QString::number(failure.number) +
                              QStringLiteral(" description: ") + failure.description);
}

void Form7::Command1_Click() {
    // The signal goes out before close(), which with WA_DeleteOnClose lets the window be deleted.
    emit closeClicked();
    close();
}
