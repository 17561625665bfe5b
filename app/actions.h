#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

class GameEngine;

// What the player's keys and a controller's buttons do: the one table of
// actions. An action has a name (its key in the settings file's [keys] and
// [pad] tables), the keys and the controller button it has unless the
// settings say otherwise, and what it does. A new action is one entry.
enum class ActionKind : uint8_t {
    // A control of the cabinet, held for as long as its key is: the
    // logical key of Input whose state the board's input bits follow every
    // frame. Its keys take no modifiers: they work with any held but Alt.
    Cabinet,
    // The player's own: press runs on the first down of a key (not on its
    // auto-repeats), release, when there is one, when that key goes up.
    Player,
};

using ActionHandler = void (*)(GameEngine& game);

struct Action {
    std::string_view name;
    // The default keys, as SDL names them (platform::keyName), with
    // modifiers before a '+' ("Ctrl+Q"); empty ones are none.
    std::array<std::string_view, 3> keys;
    // The default controller button, as SDL names it ("a", "start",
    // "dpup"); empty for none.
    std::string_view pad;
    ActionKind kind;
    int32_t inputKey; // Cabinet: the logical key of Input (KEY_UP ...)
    ActionHandler press;
    ActionHandler release;
    std::string_view help; // what it does, for --help and the settings file
};

std::span<const Action> actions();
// The index of the action of that name in actions(), -1 for none.
int32_t actionNamed(std::string_view name);
