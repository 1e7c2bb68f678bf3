// What densimo does before it opens a window: --help and --version, which
// need no display, a usage error for anything else it does not know, and a
// clear message instead of Qt's abort when there is no display at all.
#pragma once

#include <cstdio>
#include <optional>

namespace startup {

// The exit status when the program should end without a window (help,
// version, usage error, no display), after writing what it has to say;
// nothing when the window should open. Options of one dash are Qt's own
// (-platform, -style ...) and are left to it.
std::optional<int> BeforeWindow(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace startup
