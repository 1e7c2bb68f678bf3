// The lab's record (履歴): every conversion the windows show, kept at once in
// one append-only file, so that a closed window, a crash or a power cut loses
// nothing, and an auditor can see each determination with its inputs, its
// time and who made it. Plain C++ and the system's file calls; both window
// front-ends and densimo-cli read and write it through this module alone,
// and this header is its front door:
//   HistoryFile  the file's format: the header row, a Record as one CSV row
//   Appender     one row appended under a lock and synced to disk
//   Folder       where the record lives and which files are the record
//   Reader       the folder's files merged in time order, read in place
//   Entries      the determinations with their amendments, as shown
//   Times        ISO 8601 times with their offsets
//
// Records are never edited: a sample name or a remark is a later "amend" row
// naming the record it belongs to. A file that is unreadable, damaged (a last
// row cut short), from a newer version or not ours is never rewritten: the
// record goes to a new file beside it.
#pragma once

#include "Appender.h"
#include "Entries.h"
#include "Folder.h"
#include "HistoryFile.h"
#include "Reader.h"
#include "Times.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace densimo::history {

// A new record id.
std::string NewId();

// One program's access to the record.
class History {
public:
    explicit History(std::filesystem::path directory = DefaultDirectory());

    // Appends `record` (its id, time, user and version filled in when empty)
    // and syncs it to disk. False when it could not be kept; TakeMessage() then
    // says why. A file that may not be appended to is left as it is and the
    // next free name is used; Notice() says so.
    bool Append(Record record);
    // Appends `records` in one write, all of them or (the file put back as
    // it was) none: a sample's determinations never stand without it.
    bool AppendAll(std::vector<Record> records);

    // The file written to (or to be written).
    const std::filesystem::path& Path() const { return m_path; }

    // A message for the user, once: why records cannot be kept (a full disk,
    // a read-only folder), or that a file was left alone and a new one begun.
    // Empty when there is nothing new to say; each message is given once.
    std::string TakeMessage();

    // Every record of the folder's files, merged in time order.
    Parsed Load() const;

    const std::filesystem::path& Directory() const { return m_directory; }

    // 消去: moves this user's own file aside as history-USER@COMPUTER-
    // YYYYMMDD-HHMMSS.csv (never deleted); other users' files are left as
    // they are. The name it now has, or nullopt (TakeMessage says why).
    std::optional<std::filesystem::path> MoveAside();

    // The system's write, replaceable by tests (a full disk, a read-only
    // folder): returns the bytes written or -1 with errno set.
    using WriteFunction = history::WriteFunction;
    void SetWriteFunction(WriteFunction write) { m_write = std::move(write); }

private:
    bool ChoosePath(int from = 1);
    void Say(const std::string& message);

    std::filesystem::path m_directory;
    std::filesystem::path m_path;
    int m_n = 1;  // the number of the own file appended to
    bool m_chosen = false;
    std::string m_message;
    std::vector<std::string> m_said;
    WriteFunction m_write;
};

}  // namespace densimo::history
