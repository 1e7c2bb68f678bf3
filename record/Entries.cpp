/*
 * Turns history records into the entries a list shows and keeps them packed. Entries folds each
 * amendment into the entry it names. An EntryStore holds every entry as its slot texts, each
 * behind its length, in one byte string, keeps the start of each entry aside, and decodes slots on
 * demand. Notes set later sit in a map keyed by entry index and win over the packed sample name
 * and remarks.
 */
#include "Entries.h"

#include "SampleReport.h"
#include "Times.h"

#include <algorithm>
#include <unordered_map>

namespace densimo::history {

namespace {

// A column showing the record's field `key`, or (`notes`) the entry's latest
// sample name or remarks, typed in by the user.
constexpr EntryColumn Shows(const char* key, const char* heading, bool notes = false)
{
    // Record fields take the slot of their column; of the note columns, the key sample takes
    // kSampleSlot and any other key takes kRemarksSlot.
    const std::size_t slot = !notes                              ? SlotOfColumn(ColumnOf(key))
                             : std::string_view(key) == "sample" ? kSampleSlot
                                                                 : kRemarksSlot;
    return {key, heading, slot, notes};
}

constexpr EntryColumn kEntryColumns[] = {
    Shows("time", "日時"),
    Shows("table", "表"),
    Shows("type", "換算"),
    Shows("density_text", "読み値・15℃密度"),
    Shows("temperature_text", "温度"),
    Shows("volume_text", "油量"),
    Shows("unit", "単位"),
    Shows("result", "結果"),
    Shows("volume15", "15℃油量"),
    Shows("mass_vacuum", "真空中質量"),
    Shows("weight_air", "空気中重量"),
    Shows("corrections", "補正"),
    Shows("sample", "試料名", true),
    Shows("remarks", "備考", true),
    Shows("density", "読んだ値"),
    Shows("temperature", "読んだ温度"),
    Shows("volume", "読んだ油量"),
    Shows("user", "利用者"),
    Shows("version", "版"),
    Shows("id", "番号"),
};

// The record's field in `slot` (below kRecordSlots).
constexpr std::string Record::*RecordField(std::size_t slot)
{
    // Slots skip the format column: slot n below kFormatColumn is column n, and from there on slot
    // n is column n + 1, matching the columns EntryStore::Add writes.
    return kColumns[slot < kFormatColumn ? slot : slot + 1].field;
}

// A text behind its length (7 bits a byte, the last byte's high bit clear).
void PutSize(std::string& out, std::size_t size)
{
    // Example: 300 is written as AC 02, its low seven bits 2C with the high bit set, then 2; any
    // size below 128, 0 included, takes one byte.
    do {
        const auto low = static_cast<unsigned char>(size & 0x7F);
        size >>= 7;
        out.push_back(static_cast<char>(size != 0 ? (low | 0x80) : low));
    } while (size != 0);
}

void PutText(std::string& out, std::string_view text)
{
    PutSize(out, text.size());
    out.append(text);
}

// Reads one size-and-text pair from the front of `in` and moves `in` past it, so calls in a row
// walk the slots in order; AC 02 decodes to 2C plus 2 shifted left by 7, that is 300.
std::string_view GetText(std::string_view& in)
{
    std::size_t size = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        shift += 7;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    const std::string_view text = in.substr(0, size);
    in.remove_prefix(size);
    return text;
}

}  // namespace

std::vector<Entry> Entries(const std::vector<Record>& records)
{
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, std::size_t> byId;
    entries.reserve(records.size());
    for (const Record& record : records) {
        // An amendment makes no entry: it overwrites the sample name and remarks of the earlier
        // entry with its refersTo id, with a later amendment winning; one naming an id not yet
        // seen is dropped.
        if (record.type == kAmend) {
            const auto found = byId.find(record.refersTo);
            if (found != byId.end()) {
                entries[found->second].sample = record.sample;
                entries[found->second].remarks = record.remarks;
            }
            continue;
        }
        // A row's own sample name (a sample's determinations) until amended.
        byId.emplace(record.id, entries.size());
        entries.push_back({record, record.sample, {}});
    }
    return entries;
}

std::string_view SlotText(const Entry& entry, std::size_t slot)
{
    if (slot == kSampleSlot) {
        return entry.sample;
    }
    if (slot == kRemarksSlot) {
        return entry.remarks;
    }
    return entry.record.*RecordField(slot);
}

std::string_view EntryColumn::Shown(std::string_view text) const
{
    if (slot != SlotOfColumn(kTypeColumn)) {
        return text;
    }
    // A figure outside the calculator's range is no density at 15 degC.
    return text == kVolume        ? "容量換算"
           : text == kUnconverted ? "換算範囲外"
           : text == kSample      ? "試験成績書"
                                  : "15℃密度";
}

std::span<const EntryColumn> EntryColumns()
{
    return kEntryColumns;
}

bool IsSince(const Entry& entry, std::string_view since)
{
    return LocalDate(entry.record.time) >= since;
}

void EntryStore::Add(const Entry& entry)
{
    m_starts.push_back(m_bytes.size());
    for (std::size_t slot = 0; slot < kEntrySlots; ++slot) {
        PutText(m_bytes, SlotText(entry, slot));
    }
}

void EntryStore::Add(const RowFields& row, std::string_view sample, std::string_view remarks)
{
    m_starts.push_back(m_bytes.size());
    // Every column but the format one, in order, so the packed slots line up with RecordField; the
    // size written must equal what AppendFieldText appends, or the entry's later slots are
    // misread.
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        if (column != kFormatColumn) {
            const files::CsvField field = AsTyped(row[column]);
            PutSize(m_bytes, field.size);
            files::AppendFieldText(m_bytes, field);
        }
    }
    PutText(m_bytes, sample);
    PutText(m_bytes, remarks);
}

std::string_view EntryStore::Slot(std::size_t i, std::size_t slot) const
{
    const std::size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size();
    std::string_view in = std::string_view(m_bytes).substr(m_starts[i], end - m_starts[i]);
    // Slot n is reached by decoding the n texts before it.
    for (std::size_t skipped = 0; skipped < slot; ++skipped) {
        GetText(in);
    }
    return GetText(in);
}

Entry EntryStore::At(std::size_t i) const
{
    const std::size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size();
    std::string_view in = std::string_view(m_bytes).substr(m_starts[i], end - m_starts[i]);
    Entry entry;
    for (std::size_t slot = 0; slot < kRecordSlots; ++slot) {
        entry.record.*RecordField(slot) = GetText(in);
    }
    entry.sample = GetText(in);
    entry.remarks = GetText(in);
    if (const auto found = m_notes.find(i); found != m_notes.end()) {
        entry.sample = found->second.first;
        entry.remarks = found->second.second;
    }
    return entry;
}

std::string_view EntryStore::Text(std::size_t i, const EntryColumn& column) const
{
    // Notes set in the map win only for the sample and remarks columns; all other texts pass
    // through Shown.
    if (column.slot == kSampleSlot || column.slot == kRemarksSlot) {
        if (const auto found = m_notes.find(i); found != m_notes.end()) {
            return column.slot == kSampleSlot ? found->second.first : found->second.second;
        }
    }
    return column.Shown(Slot(i, column.slot));
}

void EntryStore::SetNotes(std::size_t i, std::string sample, std::string remarks)
{
    m_notes[i] = {std::move(sample), std::move(remarks)};
}

void EntryStore::clear()
{
    m_bytes.clear();
    // shrink_to_fit asks for the capacity back, not just an empty size.
    m_bytes.shrink_to_fit();
    m_starts.clear();
    m_starts.shrink_to_fit();
    m_notes.clear();
}

}  // namespace densimo::history
