#include "ui/wizard/PlayerSetupStep.h"

#include "core/JoystickReader.h"
#include "core/QuizSetup.h"
#include "platform/CloseButton.h"
#include "ui/common/DialogLook.h"
#include "ui/common/Twips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

QGroupBox* redFrame(QWidget* parent, const QString& caption, QRect geometry) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setGeometry(geometry);
    frame->setStyleSheet(
        QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox::title { color: #ff0000; }"));
    return frame;
}

QRadioButton* radio(QWidget* parent, const QString& caption, int left, int top, int width = 1455) {
    auto* button = new QRadioButton(caption, parent);
    button->setGeometry(twipsRect(left, top, width, 255));
    return button;
}

QLabel* label(QWidget* parent, const QString& text, QRect geometry) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QString frameTitle(int player) {
    return QStringLiteral("Player ") + QString::number(player) + QLatin1Char(':');
}

} // namespace

PlayerSetupStep::PlayerSetupStep(QuizSetup& setup, JoystickReader& joysticks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_setup(setup),
      m_joysticks(joysticks) {
    setObjectName(QStringLiteral("playerSetupStep"));
    setAttribute(Qt::WA_DeleteOnClose);
    dressAsDialog(this, QStringLiteral("Player setup"), twipsSize(9165, 3810));
    fillWhite(this);

    label(this, QStringLiteral("Step 2 of 2"), twipsRect(120, 0, 1095, 255));
    m_countFrame =
        redFrame(this, QStringLiteral("Number of players"), twipsRect(360, 240, 8775, 615));
    const QString counts[] = {QStringLiteral("One player"), QStringLiteral("Two players"),
                              QStringLiteral("Three players"), QStringLiteral("Four players"),
                              QStringLiteral("Five players")};
    const int lefts[] = {240, 1800, 3600, 5400, 6960};
    for (int i = 0; i < 5; ++i) {
        QRadioButton* button = radio(m_countFrame, counts[i], lefts[i], 240, 1695);
        m_countOptions[static_cast<size_t>(i)] = button;
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_setup.setPlayerCount(i + 1);
        });
    }
    buildPlayerFrame();
    // Outside the player frame: Back and Cancel are there before a count is chosen.
    m_backButton = new QPushButton(QStringLiteral("&Back"), this);
    m_backButton->setGeometry(twipsRect(6720, 3360, 1095, 375));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(twipsRect(7920, 3360, 1095, 375));
    connect(m_backButton, &QPushButton::clicked, this, [this] { m_setup.goBack(); });
    connect(cancelButton, &QPushButton::clicked, &m_setup, &QuizSetup::cancel);

    m_unplugCheck = new QTimer(this);
    m_unplugCheck->setInterval(50);
    connect(m_unplugCheck, &QTimer::timeout, this, &PlayerSetupStep::lookForUnpluggedJoysticks);
    connect(&m_setup, &QuizSetup::changed, this, &PlayerSetupStep::showSetup);
    connect(&m_setup, &QuizSetup::captureStarted, this, &PlayerSetupStep::showCaptureStarted);
    connect(&m_setup, &QuizSetup::nextPlayerReady, this, &PlayerSetupStep::showNextPlayer);
    connect(&m_setup, &QuizSetup::captureCancelled, this, &PlayerSetupStep::showNextPlayer);
    connect(&m_setup, &QuizSetup::stepChanged, this, [this] {
        if (m_setup.step() == QuizSetup::Step::Players)
            showNextPlayer();
    });

    removeCloseButton(this);
    showSetup();
    m_unplugCheck->start();
}

void PlayerSetupStep::buildPlayerFrame() {
    m_playerFrame = redFrame(this, frameTitle(1), twipsRect(360, 840, 8775, 2415));
    m_playerFrame->hide();
    label(m_playerFrame, QStringLiteral("Your name"), twipsRect(120, 360, 975, 255));
    m_nameBox = new QLineEdit(m_playerFrame);
    m_nameBox->setGeometry(twipsRect(1440, 240, 2535, 375));
    m_nameBox->setMaxLength(15);
    m_nameBox->setAccessibleName(QStringLiteral("Your name"));
    connect(m_nameBox, &QLineEdit::textChanged, this,
            [this](const QString& name) { m_setup.setName(name); });
    label(m_playerFrame, QStringLiteral("Gender"), twipsRect(120, 960, 855, 255));
    auto* genderBox = new QWidget(m_playerFrame);
    genderBox->setGeometry(twipsRect(1440, 840, 2535, 615));
    m_maleOption = radio(genderBox, QStringLiteral("Male"), 0, 0);
    m_femaleOption = radio(genderBox, QStringLiteral("Female"), 0, 240);
    m_maleOption->setChecked(true);
    connect(m_maleOption, &QRadioButton::toggled, this,
            [this](bool male) { m_setup.setGender(male ? Gender::Male : Gender::Female); });
    label(m_playerFrame, QStringLiteral("Input device"), twipsRect(120, 1440, 1215, 255));
    struct Design {
        const char* caption;
        int left;
        int top;
        int width;
    };
    const Design designs[] = {{"keyboard(1)", 1440, 1440, 1455}, {"keyboard(2)", 2880, 1440, 1455},
                              {"joystick 1", 4440, 1440, 1320},  {"joystick 2", 5760, 1440, 1320},
                              {"joystick 3", 7200, 1440, 1320},  {"phone", 1440, 1740, 1455}};
    // Explicit groups: the gender options sit inside the player frame too.
    auto* genders = new QButtonGroup(this);
    genders->addButton(m_maleOption);
    genders->addButton(m_femaleOption);
    auto* devices = new QButtonGroup(this);
    for (size_t i = 0; i < allInputDevices.size(); ++i) {
        const Design& design = designs[i];
        QRadioButton* button = radio(m_playerFrame, QString::fromLatin1(design.caption),
                                     design.left, design.top, design.width);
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
    connect(m_nextButton, &QPushButton::clicked, this, [this] { m_setup.handOver(); });
}

QRadioButton* PlayerSetupStep::option(InputDevice device) const {
    for (size_t i = 0; i < allInputDevices.size(); ++i) {
        if (allInputDevices[i] == device)
            return m_deviceOptions[i];
    }
    return nullptr;
}

void PlayerSetupStep::showSetup() {
    m_countFrame->setEnabled(!m_setup.playerCountLocked());
    if (const int count = m_setup.playerCount();
        m_setup.playerCountChosen() && count >= 1 && count <= int(m_countOptions.size())) {
        if (QRadioButton* option = m_countOptions[static_cast<size_t>(count - 1)];
            !option->isChecked())
            option->setChecked(true);
    }
    // Back to a player met before shows what they entered.
    const Player& player = m_setup.current();
    m_playerFrame->setTitle(frameTitle(m_setup.currentPlayer()));
    if (m_nameBox->text() != player.name)
        m_nameBox->setText(player.name);
    (player.gender == Gender::Female ? m_femaleOption : m_maleOption)->setChecked(true);
    for (int count = 1; count <= 5; ++count)
        m_countOptions[static_cast<size_t>(count - 1)]->setEnabled(count <=
                                                                   m_setup.maxPlayerCount());
    m_playerFrame->setVisible(m_setup.playerCountChosen());
    m_playerFrame->setEnabled(!m_setup.capturing());
    for (const InputDevice device : allInputDevices)
        option(device)->setEnabled(m_setup.isFree(device));
    if (QRadioButton* chosen = option(m_setup.current().device))
        chosen->setChecked(true);
    m_nextButton->setEnabled(m_setup.canHandOver());
    m_backButton->setEnabled(!m_setup.capturing());
}

void PlayerSetupStep::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        checkDevices();
    QWidget::changeEvent(event);
}

void PlayerSetupStep::checkDevices() {
    // Opening a joystick again would close the watch a capture relies on.
    if (m_setup.capturing())
        return;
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
        if (m_setup.isPresent(joystick(j)) && !m_joysticks.isAttached(j))
            m_setup.markJoystickMissing(j);
    }
    m_setup.keepDeviceFree();
}

void PlayerSetupStep::showCaptureStarted() {
    m_unplugCheck->stop();
}

void PlayerSetupStep::showNextPlayer() {
    m_unplugCheck->start();
    lookForUnpluggedJoysticks();
    showSetup();
    if (isVisible())
        activateWindow();
}
