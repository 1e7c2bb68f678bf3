// The few descriptor-level calls the command-line tool needs, with the names
// they have on Windows' C library kept here and nowhere else.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>

namespace densimo::files {

// The stream's file descriptor, or -1 when it has none.
int FileNumber(std::FILE* stream) noexcept;

// The descriptor's position (SEEK_CUR) or a move to `offset` (SEEK_SET);
// -1 when it cannot seek (a pipe).
long long Tell(int fd) noexcept;
long long SeekTo(int fd, long long offset) noexcept;

// True when `stream` is a regular file; `info` holds its status.
bool IsRegularFile(std::FILE* stream, struct stat* info) noexcept;

// Up to `size` bytes from `in`, as many as are there now: from a pipe or a
// terminal it returns what has arrived instead of waiting for `size` bytes
// (the file descriptor is read directly; a stream without one through
// stdio). 0 at the end of the input; -1 with errno on an error.
long ReadSome(std::FILE* in, char* buffer, std::size_t size);

}  // namespace densimo::files
