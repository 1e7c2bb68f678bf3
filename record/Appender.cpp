#include "Appender.h"

#include "FileErrors.h"
#include "HistoryFile.h"

#include <cerrno>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace densimo::history {

namespace {

// What is written into a file `size` bytes long: the byte-order mark and the
// header first into an empty one, then the row.
std::string Data(long long size, std::string_view line)
{
    std::string data;
    if (size == 0) {
        data = std::string(kBom) + HeaderLine();
    }
    data += line;
    return data;
}

}  // namespace

#ifdef _WIN32
namespace {

// The file opened to read and write, shared. Another program may hold it for
// reading only, as Excel holds an open workbook: wait a little (a second),
// then give up (`error` then says so).
HANDLE OpenWaiting(const std::filesystem::path& path, DWORD* error)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int wait = 0; wait < 10; ++wait) {
        file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        *error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (*error != ERROR_SHARING_VIOLATION && *error != ERROR_LOCK_VIOLATION) {
            break;
        }
        Sleep(100);
    }
    return file;
}

// Whether the last row of the file, `size` bytes long (more than 0), ends.
bool LastRowEnds(HANDLE file, LARGE_INTEGER size)
{
    char last = '\n';
    DWORD got = 0;
    LARGE_INTEGER at{};
    at.QuadPart = size.QuadPart - 1;
    SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
    ReadFile(file, &last, 1, &got, nullptr);
    return last == '\n';
}

// `data` written at the end (`size`) in one write and flushed to disk; on a
// failure cut back off, so that no row cut short is left behind. 0 or errno.
int WriteSynced(HANDLE file, LARGE_INTEGER size, const std::string& data,
                const WriteFunction& writeFunction)
{
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    DWORD written = 0;
    const BOOL wrote =
        writeFunction
            ? writeFunction(-1, data.data(), data.size()) == static_cast<long>(data.size())
            : WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                  written == data.size();
    if (wrote && FlushFileBuffers(file)) {
        return 0;
    }
    const int error =
        writeFunction ? (errno != 0 ? errno : EIO) : files::ErrnoFromWindows(GetLastError());
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    return error;
}

}  // namespace

AppendTry AppendLocked(const std::filesystem::path& path, std::string_view line,
                       const WriteFunction& writeFunction)
{
    AppendTry result;
    DWORD opened = ERROR_SUCCESS;
    HANDLE file = OpenWaiting(path, &opened);
    if (file == INVALID_HANDLE_VALUE) {
        result.held = opened == ERROR_SHARING_VIOLATION || opened == ERROR_LOCK_VIOLATION;
        result.error = files::ErrnoFromWindows(opened);
        return result;
    }
    // One writer at a time: two windows never interleave their rows.
    OVERLAPPED whole{};
    LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    // Another program may have left a row cut short since we looked.
    result.damaged = size.QuadPart != 0 && !LastRowEnds(file, size);
    if (!result.damaged) {
        result.error = WriteSynced(file, size, Data(size.QuadPart, line), writeFunction);
    }
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
    return result;
}
#else
namespace {

// Whether the last row of the file at `path`, `size` bytes long (more than
// 0), ends; read through a descriptor of its own, as the one appending
// cannot read.
bool LastRowEnds(const std::filesystem::path& path, off_t size)
{
    char last = '\n';
    const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
        if (pread(reader, &last, 1, size - 1) != 1) {
            last = '\n';
        }
        close(reader);
    }
    return last == '\n';
}

// `data` appended whole and synced to disk; on a failure cut back off to
// `size`, so that no row cut short is left behind. 0 or errno.
int WriteSynced(int fd, off_t size, const std::string& data, const WriteFunction& writeFunction)
{
    int error = 0;
    std::size_t done = 0;
    while (done < data.size()) {
        const long n = writeFunction
                           ? writeFunction(fd, data.data() + done, data.size() - done)
                           : static_cast<long>(::write(fd, data.data() + done, data.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0 && ftruncate(fd, size) != 0) {
        // The row stays cut short; the next program starts a new file.
    }
    return error;
}

}  // namespace

AppendTry AppendLocked(const std::filesystem::path& path, std::string_view line,
                       const WriteFunction& writeFunction)
{
    AppendTry result;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // One writer at a time: two windows never interleave their rows.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info {};
    fstat(fd, &info);
    // Another program may have left a row cut short since we looked.
    result.damaged = info.st_size != 0 && !LastRowEnds(path, info.st_size);
    if (!result.damaged) {
        result.error = WriteSynced(fd, info.st_size, Data(info.st_size, line), writeFunction);
    }
    flock(fd, LOCK_UN);
    close(fd);
    return result;
}
#endif

}  // namespace densimo::history
