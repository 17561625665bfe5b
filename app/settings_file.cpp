/*
 * Locates the TOML settings file, reads it and turns it into options. readSettingsFile checks the
 * path and the size, then hands the text to readSettings, which lets a SettingsReader work on a
 * copy of the options and copies it back only on success, so a refused file changes nothing. The
 * reader walks the entries in file order, stores plain options at once and collects bindings in
 * fromFile. resolveBindings merges those with the defaults after the last entry. The first problem
 * ends the reading with one line of error text.
 */
#include "app/settings_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

#include "app/actions.h"
#include "app/key_bindings.h"
#include "engine/platform/platform.h"

// toml++ compiled here alone, without exceptions: a parse gives a result
// that holds the table or the error.
#define TOML_EXCEPTIONS 0
// These switches must come before the include, since the header reads them as it is compiled.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace {

using platform::Key;

constexpr const char* kKeysTable = "keys";
constexpr const char* kPadTable = "pad";
// Far beyond any settings file: a name that leads to something huge is
// refused rather than read whole.
constexpr size_t kMaxFileSize = 1 << 20;

uint32_t lineOf(const toml::source_region& region) {
    return region.begin.line;
}

// A table's entries in the order the file has them (toml++ keeps them
// sorted by name), so that of two keys the later one is refused.
using Entry = std::pair<const toml::key*, const toml::node*>;
// The entries point into the table, so it must outlive the result; read keeps its parse result
// alive for that reason.
std::vector<Entry> inFileOrder(const toml::table& table) {
    std::vector<Entry> entries;
    for (auto&& [key, node] : table)
        entries.emplace_back(&key, &node);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const toml::source_position& x = a.first->source().begin;
        const toml::source_position& y = b.first->source().begin;
        // An inline table puts several keys on one line, so the column decides between them.
        return x.line != y.line ? x.line < y.line : x.column < y.column;
    });
    return entries;
}

// One key or button of the file, and where it is.
struct FileBinding {
    // Indexes both actions() and Bindings::byAction.
    int32_t action;
    KeyChord chord; // a controller's button: its code, no modifiers
    bool pad;
    uint32_t line;
};

// Two bindings that one press would play both of: the same key with the
// same modifiers, or a cabinet control's key (which plays with any
// modifier but Alt) and any chord of that key without Alt.
bool clash(const FileBinding& a, const FileBinding& b) {
    // With X on a cabinet control, Ctrl+X elsewhere clashes with it and Alt+X does not. Between
    // two other actions, Ctrl+X and Shift+X can stand side by side. Buttons have no modifiers, so
    // the same button on two actions clashes by the equality test alone.
    if (a.pad != b.pad || a.chord.key != b.chord.key) return false;
    if (a.chord.modifiers == b.chord.modifiers) return true;
    const auto cabinet = [](const FileBinding& f) {
        return actions()[static_cast<size_t>(f.action)].kind == ActionKind::Cabinet;
    };
    const auto alt = [](const FileBinding& f) {
        return (f.chord.modifiers & platform::kModAlt) != 0;
    };
    return (cabinet(a) && !alt(b)) || (cabinet(b) && !alt(a));
}

// Reads one text per object: fromFile and named fill up as it goes and are not cleared. It keeps
// references to the name, the options and the error, which must outlive it.
class SettingsReader {
  public:
    SettingsReader(const std::string& name, KuvpacOptions& options, std::string& error)
        : name(name), options(options), error(error) {}

    bool read(std::string_view text) {
        toml::parse_result parsed = toml::parse(text);
        if (!parsed) {
            const toml::parse_error& failure = parsed.error();
            return refuse(lineOf(failure.source()), std::string(failure.description()));
        }
        for (const auto& [key, value] : inFileOrder(parsed.table())) {
            const toml::node& node = *value;
            const std::string setting(key->str());
            const uint32_t line = lineOf(key->source());
            // The two tables are handled before the option lookup, so their names are not reported
            // as unknown settings.
            if (setting == kKeysTable || setting == kPadTable) {
                const bool pad = setting == kPadTable;
                if (!node.is_table())
                    return refuse(line, setting,
                                  pad ? "must be the table [pad]" : "must be the table [keys]");
                if (!readBindings(*node.as_table(), setting, pad)) return false;
                continue;
            }
            const OptionSpec* spec = kuvpacOptionNamed(setting);
            if (spec == nullptr) return refuse(line, setting, "no such setting");
            if (!readOption(*spec, node)) return false;
        }
        // Has to wait for the last entry: a default may be kept only if no later line gives its
        // key to another action or names the action itself.
        return resolveBindings();
    }

  private:
    bool refuse(uint32_t line, const std::string& what) {
        error = name + ":" + std::to_string(line) + ": " + what;
        return false;
    }
    bool refuse(uint32_t line, const std::string& key, const std::string& why) {
        return refuse(line, key + ": " + why);
    }

    // Types are not converted: 3.0 is refused for a Number and "true" in quotes for a Flag. The
    // value is checked for fit only after its type matched, and stored only after both tests.
    bool readOption(const OptionSpec& spec, const toml::node& node) {
        OptionValue value;
        bool typed = false;
        switch (spec.type) {
        case OptionType::Flag:
            if (const auto* flag = node.as_boolean()) {
                value.flag = flag->get();
                typed = true;
            }
            break;
        case OptionType::Number:
            if (const auto* number = node.as_integer()) {
                value.number = number->get();
                typed = true;
            }
            break;
        case OptionType::Text:
            if (const auto* text = node.as_string()) {
                value.text = text->get();
                typed = true;
            }
            break;
        }
        if (!typed || !optionValueFits(spec, value))
            return refuse(lineOf(node.source()), std::string(spec.name),
                          "takes " + std::string(spec.takes));
        spec.store(options, value);
        return true;
    }

    // action = "name" or ["name", ...] in [keys] or [pad].
    bool readBindings(const toml::table& table, const std::string& tableName, bool pad) {
        for (const auto& [key, value] : inFileOrder(table)) {
            const toml::node& node = *value;
            const std::string actionName(key->str());
            std::string where = tableName;
            where += '.';
            where += actionName;
            const int32_t action = actionNamed(actionName);
            if (action < 0) return refuse(lineOf(key->source()), where, "no such action");
            // Recorded before the values are read, so an empty list still counts as naming the
            // action and leaves it without its defaults.
            named[pad ? 1 : 0].push_back(action);
            std::vector<const toml::node*> names;
            // A single name is treated as a list of one, so both forms go through the same checks.
            if (const toml::array* list = node.as_array()) {
                for (const toml::node& element : *list)
                    names.push_back(&element);
            } else {
                names.push_back(&node);
            }
            for (const toml::node* element : names)
                if (!readBinding(action, *element, where, pad)) return false;
        }
        return true;
    }

    bool readBinding(int32_t action, const toml::node& node, const std::string& where, bool pad) {
        const uint32_t line = lineOf(node.source());
        const auto* text = node.as_string();
        if (text == nullptr)
            return refuse(line, where,
                          pad ? "takes a button's name or a list of them"
                              : "takes a key's name or a list of them");
        const std::string name = text->get();
        const std::string quoted = "\"" + name + "\"";
        // The empty chord has no modifiers, and for a button it stays so, since only the key is
        // filled in below.
        FileBinding binding{action, {}, pad, line};
        if (pad) {
            binding.chord.key = platform::padKeyNamed(name);
            if (binding.chord.key == Key::Unknown)
                return refuse(line, where,
                              quoted + " is no controller button (a, b, x, y, back, start, "
                                       "leftshoulder, rightshoulder, leftstick, rightstick, dpup, "
                                       "dpdown, dpleft, dpright)");
        } else {
            if (!parseKeyChord(name, binding.chord))
                return refuse(line, where,
                              quoted + " is no key (keys go by SDL's names: \"Space\", \"Return\", "
                                       "\"F5\", \"Keypad 5\", \"Ctrl+Q\")");
            // A name can parse as a key chord and still mean a controller's button, so the code is
            // checked after parsing.
            if (platform::isPadKey(binding.chord.key))
                return refuse(line, where, quoted + " is a controller's: it goes in [pad]");
            // A cabinet control plays with Ctrl or Shift held anyway, so a modifier in its chord
            // would promise a distinction that clash does not make.
            if (actions()[static_cast<size_t>(action)].kind == ActionKind::Cabinet &&
                binding.chord.modifiers != 0)
                return refuse(line, where,
                              quoted + ": the cabinet's controls take a key without Ctrl, "
                                       "Shift or Alt");
        }
        // Compares with what was accepted earlier, so the later of two clashing lines is refused
        // and the message points to the earlier one. A repeat within the same action is dropped
        // without an error, which keeps fromFile free of clashing pairs.
        for (const FileBinding& other : fromFile) {
            if (!clash(other, binding)) continue;
            if (other.action == action) return true; // the same key twice in one list
            return refuse(line, where,
                          quoted + " is " +
                              std::string(actions()[static_cast<size_t>(other.action)].name) +
                              "'s already (line " + std::to_string(other.line) + ")");
        }
        fromFile.push_back(binding);
        return true;
    }

    // Keys and buttons are looked up apart, so naming an action in [keys] leaves its default
    // buttons in place.
    bool isNamed(int32_t action, bool pad) const {
        for (const int32_t named_ : named[pad ? 1 : 0])
            if (named_ == action) return true;
        return false;
    }

    // The file's keys for the actions it names; the defaults, less what the
    // file took, for the rest.
    bool resolveBindings() {
        const Bindings defaults = Bindings::defaults();
        // Uses the same test as the file's own bindings, so a default goes even without an exact
        // match: if the file gives Ctrl+X to some action, a cabinet control loses its default X.
        const auto taken = [this](const FileBinding& binding) {
            for (const FileBinding& other : fromFile)
                if (clash(other, binding)) return true;
            return false;
        };
        // Starts from nothing rather than from the bindings in the options, so a file without
        // [keys] or [pad] sets the defaults again.
        Bindings& bindings = options.game.bindings;
        bindings = Bindings{};
        // Adds one entry per action, in action order, even when no key is left. The loop after it
        // relies on this to index byAction by action number.
        for (size_t i = 0; i < defaults.byAction.size(); ++i) {
            const auto action = static_cast<int32_t>(i);
            ActionKeys keys;
            // The action goes along because clash looks up its kind; the line is 0 since clash
            // does not read it.
            if (!isNamed(action, false))
                for (const KeyChord& chord : defaults.byAction[i].keys)
                    if (!taken({action, chord, false, 0})) keys.keys.push_back(chord);
            if (!isNamed(action, true))
                for (const Key button : defaults.byAction[i].pad)
                    if (!taken({action, {button, 0}, true, 0})) keys.pad.push_back(button);
            bindings.byAction.push_back(keys);
        }
        // Appended in the order read, so an action's keys keep the order of its list.
        for (const FileBinding& binding : fromFile) {
            ActionKeys& keys = bindings.byAction[static_cast<size_t>(binding.action)];
            if (binding.pad) {
                keys.pad.push_back(binding.chord.key);
            } else {
                keys.keys.push_back(binding.chord);
            }
        }
        return true;
    }

    const std::string& name;
    KuvpacOptions& options;
    std::string& error;
    std::vector<FileBinding> fromFile;
    // Index 0 is for [keys], 1 for [pad].
    std::vector<int32_t> named[2]; // the actions [keys] and [pad] name
};

#ifdef _WIN32
// The wide form keeps characters that the narrow code page could not hold. An empty variable
// counts as unset, here and in the other variant.
std::optional<std::filesystem::path> environmentPath(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr || *value == L'\0') return std::nullopt;
    return std::filesystem::path(value);
}
#else
std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}
#endif

} // namespace

std::filesystem::path settingsPath() {
    const std::filesystem::path file = std::filesystem::path("kuvpac") / "kuvpac.toml";
#ifdef _WIN32
    if (const auto appData = environmentPath(L"APPDATA")) return *appData / file;
#else
    // A relative XDG_CONFIG_HOME is no place at all, as the rule for it says.
    if (const auto config = environmentPath("XDG_CONFIG_HOME"); config && config->is_absolute())
        return *config / file;
    if (const auto home = environmentPath("HOME")) return *home / ".config" / file;
#endif
    // An empty path means no place could be found; settingsPlaceText then leaves out its "here"
    // line.
    return {};
}

std::string settingsPlaceText() {
#ifdef _WIN32
    std::string text = "  %APPDATA%\\kuvpac\\kuvpac.toml, or the file --config names\n";
#else
    std::string text = "  $XDG_CONFIG_HOME/kuvpac/kuvpac.toml, else ~/.config/kuvpac/kuvpac.toml,\n"
                       "  or the file --config names\n";
#endif
    const std::filesystem::path here = settingsPath();
    if (!here.empty()) {
        text += "  here: ";
        text += utf8OfPath(here);
        text += '\n';
    }
    return text;
}

bool readSettings(std::string_view text, const std::string& name, KuvpacOptions& options,
                  std::string& error) {
    // A setting the text does not name keeps the caller's value. Bindings are the exception, as
    // resolveBindings rebuilds them all.
    KuvpacOptions read = options;
    SettingsReader reader(name, read, error);
    if (!reader.read(text)) return false;
    options = read;
    return true;
}

SettingsFile readSettingsFile(const std::filesystem::path& path, KuvpacOptions& options,
                              std::string& error) {
    const std::string name = utf8OfPath(path);
    const auto refuse = [&](const char* why) {
        error = name + ": " + why;
        return SettingsFile::Refused;
    };
    // A pipe or a device would hold the program up, or never end.
    switch (platform::pathKind(name.c_str())) {
    // Not an error: the options and the error text stay as they were.
    case platform::PathKind::Missing: return SettingsFile::Missing;
    case platform::PathKind::File: break;
    case platform::PathKind::Directory: return refuse("a directory, not a file");
    case platform::PathKind::Device:
    case platform::PathKind::Pipe: return refuse("not a regular file");
    case platform::PathKind::InUse: return refuse("held by another program");
    case platform::PathKind::Unknown: return refuse("cannot be read");
    }
    std::FILE* file = platform::openRegularFileForReading(name.c_str());
    // The file can vanish or be locked after its kind was looked up, so opening may still fail.
    if (file == nullptr) return refuse("cannot be read");
    std::string text;
    char block[4096];
    size_t got = 0;
    // The size is tested before each block, so the text passes the limit by at most one block.
    // That excess is what tells a file that is too long from one of exactly kMaxFileSize bytes,
    // which is accepted.
    while (text.size() <= kMaxFileSize && (got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    // fread gives 0 at the end of the file and on an error alike; ferror tells them apart and must
    // be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return refuse("cannot be read");
    if (text.size() > kMaxFileSize) return refuse("too long for a settings file");
    return readSettings(text, name, options, error) ? SettingsFile::Read : SettingsFile::Refused;
}
