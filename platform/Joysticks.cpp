/*
 * Joysticks keeps three slots, each holding an SDL joystick opened by openJoystick, and turns
 * changes in their buttons into listener calls. A watched slot is woken in one of two ways. If SDL
 * names a /dev/input/event node for it, a QSocketNotifier on that descriptor fires; the input is
 * drained, SDL is updated and the buttons are read. Otherwise the precise timer calls pollWatched
 * every watchInterval ms. updateLookTimer keeps that timer running only while some watched slot
 * has no notifier, and readAndReport calls the listeners only when a read changed the slot's
 * flags. openEvents needs both the device and m_sdl, so a slot is event-driven only after a
 * successful openJoystick.
 */
#include "platform/Joysticks.h"

#include "platform/SdlLibrary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

bool Joysticks::initialiseSubsystem() {
    // The lambda runs once per process, shared by every instance, and its result is cached: a
    // missing library or a failed subsystem start is never retried.
    static const bool started = [] {
        const SdlLibrary* sdl = SdlLibrary::get();
        if (!sdl)
            return false;
        sdl->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Buttons only: the kernel's joystick devices suffice, and the HID layer's device scan on
        // every update would cost more than the reading itself.
        sdl->SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        if (sdl->InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return false;
        // Buttons are polled; queued events would only pile up.
        sdl->JoystickEventState(SDL_IGNORE);
        return true;
    }();
    return started;
}

Joysticks::Joysticks() {
    m_watchTimer.setInterval(watchInterval);
    m_watchTimer.setTimerType(Qt::PreciseTimer);
    // The timer is the connection's context, so the connection ends with the timer, which is a
    // member of this object.
    QObject::connect(&m_watchTimer, &QTimer::timeout, &m_watchTimer, [this] { pollWatched(); });
}

void Joysticks::setWatched(int slot, bool watched) {
    // slotAt throws std::out_of_range for slots outside 1..3 before the watched flag is indexed.
    Slot& s = slotAt(slot);
    m_watched[static_cast<size_t>(slot - 1)] = watched;
    // The device stays open between questions; only its wake-ups are switched.
    if (watched && !s.notifier)
        openEvents(slot);
    if (s.notifier)
        s.notifier->setEnabled(watched);
    updateLookTimer();
}

void Joysticks::updateLookTimer() {
    bool look = false;
    // The timer is needed if any watched slot lacks a notifier: slot 1 watched with a notifier and
    // slot 2 watched without one keeps it running, and unwatching slot 2 stops it.
    for (size_t i = 0; i < m_slots.size(); ++i)
        look = look || (m_watched[i] && !m_slots[i].notifier);
    // The timer is started only when idle, because restarting it would push its next look a whole
    // interval later.
    if (look && !m_watchTimer.isActive())
        m_watchTimer.start();
    else if (!look)
        m_watchTimer.stop();
}

bool Joysticks::isWatched(int slot) const {
    // Called only for its range check.
    slotAt(slot);
    return m_watched[static_cast<size_t>(slot - 1)];
}

bool Joysticks::isEventDriven(int slot) const {
    return slotAt(slot).notifier != nullptr;
}

bool Joysticks::openEvents(int slot) {
    const Slot& s = slotAt(slot);
    if (!s.device || !m_sdl || !m_sdl->JoystickPath)
        return false;
    const char* path = m_sdl->JoystickPath(s.device);
    // Only kernel evdev nodes serve as wake-ups; any other path returns false and leaves the slot
    // to be polled.
    if (!path || std::strncmp(path, "/dev/input/event", 16) != 0)
        return false;
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // watchDescriptor takes ownership of the descriptor; a failed open leaves the slot without
    // events.
    return descriptor >= 0 && watchDescriptor(slot, descriptor);
}

bool Joysticks::watchDescriptor(int slot, int descriptor) {
    Slot& s = slotAt(slot);
    // Any earlier descriptor and notifier are released first, even when the new descriptor is
    // invalid, so a negative one leaves the slot with no event source.
    closeEvents(s);
    if (descriptor < 0)
        return false;
    // Draining must never block the user-interface thread.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    s.events = descriptor;
    s.notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    // The notifier is its own context, so this connection disappears when closeEvents resets it.
    QObject::connect(s.notifier.get(), &QSocketNotifier::activated, s.notifier.get(),
                     [this, slot] { eventsArrived(slot); });
    // A notifier on an unwatched slot stays disabled until setWatched turns it on.
    s.notifier->setEnabled(m_watched[static_cast<size_t>(slot - 1)]);
    updateLookTimer();
    return true;
}

void Joysticks::closeEvents(Slot& s) {
    s.notifier.reset();
    if (s.events >= 0)
        ::close(s.events);
    s.events = -1;
}

void Joysticks::eventsArrived(int slot) {
    Slot& s = slotAt(slot);
    // SDL reads the same events from its own descriptor; these are only the wake-up.
    std::array<char, 24 * 64> drained{};
    ssize_t got = 0;
    // Reads and discards until read returns 0 or fails. Only the fact that input arrived matters
    // here.
    while ((got = ::read(s.events, drained.data(), drained.size())) > 0) {
    }
    // End of file, or any error other than "no more data" or an interrupt, is taken as the device
    // being gone.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        // Unplugged: from now on the looks notice it and read no buttons. The notifier goes once
        // its signal has returned.
        s.notifier->setEnabled(false);
        // Deleting the notifier inside its own activated signal is deferred to a zero-time call.
        // Once it runs, updateLookTimer finds the watched slot without a notifier and starts the
        // timer.
        QTimer::singleShot(0, &m_watchTimer, [this, slot] {
            closeEvents(slotAt(slot));
            updateLookTimer();
        });
    }
    // m_sdl is null when a descriptor was attached with watchDescriptor before any openJoystick.
    if (m_sdl)
        m_sdl->JoystickUpdate();
    // The SDL update has just run, so the read skips its own.
    readAndReport(slot);
}

void Joysticks::readAndReport(int slot) {
    const ButtonFlags before = slotAt(slot).buttonsDown;
    readButtons(slot, false);
    if (slotAt(slot).buttonsDown == before)
        return;
    // A listener may remove itself (a window that closes on the fourth button).
    const auto listeners = m_listeners;
    // Because the listeners are iterated from a copy, a listener added during these calls is first
    // called on the next change.
    for (const auto& listener : listeners)
        listener.second(slot);
}

int Joysticks::addButtonsListener(std::function<void(int slot)> listener) {
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    m_listeners.emplace_back(++m_lastListener, std::move(listener));
    return m_lastListener;
}

void Joysticks::removeButtonsListener(int id) {
    // An unknown id removes nothing.
    std::erase_if(m_listeners, [id](const auto& listener) { return listener.first == id; });
}

void Joysticks::pollWatched() {
    if (m_sdl)
        m_sdl->JoystickUpdate();
    // One SDL update serves every slot. Event-driven slots are skipped here because eventsArrived
    // reads them.
    for (int slot = 1; slot <= 3; ++slot) {
        if (m_watched[static_cast<size_t>(slot - 1)] && !slotAt(slot).notifier)
            readAndReport(slot);
    }
}

Joysticks::Slot& Joysticks::slotAt(int slot) {
    if (slot < 1 || slot > 3)
        throw std::out_of_range("joystick slot outside 1..3");
    return m_slots[static_cast<size_t>(slot - 1)];
}

const Joysticks::Slot& Joysticks::slotAt(int slot) const {
    // Shares the non-const overload's range check.
    return const_cast<Joysticks*>(this)->slotAt(slot);
}

bool Joysticks::openJoystick(int slot, int32_t deviceId) {
    Slot& s = slotAt(slot);
    const SdlLibrary* sdl = SdlLibrary::get();
    // The id is recorded even when the open below fails.
    s.deviceId = deviceId;
    // The old event source and device are released before anything can fail, so a failed open
    // leaves the slot empty but keeps its button flags.
    closeEvents(s);
    if (s.device && sdl) {
        sdl->JoystickClose(s.device);
        s.device = nullptr;
    }
    if (!initialiseSubsystem())
        return false;
    sdl->JoystickUpdate(); // notices devices plugged in since the last look
    // Only ids 0 to count-1 are valid: with two joysticks attached, detect(3) asks for id 2 and
    // fails.
    if (deviceId < 0 || deviceId >= sdl->NumJoysticks())
        return false;
    // m_sdl is set only here, and the readers that follow rely on it once a slot holds a device.
    m_sdl = sdl;
    s.device = sdl->JoystickOpen(deviceId);
    if (!s.device)
        return false;
    sdl->JoystickUpdate();
    return true;
}

void Joysticks::readButtons(int slot, bool update) {
    Slot& s = slotAt(slot);
    // A slot only holds a device once the library is loaded.
    const SdlLibrary* sdl = m_sdl;
    // An absent or detached device clears every flag, so held buttons read as released.
    if (!s.device || !sdl->JoystickGetAttached(s.device)) {
        s.buttonsDown.fill(false);
        return;
    }
    if (update)
        sdl->JoystickUpdate();
    const int buttons = sdl->JoystickNumButtons(s.device);
    // Indexes at or above the device's button count read as up: a 10-button pad leaves flags 10 to
    // 15 false.
    for (int i = 15; i >= 0; --i)
        s.buttonsDown[static_cast<size_t>(i)] =
            i < buttons && sdl->JoystickGetButton(s.device, i) != 0;
}

const ButtonFlags& Joysticks::buttonsDown(int slot) const {
    return slotAt(slot).buttonsDown;
}

bool Joysticks::isAttached(int slot) const {
    const Slot& s = slotAt(slot);
    if (!s.device || !m_sdl)
        return false;
    // Updates SDL even from this const query, so an unplug since the last look is seen.
    m_sdl->JoystickUpdate(); // notices devices unplugged since the last look
    return m_sdl->JoystickGetAttached(s.device) == SDL_TRUE;
}

int32_t Joysticks::deviceId(int slot) const {
    return slotAt(slot).deviceId;
}

void Joysticks::closeAll() {
    // Watching ends before the slots are torn down, so neither the timer nor a notifier fires on a
    // half-cleared slot.
    m_watched.fill(false);
    m_watchTimer.stop();
    const SdlLibrary* sdl = SdlLibrary::get();
    for (Slot& s : m_slots) {
        closeEvents(s);
        if (s.device && sdl)
            sdl->JoystickClose(s.device);
        // Resets the slot to its defaults: device id 0, no device, no flags and no descriptor.
        // m_sdl is kept.
        s = Slot{};
    }
}
