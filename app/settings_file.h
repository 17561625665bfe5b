#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/kuvpac_options.h"
#include "app/utf8_path.h"

// kuvpac's settings file, in TOML: the default of every option as a
// top-level key named as the long option (scale = 3, sound = true), and two
// tables of action = key: [keys] with the keys' names as SDL gives them
// ("Space", "Return", "F5", "Ctrl+Q"; a list where an action has several)
// and [pad] with the controller's buttons as SDL names them ("a",
// "start", "dpup"). An action the file names has exactly the keys it
// lists there (an empty list: none); one it does not name keeps its
// defaults, less any key the file gives to another action.
//
// A file that does not parse, a key that is no setting or action, a value
// the setting does not take, or two actions on one key: the file is
// refused with one line naming the file, the line and the key.

// Where the file belongs: $XDG_CONFIG_HOME/kuvpac/kuvpac.toml, else
// ~/.config/kuvpac/kuvpac.toml; %APPDATA%\kuvpac\kuvpac.toml on Windows.
// Empty when the environment names none of these.
std::filesystem::path settingsPath();
// That rule in words, and the place it gives here, for --help.
std::string settingsPlaceText();

// The file's text over options (its name only for the lines that refuse
// it). False with the line "NAME:LINE: KEY: reason" in error.
bool readSettings(std::string_view text, const std::string& name, KuvpacOptions& options,
                  std::string& error);

enum class SettingsFile : uint8_t { Read, Missing, Refused };
// Reads the file at path over options: Missing (and nothing changed) when
// there is none, Refused with the line in error when it is no regular file,
// cannot be read or says what readSettings refuses.
SettingsFile readSettingsFile(const std::filesystem::path& path, KuvpacOptions& options,
                              std::string& error);

// What --write-config writes: every option commented out at its default,
// and every action's default keys and buttons, with what they do.
std::string defaultSettingsText();
// Writes it to path, making its folders, as a new file: never over an
// existing one. False with the reason in error.
bool writeDefaultSettings(const std::filesystem::path& path, std::string& error);
