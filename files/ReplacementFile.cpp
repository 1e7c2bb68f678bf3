#include "ReplacementFile.h"

#include "FileErrors.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace densimo::files {
namespace {

namespace fs = std::filesystem;

// The temporary file's name begins so: densimo-unfinished-XXXXXXXX.tmp.
constexpr std::string_view kTemporaryPrefix = "densimo-unfinished-";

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

#ifdef _WIN32
constexpr int kSignals[] = {SIGINT, SIGTERM};
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
#endif

// Returns false when the name is too long to hold (the file is then not made).
bool Remember(const std::string& name)
{
    if (name.size() >= sizeof g_temporary) {
        return false;
    }
    g_haveTemporary = 0;
    std::memcpy(g_temporary, name.c_str(), name.size() + 1);
    g_haveTemporary = 1;
    return true;
}

void Forget()
{
    g_haveTemporary = 0;
}

// A short name for the temporary file, so that a legal target name never
// becomes too long through it; visible and plain about what it is, should a
// killed run leave it behind.
std::string TemporaryName(const fs::path& directory)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = std::string(kTemporaryPrefix);
    for (int i = 0; i < 8; ++i) {
        name.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return Utf8FromPath(directory / (name + ".tmp"));
}

#ifdef _WIN32
// The temporary file, created new (never an existing one); nullptr with
// `*error` set when it cannot be.
std::FILE* CreateTemporary(const fs::path& directory, const struct stat* /*existing*/,
                           std::string* name, int* error)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = TemporaryName(directory);
        if (!Remember(*name)) {
            *error = ENAMETOOLONG;
            return nullptr;
        }
        if (std::FILE* stream = std::fopen(name->c_str(), "wbx")) {
            return stream;
        }
        *error = errno;
        Forget();
        if (*error != EEXIST) {
            break;
        }
    }
    return nullptr;
}

// Replaces `target` with the complete temporary file in one step, as rename
// does on POSIX; 0 or an errno.
int MoveOver(std::string* temporary, const fs::path& target, std::FILE* stream)
{
    if (std::fclose(stream) != 0) {
        return errno;
    }
    if (MoveFileExW(PathFromUtf8(*temporary).wstring().c_str(), target.wstring().c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return ErrnoFromWindows(GetLastError());
    }
    return 0;
}
#else
// The final mode of the new file: the replaced file's (and owner where
// permitted), or a new file's under the umask.
void SetFinalMode(int fd, const struct stat* existing)
{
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
}

// An unnamed file in `directory` (Linux's O_TMPFILE): nothing on the disk
// names it until the commit links it in, so even SIGKILL leaves nothing.
// -1 where the kernel or the file system has no such files, or where the
// link at the commit could not be made (no /proc).
int OpenUnnamed(const fs::path& directory)
{
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) == 0) {
        return open(Utf8FromPath(directory).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    }
#endif
    (void)directory;
    return -1;
}

// The temporary file, created new (never an existing one) with the final
// mode; unnamed where it can be (`name` then empty). nullptr with `*error`
// set when it cannot be made.
std::FILE* CreateTemporary(const fs::path& directory, const struct stat* existing,
                           std::string* name, int* error)
{
    name->clear();
    int fd = OpenUnnamed(directory);
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        *name = TemporaryName(directory);
        if (!Remember(*name)) {
            *error = ENAMETOOLONG;
            return nullptr;
        }
        fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            Forget();
            *error = errno;
            if (*error != EEXIST) {
                return nullptr;
            }
        }
    }
    if (fd < 0) {
        return nullptr;
    }
    SetFinalMode(fd, existing);
    if (std::FILE* stream = fdopen(fd, "wb")) {
        return stream;
    }
    *error = errno;
    close(fd);
    if (!name->empty()) {
        unlink(name->c_str());
        Forget();
    }
    return nullptr;
}

// Gives an unnamed file a name beside `target`; 0 or an errno.
int LinkIn(int fd, const fs::path& target, std::string* name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    fs::path directory = target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = TemporaryName(directory);
        if (!Remember(*name)) {
            name->clear();
            return ENAMETOOLONG;
        }
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return 0;
        }
        const int error = errno;
        Forget();
        name->clear();
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

// Syncs the complete temporary file to disk, links an unnamed one in and
// renames it over `target`; 0 or an errno.
int MoveOver(std::string* temporary, const fs::path& target, std::FILE* stream)
{
    int error = fsync(fileno(stream)) != 0 ? errno : 0;
    if (error == 0 && temporary->empty()) {
        error = LinkIn(fileno(stream), target, temporary);
    }
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary->c_str(), Utf8FromPath(target).c_str()) != 0) {
        error = errno;
    }
    return error;
}
#endif

}  // namespace

fs::path PathFromUtf8(std::string_view text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TemporaryGuard::TemporaryGuard()
{
    static_assert(std::size(kSignals) <= std::size(decltype(m_previous){}));
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        m_previous[i] = std::signal(kSignals[i], RemoveTemporaryAndDie);
        if (m_previous[i] == SIG_IGN) {
            std::signal(kSignals[i], SIG_IGN);  // ignored (nohup, a background job): stays so
        }
    }
}

TemporaryGuard::~TemporaryGuard()
{
    Forget();
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        std::signal(kSignals[i], m_previous[i]);
    }
}

ReplacementFile::~ReplacementFile()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
    }
    if (!m_temporary.empty() && !m_committed) {
        std::remove(m_temporary.c_str());
    }
    Forget();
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
    const int error = MoveOver(&m_temporary, m_target, stream);
    m_committed = error == 0;
    return error;
}

int SaveReplacing(const std::filesystem::path& path, std::string_view bytes)
{
    struct stat existing {};
    const bool exists = stat(Utf8FromPath(path).c_str(), &existing) == 0;
    const TemporaryGuard guard;
    ReplacementFile file;
    int error = file.Open(path, exists ? &existing : nullptr);
    if (error == 0 && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        error = errno != 0 ? errno : EIO;
    }
    return error != 0 ? error : file.Commit();
}

}  // namespace densimo::files
