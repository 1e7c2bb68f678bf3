// What densimo does before it opens a window: --help and --version, which
// need no display, a usage error for anything else it does not know, and a
// clear message instead of Qt's abort when there is no display at all.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace startup {

// The exit status when the program should end without a window (help,
// version, usage error, no display), after writing what it has to say;
// nothing when the window should open. Options of one dash are Qt's own
// (-platform, -style ...) and are left to it.
std::optional<int> BeforeWindow(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// The one line said when the window system cannot be reached although one
// was named (a DISPLAY without a server, a WAYLAND_DISPLAY without a
// compositor, a platform plugin that cannot start), with what was named.
std::string NoDisplayMessage();

}  // namespace startup
