#include "OutputFile.h"

#include "Report.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace densimo::cli {
namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 throughout (on Windows the process's code page is UTF-8);
// std::filesystem is told so, rather than left to guess from a locale.
fs::path PathFromUtf8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The temporary file's name while it has one, for the signal handler.
char g_temporary[4096];
volatile std::sig_atomic_t g_haveTemporary = 0;

extern "C" void RemoveTemporaryAndDie(int signal)
{
    if (g_haveTemporary != 0) {
#ifdef _WIN32
        DeleteFileA(g_temporary);
#else
        unlink(g_temporary);
#endif
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Signal handlers held for the length of one write.
class TemporaryGuard {
public:
    TemporaryGuard()
    {
        for (int i = 0; i < kCount; ++i) {
            m_previous[i] = std::signal(kSignals[i], RemoveTemporaryAndDie);
            if (m_previous[i] == SIG_IGN) {
                std::signal(kSignals[i], SIG_IGN);  // ignored (nohup, a background job): stays so
            }
        }
    }
    ~TemporaryGuard()
    {
        Forget();
        for (int i = 0; i < kCount; ++i) {
            std::signal(kSignals[i], m_previous[i]);
        }
    }
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

    // Returns false when the name is too long to hold (the file is then not made).
    static bool Remember(const std::string& name)
    {
        if (name.size() >= sizeof g_temporary) {
            return false;
        }
        g_haveTemporary = 0;
        std::memcpy(g_temporary, name.c_str(), name.size() + 1);
        g_haveTemporary = 1;
        return true;
    }
    static void Forget() { g_haveTemporary = 0; }

private:
#ifdef _WIN32
    static constexpr int kCount = 2;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM};
#else
    static constexpr int kCount = 4;
    static constexpr int kSignals[kCount] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
#endif
    using Handler = void (*)(int);
    Handler m_previous[kCount] = {};
};

// A short name for the temporary file, so that a legal target name never
// becomes too long through it.
std::string TemporaryName(const fs::path& directory)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = ".densimo-";
    for (int i = 0; i < 8; ++i) {
        name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return Utf8FromPath(directory / name);
}

// Where a path that names no file yet will be made: a dangling symbolic link
// is followed to the name it points at.
fs::path NewFileTarget(const fs::path& path)
{
    fs::path target = path;
    std::error_code ec;
    for (int depth = 0; depth < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++depth) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) {
            break;
        }
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

int WriteStream(std::FILE* stream, const std::function<int(std::FILE*)>& write)
{
    int error = write(stream);
    if (error == 0 && std::fflush(stream) != 0) {
        error = errno;
    }
    return error;
}

#ifdef _WIN32
// The temporary file, created new (never an existing one); nullptr with
// `*error` set when it cannot be.
std::FILE* CreateTemporary(const fs::path& directory, const struct stat* /*existing*/,
                           std::string* name, int* error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = TemporaryName(directory);
        if (!TemporaryGuard::Remember(*name)) {
            *error = ENAMETOOLONG;
            return nullptr;
        }
        if (std::FILE* stream = std::fopen(name->c_str(), "wbx")) {
            return stream;
        }
        *error = errno;
        TemporaryGuard::Forget();
        if (*error != EEXIST) {
            break;
        }
    }
    return nullptr;
}

// Replaces `target` with the complete temporary file in one step, as rename
// does on POSIX; 0 or an errno.
int MoveOver(const std::string& temporary, const fs::path& target, std::FILE* stream)
{
    if (std::fclose(stream) != 0) {
        return errno;
    }
    if (MoveFileExW(PathFromUtf8(temporary).wstring().c_str(), target.wstring().c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return EACCES;
    }
    return 0;
}

bool IsWriteProtected(const struct stat& info, const fs::path& /*target*/)
{
    return (info.st_mode & _S_IWRITE) == 0;
}
#else
// The temporary file, created new (never an existing one) with the final
// mode: the replaced file's (and owner where permitted), or a new file's
// under the umask. nullptr with `*error` set when it cannot be made.
std::FILE* CreateTemporary(const fs::path& directory, const struct stat* existing,
                           std::string* name, int* error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = TemporaryName(directory);
        if (!TemporaryGuard::Remember(*name)) {
            *error = ENAMETOOLONG;
            return nullptr;
        }
        const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            TemporaryGuard::Forget();
            *error = errno;
            if (*error == EEXIST) {
                continue;
            }
            return nullptr;
        }
        if (existing != nullptr) {
            const auto mode = static_cast<mode_t>(existing->st_mode & 07777);
            fchmod(fd, mode);
            if (fchown(fd, existing->st_uid, existing->st_gid) != 0) {
                fchmod(fd, mode & 0777);  // not permitted: keep no set-id bits
            }
        } else {
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd, 0666 & ~mask);
        }
        if (std::FILE* stream = fdopen(fd, "wb")) {
            return stream;
        }
        *error = errno;
        close(fd);
        unlink(name->c_str());
        TemporaryGuard::Forget();
        return nullptr;
    }
    return nullptr;
}

// Syncs the complete temporary file to disk and renames it over `target`;
// 0 or an errno.
int MoveOver(const std::string& temporary, const fs::path& target, std::FILE* stream)
{
    int error = fsync(fileno(stream)) != 0 ? errno : 0;
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.c_str(), Utf8FromPath(target).c_str()) != 0) {
        error = errno;
    }
    return error;
}

// As the shell refuses it: no write permission, or (for root, whom
// permissions do not stop) no write bit at all.
bool IsWriteProtected(const struct stat& info, const fs::path& target)
{
    return access(Utf8FromPath(target).c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}
#endif

// Writes into a device, a FIFO or a terminal, which is never replaced.
int WriteInto(const std::string& path, const std::function<int(std::FILE*)>& write, std::FILE* err,
              std::string_view command)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
        Say(err, {command, path, std::string("cannot open: ") + std::strerror(errno)});
        return kExitUsage;
    }
    int error = WriteStream(stream, write);
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    return error == 0 ? kExitOk : WriteFailed(err, command, path, error);
}

}  // namespace

ReplacementFile::~ReplacementFile()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
    }
    if (!m_temporary.empty() && !m_committed) {
        std::remove(m_temporary.c_str());
    }
    TemporaryGuard::Forget();
}

int ReplacementFile::Open(const std::filesystem::path& target, const struct stat* existing)
{
    m_target = target;
    fs::path directory = target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    int error = 0;
    m_stream = CreateTemporary(directory, existing, &m_temporary, &error);
    if (m_stream == nullptr) {
        m_temporary.clear();
        return error;
    }
    return 0;
}

int ReplacementFile::Commit()
{
    std::FILE* stream = m_stream;
    m_stream = nullptr;
    const int error = MoveOver(m_temporary, m_target, stream);
    m_committed = error == 0;
    return error;
}

int WriteToPath(const std::string& path, const std::function<int(std::FILE*)>& write,
                std::FILE* standardOutput, std::FILE* err, std::string_view command)
{
    if (path == "-") {
        const int error = WriteStream(standardOutput, write);
        return error == 0 ? kExitOk : WriteFailed(err, command, "standard output", error);
    }
    if (path.back() == '/' || path.back() == '\\') {
        Say(err, {command, path, "names a directory; give the name of a file"});
        return kExitUsage;
    }
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        Say(err, {command, path, "is a directory"});
        return kExitUsage;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        return WriteInto(path, write, err, command);
    }
    std::error_code ec;
    const fs::path target =
        exists ? fs::canonical(PathFromUtf8(path), ec) : NewFileTarget(PathFromUtf8(path));
    if (ec) {
        Say(err, {command, path, "cannot resolve: " + ec.message()});
        return kExitUsage;
    }
    if (exists && IsWriteProtected(info, target)) {
        Say(err, {command, path, "is write-protected; not replaced"});
        return kExitUsage;
    }
    const TemporaryGuard guard;
    ReplacementFile file;
    if (const int error = file.Open(target, exists ? &info : nullptr); error != 0) {
        Say(err, {command, path,
                  std::string("cannot create a file beside it: ") + std::strerror(error)});
        return kExitUsage;
    }
    int error = WriteStream(file.Stream(), write);
    if (error == 0) {
        error = file.Commit();
    }
    return error == 0 ? kExitOk : WriteFailed(err, command, path, error);
}

}  // namespace densimo::cli
