/*
 * Gives callers one set of names for descriptor calls, mapped to _fileno, _lseeki64 and _read on
 * Windows and to fileno, lseek and read elsewhere. Tell and SeekTo return -1 for a negative
 * descriptor without calling the system. ReadSome reads the descriptor directly when there is one
 * and goes through fread only when there is not.
 */
#include "Io.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace densimo::files {

#ifdef _WIN32
int FileNumber(std::FILE* stream) noexcept
{
    return _fileno(stream);
}

long long Tell(int fd) noexcept
{
    return fd < 0 ? -1 : _lseeki64(fd, 0, SEEK_CUR);
}

long long SeekTo(int fd, long long offset) noexcept
{
    return fd < 0 ? -1 : _lseeki64(fd, offset, SEEK_SET);
}

namespace {
long ReadDescriptor(int fd, char* buffer, std::size_t size)
{
    // _read takes an unsigned count, so a request is capped at 1 GiB; asking for 3 GiB reads at
    // most 1 GiB.
    return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}
}  // namespace
#else
int FileNumber(std::FILE* stream) noexcept
{
    return fileno(stream);
}

long long Tell(int fd) noexcept
{
    return fd < 0 ? -1 : static_cast<long long>(lseek(fd, 0, SEEK_CUR));
}

long long SeekTo(int fd, long long offset) noexcept
{
    return fd < 0 ? -1 : static_cast<long long>(lseek(fd, static_cast<off_t>(offset), SEEK_SET));
}

namespace {
long ReadDescriptor(int fd, char* buffer, std::size_t size)
{
    return static_cast<long>(read(fd, buffer, size));
}
}  // namespace
#endif

bool IsRegularFile(std::FILE* stream, struct stat* info) noexcept
{
    const int fd = FileNumber(stream);
    return fd >= 0 && fstat(fd, info) == 0 && S_ISREG(info->st_mode);
}

long ReadSome(std::FILE* in, char* buffer, std::size_t size)
{
    const int fd = FileNumber(in);
    if (fd < 0) {
        const std::size_t n = std::fread(buffer, 1, size, in);
        // fread returns 0 both at the end of the input and on an error; ferror tells them apart.
        return n == 0 && std::ferror(in) ? -1 : static_cast<long>(n);
    }
    for (;;) {
        const long n = ReadDescriptor(fd, buffer, size);
        // A read interrupted by a signal before any data arrived is retried; any other failure or
        // a count is returned as is.
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

}  // namespace densimo::files
