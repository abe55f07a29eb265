#include "Wizard.h"

#include "Form2.h"
#include "Form3.h"
#include "Form4.h"
#include "Form6.h"
#include "GameModel.h"
#include "PhoneServer.h"
#include "WindowPlacement.h"

#include <QGroupBox>

namespace {

void bringToFront(QWidget* window, const QWidget& mainWindow) {
    // In full screen the steps keep their size, in the middle of the screen above the game.
    if (mainWindow.isFullScreen())
        centreOnScreenOf(window, mainWindow);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

Wizard::Wizard(QWidget& mainWindow, GameModel& model, Joysticks& joysticks, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow), m_model(model), m_joysticks(joysticks) {}

QWidget* Wizard::frontStep() const {
    // The later steps lie over the earlier ones; the player setup waits hidden behind the last
    // player's Controls window.
    const std::initializer_list<QWidget*> steps{m_form4, m_form6, m_form3, m_form2};
    for (QWidget* step : steps) {
        if (step && !step->isHidden())
            return step;
    }
    for (QWidget* step : steps) {
        if (step)
            return step;
    }
    return nullptr;
}

bool Wizard::isOpen() const {
    return m_form2 || m_form3 || m_form6 || m_form4;
}

void Wizard::start() {
    if (isOpen()) {
        if (QWidget* step = frontStep())
            bringToFront(step, m_mainWindow);
        return;
    }
    // A new setup starts from the quiz last played (or the defaults of the run).
    m_settings = m_model.state();
    m_counters = SetupCounters{};
    // Links of an earlier game must not answer in this one.
    if (m_phones)
        m_phones->stop();
    m_form2 = new Form2(m_settings, &m_mainWindow);
    connect(m_form2, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    connect(m_form2, &Form2::playerSetupRequested, this, &Wizard::showPlayerSetup);
    bringToFront(m_form2, m_mainWindow);
}

void Wizard::showPlayerSetup() {
    m_counters.huidigespeler = 1;
    m_form3 = new Form3(m_settings, m_counters, m_joysticks, &m_mainWindow);
    connect(m_form3, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    connect(m_form3, &Form3::handOverRequested, this, &Wizard::openControls);
    bringToFront(m_form3, m_mainWindow);
    m_form3->Frame2->setEnabled(true);
}

void Wizard::openControls(bool last) {
    m_form6 = new Form6(m_settings, m_counters, m_joysticks, &m_mainWindow);
    m_form6->setPhoneServer(m_phones);
    connect(m_form6, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    connect(m_form6, &Form6::assignmentDone, this, &Wizard::assignmentDone);
    if (m_mainWindow.isFullScreen())
        centreOnScreenOf(m_form6, m_mainWindow);
    m_form3->handOver(m_form6, last);
}

void Wizard::assignmentDone() {
    if (m_form6 && m_form6->laatste == QLatin1String("ja")) {
        showLoadingWindow();
        return;
    }
    if (m_form3)
        m_form3->nogeen();
}

void Wizard::showLoadingWindow() {
    m_form4 = new Form4(m_settings, &m_mainWindow);
    m_form4->setAttribute(Qt::WA_DeleteOnClose);
    m_form4->setWindowModality(Qt::ApplicationModal);
    connect(m_form4, &QObject::destroyed, this, &Wizard::stepClosed, Qt::QueuedConnection);
    connect(m_form4, &Form4::startRequested, this, &Wizard::startGame);
    bringToFront(m_form4, m_mainWindow);
}

void Wizard::startGame() {
    const QStringList paths = m_form4->liedpaden;
    const QStringList names = m_form4->liednamen;
    const std::vector<SongTags> tags = m_form4->tags;
    // The setup is over: no step of it may linger, even one waiting to be deleted.
    for (QWidget* step : std::initializer_list<QWidget*>{m_form2, m_form3, m_form6, m_form4}) {
        if (step)
            step->close();
    }
    m_form2 = nullptr;
    m_form3 = nullptr;
    m_form6 = nullptr;
    m_form4 = nullptr;
    m_starting = true;
    m_model.startGame(m_settings, paths, names, tags);
    m_starting = false;
}

void Wizard::stepClosed() {
    // The last step closed without Start!: the phones set up so far have nothing to answer.
    if (!isOpen() && !m_starting && !m_model.running() && m_phones)
        m_phones->stop();
}
