#pragma once

#include "ButtonDecoding.h"
#include "JoystickReader.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

struct _SDL_Joystick;
struct SdlLibrary;

// The three joystick slots. Slot s (1 to 3) is bound to the device id its last joystickinit
// named; ids 0, 1, 2 are the first three joysticks (gamepads included) the system lists.
class Joysticks final : public JoystickReader {
public:
    // How often watched slots are read. SDL offers no wake-up on a button without polling; a
    // look every 3 ms keeps a press within 5 ms of the reveal at a fraction of the cost of 1 ms.
    static constexpr int watchInterval = 3;

    // Starts SDL's joystick support once (no video, events also while another window has the
    // focus).
    static bool initialiseSubsystem();

    Joysticks();
    Joysticks(const Joysticks&) = delete;
    Joysticks& operator=(const Joysticks&) = delete;
    ~Joysticks() override { closeAll(); }

    // Probes the device: true when present. A failure keeps the slot's button flags.
    bool joystickinit(int slot, int32_t deviceId);
    // Reads buttons 0 to 15 into the slot's flags. An absent or unplugged joystick reads as no
    // buttons down. One update reads every joystick: pollers of the same moment may share it by
    // letting only the first of them update.
    void joystickpoll(int slot, bool update = true) override;

    const ButtonFlags& buttonflags(int slot) const override;
    // True while the slot's joystick is set up and still plugged in.
    bool isAttached(int slot) const;
    int32_t joyid(int slot) const;

    void setWatched(int slot, bool watched) override;
    void setButtonsChangedHandler(std::function<void(int slot)> handler) override;
    bool isWatched(int slot) const;
    // One look at the watched slots: reports each whose buttons changed since the last look.
    void pollWatched();

    // Lets go of every device (tests).
    void closeAll();

private:
    struct JoystickSlot {
        int32_t joyid = 0;
        _SDL_Joystick* device = nullptr;
        ButtonFlags buttonflags{};
    };
    JoystickSlot& slotAt(int slot);
    const JoystickSlot& slotAt(int slot) const;

    std::array<JoystickSlot, 3> m_slots{};
    std::array<bool, 3> m_watched{};
    std::function<void(int slot)> m_buttonsChanged;
    QTimer m_watchTimer;
    const SdlLibrary* m_sdl = nullptr;
};
