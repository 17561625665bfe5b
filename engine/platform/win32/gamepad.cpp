#include <windows.h>

#include <xinput.h>

#include "engine/platform/win32/gamepad_map.h"
#include "engine/platform/win32/win32.h"

// Game controllers through XInput, loaded when first asked for: without the
// library there is simply no controller. Asking an empty slot is slow on
// some systems, so slots are looked for again only about once a second
// while none is connected.

static_assert(platform::win32::pad::kDpadUp == XINPUT_GAMEPAD_DPAD_UP);
static_assert(platform::win32::pad::kDpadDown == XINPUT_GAMEPAD_DPAD_DOWN);
static_assert(platform::win32::pad::kDpadLeft == XINPUT_GAMEPAD_DPAD_LEFT);
static_assert(platform::win32::pad::kDpadRight == XINPUT_GAMEPAD_DPAD_RIGHT);
static_assert(platform::win32::pad::kStart == XINPUT_GAMEPAD_START);
static_assert(platform::win32::pad::kA == XINPUT_GAMEPAD_A);
static_assert(platform::win32::pad::kStickDeadZone == XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE);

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

    // The keys the connected controller holds; none without one.
    uint32_t held() {
        if (getState == nullptr) return 0;
        XINPUT_STATE state{};
        if (slot < kSlots && getState(slot, &state) == ERROR_SUCCESS)
            return heldPadKeys(state.Gamepad.wButtons, state.Gamepad.sThumbLX,
                               state.Gamepad.sThumbLY);
        slot = kSlots;
        if (looksUntilScan > 0) {
            --looksUntilScan;
            return 0;
        }
        looksUntilScan = kLooksBetweenScans;
        for (DWORD candidate = 0; candidate < kSlots; ++candidate)
            if (getState(candidate, &state) == ERROR_SUCCESS) {
                slot = candidate;
                return heldPadKeys(state.Gamepad.wButtons, state.Gamepad.sThumbLX,
                                   state.Gamepad.sThumbLY);
            }
        return 0;
    }

    uint32_t reported = 0;

  private:
    HMODULE library = nullptr;
    GetStateFunction getState = nullptr;
    DWORD slot = kSlots;
    uint32_t looksUntilScan = 0;
};

} // namespace

bool nextGamepadKey(uint32_t& virtualKey, bool& down) {
    static Gamepads gamepads;
    return nextPadChange(gamepads.reported, gamepads.held(), virtualKey, down);
}

} // namespace platform::win32
