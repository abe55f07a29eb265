#pragma once

#include "core/ButtonDecoding.h"
#include "core/JoystickReader.h"

#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct _SDL_Joystick;
struct SdlLibrary;

// The three joystick slots. Slot s (1 to 3) is bound to the device id its last openJoystick
// named; ids 0, 1, 2 are the first three joysticks (gamepads included) the system lists.
class Joysticks final : public JoystickReader {
public:
    // A watched joystick with a kernel input device wakes the program only when it has news. One
    // without (SDL's virtual joysticks) is looked at every 3 ms: a press reaches the reveal within
    // 5 ms at a third of the cost of a look every millisecond.
    static constexpr int watchInterval = 3;

    // Starts SDL's joystick support once (no video, events also while another window has the
    // focus).
    static bool initialiseSubsystem();

    Joysticks();
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;
    ~Joysticks() override { closeAll(); }

    // Probes the device: true when present. A failure keeps the slot's button flags.
    bool openJoystick(int slot, int32_t deviceId);
    // Reads buttons 0 to 15 into the slot's flags. An absent or unplugged joystick reads as no
    // buttons down. One update reads every joystick: pollers of the same moment may share it by
    // letting only the first of them update.
    void readButtons(int slot, bool update = true) override;

    const ButtonFlags& buttonsDown(int slot) const override;
    bool detect(int slot) override { return openJoystick(slot, slot - 1); }
    bool isAttached(int slot) const override;
    int32_t deviceId(int slot) const;

    void setWatched(int slot, bool watched) override;
    int addButtonsListener(std::function<void(int slot)> listener) override;
    void removeButtonsListener(int id) override;
    bool isWatched(int slot) const;
    // True while the slot has an input device to wake the program rather than being looked at.
    bool isEventDriven(int slot) const;
    // Watches the slot through this descriptor (taken over): each time it turns readable, its
    // input is drained and the slot's buttons are read. For devices SDL names no node of (tests).
    bool watchDescriptor(int slot, int descriptor);
    // One look at the watched slots: reports each whose buttons changed since the last look.
    void pollWatched();

    // Lets go of every device (tests).
    void closeAll();

private:
    struct Slot {
        int32_t deviceId = 0;
        _SDL_Joystick* device = nullptr;
        ButtonFlags buttonsDown{};
        int events = -1;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    Slot& slotAt(int slot);
    const Slot& slotAt(int slot) const;
    bool openEvents(int slot);
    void closeEvents(Slot& s);
    void eventsArrived(int slot);
    void readAndReport(int slot);
    void updateLookTimer();

    std::array<Slot, 3> m_slots{};
    std::array<bool, 3> m_watched{};
    std::vector<std::pair<int, std::function<void(int slot)>>> m_listeners;
    int m_lastListener = 0;
    QTimer m_watchTimer;
    const SdlLibrary* m_sdl = nullptr;
};
