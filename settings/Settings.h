// The user's settings, each key described once here with its default and
// its rule (as KCalc describes its settings in one .kcfg), kept in one UTF-8
// file in the user's folder, independent of any toolkit so that both window
// front-ends and any later one read the same file:
//   Windows  %APPDATA%\Densimo\settings.ini
//   Linux    ${XDG_CONFIG_HOME:-~/.config}/densimo/settings.ini
//   tests    $DENSIMO_SETTINGS_DIR/settings.ini
// The file is INI as QSettings writes it ([section], key=value, ';' comments),
// so the values the Linux window kept through QSettings before
// (~/.config/Tavenor/densimo.conf) are read by the same parser and carried
// over once, on the first start without a file of ours. The file is replaced
// only when the new one is complete; a damaged file (a line that is no
// setting, a value its key refuses) is never rewritten in place: its keys fall
// back to their defaults, the user is told once, and a later save first moves
// it aside (settings-damaged-N.ini).
#pragma once

#include "Instruments.h"
#include "SampleRules.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace densimo::settings {

using densimo::ParsedPrecision;
using densimo::ParsedRegister;
using densimo::ParsedUncertainty;

struct Key {
    std::string_view section;
    std::string_view name;
    std::string_view fallback;                // the default, as text
    bool (*accepts)(std::string_view value);  // the key's rule
    std::string_view what;                    // Japanese, for messages and the file's comments
};

// The hydrometer (浮ひょう): calibration temperature 15 or 20 (degC); the
// scale, meniscus (g/cm3) and thermometer (degC) corrections as typed (empty:
// none), read by the core's rules; opaque samples (true/false); the scale
// interval's index in the window's list (0-2).
extern const Key kCalibration;
extern const Key kScale;
extern const Key kOpaque;
extern const Key kInterval;
extern const Key kMeniscus;
extern const Key kThermometer;
// The record's folder (記録フォルダー): empty for the user's own data folder,
// else a folder such as a lab's share (\\server\lab\densimo) where several
// PCs keep one record.
extern const Key kRecordFolder;

// The sample's test report (試験成績書): the lab's name and address for its
// header; whether it states the uncertainty ("none", "precision": U from
// the reproducibility, "own": the lab's own U, g/cm3); the method's
// precision r and R (g/cm3) for transparent and opaque samples, by default
// those of ISO 3675 / JIS K 2249-2; the register of hydrometers and
// thermometers as the core reads it (calc/Instruments.h, "|" between lines).
extern const Key kLabName;
extern const Key kLabAddress;
extern const Key kUncertainty;
extern const Key kOwnUncertainty;
extern const Key kRepeatabilityTransparent;
extern const Key kReproducibilityTransparent;
extern const Key kRepeatabilityOpaque;
extern const Key kReproducibilityOpaque;
extern const Key kHydrometers;
extern const Key kThermometers;

// Every key, in the file's order.
extern const std::array<const Key*, 17> kKeys;

class Settings {
public:
    // The value of `key`: what was set or read, else its default.
    std::string_view Get(const Key& key) const;
    bool GetBool(const Key& key) const { return Get(key) == "true"; }
    // Sets `key`; false (and nothing set) when its rule refuses `value`.
    bool Set(const Key& key, std::string_view value);

    // Every value held, known keys and unknown ones alike (a later
    // version's, kept as they are), as "section/name" and value.
    const std::vector<std::pair<std::string, std::string>>& Values() const { return m_values; }
    void SetRaw(std::string name, std::string value);

    bool operator==(const Settings&) const = default;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};

// What the report's keys give, read by the core's rules: r and R for a
// transparent or an opaque sample (a pair the lab set with r above R is
// refused), the lab's own U, and the register.
ParsedPrecision PrecisionOf(const Settings& settings, bool opaque);
ParsedUncertainty OwnUncertaintyOf(const Settings& settings);
ParsedRegister RegisterOf(const Settings& settings);

// Reads the INI text; `problem` gets the first line that is no setting or
// whose value its key refuses ("3 行目"), else stays empty. Refused values
// are left out (their defaults hold).
Settings Parse(std::string_view text, std::string* problem);
// The file's text: a comment, then each section with its keys; UTF-8, CRLF
// on Windows' own editors' terms (Notepad reads either).
std::string Format(const Settings& settings);

// The settings file of this user, and where the Linux window kept its
// values before (empty where there is none).
std::filesystem::path DefaultFile();
std::filesystem::path OldQtFile();

// The settings in force and what the user must be told, once.
struct Opened {
    Settings settings;
    std::string message;  // a damaged or unreadable file, or ""
    bool damaged = false;
};
// Reads `file`; when it does not exist yet and `oldFile` does, the old
// values are carried over and written to `file` (the old file is left).
Opened Open(const std::filesystem::path& file, const std::filesystem::path& oldFile = {});

// Writes `settings` to `file`, replacing it only once the new file is whole;
// a damaged file (`damaged`) is first moved aside. False with `problem`.
bool Save(const std::filesystem::path& file, const Settings& settings, bool damaged,
          std::string* problem);

}  // namespace densimo::settings
