#include <windows.h>

#include <xinput.h>

#include "engine/platform/win32/gamepad_map.h"
#include "engine/platform/win32/win32.h"

// Game controllers through XInput, loaded when first asked for: without the
// library there is simply no controller. Asking an empty slot is slow on
// some systems, so slots are looked for again only about once a second
// while none is connected. The slot number is the pad's number in the
// shared mapping.

static_assert(platform::win32::pad::kDpadUp == XINPUT_GAMEPAD_DPAD_UP);
static_assert(platform::win32::pad::kDpadDown == XINPUT_GAMEPAD_DPAD_DOWN);
static_assert(platform::win32::pad::kDpadLeft == XINPUT_GAMEPAD_DPAD_LEFT);
static_assert(platform::win32::pad::kDpadRight == XINPUT_GAMEPAD_DPAD_RIGHT);
static_assert(platform::win32::pad::kStart == XINPUT_GAMEPAD_START);
static_assert(platform::win32::pad::kBack == XINPUT_GAMEPAD_BACK);
static_assert(platform::win32::pad::kLeftThumb == XINPUT_GAMEPAD_LEFT_THUMB);
static_assert(platform::win32::pad::kRightThumb == XINPUT_GAMEPAD_RIGHT_THUMB);
static_assert(platform::win32::pad::kLeftShoulder == XINPUT_GAMEPAD_LEFT_SHOULDER);
static_assert(platform::win32::pad::kRightShoulder == XINPUT_GAMEPAD_RIGHT_SHOULDER);
static_assert(platform::win32::pad::kA == XINPUT_GAMEPAD_A);
static_assert(platform::win32::pad::kB == XINPUT_GAMEPAD_B);
static_assert(platform::win32::pad::kX == XINPUT_GAMEPAD_X);
static_assert(platform::win32::pad::kY == XINPUT_GAMEPAD_Y);
static_assert(XUSER_MAX_COUNT <= platform::GamepadKeys::kMaxPads);

namespace platform::win32 {
namespace {

using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

constexpr DWORD kSlots = XUSER_MAX_COUNT;
constexpr uint32_t kLooksBetweenScans = 60; // passes of the main loop

class Gamepads {
  public:
    Gamepads() {
        for (const char* name : {"xinput1_4.dll", "xinput9_1_0.dll"}) {
            library = LoadLibraryA(name);
            if (library != nullptr) break;
        }
        if (library != nullptr)
            getState = reinterpret_cast<GetStateFunction>(
                reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
    }
    ~Gamepads() {
        if (library != nullptr) FreeLibrary(library);
    }
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // The key changes of one reading go out one per call; the controller is
    // read again once they all have.
    void setKeys(const PadKeys& map) {
        keys.setKeys(map);
        pending = {};
        delivered = 0;
    }

    bool next(Key& key, bool& down) {
        if (delivered == pending.count()) {
            pending = {};
            delivered = 0;
            poll(pending);
        }
        if (delivered == pending.count()) return false;
        const GamepadKeys::Change& change = pending[delivered++];
        key = change.key;
        down = change.down;
        return true;
    }

  private:
    void poll(GamepadKeys::Changes& changes) {
        if (getState == nullptr) return;
        XINPUT_STATE state{};
        if (slot < kSlots) {
            if (getState(slot, &state) == ERROR_SUCCESS) {
                read(state, changes);
                return;
            }
            keys.unplugged(static_cast<int32_t>(slot), changes);
            slot = kSlots;
        }
        if (looksUntilScan > 0) {
            --looksUntilScan;
            return;
        }
        looksUntilScan = kLooksBetweenScans;
        for (DWORD candidate = 0; candidate < kSlots; ++candidate)
            if (getState(candidate, &state) == ERROR_SUCCESS) {
                slot = candidate;
                read(state, changes);
                return;
            }
    }
    void read(const XINPUT_STATE& state, GamepadKeys::Changes& changes) {
        readPad(keys, static_cast<int32_t>(slot), state.Gamepad.wButtons, state.Gamepad.sThumbLX,
                state.Gamepad.sThumbLY, changes);
    }

    HMODULE library = nullptr;
    GetStateFunction getState = nullptr;
    DWORD slot = kSlots;
    uint32_t looksUntilScan = 0;
    GamepadKeys keys;
    GamepadKeys::Changes pending;
    int32_t delivered = 0;
};

Gamepads& gamepads() {
    static Gamepads pads;
    return pads;
}

} // namespace

bool nextGamepadKey(Key& key, bool& down) {
    return gamepads().next(key, down);
}

} // namespace platform::win32

void platform::setPadKeys(const PadKeys& keys) {
    win32::gamepads().setKeys(keys);
}
