// The determinations of the record as the windows and densimo-cli show them:
// each with what its amendments say, the columns they are shown in, and a
// compact store for a window holding a large record.
#pragma once

#include "HistoryFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace densimo::history {

// A record with what its amendments say: the latest sample name (the row's
// own until amended: a sample's determinations carry it) and remarks.
struct Entry {
    Record record;
    std::string sample;
    std::string remarks;
};

// The determinations of `records` (density and volume rows) and the
// samples' reports (sample rows), each with its amendments applied, in file
// order (oldest first).
std::vector<Entry> Entries(const std::vector<Record>& records);

// An entry's texts by slot: the record's fields in file order (the format
// column has none), then the latest sample name and remarks.
inline constexpr std::size_t kRecordSlots = kColumnCount - 1;
inline constexpr std::size_t kSampleSlot = kRecordSlots;
inline constexpr std::size_t kRemarksSlot = kRecordSlots + 1;
inline constexpr std::size_t kEntrySlots = kRecordSlots + 2;
// The slot of the record's column `column` (not the format).
constexpr std::size_t SlotOfColumn(std::size_t column)
{
    return column < kFormatColumn ? column : column - 1;
}
// The entry's text in `slot`.
std::string_view SlotText(const Entry& entry, std::size_t slot);

// The columns in which the record is shown, copied, saved, printed and
// listed by densimo-cli: a key (CSV headings; the record's own column
// keys), the Japanese heading of the window and the printed page, and the
// entry's text it shows.
struct EntryColumn {
    const char* key;
    const char* heading;
    std::size_t slot;  // the entry's text shown
    bool editable;     // 試料名 and 備考: typed into by the user, kept as amendments

    // What the column shows for the text in its slot: the type by its
    // Japanese name, every other text as it is.
    std::string_view Shown(std::string_view text) const;
    // The column's text for `entry`.
    std::string field(const Entry& entry) const
    {
        return std::string(Shown(SlotText(entry, slot)));
    }
};
std::span<const EntryColumn> EntryColumns();

// Whether an entry's date in the reader's time zone (from the time and its
// offset) is `since` (YYYY-MM-DD) or later.
bool IsSince(const Entry& entry, std::string_view since);

// The entries compactly, for a window holding a large record: each one's
// texts in one buffer (about the file's size), each behind its length, read
// in place on demand; the notes typed in (試料名, 備考) kept beside.
class EntryStore {
public:
    void Add(const Entry& entry);
    // A determination straight from its row in the file, with its latest
    // sample name and remarks: each field copied once, into the buffer.
    void Add(const RowFields& row, std::string_view sample, std::string_view remarks);
    std::size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    Entry At(std::size_t i) const;
    // The text of `column` for entry `i`, in place (valid until the store
    // changes): what a window draws, without unpacking the entry.
    std::string_view Text(std::size_t i, const EntryColumn& column) const;
    // The record id of entry `i`, in place.
    std::string_view Id(std::size_t i) const { return Slot(i, SlotOfColumn(kIdColumn)); }
    // The latest sample name and remarks of entry `i` (an amendment read
    // after it, or typed in since).
    void SetNotes(std::size_t i, std::string sample, std::string remarks);
    void clear();

private:
    std::string_view Slot(std::size_t i, std::size_t slot) const;

    std::string m_bytes;
    std::vector<std::uint64_t> m_starts;
    std::map<std::size_t, std::pair<std::string, std::string>> m_notes;  // over the stored ones
};

}  // namespace densimo::history
