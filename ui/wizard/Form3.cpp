// Form3: setup step 2, the player setup.
#include "Form3.h"

#include "Artwork.h"
#include "Form6.h"
#include "Joysticks.h"
#include "QuizSettings.h"
#include "RemoveCloseMenuItem.h"
#include "Twips.h"
#include "WindowRole.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// A group box with a bold caption in red, used for both the player-count frame and the player
// frame.
QGroupBox* redFrame(QWidget* parent, const QString& caption, QRect geometry) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setGeometry(geometry);
    frame->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox::title { color: #ff0000; }"));
    return frame;
}

// A radio button at a twips position, always 255 twips high; the width defaults to 1455 twips.
QRadioButton* option(QWidget* parent, const QString& caption, int left, int top, int width = 1455) {
    auto* button = new QRadioButton(caption, parent);
    button->setGeometry(twipsRect(left, top, width, 255));
    return button;
}

QLabel* label(QWidget* parent, const QString& text, QRect geometry) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

} // namespace

// Builds and wires the widgets, then Form_Load resets the setup fields in the shared settings and
// counters before the poll starts.
Form3::Form3(QuizSettings& settings, SetupCounters& counters, Joysticks& joysticks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_settings(settings),
      m_counters(counters), m_joysticks(joysticks) {
    announceAsDialog(this);
    setWindowTitle(QStringLiteral("Player setup"));
    setWindowIcon(artwork::windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsSize(9165, 3330));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Label1 = label(this, QStringLiteral("Step 2 of 2"), twipsRect(120, 0, 1095, 255));
    Frame2 = redFrame(this, QStringLiteral("Number of players"), twipsRect(360, 240, 8775, 615));
    const QString counts[] = {QStringLiteral("One player"), QStringLiteral("Two players"),
                              QStringLiteral("Three players"), QStringLiteral("Four players"),
                              QStringLiteral("Five players")};
    const int lefts[] = {240, 1800, 3600, 5400, 6960};
    // Option i, counted from 0, stores i + 1 players; "Three players" is i = 2 and stores 3.
    for (int i = 0; i < 5; ++i) {
        QRadioButton* button = option(Frame2, counts[i], lefts[i], 240, 1695);
        playerCount[static_cast<size_t>(i)] = button;
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled fires for the button being unchecked as well; only the newly checked one
            // acts.
            if (!on)
                return;
            m_settings.aantalspelers = static_cast<int16_t>(i + 1);
            // The player frame stays hidden until a count is chosen, so no player is set up before
            // the count is known.
            Frame3->show();
        });
    }

    Frame3 = redFrame(this, QStringLiteral("Player 1:"), twipsRect(360, 840, 8775, 2415));
    Frame3->hide();
    Label2 = label(Frame3, QStringLiteral("Your name"), twipsRect(120, 360, 975, 255));
    txtname = new QLineEdit(Frame3);
    txtname->setGeometry(twipsRect(1440, 240, 2535, 375));
    // Names hold at most 15 characters.
    txtname->setMaxLength(15);
    txtname->setAccessibleName(QStringLiteral("Your name"));
    Label3 = label(Frame3, QStringLiteral("Gender"), twipsRect(120, 960, 855, 255));
    Frame1 = new QWidget(Frame3);
    Frame1->setGeometry(twipsRect(1440, 840, 2535, 615));
    optMale = option(Frame1, QStringLiteral("Male"), 0, 0);
    optFemale = option(Frame1, QStringLiteral("Female"), 0, 240);
    // Male is preselected, so a gender is always chosen.
    optMale->setChecked(true);
    Label4 = label(Frame3, QStringLiteral("Input device"), twipsRect(120, 1440, 1215, 255));
    optkeyb = option(Frame3, QStringLiteral("keyboard(1)"), 1440, 1440);
    optkeyb2 = option(Frame3, QStringLiteral("keyboard(2)"), 2880, 1440);
    optjoy1 = option(Frame3, QStringLiteral("joystick 1"), 4440, 1440, 1320);
    optjoy2 = option(Frame3, QStringLiteral("joystick 2"), 5760, 1440, 1320);
    optjoy3 = option(Frame3, QStringLiteral("joystick 3"), 7200, 1440, 1320);
    optphone = option(Frame3, QStringLiteral("phone"), 1440, 1740);
    // keyboard(1) is preselected, matching Form_Load, which gives kb1speler to player 1.
    optkeyb->setChecked(true);
    // Explicit groups: the gender options sit inside the player frame too.
    auto* genders = new QButtonGroup(this);
    genders->addButton(optMale);
    genders->addButton(optFemale);
    auto* devices = new QButtonGroup(this);
    for (QRadioButton* device : {optkeyb, optkeyb2, optjoy1, optjoy2, optjoy3, optphone})
        devices->addButton(device);
    cmdNext = new QPushButton(QStringLiteral("&Next"), Frame3);
    cmdNext->setGeometry(twipsRect(120, 1920, 1095, 375));
    cmdNext->setEnabled(false);

    // Wires one device option: once checked, a joystick option stores its slot in huidigejoystick
    // (key sets pass 0 and leave it alone), then the current player takes the owner field, which
    // is captured by reference into m_settings.
    auto onSelect = [this](QRadioButton* button, int16_t& owner, int16_t joystick) {
        connect(button, &QRadioButton::toggled, this, [this, &owner, joystick](bool on) {
            if (!on)
                return;
            if (joystick != 0)
                huidigejoystick = joystick;
            chooseDevice(&owner);
        });
    };
    onSelect(optkeyb, m_settings.kb1speler, 0);
    onSelect(optkeyb2, m_settings.kb2speler, 0);
    onSelect(optjoy1, m_settings.joy1speler, 1);
    onSelect(optjoy2, m_settings.joy2speler, 2);
    onSelect(optjoy3, m_settings.joy3speler, 3);
    // The phone has no owner field; chooseDevice(nullptr) records phone use instead.
    connect(optphone, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseDevice(nullptr);
    });

    Timer1 = new QTimer(this);
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &Form3::Timer1_Timer);
    connect(cmdNext, &QPushButton::clicked, this, &Form3::cmdNext_Click);

    // Form_Load runs before the first tick, so the poll never sees values left over from an
    // earlier setup.
    Form_Load();
    Timer1->start();
}

void Form3::Form_Load() {
    RemoveCloseMenuItem(this);
    m_settings.aantalspelers = 1;
    m_counters.huidigespeler = 1;
    // A new setup starts with no device owned by anybody but player 1's preselected key set.
    m_settings.kb2speler = m_settings.joy1speler = m_settings.joy2speler = 0;
    m_settings.joy3speler = 0;
    m_settings.kb1speler = 1;
    // The phone flags go back to their default-constructed value.
    m_settings.phones = {};
    // Form6 uses the keyboard count and the first key-set player to keep two key-set players from
    // sharing keys, so both must start at zero.
    m_counters.aantalkeyboards = 0;
    m_counters.eerstekeyboardspeler = 0;
}

// Clears each device field that names the current player, so the last device chosen is the only
// one they hold. The phone flag is set exactly when owner is null. If player 2 holds joy1speler
// and picks keyboard(2), joy1speler becomes 0, usesPhone(2) false and kb2speler 2.
void Form3::chooseDevice(int16_t* owner) {
    // A player owns one device: the one chosen last.
    for (int16_t* device : {&m_settings.kb1speler, &m_settings.kb2speler, &m_settings.joy1speler,
                            &m_settings.joy2speler, &m_settings.joy3speler}) {
        if (*device == m_counters.huidigespeler)
            *device = 0;
    }
    m_settings.usesPhone(m_counters.huidigespeler) = owner == nullptr;
    if (owner)
        *owner = m_counters.huidigespeler;
}

// Runs on each activation; losing the focus triggers nothing.
void Form3::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

// Recounts the devices on each activation: present starts at 5 + PlayerArray::count, and every
// slot whose joystickinit fails loses its option and one from present. Every count option above
// present is then disabled; with present at 3, the four- and five-player options go off, and with
// 5 or more none do.
void Form3::Form_Activate() {
    // The phones count as present, however many players there are.
    int present = 5 + PlayerArray::count;
    QRadioButton* joystickOptions[] = {optjoy1, optjoy2, optjoy3};
    for (int slot = 1; slot <= 3; ++slot) {
        if (!m_joysticks.joystickinit(slot, slot - 1)) {
            joystickOptions[slot - 1]->setEnabled(false);
            --present;
        }
    }
    for (int count = present + 1; count <= 5; ++count)
        playerCount[static_cast<size_t>(count - 1)]->setEnabled(false);
}

void Form3::Timer1_Timer() {
    refreshDevices();
    const QRadioButton* device = selectedDevice();
    // Next needs a name, no open Controls window, and a selected device that is still enabled.
    cmdNext->setEnabled(!txtname->text().isEmpty() && !m_form6 && device && device->isEnabled());
}

void Form3::refreshDevices() {
    // Locked while the Controls window records the device handed over.
    if (m_form6)
        return;
    QRadioButton* joystickOptions[] = {optjoy1, optjoy2, optjoy3};
    for (int slot = 1; slot <= 3; ++slot) {
        QRadioButton* option = joystickOptions[slot - 1];
        // Only switches off options whose joystick reports detached; nothing here turns an option
        // back on.
        if (option->isEnabled() && !m_joysticks.isAttached(slot))
            option->setEnabled(false);
    }
    const QRadioButton* chosen = selectedDevice();
    // With no selection, or a selection that has just been disabled, the player moves to the first
    // free device.
    if (!chosen || !chosen->isEnabled())
        preselectFreeDevice();
}

// Checks and hands over the first enabled option in this order. huidigejoystick takes the entry's
// slot (0 for key sets); huidigkeyboard changes only for a key set. If keyboard(1) went to the
// previous player, keyboard(2) wins: huidigejoystick 0, huidigkeyboard 2, and kb2speler becomes
// the current player.
void Form3::preselectFreeDevice() {
    // The first free device in the order of the options: key sets, joysticks, then the phone,
    // which is always there.
    struct Device {
        QRadioButton* option;
        int16_t& owner;
        int16_t joystick;
        int16_t keySet;
    };
    const Device devices[] = {{optkeyb, m_settings.kb1speler, 0, 1},
                              {optkeyb2, m_settings.kb2speler, 0, 2},
                              {optjoy1, m_settings.joy1speler, 1, 0},
                              {optjoy2, m_settings.joy2speler, 2, 0},
                              {optjoy3, m_settings.joy3speler, 3, 0}};
    for (const Device& device : devices) {
        if (!device.option->isEnabled())
            continue;
        huidigejoystick = device.joystick;
        if (device.keySet != 0)
            huidigkeyboard = device.keySet;
        // setChecked emits no toggled for a button that is already checked, so the explicit
        // chooseDevice still gives it to this player in that case.
        device.option->setChecked(true);
        chooseDevice(&device.owner);
        return;
    }
    // No enabled option is left: the phone is taken.
    huidigejoystick = 0;
    optphone->setChecked(true);
    chooseDevice(nullptr);
}

// The first checked device option in order, or nullptr when none is checked.
QRadioButton* Form3::selectedDevice() const {
    for (QRadioButton* device : {optkeyb, optkeyb2, optjoy1, optjoy2, optjoy3, optphone}) {
        if (device->isChecked())
            return device;
    }
    return nullptr;
}

// After player 1's Next the count frame is locked, so the count stays fixed. The gender, name and
// number go into player p's record, and last is true when p equals the count: with three players,
// p = 3.
void Form3::cmdNext_Click() {
    const int p = m_counters.huidigespeler;
    if (p == 1)
        Frame2->setEnabled(false);
    Player& player = m_settings.spelers(p);
    player.geslacht = optMale->isChecked() ? QStringLiteral("male") : QStringLiteral("female");
    player.spelernaam = txtname->text();
    player.spelernummer = static_cast<int16_t>(p);
    emit handOverRequested(p == m_settings.aantalspelers);
}

// m_form6 is a QPointer that becomes null by itself once the Controls window is destroyed, which
// Timer1_Timer and refreshDevices rely on. For the last player this window hides; raising the
// Controls window waits one event-loop pass, and its destruction closes this window unless
// assignmentClosedEarly cleared m_lastHandedOver.
void Form3::handOver(Form6* controls, bool last) {
    m_form6 = controls;
    connect(controls, &Form6::closedEarly, this, &Form3::assignmentClosedEarly);
    if (last) {
        txtname->clear();
        controls->show();
        // Set before the capture starts: Form6::finish reads it and leaves huidigespeler unchanged
        // for the last player.
        controls->laatste = QStringLiteral("ja");
        m_lastHandedOver = true;
        startCapture();
        // This window goes once the assignment is done; until then it waits out of sight, so that
        // closing the assignment early can bring the player back here.
        hide();
        QTimer::singleShot(0, controls, [controls] {
            controls->raise();
            controls->activateWindow();
        });
        connect(controls, &QObject::destroyed, this, [this] {
            if (m_lastHandedOver)
                close();
        });
        return;
    }
    // Before the next player, the device just handed over is disabled so nobody else can take it,
    // unless it is the phone.
    m_disabledForPlayer = selectedDevice();
    // The phone stays free for the next players.
    if (m_disabledForPlayer == optphone)
        m_disabledForPlayer = nullptr;
    if (m_disabledForPlayer) {
        m_disabledForPlayer->setEnabled(false);
        if (m_disabledForPlayer == optjoy1)
            huidigejoystick = 1;
        else if (m_disabledForPlayer == optjoy2)
            huidigejoystick = 2;
        else if (m_disabledForPlayer == optjoy3)
            huidigejoystick = 3;
    }
    controls->show();
    // "nee" lets Form6::finish move huidigespeler on to the next player.
    controls->laatste = QStringLiteral("nee");
    startCapture();
    controls->raise();
    controls->activateWindow();
}

// Needs m_form6 set, as handOver does first. The keyboard count goes up before keyboards() because
// Form6 records the first key-set player when the count is 1: the first key-set player makes it 1,
// the second makes it 2, and isFree then checks the second against the first.
void Form3::startCapture() {
    Timer1->stop();
    // The player part is locked while the assignment window records: the device handed over
    // stays the player's.
    cmdNext->setEnabled(false);
    Frame3->setEnabled(false);
    if (optkeyb->isChecked() || optkeyb2->isChecked()) {
        m_counters.aantalkeyboards = static_cast<int16_t>(m_counters.aantalkeyboards + 1);
        m_form6->keyboards(m_counters.huidigespeler, huidigkeyboard);
    } else if (optphone->isChecked()) {
        m_form6->phones(m_counters.huidigespeler);
    } else {
        m_form6->controlers(m_counters.huidigespeler, huidigejoystick);
    }
}

// Undoes startCapture and handOver: the player part opens again, a key set gives back its count,
// the disabled device returns, and the poll resumes.
void Form3::assignmentClosedEarly() {
    Frame3->setEnabled(true);
    if (optkeyb->isChecked() || optkeyb2->isChecked())
        m_counters.aantalkeyboards = static_cast<int16_t>(m_counters.aantalkeyboards - 1);
    if (m_disabledForPlayer) {
        m_disabledForPlayer->setEnabled(true);
        m_disabledForPlayer = nullptr;
    }
    if (m_lastHandedOver) {
        m_lastHandedOver = false;
        // The stored name is put back because handOver cleared the field for the last player.
        txtname->setText(m_settings.spelers(m_counters.huidigespeler).spelernaam);
        show();
        activateWindow();
    }
    Timer1->start();
}

// m_form6 is cleared here as well, because the Controls window is not yet destroyed when this
// runs.
void Form3::nogeen() {
    // The assignment of the previous player is done; its window is on its way out.
    m_form6 = nullptr;
    m_disabledForPlayer = nullptr;
    Frame3->setEnabled(true);
    Timer1->start();
    txtname->clear();
    // Form6::finish has already moved huidigespeler on, so after player 1 the title reads "Player
    // 2:".
    Frame3->setTitle(QStringLiteral("Player ") + QString::number(m_counters.huidigespeler) +
                     QLatin1Char(':'));
    // refreshDevices first drops detached joysticks, so preselectFreeDevice picks among the
    // options still usable.
    refreshDevices();
    // The new player starts on the first free device, and owns it.
    preselectFreeDevice();
    activateWindow();
}
