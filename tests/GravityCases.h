// The other figures as a user asks for them: from a density at 15 degC or
// back from an API gravity, for a product's list index, and what the window
// and `densimo-cli gravity` show (the figures, or the warning). Shared by
// the window tests of both front-ends, the shared events' tests and the
// command line's, so that all are held to one table; the figures follow the
// 1980 tables' formulas (core tests hold them against a table computed apart).
#pragma once

namespace densimo::test {

struct GravityCase {
    int product;
    const char* density15;  // typed into 15℃密度, or nullptr when from an API gravity
    const char* api;        // typed into API度 for 逆算, or nullptr
    // RD 60/60 degF, API gravity, density at 20 degC and, from an API
    // gravity, the density at 15 degC it gives; or the warning in rd.
    const char* rd;
    const char* apiFigure;
    const char* density20;
    const char* density15Given;

    constexpr bool Refused() const { return apiFigure[0] == '\0'; }
};

inline constexpr GravityCase kGravityCases[] = {
    {1, "0.8500", nullptr, "0.8504", "34.88", "0.8465", ""},
    {1, "１．０００", nullptr, "1.0006", "9.91", "0.9966", ""},  // full-width, as typed
    {1, nullptr, "35.0", "0.8498", "35.00", "0.8459", "0.8494"},
    {1, nullptr, "abc", "API度は数値で入力してください", "", "", ""},
    {1, "0.5", nullptr, "15℃密度範囲は 0.6210 ～ 1.1585 です", "", "", ""},
};

}  // namespace densimo::test
