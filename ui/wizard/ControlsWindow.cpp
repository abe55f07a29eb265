#include "ui/wizard/ControlsWindow.h"

#include "core/JoystickReader.h"
#include "core/PhoneProtocol.h"
#include "core/QuizSetup.h"
#include "platform/PhoneServer.h"
#include "platform/QrCode.h"
#include "ui/common/Colours.h"
#include "ui/common/DialogLook.h"
#include "ui/common/FittedFont.h"
#include "ui/common/Fonts.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

ControlsWindow::ControlsWindow(QuizSetup& setup, JoystickReader& joysticks, PhoneServer* phones,
                               QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_setup(setup),
      m_joysticks(joysticks), m_phones(phones), m_player(setup.currentPlayer()) {
    setObjectName(QStringLiteral("controlsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    dressAsDialog(this, QStringLiteral("Controls"), designSize);

    const QFont promptFont = sansSerif(12);
    const QFont boxFont = sansSerif(9.75, true);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        const int top = 240 + 600 * i;
        // The answer's colour is named: the quiz master can say "your blue button".
        m_prompts[k] = plainLabel(QStringLiteral("Press a button to use answer %1 (%2):")
                                      .arg(i + 1)
                                      .arg(QLatin1String(colours::nameForAnswer(i + 1))),
                                  this);
        m_prompts[k]->setGeometry(twipsRect(120, top, 3435, 495));
        m_prompts[k]->setFont(
            fittedFont(promptFont, m_prompts[k]->text(), m_prompts[k]->width(), 7));
        m_prompts[k]->setVisible(i == 0);
        m_inputBoxes[k] = new QLineEdit(this);
        m_inputBoxes[k]->setGeometry(twipsRect(3600, top, 615, 495));
        m_inputBoxes[k]->setFont(boxFont);
        m_inputBoxes[k]->setAlignment(Qt::AlignCenter);
        m_inputBoxes[k]->setAccessibleName(QStringLiteral("Answer %1 input").arg(i + 1));
        m_inputBoxes[k]->setFocusPolicy(Qt::NoFocus);
        m_inputBoxes[k]->hide();
    }
    setFocusPolicy(Qt::StrongFocus);
    // Never focused: every key pressed here belongs to the capture.
    m_backButton = new QPushButton(QStringLiteral("Back"), this);
    m_backButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    // Whose buttons these are, or why a key was not taken.
    m_message = plainLabel(
        QStringLiteral("%1's buttons").arg(setup.settings().players(m_player).name), this);
    m_message->setAccessibleName(QStringLiteral("Controls message"));
    m_message->setWordWrap(true);
    m_message->setFont(sansSerif(8));
    placeButtons(designSize.height() - twips(480));
    connect(m_backButton, &QPushButton::clicked, this, [this] { m_setup.goBack(); });
    connect(m_cancelButton, &QPushButton::clicked, &m_setup, &QuizSetup::cancel);

    connect(&m_setup, &QuizSetup::inputTaken, this, &ControlsWindow::showInput);
    // The wizard closes the window once the next step shows.
    connect(&m_setup, &QuizSetup::captureFinished, this, [this] {
        m_finished = true;
        setJoystickWatched(false);
    });
    m_listener = m_joysticks.addButtonsListener([this](int slot) {
        if (m_watching && slot == m_joystick)
            readJoystick();
    });

    const InputDevice device = setup.current().device;
    if (device == InputDevice::Phone) {
        showPhoneLink();
    } else if (const int j = joystickNumber(device); j != 0) {
        // The capture reads the joystick as the game does: only while it captures, and when the
        // joystick has news.
        m_joystick = j;
        setJoystickWatched(true);
        readJoystick(); // a button held from before counts at once
    }
}

ControlsWindow::~ControlsWindow() {
    setJoystickWatched(false);
    m_joysticks.removeButtonsListener(m_listener);
}

void ControlsWindow::setJoystickWatched(bool watched) {
    if (m_joystick == 0 || watched == m_watching)
        return;
    m_watching = watched;
    m_joysticks.setWatched(m_joystick, watched);
}

void ControlsWindow::placeButtons(int top) {
    m_backButton->setGeometry(twips(120), top, twips(1095), twips(375));
    m_cancelButton->setGeometry(twips(1335), top, twips(1095), twips(375));
    m_message->setGeometry(twips(2520), top - twips(60), twips(1920), twips(495));
}

void ControlsWindow::showPhoneLink() {
    m_phoneMode = true;
    // A link only this computer can open helps nobody: the quiz master is told, and goes Back.
    const bool reachable = m_phones && !m_phones->reachesOnlyThisComputer();
    const QUrl link = reachable ? m_phones->seat(m_player) : QUrl();
    QString text = link.toString();
    if (m_phones && !reachable)
        text = QStringLiteral("Phones can't reach this computer: it is not connected to a network");
    else if (link.isEmpty())
        text = QStringLiteral("The phone server could not start on this machine.");
    // Room beside the prompts for the code, and below for the link.
    const QImage code = QrCode::encode(link.toString().toUtf8()).image(4);
    const int side = link.isEmpty() ? 0 : code.width();
    const QSize base = designSize;
    setFixedSize(std::max(base.width() + side + 8, link.isEmpty() ? 420 : 0),
                 std::max(base.height(), side + 8) + 28);
    placeButtons(height() - 28 - twips(480));
    auto* qrCode = plainLabel(this);
    qrCode->setAccessibleName(QStringLiteral("Phone QR code"));
    qrCode->setGeometry(base.width(), 4, side, side);
    if (!link.isEmpty())
        qrCode->setPixmap(QPixmap::fromImage(code));
    // Read-only text: the quiz master can copy the link into a message to the guests.
    auto* phoneLink = new QLineEdit(text, this);
    phoneLink->setAccessibleName(QStringLiteral("Phone link"));
    phoneLink->setReadOnly(true);
    phoneLink->setFrame(false);
    phoneLink->setFocusPolicy(Qt::ClickFocus);
    phoneLink->setAlignment(Qt::AlignCenter);
    phoneLink->setGeometry(0, height() - 26, width(), 22);
    if (m_phones)
        connect(m_phones, &PhoneServer::pressed, this, &ControlsWindow::phonePressed);
    publishPhoneView(0);
}

void ControlsWindow::phonePressed(int player, int answer) {
    if (player != m_player || m_finished)
        return;
    // The buttons are confirmed in turn, as a key-set player presses four keys.
    m_setup.takePhonePress(answer);
}

void ControlsWindow::publishPhoneView(int confirmed) {
    if (!m_phones || !m_phoneMode)
        return;
    phone::PadView view;
    view.phase = phone::PadView::Phase::Setup;
    view.name = m_setup.settings().players(m_player).name;
    view.answer = confirmed;
    m_phones->publish(m_player, phone::stateMessage(view));
}

void ControlsWindow::readJoystick() {
    if (m_finished || !m_watching)
        return;
    m_joysticks.readButtons(m_joystick);
    if (!m_setup.takeButtons(m_joysticks.buttonsDown(m_joystick)) || m_finished)
        return;
    // Another button held with this one is taken next, without waiting for a change.
    QTimer::singleShot(0, this, &ControlsWindow::readJoystick);
}

void ControlsWindow::showInput(int answer, const QString& input) {
    QLineEdit* box = m_inputBoxes[static_cast<size_t>(answer - 1)];
    box->setText(input);
    box->show();
    box->setEnabled(false);
    if (answer < 4)
        m_prompts[static_cast<size_t>(answer)]->show();
    publishPhoneView(answer);
}

void ControlsWindow::keyPressEvent(QKeyEvent* event) {
    for (const QChar c : event->text()) {
        if (!c.isPrint() || m_finished)
            continue;
        if (m_setup.takeKey(QString(c)))
            continue;
        // Refused without a change: the setup can still say why.
        const QString why = m_setup.whyKeyIsTaken(QString(c));
        if (why.isEmpty())
            continue;
        m_message->setText(why);
        m_message->setStyleSheet(QStringLiteral("color: #b00000;"));
    }
    event->accept();
}

void ControlsWindow::closeEvent(QCloseEvent* event) {
    setJoystickWatched(false);
    if (!m_finished) {
        // The player may choose another device; the seat is no longer theirs.
        if (m_phoneMode && m_phones)
            m_phones->release(m_player);
        m_finished = true;
        m_setup.cancelCapture();
    }
    QWidget::closeEvent(event);
}
