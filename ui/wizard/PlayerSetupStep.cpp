/*
 * Builds the second setup window and keeps it in step with the quiz setup, which holds every
 * choice. When the user changes a control, it writes straight to the setup. The setup's changed
 * signal then runs showSetup, which sets every control back from the setup, so a refused choice
 * springs back. The frames stack top to bottom, and placeFrames moves the player frame and the
 * buttons down when the team frame appears. Between captures, a 50 ms timer watches for unplugged
 * joysticks; it stops when a capture starts and restarts when the next player comes up or a
 * capture is cancelled.
 */
#include "ui/wizard/PlayerSetupStep.h"

#include "core/JoystickReader.h"
#include "core/QuizSetup.h"
#include "core/Teams.h"
#include "ui/common/CloseButton.h"
#include "ui/common/DialogLook.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {

// A group box with a bold red title, placed at a fixed spot in its parent.
QGroupBox* redFrame(QWidget* parent, const QString& caption, QRect geometry) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setGeometry(geometry);
    frame->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox::title { color: #ff0000; }"));
    return frame;
}

// A radio button one row high, placed in twips; its width defaults to 1455 twips.
QRadioButton* radio(QWidget* parent, const QString& caption, int left, int top, int width = 1455) {
    auto* button = new QRadioButton(caption, parent);
    button->setGeometry(twipsRect(left, top, width, 255));
    return button;
}

QLabel* label(QWidget* parent, const QString& text, QRect geometry) {
    auto* l = plainLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

// The count frame's height, its third row holding the lobby's choice.
constexpr int countHeight = 1215;

// For player 3 this gives "Player 3:".
QString frameTitle(int player) {
    return QStringLiteral("Player ") + QString::number(player) + QLatin1Char(':');
}

} // namespace

// The frames are built before placeFrames positions them, and the timer starts only after the
// first showSetup.
PlayerSetupStep::PlayerSetupStep(QuizSetup& setup, JoystickReader& joysticks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_setup(setup),
      m_joysticks(joysticks) {
    setObjectName(QStringLiteral("playerSetupStep"));
    setAttribute(Qt::WA_DeleteOnClose);
    dressAsDialog(this, QStringLiteral("Player setup"), twipsSize(9165, 3810));
    fillWhite(this);

    label(this, QStringLiteral("Step 2 of 2"), twipsRect(120, 0, 1095, 255));
    buildCountFrame();
    buildTeamFrame();
    buildPlayerFrame();
    // Outside the player frame: Back and Cancel are there before a count is chosen.
    m_backButton = new QPushButton(QStringLiteral("&Back"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_lobbyButton = new QPushButton(QStringLiteral("Open the &lobby"), this);
    connect(m_lobbyButton, &QPushButton::clicked, &m_setup, &QuizSetup::openLobby);
    connect(m_backButton, &QPushButton::clicked, this, [this] { m_setup.goBack(); });
    connect(m_cancelButton, &QPushButton::clicked, &m_setup, &QuizSetup::cancel);
    placeFrames();

    m_unplugCheck = new QTimer(this);
    m_unplugCheck->setInterval(50);
    connect(m_unplugCheck, &QTimer::timeout, this, &PlayerSetupStep::lookForUnpluggedJoysticks);
    connect(&m_setup, &QuizSetup::changed, this, &PlayerSetupStep::showSetup);
    connect(&m_setup, &QuizSetup::captureStarted, this, &PlayerSetupStep::showCaptureStarted);
    connect(&m_setup, &QuizSetup::nextPlayerReady, this, &PlayerSetupStep::showNextPlayer);
    // A cancelled capture is handled like a new player: the timer restarts and the view is
    // redrawn.
    connect(&m_setup, &QuizSetup::captureCancelled, this, &PlayerSetupStep::showNextPlayer);
    // Coming back to this step from another step refreshes it the same way.
    connect(&m_setup, &QuizSetup::stepChanged, this, [this] {
        if (m_setup.step() == QuizSetup::Step::Players)
            showNextPlayer();
    });

    removeCloseButton(this);
    // The first view is filled from the setup as it stands, before any changed signal arrives.
    showSetup();
    m_unplugCheck->start();
}

void PlayerSetupStep::buildCountFrame() {
    m_countFrame =
        redFrame(this, QStringLiteral("Number of players"), twipsRect(360, 240, 8775, countHeight));
    const QString counts[] = {QStringLiteral("One player"), QStringLiteral("Two players"),
                              QStringLiteral("Three players"), QStringLiteral("Four players"),
                              QStringLiteral("Five players")};
    // Left edges, in twips, of the five count options along the frame's first row.
    const int lefts[] = {240, 1800, 3600, 5400, 6960};
    for (int i = 0; i < 5; ++i) {
        QRadioButton* button = radio(m_countFrame, counts[i], lefts[i], 240, 1695);
        m_countOptions[static_cast<size_t>(i)] = button;
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            // Option i stands for i + 1 players. Unchecking is ignored, because the option that
            // becomes checked reports its own count.
            if (on)
                m_setup.setPlayerCount(i + 1);
        });
    }
    // Past five, everybody else answers on a phone: a count, not a row of options.
    m_moreOption = radio(m_countFrame, QStringLiteral("More..."), 240, 560, 1095);
    m_moreOption->setAccessibleName(QStringLiteral("More players"));
    m_moreCount = new QSpinBox(m_countFrame);
    m_moreCount->setGeometry(twipsRect(1440, 520, 855, 330));
    // Six is the first count past the five options. showSetup later lowers the top when the setup
    // allows fewer players.
    m_moreCount->setRange(6, QuizSetup::maxPlayers);
    m_moreCount->setAccessibleName(QStringLiteral("Number of players"));
    m_moreCount->setAccessibleDescription(QStringLiteral("Players six and up answer on phones"));
    label(m_countFrame, QStringLiteral("players; from the sixth on, on phones"),
          twipsRect(2400, 560, 4800, 255));
    // Checking More, or changing its number, checks More and sends the spin box's count. So
    // changing the number alone also selects More.
    const auto chooseMore = [this] {
        m_moreOption->setChecked(true);
        m_setup.setPlayerCount(m_moreCount->value());
    };
    connect(m_moreOption, &QRadioButton::toggled, this, [chooseMore](bool on) {
        if (on)
            chooseMore();
    });
    connect(m_moreCount, &QSpinBox::valueChanged, this, chooseMore);
    // Guests join from their phones after the players set up here, who may be nobody.
    m_phonesJoin = new QCheckBox(QStringLiteral("Phones join by themselves"), m_countFrame);
    m_phonesJoin->setGeometry(twipsRect(240, 880, 3255, 255));
    m_phonesJoin->setAccessibleDescription(
        QStringLiteral("After the players set up here, guests join from their phones in a lobby"));
    connect(m_phonesJoin, &QCheckBox::toggled, this, [this](bool on) {
        // A refused change is undone by redrawing from the setup, which puts the box back. An
        // accepted change is also passed to the static QuizSetup::choosePhonesJoin.
        if (!m_setup.setPhonesJoin(on)) {
            showSetup();
            return;
        }
        QuizSetup::choosePhonesJoin(on);
    });
    m_onlyPhones = radio(m_countFrame, QStringLiteral("Only phones"), 3600, 880, 2400);
    m_onlyPhones->setAccessibleDescription(QStringLiteral("Nobody plays at this computer"));
    connect(m_onlyPhones, &QRadioButton::toggled, this, [this](bool on) {
        // Zero players here means everyone answers on a phone. showSetup enables this option only
        // while phones join.
        if (on && !m_setup.setPlayerCount(0))
            showSetup();
    });
}

void PlayerSetupStep::buildTeamFrame() {
    // Its geometry is set by placeFrames, which knows whether teams are shown.
    m_teamFrame = redFrame(this, QStringLiteral("Teams"), QRect());
    label(m_teamFrame, QStringLiteral("Number of teams"), twipsRect(240, 300, 1815, 255));
    m_teamCount = new QSpinBox(m_teamFrame);
    m_teamCount->setGeometry(twipsRect(2100, 260, 615, 330));
    m_teamCount->setRange(teams::fewest, teams::most);
    m_teamCount->setAccessibleName(QStringLiteral("Number of teams"));
    connect(m_teamCount, &QSpinBox::valueChanged, this, [this](int count) {
        // A refused team count is put back by redrawing from the setup.
        if (!m_setup.setTeamCount(count))
            showSetup();
    });
    // The name boxes sit side by side, 2100 twips apart. showTeams hides those past the current
    // team count.
    for (int t = 1; t <= teams::most; ++t) {
        auto* name = new QLineEdit(m_teamFrame);
        name->setGeometry(twipsRect(240 + 2100 * (t - 1), 660, 1995, 330));
        name->setMaxLength(20);
        name->setAccessibleName(QStringLiteral("Team %1 name").arg(t));
        m_teamNames[static_cast<size_t>(t - 1)] = name;
        // Taken when the quiz master leaves the box: a name half typed is not yet the name.
        connect(name, &QLineEdit::editingFinished, this,
                [this, t, name] { m_setup.setTeamName(t, name->text()); });
    }
}

void PlayerSetupStep::placeFrames() {
    // The count frame ends at 240 + 1215 = 1455, and the next frame starts 15 twips higher, at
    // 1440. Without teams, the player frame starts at 1440 and the window is 1440 + 2970 = 4410
    // twips high. In teams, the player frame starts at 1440 + 1155 = 2595 and the window is 5565
    // twips high.
    const int teamHeight = m_setup.inTeams() ? 1155 : 0;
    m_teamFrame->setVisible(m_setup.inTeams());
    const int below = 240 + countHeight - 15;
    m_teamFrame->setGeometry(twipsRect(360, below, 8775, 1095));
    const int top = below + teamHeight;
    m_playerFrame->setGeometry(twipsRect(360, top, 8775, 2415));
    // The three buttons sit 2520 twips below the player frame's top, just under its 2415 twips,
    // even while the frame is hidden.
    m_lobbyButton->setGeometry(twipsRect(4920, top + 2520, 1695, 375));
    m_backButton->setGeometry(twipsRect(6720, top + 2520, 1095, 375));
    m_cancelButton->setGeometry(twipsRect(7920, top + 2520, 1095, 375));
    setFixedSize(twipsSize(9165, top + 2970));
}

void PlayerSetupStep::buildPlayerFrame() {
    // placeFrames replaces this geometry. The frame stays hidden until a count is chosen.
    m_playerFrame = redFrame(this, frameTitle(1), twipsRect(360, 1140, 8775, 2415));
    m_playerFrame->hide();
    label(m_playerFrame, QStringLiteral("Your name"), twipsRect(120, 360, 975, 255));
    m_nameBox = new QLineEdit(m_playerFrame);
    m_nameBox->setGeometry(twipsRect(1440, 240, 2535, 375));
    m_nameBox->setMaxLength(20);
    m_nameBox->setAccessibleName(QStringLiteral("Your name"));
    // The name goes to the setup with every keystroke.
    connect(m_nameBox, &QLineEdit::textChanged, this,
            [this](const QString& name) { m_setup.setName(name); });
    m_teamLabel = label(m_playerFrame, QStringLiteral("Team"), twipsRect(4440, 360, 735, 255));
    m_teamChoice = new QComboBox(m_playerFrame);
    m_teamChoice->setGeometry(twipsRect(5280, 240, 2535, 375));
    m_teamChoice->setAccessibleName(QStringLiteral("Team"));
    // activated fires only for a user's pick, not for setCurrentIndex in showTeams, so redrawing
    // writes nothing back. Teams are numbered from one.
    connect(m_teamChoice, &QComboBox::activated, this,
            [this](int index) { m_setup.joinTeam(index + 1); });
    label(m_playerFrame, QStringLiteral("Gender"), twipsRect(120, 960, 855, 255));
    auto* genderBox = new QWidget(m_playerFrame);
    genderBox->setGeometry(twipsRect(1440, 840, 2535, 615));
    m_maleOption = radio(genderBox, QStringLiteral("Male"), 0, 0);
    m_femaleOption = radio(genderBox, QStringLiteral("Female"), 0, 240);
    m_maleOption->setChecked(true);
    // Only Male is wired. As the two options share a group, checking Female unchecks Male, and
    // that sends Female.
    connect(m_maleOption, &QRadioButton::toggled, this,
            [this](bool male) { m_setup.setGender(male ? Gender::Male : Gender::Female); });
    label(m_playerFrame, QStringLiteral("Input device"), twipsRect(120, 1440, 1215, 255));
    struct Design {
        const char* caption;
        int left;
        int top;
        int width;
    };
    // The key sets are named by their keys, which take room: they and the phone stand in the
    // first row, the joysticks in the second.
    const Design designs[] = {{"keySet1", 1440, 1440, 2400},    {"keySet2", 3960, 1440, 2400},
                              {"joystick 1", 1440, 1740, 1320}, {"joystick 2", 2880, 1740, 1320},
                              {"joystick 3", 4320, 1740, 1320}, {"phone", 6480, 1440, 1455}};
    // Explicit groups: the gender options sit inside the player frame too.
    auto* genders = new QButtonGroup(this);
    genders->addButton(m_maleOption);
    genders->addButton(m_femaleOption);
    auto* devices = new QButtonGroup(this);
    for (size_t i = 0; i < allInputDevices.size(); ++i) {
        const Design& design = designs[i];
        QRadioButton* button = radio(m_playerFrame, QString::fromLatin1(design.caption),
                                     design.left, design.top, design.width);
        // Only the key set options get an object name, taken from their first caption. showSetup
        // later replaces their caption with the keys.
        if (keySetNumber(allInputDevices[i]) != 0)
            button->setObjectName(QString::fromLatin1(design.caption));
        m_deviceOptions[i] = button;
        devices->addButton(button);
        const InputDevice device = allInputDevices[i];
        connect(button, &QRadioButton::toggled, this, [this, device](bool on) {
            // A choice the setup refuses leaves the option where the setup has it.
            if (on && !m_setup.chooseDevice(device))
                showSetup();
        });
    }
    m_nextButton = new QPushButton(QStringLiteral("&Next"), m_playerFrame);
    m_nextButton->setGeometry(twipsRect(120, 1920, 1095, 375));
    // Next is enabled only while the setup can hand over.
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_setup.handOver(); });
}

// Finds a device's option by its place in allInputDevices; a device not in that list gives null.
QRadioButton* PlayerSetupStep::option(InputDevice device) const {
    for (size_t i = 0; i < allInputDevices.size(); ++i) {
        if (allInputDevices[i] == device)
            return m_deviceOptions[i];
    }
    return nullptr;
}

void PlayerSetupStep::showSetup() {
    // Once the count is locked, the whole count frame is disabled, the lobby choice included.
    m_countFrame->setEnabled(!m_setup.playerCountLocked());
    if (m_phonesJoin->isChecked() != m_setup.phonesJoin())
        m_phonesJoin->setChecked(m_setup.phonesJoin());
    m_onlyPhones->setEnabled(m_setup.phonesJoin());
    // For example, 0 picks Only phones, 3 picks the third option, and 8 picks More and sets its
    // number to 8. Each control is changed only when it differs from the setup, because its change
    // signal writes back to the setup.
    if (const int count = m_setup.playerCount(); m_setup.playerCountChosen()) {
        const bool more = count > int(m_countOptions.size());
        QRadioButton* option = count == 0 ? m_onlyPhones
                               : more     ? m_moreOption
                                          : m_countOptions[static_cast<size_t>(count - 1)];
        if (more && m_moreCount->value() != count)
            m_moreCount->setValue(count);
        if (!option->isChecked())
            option->setChecked(true);
    }
    m_moreCount->setEnabled(!m_setup.playerCountLocked());
    showTeams();
    // Back to a player met before shows what they entered.
    const Player& player = m_setup.current();
    m_playerFrame->setTitle(frameTitle(m_setup.currentPlayer()));
    if (m_nameBox->text() != player.name)
        m_nameBox->setText(player.name);
    (player.gender == Gender::Female ? m_femaleOption : m_maleOption)->setChecked(true);
    // With a most of 3, the Four and Five options are disabled.
    for (int count = 1; count <= int(m_countOptions.size()); ++count)
        m_countOptions[static_cast<size_t>(count - 1)]->setEnabled(count <=
                                                                   m_setup.maxPlayerCount());
    // Guests in the lobby hold their seats: past five may no longer be possible.
    m_moreOption->setEnabled(m_setup.maxPlayerCount() >= m_moreCount->minimum());
    // The top never drops below six, so the range stays valid. With a most of 4 the range is 6 to
    // 6, and More is already disabled above.
    m_moreCount->setMaximum(std::max(m_moreCount->minimum(), m_setup.maxPlayerCount()));
    // With nobody playing at this computer, the player frame is hidden and the lobby button is
    // shown in its place.
    const bool nobodyHere = m_setup.playerCountChosen() && m_setup.playerCount() == 0;
    m_playerFrame->setVisible(m_setup.playerCountChosen() && !nobodyHere);
    m_lobbyButton->setVisible(nobodyHere);
    m_lobbyButton->setEnabled(m_setup.canOpenLobby());
    // During a capture, the player's fields are frozen, and Back below with them.
    m_playerFrame->setEnabled(!m_setup.capturing());
    for (const InputDevice device : allInputDevices)
        option(device)->setEnabled(m_setup.isFree(device));
    for (const int set : {1, 2}) {
        QString keys = m_setup.keySetKeys(set);
        // For example, a key written as & is shown as a single ampersand instead of underlining
        // the next letter.
        keys.replace(QLatin1Char('&'), QStringLiteral("&&")); // a key, not a mnemonic
        option(keySet(set))->setText(QStringLiteral("keyboard %1 (%2)").arg(set).arg(keys));
    }
    // Keeps the current player's device checked. The null check covers a device that has no
    // option.
    if (QRadioButton* chosen = option(m_setup.current().device))
        chosen->setChecked(true);
    m_nextButton->setEnabled(m_setup.canHandOver());
    m_backButton->setEnabled(!m_setup.capturing());
}

void PlayerSetupStep::showTeams() {
    // The frame is hidden exactly when teams are off. A mismatch means teams were just turned on
    // or off, so the frames are placed again.
    if (m_teamFrame->isHidden() == m_setup.inTeams())
        placeFrames();
    m_teamLabel->setVisible(m_setup.inTeams());
    m_teamChoice->setVisible(m_setup.inTeams());
    if (!m_setup.inTeams())
        return;
    const QList<Team>& teams = m_setup.teams();
    m_teamFrame->setEnabled(!m_setup.playerCountLocked());
    if (m_teamCount->value() != teams.size())
        m_teamCount->setValue(static_cast<int>(teams.size()));
    for (size_t i = 0; i < m_teamNames.size(); ++i) {
        QLineEdit* box = m_teamNames[i];
        const bool there = static_cast<qsizetype>(i) < teams.size();
        box->setVisible(there);
        // A box that has the focus is not overwritten, so a name being typed stays until
        // editingFinished sends it.
        if (there && !box->hasFocus() && box->text() != teams.at(static_cast<qsizetype>(i)).name)
            box->setText(teams.at(static_cast<qsizetype>(i)).name);
    }
    // Most changes are a player's name being typed: colours and the team list are made again
    // only when the teams change.
    if (teams != m_shownTeams) {
        m_shownTeams = teams;
        m_teamChoice->clear();
        for (qsizetype i = 0; i < teams.size(); ++i) {
            const Team& team = teams.at(i);
            // For example, colour 0x00ff00 gives #00ff00. Width 6 with zero padding keeps every
            // colour six hex digits long.
            m_teamNames[static_cast<size_t>(i)]->setStyleSheet(
                QStringLiteral("QLineEdit { border: 2px solid #%1; }")
                    .arg(team.colour, 6, 16, QLatin1Char('0')));
            QPixmap swatch(12, 12);
            swatch.fill(QColor::fromRgb(team.colour));
            // The list is cleared and refilled, so item i is team i + 1.
            m_teamChoice->addItem(QIcon(swatch), team.name);
        }
    }
    // Teams are numbered from one and list items from zero.
    m_teamChoice->setCurrentIndex(m_setup.current().team - 1);
}

void PlayerSetupStep::changeEvent(QEvent* event) {
    // Each time this window becomes active again, the joysticks are looked for again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        checkDevices();
    QWidget::changeEvent(event);
}

void PlayerSetupStep::checkDevices() {
    // Opening a joystick again would close the watch a capture relies on.
    if (m_setup.capturing())
        return;
    // Joysticks are numbered 1 to 3 here. One that is not detected is marked missing in the setup.
    for (int j = 1; j <= 3; ++j) {
        if (!m_joysticks.detect(j))
            m_setup.markJoystickMissing(j);
    }
    lookForUnpluggedJoysticks();
}

void PlayerSetupStep::lookForUnpluggedJoysticks() {
    // The device handed over stays the player's while its buttons are recorded.
    if (m_setup.capturing())
        return;
    for (int j = 1; j <= 3; ++j) {
        // A joystick is marked missing only when the setup counts it as present and the reader no
        // longer sees it attached. The timer runs this every 50 ms.
        if (m_setup.isPresent(joystick(j)) && !m_joysticks.isAttached(j))
            m_setup.markJoystickMissing(j);
    }
    m_setup.keepDeviceFree();
}

void PlayerSetupStep::showCaptureStarted() {
    // The timer is paused while buttons are recorded.
    m_unplugCheck->stop();
}

void PlayerSetupStep::showNextPlayer() {
    m_unplugCheck->start();
    lookForUnpluggedJoysticks();
    showSetup();
    // The window is raised only when it is shown, so a hidden step does not take the focus.
    if (isVisible())
        activateWindow();
}
