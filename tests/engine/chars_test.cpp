// The number-text fallbacks of the web build's standard library, checked
// against the standard conversions of the native one.

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/files/chars.h"

namespace {

// Parses one text with the standard reader and the fallback, then compares error code, stopping
// point and value. Both outputs start at -7, and the values are compared only when the standard
// reader succeeds.
template <class T>
void ExpectSameParse(std::string_view text) {
    T want = T(-7), got = T(-7);
    const auto a = std::from_chars(text.data(), text.data() + text.size(), want);
    const auto b = ac::detail::FloatFromChars(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    if (a.ec == std::errc()) {
        // A NaN is unequal even to itself, so EXPECT_EQ would fail here although both sides read
        // the same thing.
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << text;
        } else {
            EXPECT_EQ(want, got) << text;
        }
    }
}

TEST(Chars, FloatParsingFallbackReadsWhatFromCharsReads) {
    // Partial reads count too: "12abc" gives 12 and stops at offset 2, "1e" gives 1 and stops at
    // offset 1, and "0x1A" gives 0 and stops at the x. from_chars takes neither a leading plus nor
    // a leading space.
    for (std::string_view text : {"0",     "1.5",  "-2.25", ".5",    "5.",         "1e3", "1e",           "2.5E-3",
                                  "12abc", "",     "-",     "+1",    " 1",         "abc", "0x1A",         "-0x2",
                                  "inf",   "-inf", "nan",   "1e400", "123456.789", "0.1", "3.4028234e38", "-0"}) {
        ExpectSameParse<double>(text);
        ExpectSameParse<float>(text);
    }
}

template <class T>
void ExpectRoundTrip(T value) {
    // The text is read back with the standard reader, so a fault shared by the two fallbacks can't
    // hide itself.
    char buf[64];
    const auto r = ac::detail::FloatToChars(buf, buf + sizeof buf, value);
    ASSERT_EQ(r.ec, std::errc());
    const std::string text(buf, r.ptr);
    T back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
    char want[64];
    const auto w = std::to_chars(want, want + sizeof want, value);
    // As short as the standard's shortest form (digits may be laid out otherwise).
    EXPECT_LE(text.size(), static_cast<std::size_t>(w.ptr - want) + 1) << text;
}

TEST(Chars, FloatTextFallbackIsShortestThatReadsBack) {
    for (double v : {0.1, 1.5, -2.25, 1.0 / 3.0, 123456.789, 1e-5, 6.02214076e23, 0.30000000000000004}) {
        ExpectRoundTrip(v);
        ExpectRoundTrip(static_cast<float>(v));
    }
    // Four characters can't hold enough digits for a third, so the writer has to report the lack
    // of room.
    char buf[4];
    EXPECT_EQ(ac::detail::FloatToChars(buf, buf + sizeof buf, 1.0 / 3.0).ec, std::errc::value_too_large);
}

TEST(Chars, FixedFallbackMatchesStandard) {
    // 2.5 and 3.5 are ties at zero decimals: rounding half to even gives "2" and "4", where
    // rounding half up would give "3" and "4".
    for (double v : {0.0, 7.0, 1234567.0, 999999999999999.0, 2.5, 3.5}) {
        char a[400], b[400];
        const auto x = std::to_chars(a, a + sizeof a, v, std::chars_format::fixed, 0);
        const auto y = ac::detail::FixedToChars(b, b + sizeof b, v, 0);
        EXPECT_EQ(std::string(a, x.ptr), std::string(b, y.ptr));
    }
}

TEST(Chars, BitCastKeepsBits) {
    EXPECT_EQ(ac::BitCast<std::uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(ac::BitCast<float>(0xbf800000u), -1.0f);
    EXPECT_EQ(ac::BitCast<std::uint64_t>(2.0), 0x4000000000000000ull);
}

}  // namespace
