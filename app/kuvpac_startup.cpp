/*
 * Turns the arguments into either options to run with or an exit status, returning early on each
 * fault or request. The command line is parsed first because it can name the settings file, yet
 * its options are laid on last so that they win. Information and write requests return before
 * readSettingsFile is called, so a broken settings file does not block them.
 */
#include "app/kuvpac_startup.h"

#include <cstdio>

#include "app/settings_file.h"

namespace {

// run stays false, which tells the caller to end with this status.
KuvpacStart ending(int status) {
    KuvpacStart start;
    start.status = status;
    return start;
}

} // namespace

KuvpacStart startKuvpac(int argc, const char* const* argv) {
    KuvpacCommandLine line;
    std::string error;
    if (!parseKuvpacCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "kuvpac: %s\n%s\n", error.c_str(), kuvpacUsage());
        return ending(kKuvpacBadArguments);
    }
    if (line.info != InfoRequest::None) {
        const std::string help = kuvpacHelp();
        answerInfo(line.info, "kuvpac", kuvpacUsage(), help.c_str());
        return ending(0);
    }

    const std::filesystem::path settings =
        line.configPath.empty() ? settingsPath() : pathOfUtf8(line.configPath);
    if (line.writeConfig) {
        if (settings.empty()) {
            std::fprintf(stderr,
                         "kuvpac: no place for the settings file: name one with --config\n");
            return ending(kKuvpacCannotWrite);
        }
        if (!writeDefaultSettings(settings, error)) {
            std::fprintf(stderr, "kuvpac: %s\n", error.c_str());
            return ending(kKuvpacCannotWrite);
        }
        std::printf("kuvpac: wrote the default settings to %s\n", utf8OfPath(settings).c_str());
        return ending(0);
    }

    KuvpacStart start;
    // With no path known, the defaults and the command line alone decide.
    if (!settings.empty()) {
        switch (readSettingsFile(settings, start.options, error)) {
        case SettingsFile::Read: break;
        case SettingsFile::Missing:
            // The usual place may well hold none; a file named on the
            // command line must be there.
            if (line.configPath.empty()) break;
            std::fprintf(stderr, "kuvpac: %s: there is no such file\n",
                         utf8OfPath(settings).c_str());
            return ending(kKuvpacBadArguments);
        case SettingsFile::Refused:
            std::fprintf(stderr, "kuvpac: %s\n", error.c_str());
            return ending(kKuvpacBadArguments);
        }
    }
    // Needed even when no option was given: it also settles --arcade, which the settings file may
    // have set.
    applyCommandLine(line, start.options);
    start.run = true;
    return start;
}
