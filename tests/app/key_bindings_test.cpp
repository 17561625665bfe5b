#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/actions.h"
#include "app/key_bindings.h"
#include "engine/entry.h"
#include "engine/input.h"
#include "engine/platform/headless/headless.h"
#include "testing/engine_harness.h"
#include "testing/temp_dir.h"
#include "tests/app/test_rom_set.h"

// The actions' table and what the emulator does with the keys and buttons
// bound to them: the cabinet's controls through Input to the board, the
// player's actions on the first down of a key.

namespace {

using platform::Key;
constexpr uint8_t kCtrl = platform::kModCtrl, kAlt = platform::kModAlt;

int32_t action(const char* name) {
    const int32_t index = actionNamed(name);
    EXPECT_GE(index, 0) << name;
    return index;
}

TEST(Actions, EveryDefaultKeyAndButtonIsANameAndNoneIsTakenTwice) {
    const Bindings bindings = Bindings::defaults();
    ASSERT_EQ(bindings.byAction.size(), actions().size());
    std::set<std::string> names;
    std::set<std::pair<Key, uint8_t>> chords;
    for (size_t i = 0; i < actions().size(); ++i) {
        const Action& a = actions()[i];
        SCOPED_TRACE(std::string(a.name));
        EXPECT_TRUE(names.insert(std::string(a.name)).second) << "a name used twice";
        EXPECT_EQ(actionNamed(a.name), static_cast<int32_t>(i));
        EXPECT_FALSE(a.help.empty());
        size_t named = 0;
        for (const std::string_view key : a.keys)
            named += key.empty() ? 0 : 1;
        EXPECT_EQ(bindings.byAction[i].keys.size(), named) << "every default key is a key";
        EXPECT_EQ(bindings.byAction[i].pad.size(), a.pad.empty() ? 0u : 1u);
        for (const KeyChord& chord : bindings.byAction[i].keys) {
            EXPECT_TRUE(chords.insert({chord.key, chord.modifiers}).second)
                << keyChordName(chord) << " is another action's";
            if (a.kind == ActionKind::Cabinet) {
                EXPECT_EQ(chord.modifiers, 0);
            }
        }
        if (a.kind == ActionKind::Cabinet) {
            EXPECT_GT(a.inputKey, 0);
        } else {
            EXPECT_NE(a.press, nullptr);
        }
    }
    EXPECT_EQ(actionNamed("jump"), -1);
}

// The cabinet's six inputs and the player's keys as they always were, and
// the controller as the d-pad, A and Start.
TEST(Actions, TheDefaultsAreTheProgramsKeys) {
    const Bindings bindings = Bindings::defaults();
    const struct {
        const char* action;
        std::string keys;
    } expected[] = {
        {"up", "Up"},
        {"coin", "Space"},
        {"start", "Escape"},
        {"pause", "P"},
        {"slot-1", "1,Keypad 1"},
        {"slot-9", "9,Keypad 9"},
        {"save", "F5"},
        {"load", "F9"},
        {"fullscreen", "F11,Alt+Return,Alt+Keypad Enter"},
        {"quit", "Ctrl+Q"},
    };
    for (const auto& e : expected) {
        std::string keys;
        for (const KeyChord& chord : bindings.byAction[action(e.action)].keys) {
            if (!keys.empty()) keys += ',';
            keys += keyChordName(chord);
        }
        EXPECT_EQ(keys, e.keys) << e.action;
    }
    EXPECT_EQ(bindings.byAction[action("coin")].pad, std::vector<Key>{Key::PadA});
    EXPECT_EQ(bindings.byAction[action("start")].pad, std::vector<Key>{Key::PadStart});
    EXPECT_EQ(bindings.byAction[action("left")].pad, std::vector<Key>{Key::PadLeft});

    // The controller's buttons stand for their own codes where bound, the
    // stick with the d-pad; unbound buttons stand for nothing.
    const platform::PadKeys pad = padKeysOf(bindings);
    EXPECT_EQ(pad.buttons[static_cast<size_t>(platform::PadButton::A)], Key::PadA);
    EXPECT_EQ(pad.buttons[static_cast<size_t>(platform::PadButton::B)], Key::Unknown);
    EXPECT_EQ(pad.buttons[static_cast<size_t>(platform::PadButton::DpadDown)], Key::PadDown);
    EXPECT_EQ(pad.stick[3], Key::PadDown);
}

// A key's first down plays the most specific chord it matches, repeats play
// nothing, and its going up ends what its down began whatever is held by
// then.
TEST(KeyActions, FirstDownsPlayTheMostSpecificChord) {
    Bindings bindings = Bindings::defaults();
    bindings.byAction[action("save")].keys.push_back({Key::Q, 0}); // plain Q beside Ctrl+Q
    KeyActions keys(bindings);
    const struct {
        Key key;
        uint8_t held;
        bool down;
        const char* plays; // "" none
        bool press;
    } steps[] = {
        {Key::P, 0, true, "pause", true},
        {Key::P, 0, true, "", false}, // an auto-repeat
        {Key::P, kAlt, false, "pause", false},
        {Key::P, kAlt, true, "", false}, // Alt+P is the system's
        {Key::P, 0, false, "", false},
        {Key::Q, kCtrl, true, "quit", true},
        {Key::Q, 0, false, "quit", false},
        {Key::Q, 0, true, "save", true},
        {Key::Q, 0, false, "save", false},
        {Key::Keypad4, kCtrl, true, "slot-4", true},
        {Key::Keypad4, kCtrl, false, "slot-4", false},
        {Key::Enter, kAlt | kCtrl, true, "fullscreen", true},
        {Key::Enter, 0, false, "fullscreen", false},
        {Key::Space, 0, true, "", false}, // the cabinet's: through Input
        {Key::Space, 0, false, "", false},
        {Key::PadA, 0, true, "", false},
        {Key::F10, 0, true, "", false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        const KeyActions::Step step = keys.onKey(s.key, s.held, s.down);
        SCOPED_TRACE("step " + std::to_string(i));
        if (*s.plays == '\0') {
            EXPECT_EQ(step.action, -1);
            continue;
        }
        EXPECT_EQ(step.action, action(s.plays));
        EXPECT_EQ(step.press, s.press);
    }
}

class BoundKeys : public ::testing::Test {
  protected:
    // The test program shows its input ports; the board's bits are read
    // back directly.
    uint8_t inputPort(TestGameEngine& engine, int32_t port) const {
        uint8_t value = 0;
        for (int32_t bit = 0; bit < 8; ++bit)
            value |= static_cast<uint8_t>(engine.machine()->getInputBit(port * 8 + bit) << bit);
        return value;
    }
    static platform::Event key(Key key, bool down, uint8_t modifiers = 0, bool pad = false) {
        platform::Event event;
        event.kind = down ? platform::EventKind::KeyDown : platform::EventKind::KeyUp;
        event.key = key;
        event.modifiers = modifiers;
        event.controller = pad;
        return event;
    }
    ScopedWorkDir dir;
};

// With the settings' keys the coin goes in on C and a controller's B, and
// no longer on Space or A; the start button moves to Return.
TEST_F(BoundKeys, TheCabinetsControlsFollowTheirKeys) {
    ASSERT_TRUE(testrom::writeArchive());
    GameOptions options;
    options.bindings.byAction[action("coin")] = {{{Key::C, 0}}, {Key::PadB}};
    options.bindings.byAction[action("start")].keys = {{Key::Enter, 0}};
    EngineHarness harness(options);
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    EXPECT_EQ(platform::headless::padKeys().buttons[static_cast<size_t>(platform::PadButton::B)],
              Key::PadB);
    EXPECT_EQ(platform::headless::padKeys().buttons[static_cast<size_t>(platform::PadButton::A)],
              Key::Unknown);

    const struct {
        platform::Event down;
        uint8_t in0, in1;
    } cases[] = {
        {key(Key::C, true), 0x7F, 0xFF},
        {key(Key::C, true, kCtrl), 0x7F, 0xFF}, // with Ctrl too
        {key(Key::PadB, true, 0, true), 0x7F, 0xFF},
        {key(Key::Space, true), 0xFF, 0xFF},
        {key(Key::PadA, true, 0, true), 0xFF, 0xFF},
        {key(Key::Enter, true), 0xFF, 0xDF},
        {key(Key::Escape, true), 0xFF, 0xFF},
        {key(Key::Left, true), 0xFD, 0xFD}, // as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::keyName(c.down.key));
        engine.handleEvent(c.down);
        harness.tick();
        EXPECT_EQ(inputPort(engine, 0), c.in0);
        EXPECT_EQ(inputPort(engine, 1), c.in1);
        platform::Event up = c.down;
        up.kind = platform::EventKind::KeyUp;
        engine.handleEvent(up);
        harness.tick();
        EXPECT_EQ(inputPort(engine, 0), 0xFF);
    }
}

// The player's keys through the events a window sends: pause, the slot,
// full screen from the application's own keys, the volume and Ctrl+Q.
TEST_F(BoundKeys, ThePlayersKeysPlayTheirActions) {
    ASSERT_TRUE(testrom::writeArchive());
    dir.enableLog();
    EngineHarness harness;
    TestGameEngine& engine = harness.engine();
    ASSERT_EQ(engine.init(), 0);
    const auto press = [&](Key k, uint8_t modifiers = 0) {
        engine.handleEvent(key(k, true, modifiers));
        engine.handleEvent(key(k, false, modifiers));
        harness.tick();
    };
    press(Key::P);
    EXPECT_TRUE(engine.isPaused());
    press(Key::P, platform::kModShift);
    EXPECT_FALSE(engine.isPaused());
    press(Key::Keypad7);
    EXPECT_EQ(engine.getSaveSlot(), 7);
    press(Key::F11);
    EXPECT_TRUE(engine.getDisplay().isFullscreen());
    press(Key::Enter, kAlt);
    EXPECT_FALSE(engine.getDisplay().isFullscreen());
    press(Key::PageDown);
    press(Key::KeypadMinus);
    EXPECT_EQ(engine.getVolume(), 80);
    for (int32_t i = 0; i < 5; ++i)
        press(Key::PageUp);
    EXPECT_EQ(engine.getVolume(), 100) << "no further than 100";
    EXPECT_FALSE(engine.quitRequested());
    press(Key::Q);
    EXPECT_FALSE(engine.quitRequested()) << "plain Q is no key of the program's";
    press(Key::Q, kCtrl);
    EXPECT_TRUE(engine.quitRequested());
    const std::vector<std::string> lines = dir.logLines();
    for (const char* expected : {"Paused\n", "Resumed\n", "Save state slot 7\n", "Volume 90\n",
                                 "Volume 80\n", "Volume 100\n"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

// A controller's button, as the headless back end's pad delivers it under
// the keys the application set: the bound B inserts a coin.
TEST_F(BoundKeys, APadButtonReachesTheBoardThroughTheBackEnd) {
    ASSERT_TRUE(testrom::writeArchive());
    GameOptions options;
    options.bindings.byAction[action("coin")].pad = {Key::PadB};
    platform::headless::resetScript();
    platform::headless::useVirtualClock(0);
    platform::headless::postPadButton(3, platform::PadButton::B, true);
    platform::headless::postPadButton(5, platform::PadButton::B, false);
    platform::headless::closeWindowAfter(6);
    std::vector<uint8_t> in0;
    class Probe : public TestGameEngine {
      public:
        Probe(const EngineParams& params, const GameOptions& options, std::vector<uint8_t>& seen)
            : TestGameEngine(params, options), seen(seen) {}
        void update() override {
            TestGameEngine::update();
            uint8_t value = 0;
            for (int32_t bit = 0; bit < 8; ++bit)
                value |= static_cast<uint8_t>(machine()->getInputBit(bit) << bit);
            seen.push_back(value);
        }
        std::vector<uint8_t>& seen;
    };
    ASSERT_EQ(runEngine([&](const EngineParams& params) -> Engine* {
                  return new Probe(params, options, in0);
              }),
              0);
    EXPECT_EQ(in0, (std::vector<uint8_t>{0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF}));
}

} // namespace
