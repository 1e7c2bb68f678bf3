#include "OutputFile.h"

#include "Messages.h"
#include "ReplacementFile.h"
#include "Report.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace densimo::cli {
namespace {

namespace fs = std::filesystem;
using files::PathFromUtf8;
using files::ReplacementFile;
using files::TemporaryGuard;
using files::Utf8FromPath;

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

// What OpenDescriptorNamed says of a descriptor open only for reading (the
// file is standard input): no errno, whose "Bad file descriptor" names no
// cause a user could see.
constexpr int kReadOnlyDescriptor = -1;

#ifdef _WIN32
// Why an existing file cannot be replaced, or nothing when it can.
std::optional<Msg> CannotReplace(const struct stat& info, const fs::path& /*target*/)
{
    if ((info.st_mode & _S_IWRITE) == 0) {
        return Msg::WriteProtected;
    }
    return std::nullopt;
}

// NUL, CON, PRN, AUX, COM1-9 and LPT1-9, with any extension and in any
// case, are devices in every directory: written into, never replaced.
bool NamesDevice(const std::string& path, bool exists, const struct stat& info)
{
    if (exists && !S_ISREG(info.st_mode)) {
        return true;
    }
    std::string stem = Utf8FromPath(PathFromUtf8(path).filename());
    stem = stem.substr(0, stem.find('.'));
    for (char& c : stem) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    if (stem == "NUL" || stem == "CON" || stem == "PRN" || stem == "AUX") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Standard output and the like have no names on Windows.
std::FILE* OpenDescriptorNamed(const std::string& /*path*/, std::FILE* /*standardOutput*/,
                               bool* owned, int* error)
{
    *owned = false;
    *error = 0;
    return nullptr;
}
#else
// Why an existing file cannot be replaced, or nothing when it can. As the
// shell refuses it: no write permission, or (for root, whom permissions do
// not stop) no write bit at all. A file that could be written but not
// replaced is refused before the work, rather than after it.
std::optional<Msg> CannotReplace(const struct stat& info, const fs::path& target)
{
    if (access(Utf8FromPath(target).c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0) {
        return Msg::WriteProtected;
    }
    fs::path directory = target.parent_path();
    struct stat folder {};
    if (directory.empty() || stat(Utf8FromPath(directory).c_str(), &folder) != 0) {
        return std::nullopt;  // the temporary file's creation will say what is wrong
    }
    if (access(Utf8FromPath(directory).c_str(), W_OK | X_OK) != 0) {
        return Msg::FolderNotWritable;
    }
    const uid_t user = geteuid();
    if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && info.st_uid != user &&
        folder.st_uid != user) {
        return Msg::StickyFolder;
    }
    return std::nullopt;
}

bool NamesDevice(const std::string& /*path*/, bool exists, const struct stat& info)
{
    return exists && !S_ISREG(info.st_mode);
}

// The descriptor a path such as /dev/stdout, /dev/stdin, /dev/fd/N or
// /proc/self/fd/N names, or -1.
int DescriptorNamed(const std::string& path)
{
    if (path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    if (path == "/dev/stdin") {
        return STDIN_FILENO;  // written into, if at all: never replaced
    }
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.starts_with(prefix)) {
            int fd = -1;
            const std::string_view number = std::string_view(path).substr(prefix.size());
            const auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), fd);
            if (ec == std::errc{} && end == number.data() + number.size()) {
                return fd;
            }
        }
    }
    return -1;
}

// A stream onto an open descriptor of this process that `path` names: by
// name (/dev/stdout, /dev/fd/N, /proc/self/fd/N), or as the same file as
// standard output, error or input (a read-only one then fails to be written,
// and nothing is replaced). Written into where it stands, so that `--output
// /dev/stdout >> log` appends and text around it stays; never replaced.
// nullptr when `path` names none, or (with `*error` set) when it names one
// that cannot be written. `owned`: the caller closes the stream.
std::FILE* OpenDescriptorNamed(const std::string& path, std::FILE* standardOutput, bool* owned,
                               int* error)
{
    *owned = false;
    *error = 0;
    const int out = fileno(standardOutput);
    int fd = DescriptorNamed(path);
    // Or the same file as one of the standard descriptors, by any name.
    struct stat named {};
    if (fd < 0 && stat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)) {
        for (const int standard : {out, STDERR_FILENO, STDIN_FILENO}) {
            struct stat open {};
            if (fd < 0 && standard >= 0 && fstat(standard, &open) == 0 &&
                named.st_dev == open.st_dev && named.st_ino == open.st_ino) {
                fd = standard;
            }
        }
    }
    if (fd < 0 || fcntl(fd, F_GETFD) < 0) {
        return nullptr;
    }
    if (fd == out) {
        return standardOutput;
    }
    // A descriptor not open for writing (standard input) cannot take the
    // table, and its file is not to be replaced either: an error to say.
    const int mode = fcntl(fd, F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) {
        *error = kReadOnlyDescriptor;
        return nullptr;
    }
    const int copy = dup(fd);
    std::FILE* stream = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (stream == nullptr) {
        *error = errno;
        if (copy >= 0) {
            close(copy);
        }
    }
    *owned = stream != nullptr;
    return stream;
}
#endif

// Writes into a device, a FIFO or a terminal, which is never replaced.
int WriteInto(const std::string& path, const std::function<int(std::FILE*)>& write, std::FILE* err,
              std::string_view command)
{
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
        Say(err, {command, path, Tr(Msg::CannotOpen, {ErrorText(errno)})});
        return kExitUsage;
    }
    int error = WriteStream(stream, write);
    if (std::fclose(stream) != 0 && error == 0) {
        error = errno;
    }
    return error == 0 ? kExitOk : WriteFailed(err, command, path, error);
}

}  // namespace

namespace {

// A regular file (or none yet) replaced through a ReplacementFile.
int WriteReplacing(const std::string& path, const struct stat* existing,
                   const std::function<int(std::FILE*)>& write, std::FILE* err,
                   std::string_view command)
{
    std::error_code ec;
    const fs::path target = existing != nullptr ? fs::canonical(PathFromUtf8(path), ec)
                                                : NewFileTarget(PathFromUtf8(path));
    if (ec) {
        Say(err, {command, path, Tr(Msg::CannotResolve, {ec.message()})});
        return kExitUsage;
    }
    if (existing != nullptr) {
        if (const std::optional<Msg> why = CannotReplace(*existing, target)) {
            Say(err, {command, path, Tr(*why)});
            return kExitUsage;
        }
    }
    const TemporaryGuard guard;
    ReplacementFile file;
    if (const int error = file.Open(target, existing); error != 0) {
        Say(err, {command, path, Tr(Msg::CannotCreateBeside, {ErrorText(error)})});
        return kExitUsage;
    }
    int error = WriteStream(file.Stream(), write);
    if (error == 0) {
        error = file.Commit();
    }
    return error == 0 ? kExitOk : WriteFailed(err, command, path, error);
}

}  // namespace

int WriteToPath(const std::string& path, const std::function<int(std::FILE*)>& write,
                std::FILE* standardOutput, std::FILE* err, std::string_view command)
{
    if (path == "-") {
        const int error = WriteStream(standardOutput, write);
        return error == 0 ? kExitOk : WriteFailed(err, command, Tr(Msg::StandardOutput), error);
    }
    if (path.back() == '/' || path.back() == '\\') {
        Say(err, {command, path, Tr(Msg::NamesDirectory)});
        return kExitUsage;
    }
    bool owned = false;
    int opening = 0;
    if (std::FILE* stream = OpenDescriptorNamed(path, standardOutput, &owned, &opening)) {
        int error = WriteStream(stream, write);
        if (owned && std::fclose(stream) != 0 && error == 0) {
            error = errno;
        }
        return error == 0 ? kExitOk : WriteFailed(err, command, path, error);
    }
    if (opening == kReadOnlyDescriptor) {
        Say(err, {command, path, Tr(Msg::OutputIsInput)});
        return kExitUsage;
    }
    if (opening != 0) {
        return WriteFailed(err, command, path, opening);
    }
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        // A loop of symbolic links, a path through a file, no permission:
        // nothing is made in its place.
        Say(err, {command, path, ErrorText(errno)});
        return kExitUsage;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        Say(err, {command, path, Tr(Msg::IsDirectory)});
        return kExitUsage;
    }
    if (NamesDevice(path, exists, info)) {
        return WriteInto(path, write, err, command);
    }
    return WriteReplacing(path, exists ? &info : nullptr, write, err, command);
}

}  // namespace densimo::cli
