// The settings file kuvpac --write-config writes: every option and every
// key at its default, with what it does, to start editing from.
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/command_line.h"
#include "app/key_bindings.h"
#include "app/settings_file.h"
#include "engine/platform/platform.h"

namespace {

std::string tomlString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A TOML value of one name or of a list of them.
std::string valueOf(const std::vector<std::string>& names) {
    // A single name stands without brackets; two become ["A", "B"]. No names would give [], but
    // both callers of entry keep an empty list away from it.
    if (names.size() == 1) return tomlString(names[0]);
    std::string list = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += ", ";
        list += tomlString(names[i]);
    }
    list += ']';
    return list;
}

std::string entry(std::string_view name, const std::vector<std::string>& values,
                  std::string_view help) {
    std::string line = std::string(name) + " = " + valueOf(values);
    constexpr size_t kCommentColumn = 40;
    // Pads so that the help texts line up at column 40: a line of 7 characters gets 33 blanks. One
    // of 40 or more gets a single blank, and the test also keeps the unsigned subtraction from
    // wrapping round to a huge count.
    line.append(line.size() < kCommentColumn ? kCommentColumn - line.size() : 1, ' ');
    return line + "# " + std::string(help) + "\n";
}

} // namespace

// Builds the text in an order TOML depends on: a plain key after a table header belongs to that
// table, so the options must come before [keys], and [pad] last. Keys and buttons are read from
// the default bindings rather than spelled out here, so the file follows them when they change.
std::string defaultSettingsText() {
    std::string text = "# kuvpac's settings, as kuvpac --write-config " +
                       std::string(kKuvpacVersion) +
                       " wrote them.\n"
                       "#\n"
                       "# Every option of the command line has a key here, named as the long\n"
                       "# option; the command line wins over this file. The options are\n"
                       "# commented out at their defaults: take the '#' away to set one.\n";
    // Help and example each get one '#', so neither may hold a line break: the text after it would
    // no longer be a comment.
    for (const OptionSpec& spec : kuvpacOptionSpecs())
        text += "\n# " + std::string(spec.help) + "\n# " + std::string(spec.example) + "\n";

    text += "\n# What the keys do. An action takes a key's name as SDL names keys\n"
            "# (\"Space\", \"Return\", \"F5\", \"Keypad 5\", \"Left Ctrl\"), with Ctrl+,\n"
            "# Shift+ or Alt+ before it for a chord (\"Ctrl+Q\"), or a list of them;\n"
            "# [] leaves the action without a key. The cabinet's controls (up to\n"
            "# start) take plain keys, which play with Ctrl or Shift held too. No\n"
            "# key may play two actions; an action left out keeps its keys.\n"
            "[keys]\n";
    // byAction runs parallel to actions(): index i means the same action in both, here and in the
    // [pad] loop.
    const Bindings bindings = Bindings::defaults();
    const auto table = actions();
    for (size_t i = 0; i < table.size(); ++i) {
        std::vector<std::string> names;
        for (const KeyChord& chord : bindings.byAction[i].keys)
            names.push_back(keyChordName(chord));
        // An action without a default key is still listed, so that its name can be found in the
        // file, but its line carries no help text.
        text += names.empty() ? std::string(table[i].name) + " = []\n"
                              : entry(table[i].name, names, table[i].help);
    }

    text += "\n# A game controller's buttons, as SDL names them: a, b, x, y, back,\n"
            "# start, leftshoulder, rightshoulder, leftstick, rightstick, dpup,\n"
            "# dpdown, dpleft, dpright. The left stick moves with the d-pad. Any\n"
            "# action of [keys] may have buttons too.\n"
            "[pad]\n";
    for (size_t i = 0; i < table.size(); ++i) {
        std::vector<std::string> names;
        for (const platform::Key pad : bindings.byAction[i].pad)
            names.push_back(platform::padKeyName(pad));
        // Unlike under [keys], an action without a default button gets no line at all.
        if (!names.empty()) text += entry(table[i].name, names, table[i].help);
    }
    return text;
}

bool writeDefaultSettings(const std::filesystem::path& path, std::string& error) {
    const std::string name = utf8OfPath(path);
    std::error_code failed;
    // A bare file name has no parent, and asking for an empty folder would fail. A folder that
    // already exists is no error, so `failed` stays clear for it.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), failed);
    if (failed) {
        error =
            "cannot make the folder " + utf8OfPath(path.parent_path()) + ": " + failed.message();
        return false;
    }
    // Created exclusively: whatever already has the name (a file, a link,
    // a pipe) is never opened or written.
    platform::FileError why = platform::FileError::None;
    const platform::UniqueFile file(platform::createNewFile(name.c_str(), why));
    if (!file) {
        error = why == platform::FileError::Exists ? name + " exists already: it is left as it is"
                                                   : "cannot write " + name;
        return false;
    }
    const std::string text = defaultSettingsText();
    const auto size = static_cast<int32_t>(text.size());
    // Anything short of the full size counts as a failure, so a partly written file is not
    // reported as a success.
    if (platform::writeFile(file.get(), text.data(), size) != size) {
        error = "cannot write " + name;
        return false;
    }
    return true;
}
