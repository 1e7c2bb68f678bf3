/*
 * Holds the user's settings as "section/name" and text pairs, each known key described by a Key
 * with its default text and a rule that accepts or refuses a value. Parse turns INI text into a
 * Settings, refusing malformed lines and values a known key's rule rejects while keeping unknown
 * keys as they are; Format writes the pairs back, grouped by section. Open reads the settings file
 * or, on a first start, carries accepted values over from the older file and saves them. Save
 * creates the folder, moves a damaged file aside and then writes the new text. DefaultFile and
 * OldQtFile choose locations from an environment override or the platform's folders.
 */
#include "Settings.h"

#include "Corrections.h"
#include "FileErrors.h"
#include "Instruments.h"
#include "ReplacementFile.h"
#include "SampleRules.h"
#include "TextFold.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <shlobj.h>
#endif

namespace densimo::settings {

namespace {

// Accepts every text, the empty one included, for the free-text keys.
bool AnyText(std::string_view /*value*/)
{
    return true;
}
bool Boolean(std::string_view value)
{
    return value == "true" || value == "false";
}
// Only the exact texts "0", "1" and "2" pass; Parse trims blanks before asking, so " 1 " in the
// file still passes.
bool IntervalIndex(std::string_view value)
{
    return value == "0" || value == "1" || value == "2";
}
bool UncertaintyMode(std::string_view value)
{
    return value == "none" || value == "precision" || value == "own";
}
// Empty means the lab states no own U; any other text must give OwnUncertainty a value.
bool OwnU(std::string_view value)
{
    return value.empty() || OwnUncertainty(value).uncertainty.has_value();
}
// r or R alone (the pair's rule, r not above R, is the window's to check).
bool PrecisionFigure(std::string_view value)
{
    // The same text goes in as both figures, so only the figure's own form decides.
    return ParsePrecision(value, value).figures.has_value();
}
// Each register list is checked alone, with the other list empty, and passes when ParseRegister
// leaves no message.
bool HydrometerLines(std::string_view value)
{
    return ParseRegister(value, {}).message.empty();
}
bool ThermometerLines(std::string_view value)
{
    return ParseRegister({}, value).message.empty();
}
// A correction kept as typed: none (a number's correction may be left
// empty), or what the correction's rule accepts.
template <std::size_t I>
bool Correction(std::string_view value)
{
    // An empty text passes only for a Number-rule correction; every other text must parse by the
    // correction's rule.
    const CorrectionInfo& info = kCorrections[I];
    return (value.empty() && info.rule == CorrectionRule::Number) ||
           ParseCorrection(info, value).value.has_value();
}

// A correction's key, with its name and label from the corrections' table.
template <std::size_t I>
constexpr Key CorrectionKey(std::string_view fallback)
{
    // Every correction key lives in the "hydrometer" section and takes Correction<I> as its rule.
    return {"hydrometer", kCorrections[I].settingsKey, fallback, Correction<I>,
            kCorrections[I].settingsLabel};
}

// Section "lab" and name "name" give "lab/name", the form that m_values, Parse and Format all use.
std::string FullName(const Key& key)
{
    return std::string(key.section) + "/" + std::string(key.name);
}

// A linear search over kKeys; nullptr for a name no key has, which Parse then keeps unchecked.
const Key* KnownKey(std::string_view fullName)
{
    for (const Key* key : kKeys) {
        if (FullName(*key) == fullName) {
            return key;
        }
    }
    return nullptr;
}

// A folder from the environment, or empty.
std::filesystem::path EnvFolder(const char* name)
{
#ifdef _WIN32
    // Widens each byte to a wide character, which matches only for ASCII names such as the one the
    // callers pass.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    // The size counts the terminating null, so 0 (unset) and 1 (set but empty) both give an empty
    // path.
    if (size <= 1) {
        return {};
    }
    std::wstring value(size, L'\0');
    // The second call returns the length without the null, so the resize drops the terminator.
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
    return value;
#else
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::filesystem::path(value)
                                              : std::filesystem::path();
#endif
}

#ifndef _WIN32
std::filesystem::path ConfigHome()
{
    // Only an absolute XDG_CONFIG_HOME, one starting with '/', counts; otherwise HOME/.config is
    // used, or ./.config when HOME is unset.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config";
}
#endif

bool ReadWhole(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Binary mode keeps the bytes as stored; reaching the end sets eof and fail but not bad, so
    // only a real read error returns false.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

// The calibration temperature defaults to "15"; the other correction keys default to empty,
// meaning none.
const Key kCalibration = CorrectionKey<kCalibrationCorrection>("15");
const Key kScale = CorrectionKey<kScaleCorrection>("");
const Key kOpaque{"hydrometer", "opaque", "false", Boolean, "不透明な試料"};
const Key kInterval{"hydrometer", "interval", "2", IntervalIndex, "目盛の間隔"};
const Key kMeniscus = CorrectionKey<kMeniscusCorrection>("");
const Key kThermometer = CorrectionKey<kThermometerCorrection>("");
const Key kRecordFolder{"record", "folder", "", AnyText, "記録フォルダー"};

const Key kLabName{"lab", "name", "", AnyText, "試験所名"};
const Key kLabAddress{"lab", "address", "", AnyText, "試験所の所在地"};
const Key kUncertainty{"report", "uncertainty", "none", UncertaintyMode, "不確かさの記載"};
const Key kOwnUncertainty{"report", "own_uncertainty", "", OwnU, "試験所の拡張不確かさ U"};
const Key kRepeatabilityTransparent{"precision", "r_transparent", "0.0005", PrecisionFigure,
                                    "繰返し精度 r（透明）"};
const Key kReproducibilityTransparent{"precision", "R_transparent", "0.0012", PrecisionFigure,
                                      "室間再現精度 R（透明）"};
const Key kRepeatabilityOpaque{"precision", "r_opaque", "0.0006", PrecisionFigure,
                               "繰返し精度 r（不透明）"};
const Key kReproducibilityOpaque{"precision", "R_opaque", "0.0015", PrecisionFigure,
                                 "室間再現精度 R（不透明）"};
const Key kHydrometers{"register", "hydrometers", "", HydrometerLines, "浮ひょうの登録"};
const Key kThermometers{"register", "thermometers", "", ThermometerLines, "温度計の登録"};

// This order sets the order in which Open carries old values over; a key missing here would go
// unchecked in Parse, because KnownKey only searches this array.
const std::array<const Key*, 17> kKeys{&kCalibration,
                                       &kScale,
                                       &kOpaque,
                                       &kInterval,
                                       &kMeniscus,
                                       &kThermometer,
                                       &kRecordFolder,
                                       &kLabName,
                                       &kLabAddress,
                                       &kUncertainty,
                                       &kOwnUncertainty,
                                       &kRepeatabilityTransparent,
                                       &kReproducibilityTransparent,
                                       &kRepeatabilityOpaque,
                                       &kReproducibilityOpaque,
                                       &kHydrometers,
                                       &kThermometers};

ParsedPrecision PrecisionOf(const Settings& settings, bool opaque)
{
    // The opaque flag picks which r and R pair is parsed together.
    return opaque ? ParsePrecision(settings.Get(kRepeatabilityOpaque),
                                   settings.Get(kReproducibilityOpaque))
                  : ParsePrecision(settings.Get(kRepeatabilityTransparent),
                                   settings.Get(kReproducibilityTransparent));
}

ParsedUncertainty OwnUncertaintyOf(const Settings& settings)
{
    return OwnUncertainty(settings.Get(kOwnUncertainty));
}

ParsedRegister RegisterOf(const Settings& settings)
{
    return ParseRegister(settings.Get(kHydrometers), settings.Get(kThermometers));
}

// The returned view points into m_values or into the key's fallback, so it is valid only until
// m_values next changes.
std::string_view Settings::Get(const Key& key) const
{
    const std::string name = FullName(key);
    for (const auto& [held, value] : m_values) {
        if (held == name) {
            return value;
        }
    }
    return key.fallback;
}

bool Settings::Set(const Key& key, std::string_view value)
{
    // A refused value leaves any earlier value in place.
    if (!key.accepts(value)) {
        return false;
    }
    SetRaw(FullName(key), std::string(value));
    return true;
}

// Does no rule check; an existing name is updated where it stands and a new one is appended, which
// fixes Format's order.
void Settings::SetRaw(std::string name, std::string value)
{
    for (auto& [held, old] : m_values) {
        if (held == name) {
            old = std::move(value);
            return;
        }
    }
    m_values.emplace_back(std::move(name), std::move(value));
}

Settings Parse(std::string_view text, std::string* problem)
{
    Settings settings;
    // `problem` must not be null; it is cleared so that an empty result means no line was refused.
    problem->clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // a byte-order mark, as Notepad may save it
    }
    std::string section;
    int number = 0;
    // Only the first refused line is recorded, for example "3 行目"; later refused lines are still
    // skipped.
    auto refuse = [&](int line) {
        if (problem->empty()) {
            *problem = std::to_string(line) + " 行目";
        }
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = TrimBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        // Blank lines and ';' or '#' comments are skipped but still counted, so the line numbers
        // match the file.
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // "[]" and an unclosed "[x" are refused, and the previous section stays in force for
            // the lines after them.
            if (line.back() != ']' || line.size() < 3) {
                refuse(number);
                continue;
            }
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t equals = line.find('=');
        // A line without '=', with nothing before it, or before any section header is refused.
        if (equals == std::string_view::npos || equals == 0 || section.empty()) {
            refuse(number);
            continue;
        }
        // "[lab]" followed by " name = A " gives the name "lab/name" with the value "A".
        std::string name = section + "/" + std::string(TrimBlanks(line.substr(0, equals)));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        const Key* key = KnownKey(name);
        // Unknown names are kept without a check so that a later version's keys survive a save.
        if (key != nullptr && !key->accepts(value)) {
            refuse(number);  // the key keeps its default
            continue;
        }
        // A name repeated later in the text overwrites its earlier value.
        settings.SetRaw(std::move(name), std::string(value));
    }
    return settings;
}

std::string Format(const Settings& settings)
{
    // Every line ends in CRLF, this header comment included.
    std::string text = "; Densimo の設定 (UTF-8)。Densimo の画面で変えてください。\r\n";
    std::vector<std::string> sections;
    for (const auto& [name, value] : settings.Values()) {
        const std::string section = name.substr(0, name.find('/'));
        // Each section is listed once, in the order its first key appears.
        if (std::find(sections.begin(), sections.end(), section) == sections.end()) {
            sections.push_back(section);
        }
    }
    for (const std::string& section : sections) {
        text += "\r\n[" + section + "]\r\n";
        for (const auto& [name, value] : settings.Values()) {
            // The slash in the prefix keeps section "lab" from matching a name such as
            // "laboratory/x".
            if (name.compare(0, section.size() + 1, section + "/") == 0) {
                text += name.substr(section.size() + 1) + "=" + value + "\r\n";
            }
        }
    }
    return text;
}

std::filesystem::path DefaultFile()
{
    // A set DENSIMO_SETTINGS_DIR overrides the folder on both platforms.
    if (std::filesystem::path dir = EnvFolder("DENSIMO_SETTINGS_DIR"); !dir.empty()) {
        return dir / "settings.ini";
    }
#ifdef _WIN32
    PWSTR roaming = nullptr;
    std::filesystem::path path;
    // On failure the path stays empty; the buffer is freed either way, as this shell call
    // requires.
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
        path = std::filesystem::path(roaming) / L"Densimo" / L"settings.ini";
    }
    CoTaskMemFree(roaming);
    return path;
#else
    return ConfigHome() / "densimo" / "settings.ini";
#endif
}

std::filesystem::path OldQtFile()
{
#ifdef _WIN32
    return {};  // the Windows window never kept any
#else
    // With the override set, no old file is looked for.
    if (!EnvFolder("DENSIMO_SETTINGS_DIR").empty()) {
        return {};  // tests name their own
    }
    return ConfigHome() / "Tavenor" / "densimo.conf";
#endif
}

Opened Open(const std::filesystem::path& file, const std::filesystem::path& oldFile)
{
    Opened opened;
    std::error_code error;
    std::string text;
    std::string problem;
    // An error while checking counts as no file, so the old file is tried next.
    if (std::filesystem::exists(file, error)) {
        if (!ReadWhole(file, text)) {
            opened.message = "設定ファイル " + files::Utf8FromPath(file) +
                             " を読めません。既定の設定を使います。";
            // An unreadable file yields the defaults, and damaged is set so that a later Save
            // moves the file aside.
            opened.damaged = true;
            return opened;
        }
        // A refused line costs only that line's value; the other values are kept and the file is
        // marked damaged.
        opened.settings = Parse(text, &problem);
        if (!problem.empty()) {
            opened.damaged = true;
            opened.message = "設定ファイル " + files::Utf8FromPath(file) + " の " + problem +
                             " を読めないため、その設定は既定の値を使います。"
                             "ファイルはそのまま残します。";
        }
        return opened;
    }
    // With no old file, or one that cannot be read, the result is all defaults with no message and
    // nothing written.
    if (oldFile.empty() || !std::filesystem::exists(oldFile, error) || !ReadWhole(oldFile, text)) {
        return opened;  // the first start: every default
    }
    // Carried over once: the known keys whose values the rules accept.
    const Settings old = Parse(text, &problem);
    // Set checks each old value again, so refused values and unknown names are dropped; the values
    // that remain follow kKeys' order.
    for (const Key* key : kKeys) {
        for (const auto& [name, value] : old.Values()) {
            if (name == FullName(*key)) {
                opened.settings.Set(*key, value);
            }
        }
    }
    // A save is attempted only if something was carried over; a save failure's text becomes the
    // message, and damaged stays false.
    if (!opened.settings.Values().empty() && !Save(file, opened.settings, false, &problem)) {
        opened.message = problem;
    }
    return opened;
}

bool Save(const std::filesystem::path& file, const Settings& settings, bool damaged,
          std::string* problem)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = file.parent_path();
    auto fail = [&](const fs::path& path, int number) {
        *problem = "設定を保存できません（" + files::Utf8FromPath(path) +
                   "）: " + files::ErrorText(number, files::Language::Japanese);
        return false;
    };
    // create_directories returns false both for an existing folder and on an error, so only a set
    // error code counts as failure.
    if (!folder.empty() && !fs::create_directories(folder, error) && error) {
        return fail(folder, error.value());
    }
    if (damaged && fs::exists(file, error)) {
        // Kept for whoever wants to see what it held.
        for (int n = 1; n < 1000; ++n) {
            const fs::path aside = folder / ("settings-damaged-" + std::to_string(n) + ".ini");
            if (!fs::exists(aside, error)) {
                fs::rename(file, aside, error);
                if (error) {
                    return fail(file, error.value());
                }
                break;
            }
        }
    }
    // A new file takes the old one's place only once it is whole.
    if (const int written = files::SaveReplacing(file, Format(settings)); written != 0) {
        return fail(file, written);
    }
    return true;
}

}  // namespace densimo::settings
