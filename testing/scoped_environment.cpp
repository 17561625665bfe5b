/*
 * Each change records the variable's earlier value before writing the process environment, and the
 * destructor writes the recorded values back.
 */
#include "testing/scoped_environment.h"

#include <algorithm>
#include <cstdlib>

namespace {

void put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    // Here an empty string leaves the variable set but empty.
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
#endif
}

} // namespace

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        put(it->name, it->value);
}

void ScopedEnvironment::remember(const std::string& name) {
    // One entry per name: after setting A to 1, then 2, it still holds the value from before both.
    if (std::any_of(saved.begin(), saved.end(), [&](const Saved& s) { return s.name == name; }))
        return;
    const char* value = std::getenv(name.c_str());
    // Copied now, as a later change may invalidate getenv's pointer; nullopt makes the destructor
    // remove the variable.
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    put(name, value);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    put(name, std::nullopt);
}
