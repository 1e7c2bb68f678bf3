/*
 * Handles the command line before any window exists. BeforeWindow walks the arguments: it answers
 * --help/-h and --version on the output stream, skips one-dash options (and the following word for
 * those that take a value), and turns anything else into a usage error on the error stream. On
 * Unix other than macOS it then stops when no display variable is set. Each early end returns the
 * status that Say reports, and std::nullopt means the window should open. NoDisplayMessage builds
 * the later message naming the three environment variables.
 */
#include "StartUp.h"

#include "DensimoVersion.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace startup {
namespace {

constexpr std::string_view kHelp =
    "Usage: densimo [--help] [--version]\n"
    "Densimo converts a glass-hydrometer density reading, taken at the sample's\n"
    "temperature, into the density at 15 degC by JIS K 2249 tables 1A (crude oils),\n"
    "1B (fuel oils) and 1D (lubricating oils), in a window with a Japanese\n"
    "interface, and corrects volumes to 15 degC (Ctrl+T).\n"
    "ガラス製密度浮ひょうの読み値を15℃の密度に換算します。\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The window needs a display (X11 or Wayland). densimo-cli gives the same\n"
    "figures on the command line, for one reading or whole CSV files.\n"
    "Exit status: 0, or 2 for a usage error or when there is no display.\n";

constexpr std::string_view kNoDisplay =
    "densimo: 画面がありません。デスクトップの中から起動してください。 / "
    "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start densimo from a "
    "desktop session (densimo-cli works without one)\n";

// Writes `text` to `stream`; help that could not be written (a full disk)
// is no success, and says so on `err`.
int Say(std::FILE* stream, std::FILE* err, std::string_view text, int status)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    // fflush pushes buffered text out so that a write failure shows up here, and ferror also
    // catches an error flagged by the earlier fwrite. Any failure turns the status into 2, even
    // for help.
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        // errno is copied before strerror and the next fwrite can change it.
        const int error = errno;
        // Nothing is written when err is itself the stream that failed, or when the reader of a
        // pipe has gone (EPIPE).
        if (stream != err && error != EPIPE) {
            const std::string line =
                std::string("densimo: cannot write: ") + std::strerror(error) + "\n";
            std::fwrite(line.data(), 1, line.size(), err);
        }
        return 2;
    }
    return status;
}

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<int> BeforeWindow(int argc, const char* const* argv, std::FILE* out, std::FILE* err)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return Say(out, err, kHelp, 0);
        }
        if (arg == "--version") {
            return Say(out, err, "Densimo " DENSIMO_VERSION "\n", 0);
        }
        // A lone "-" and any "--word" fall through to the usage error. Example: "-style fusion"
        // skips both words, while "-reverse" skips only itself.
        if (arg.size() > 1 && arg[0] == '-' && arg[1] != '-') {
            // Qt's own option; those with a value take the next word.
            for (std::string_view withValue :
                 {"-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-style",
                  "-stylesheet", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-display",
                  "-name", "-geometry"}) {
                if (arg == withValue) {
                    ++i;
                }
            }
            continue;
        }
        std::string message = "densimo: ";
        // The message names the word and adds the help's first line, the usage line: the substring
        // up to and including the first newline.
        message.append(arg.substr(0, 2) == "--" ? "unknown option '" : "unexpected argument '")
            .append(arg)
            .append("'\n")
            .append(kHelp.substr(0, kHelp.find('\n') + 1));
        return Say(err, err, message, 2);
    }
#if defined(__unix__) && !defined(__APPLE__)
    // Qt would abort ("could not connect to display"); say it plainly instead.
    if (!Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        // A set QT_QPA_PLATFORM lets the window go ahead even with neither DISPLAY nor
        // WAYLAND_DISPLAY.
        return Say(err, err, kNoDisplay, 2);
    }
#endif
    return std::nullopt;
}

std::string NoDisplayMessage()
{
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        // Each variable appears as NAME=value, or NAME=(unset) when absent. An empty value shows
        // as NAME= alone.
        return std::string(name) + "=" + (text != nullptr ? text : "(unset)");
    };
    return "densimo: 画面に接続できません。デスクトップの中から起動してください。 / "
           "cannot open a display (" +
           value("DISPLAY") + ", " + value("WAYLAND_DISPLAY") + ", " + value("QT_QPA_PLATFORM") +
           "): start densimo from a desktop session (densimo-cli works without one)\n";
}

}  // namespace startup
