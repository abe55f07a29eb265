// Form6: the Controls window, one player's answer keys or buttons.
#include "Form6.h"

#include "Artwork.h"
#include "ButtonDecoding.h"
#include "JoystickTimer.h"
#include "Joysticks.h"
#include "PhoneProtocol.h"
#include "PhoneServer.h"
#include "QrCode.h"
#include "QuizSettings.h"
#include "Twips.h"
#include "WindowRole.h"

#include <algorithm>

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

// A fixed-size dialog window, deleted once closed. JoystickTimer's activity switches the watch on
// the chosen slot, and the buttons listener registered here is removed in the destructor.
Form6::Form6(QuizSettings& settings, SetupCounters& counters, Joysticks& joysticks, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_settings(settings),
      m_counters(counters), m_joysticks(joysticks) {
    announceAsDialog(this);
    setWindowTitle(QStringLiteral("Controls"));
    setWindowIcon(artwork::windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsSize(4500, 2625));

    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSize(12);
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPointSizeF(9.75);
    boxFont.setBold(true);
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<size_t>(i);
        const int top = 240 + 600 * i;
        labels[k] = new QLabel(QStringLiteral("Press a button to use answer %1:").arg(i + 1), this);
        labels[k]->setGeometry(twipsRect(120, top, 3615, 495));
        labels[k]->setFont(labelFont);
        labels[k]->setVisible(i == 0);
        txtknop[k] = new QLineEdit(this);
        txtknop[k]->setGeometry(twipsRect(3600, top, 615, 495));
        txtknop[k]->setFont(boxFont);
        txtknop[k]->setAlignment(Qt::AlignCenter);
        txtknop[k]->setAccessibleName(QStringLiteral("Answer %1 input").arg(i + 1));
        txtknop[k]->setFocusPolicy(Qt::NoFocus);
        txtknop[k]->hide();
    }
    // The capture reads the joystick as the game does: only while it runs, and when the
    // joystick has news.
    Timer1 = new JoystickTimer(this);
    connect(Timer1, &JoystickTimer::activeChanged, this, [this](bool active) {
        m_joysticks.setWatched(joysticknr, active);
        if (active)
            Timer1_Timer(); // a button held from before counts at once
    });
    // Joystick news counts only while the capture runs and only for this window's slot.
    m_listener = m_joysticks.addButtonsListener([this](int slot) {
        if (Timer1->isActive() && slot == joysticknr)
            Timer1_Timer();
    });
    setFocusPolicy(Qt::StrongFocus);
}

// Each activation restarts the capture from answer 1, clears the three earlier picks and, in phone
// mode, publishes that to the phone.
void Form6::Form_Activate() {
    aantalknoppen = 0;
    gekozen1 = gekozen2 = gekozen3 = 16;
    if (m_phoneMode)
        publishSetup();
}

// Sets up a phone capture from the seat link. With no server or an empty link the code area is 0
// wide: the window grows by 8 pixels across and 28 down. Otherwise it grows by the code's side
// plus 8 across and is at least that side plus 8 high, with 28 more for the link line.
void Form6::phones(int16_t spelernr) {
    aantalknoppen = 0;
    gekozen1 = gekozen2 = gekozen3 = 16;
    speler = spelernr;
    Timer1->stop();
    metkeyboard = QStringLiteral("nee");
    m_phoneMode = true;
    const QUrl link = m_phones ? m_phones->seat(spelernr) : QUrl();
    const QString text = link.isEmpty()
                             ? QStringLiteral("The phone server could not start on this machine.")
                             : link.toString();
    // Room beside the labels for the code, and below for the link.
    const QImage code = QrCode::encode(link.toString().toUtf8()).image(4);
    const int side = link.isEmpty() ? 0 : code.width();
    const QSize base = twipsSize(4500, 2625);
    setFixedSize(base.width() + side + 8, std::max(base.height(), side + 8) + 28);
    qrCode = new QLabel(this);
    qrCode->setAccessibleName(QStringLiteral("Phone QR code"));
    qrCode->setGeometry(base.width(), 4, side, side);
    if (!link.isEmpty())
        qrCode->setPixmap(QPixmap::fromImage(code));
    qrCode->show();
    // Read-only text: the quiz master can copy the link into a message to the guests.
    phoneLink = new QLineEdit(text, this);
    phoneLink->setAccessibleName(QStringLiteral("Phone link"));
    phoneLink->setReadOnly(true);
    phoneLink->setFrame(false);
    phoneLink->setFocusPolicy(Qt::ClickFocus);
    phoneLink->setAlignment(Qt::AlignCenter);
    phoneLink->setGeometry(0, height() - 26, width(), 22);
    phoneLink->show();
    if (m_phones)
        connect(m_phones, &PhoneServer::pressed, this, &Form6::phonePressed, Qt::UniqueConnection);
    publishSetup();
}

// Presses count only in phone mode, before finishing, and for this player.
void Form6::phonePressed(int player, int answer) {
    if (!m_phoneMode || m_finished || player != speler)
        return;
    // The buttons are confirmed in turn, as a key-set player presses four keys.
    const int next = aantalknoppen + 1;
    // Only the next expected answer is taken: with two stored, only a 3 counts.
    if (answer != next)
        return;
    // The count is stored before publishing, so the phone sees its new progress; the fourth press
    // finishes.
    store(next, QString::number(next));
    publishSetup();
    if (next == 4)
        finish();
}

// Tells this player's phone it is in setup, with the name and the number of answers confirmed.
void Form6::publishSetup() {
    if (!m_phones)
        return;
    phone::PadView view;
    view.phase = phone::PadView::Phase::Setup;
    view.name = m_settings.spelers(speler).spelernaam;
    view.answer = aantalknoppen;
    m_phones->publish(speler, phone::stateMessage(view));
}

void Form6::controlers(int16_t spelernr, int16_t invoer) {
    aantalknoppen = 0;
    gekozen1 = gekozen2 = gekozen3 = 16;
    speler = spelernr;
    // A nonzero invoer selects that joystick slot and captures it through the timer; 0 captures
    // keys instead.
    if (invoer != 0) {
        metkeyboard = QStringLiteral("nee");
        Timer1->stop();
        joysticknr = invoer;
        Timer1->start();
    } else {
        Timer1->stop();
        metkeyboard = QStringLiteral("ja");
    }
}

void Form6::keyboards(int16_t spelernr, int16_t /*invoer*/) {
    aantalknoppen = 0;
    gekozen1 = gekozen2 = gekozen3 = 16;
    speler = spelernr;
    // Form3 raises aantalkeyboards before this call, so a count of 1 marks this player as the
    // first key-set player.
    if (m_counters.aantalkeyboards == 1)
        m_counters.eerstekeyboardspeler = spelernr;
    Timer1->stop();
    metkeyboard = QStringLiteral("ja");
}

// A key is free when none of this player's earlier answers uses it and, with two key-set players,
// none of the first one's four keys does. For answer 3 it checks knop(1) and knop(2).
bool Form6::isFree(const QString& character, int answer) const {
    const Player& p = m_settings.spelers(speler);
    for (int lower = 1; lower < answer; ++lower) {
        if (p.knop(lower) == character)
            return false;
    }
    if (m_counters.aantalkeyboards == 2 && m_counters.eerstekeyboardspeler >= 1) {
        const Player& first = m_settings.spelers(m_counters.eerstekeyboardspeler);
        for (int n = 1; n <= 4; ++n) {
            if (first.knop(n) == character)
                return false;
        }
    }
    return true;
}

// Stores the input, shows it in a disabled box, reveals the next label and sets aantalknoppen to
// answer, so the next expected answer is answer + 1.
void Form6::store(int answer, const QString& input) {
    m_settings.spelers(speler).knop(answer) = input;
    QLineEdit* box = txtknop[static_cast<size_t>(answer - 1)];
    box->setText(input);
    box->show();
    box->setEnabled(false);
    if (answer < 4)
        labels[static_cast<size_t>(answer)]->show();
    aantalknoppen = static_cast<int16_t>(answer);
}

// Keys count only in keyboard mode, before finishing, and with one or two key-set players.
void Form6::Form_KeyPress(const QString& character) {
    if (m_finished || metkeyboard != QLatin1String("ja") ||
        (m_counters.aantalkeyboards != 1 && m_counters.aantalkeyboards != 2))
        return;
    const int answer = aantalknoppen + 1;
    if (answer > 4 || !isFree(character, answer))
        return;
    store(answer, character);
    if (answer == 4)
        finish();
}

void Form6::Timer1_Timer() {
    if (m_finished || joysticknr < 1 || joysticknr > 3)
        return;
    m_joysticks.joystickpoll(joysticknr);
    // The lowest button held, given the three earlier picks, or noButton when none qualifies.
    const int b =
        lowestButtonDown(m_joysticks.buttonflags(joysticknr), gekozen1, gekozen2, gekozen3);
    if (b == noButton)
        return;
    const int answer = aantalknoppen + 1;
    if (answer > 4)
        return;
    // The button number is stored as text; answers 1 to 3 also remember it as a pick, the fourth
    // finishes.
    store(answer, QString::number(b));
    if (answer == 1)
        gekozen1 = static_cast<int16_t>(b);
    else if (answer == 2)
        gekozen2 = static_cast<int16_t>(b);
    else if (answer == 3)
        gekozen3 = static_cast<int16_t>(b);
    else
        finish();
    // Another button held with this one is taken next, without waiting for a change.
    if (!m_finished)
        QTimer::singleShot(0, this, [this] {
            if (Timer1->isActive())
                Timer1_Timer();
        });
}

Form6::~Form6() {
    Timer1->stop();
    m_joysticks.removeButtonsListener(m_listener);
}

// m_finished is set first so that closeEvent emits no closedEarly. huidigespeler advances unless
// this is the last player, and assignmentDone follows the close.
void Form6::finish() {
    m_finished = true;
    Timer1->stop();
    if (laatste != QLatin1String("ja"))
        m_counters.huidigespeler = static_cast<int16_t>(m_counters.huidigespeler + 1);
    close();
    emit assignmentDone();
}

void Form6::keyPressEvent(QKeyEvent* event) {
    // Each printable character of the key text counts as one key; the event is accepted so it does
    // not pass to the parent.
    for (const QChar c : event->text()) {
        if (c.isPrint())
            Form_KeyPress(QString(c));
    }
    event->accept();
}

void Form6::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

// A close before the fourth input frees a phone seat and emits closedEarly, so Form3 lets the
// player choose again; after finish neither happens.
void Form6::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    if (!m_finished) {
        // The player may choose another device; the seat is no longer theirs.
        if (m_phoneMode && m_phones)
            m_phones->release(speler);
        emit closedEarly();
    }
    QWidget::closeEvent(event);
}
