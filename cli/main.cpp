// densimo-cli: the command-line companion of the Densimo window. It calls the
// same conversion procedure, so every figure equals the window's.
#include "Cli.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

UINT g_consoleOutputCodePage = 0;

void RestoreConsole()
{
    if (g_consoleOutputCodePage != 0) {
        SetConsoleOutputCP(g_consoleOutputCodePage);
    }
}

// Windows hands a program text-mode streams (LF written as CR LF, Ctrl-Z read
// as the end) and a console that shows the OEM code page (932 in Japan).
// Bytes stay bytes, so output mirrors the input's line ends and a Ctrl-Z is
// data; a console is switched to UTF-8 for as long as the program runs,
// while a file or a pipe gets the UTF-8 bytes as they are.
void SetUpStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    DWORD mode = 0;
    const bool console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 ||
                         GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    if (console && GetConsoleOutputCP() != CP_UTF8) {
        g_consoleOutputCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
        std::atexit(RestoreConsole);
    }
}

}  // namespace
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    SetUpStreams();
#else
    // A file-size limit (ulimit -f) must not kill the program mid-write: the
    // write then fails with EFBIG and is said like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return densimo::cli::RunCli(argc, argv, stdin, stdout, stderr);
}
