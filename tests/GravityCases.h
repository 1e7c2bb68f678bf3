// The other figures window's cases as a user types them: the product's list
// index and its table's name, which button (換算 from the density at 15 degC,
// 逆算 from an API gravity), the text typed, and what comes back. From a
// density: RD 60/60 degF, API gravity, density at 20 degC; from an API
// gravity: RD and the density at 15 degC it gives (what densimo-cli gravity
// --api prints). A refused text: its warning in place of the RD. Shared by
// the command-line and both windows' tests.
#pragma once

namespace densimo::test {

struct GravityCase {
    int product;
    const char* table;  // as densimo-cli takes it
    bool fromApi;       // 逆算 (--api), else 換算
    const char* typed;  // UTF-8, as typed
    const char* rd;     // or the warning
    const char* api = nullptr;
    const char* density20 = nullptr;
    const char* density15 = nullptr;  // from an API gravity

    // Figures come with a second one; a warning alone ("15℃密度範囲は…"
    // begins with a digit too).
    constexpr bool Refused() const { return api == nullptr && density15 == nullptr; }
};

inline constexpr GravityCase kGravityCases[] = {
    {1, "1B", false, "0.8500", "0.8504", "34.88", "0.8465"},
    {0, "1A", false, "0.8500", "0.8504", "34.88", "0.8464"},  // 1A's own 20 degC figure
    {2, "1D", false, "1.0000", "1.0006", "9.91", "0.9969"},
    {1, "1B", true, "35.0", "0.8498", nullptr, nullptr, "0.8494"},
    {1, "1B", true, "３５．０", "0.8498", nullptr, nullptr, "0.8494"},  // full-width figures
    {0, "1A", true, "10", "1.0000", nullptr, nullptr, "0.9994"},
    {1, "1B", false, "0.5", "15℃密度範囲は 0.6210 ～ 1.1585 です"},
    {2, "1D", false, "0.5000", "15℃密度範囲は 0.6000 ～ 1.2000 です"},
    {1, "1B", true, "abc", "API度は数値で入力してください"},
    // A number alone, as a batch cell: never the leading 35 or 0.85.
    {1, "1B", true, "35,5", "API度は数値で入力してください"},
    {1, "1B", false, "0.8500x", "15℃密度範囲は 0.6210 ～ 1.1585 です"},
};

}  // namespace densimo::test
