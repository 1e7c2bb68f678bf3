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

#ifdef _WIN32
AppendTry AppendLocked(const std::filesystem::path& path, std::string_view line,
                       const WriteFunction& writeFunction)
{
    AppendTry result;
    // Another program may hold the file for reading only, as Excel holds
    // an open workbook: wait a little, then keep the record beside it.
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD opened = ERROR_SUCCESS;
    for (int wait = 0; wait < 10; ++wait) {
        file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        opened = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (opened != ERROR_SHARING_VIOLATION && opened != ERROR_LOCK_VIOLATION) {
            break;
        }
        Sleep(100);
    }
    if (file == INVALID_HANDLE_VALUE) {
        result.held = opened == ERROR_SHARING_VIOLATION || opened == ERROR_LOCK_VIOLATION;
        result.error = files::ErrnoFromWindows(opened);
        return result;
    }
    OVERLAPPED whole{};
    LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string data;
    if (size.QuadPart == 0) {
        data = std::string(kBom) + HeaderLine();
    } else {
        // Another program may have left a row cut short since we looked.
        char last = '\n';
        DWORD got = 0;
        LARGE_INTEGER at{};
        at.QuadPart = size.QuadPart - 1;
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
        ReadFile(file, &last, 1, &got, nullptr);
        result.damaged = last != '\n';
    }
    if (!result.damaged) {
        data += line;
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        DWORD written = 0;
        const BOOL wrote =
            writeFunction
                ? writeFunction(-1, data.data(), data.size()) == static_cast<long>(data.size())
                : WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
                            nullptr) &&
                      written == data.size();
        if (!wrote || !FlushFileBuffers(file)) {
            result.error = writeFunction ? (errno != 0 ? errno : EIO)
                                         : files::ErrnoFromWindows(GetLastError());
            SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
            SetEndOfFile(file);  // no row cut short left behind
        }
    }
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
    return result;
}
#else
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
    std::string data;
    if (info.st_size == 0) {
        data = std::string(kBom) + HeaderLine();
    } else {
        // Another program may have left a row cut short since we looked.
        char last = '\n';
        const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            if (pread(reader, &last, 1, info.st_size - 1) != 1) {
                last = '\n';
            }
            close(reader);
        }
        result.damaged = last != '\n';
    }
    if (!result.damaged) {
        data += line;
        std::size_t done = 0;
        while (done < data.size()) {
            const long n =
                writeFunction
                    ? writeFunction(fd, data.data() + done, data.size() - done)
                    : static_cast<long>(::write(fd, data.data() + done, data.size() - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                result.error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (result.error == 0 && fsync(fd) != 0) {
            result.error = errno;
        }
        if (result.error != 0 && ftruncate(fd, info.st_size) != 0) {
            // The row stays cut short; the next program starts a new file.
        }
    }
    flock(fd, LOCK_UN);
    close(fd);
    return result;
}
#endif

}  // namespace densimo::history
