/*
 * Tests readNumberText, which reads a number from the start of a text. It reports the value,
 * whether anything but spaces followed, whether the reading is an ordinary finite one, and how
 * many characters were used. readNumber returns just the value. Exponents far outside the double
 * range saturate to infinity or zero instead of failing, and long digit strings are scaled by
 * their exponent before the range applies.
 */
#include "framework/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (NumberText, ReadsAsJuceDoesWithoutItsExponentOverflow)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const std::string hundredDigits (100, '9');

    const struct
    {
        const char* text;
        double value;
        // True when nothing but spaces follows the number; a unit or stray character makes it
        // false.
        bool complete;
        // False for infinities, for exponents that overflow or underflow, and whenever the read is
        // incomplete.
        bool plain;
        int length;      // where a unit after the number would begin
    } cases[] = {
        { "1.5", 1.5, true, true, 3 },
        { "  -2 ", -2.0, true, true, 4 },
        { "+3", 3.0, true, true, 2 },
        { ".5", 0.5, true, true, 2 },
        { "5.", 5.0, true, true, 2 },
        { "1e3", 1000.0, true, true, 3 },
        { "1E-2", 0.01, true, true, 4 },
        { "1e+5", 100000.0, true, true, 4 },
        { "0.30000000000000004", 0.30000000000000004, true, true, 19 },
        { "-inf", -inf, true, false, 4 },
        { "-12.5 dB", -12.5, false, false, 5 },
        { " 1.6kHz", 1.6, false, false, 4 },
        { "-", 0.0, false, false, 0 },
        { "+.", 0.0, false, false, 0 },
        { "Infinity", inf, true, false, 8 },
        { "", 0.0, false, false, 0 },
        { "abc", 0.0, false, false, 0 },
        { "12abc", 12.0, false, false, 2 },
        { "1e", 1.0, false, false, 1 },
        { "1.2.3", 1.2, false, false, 3 },
        { "1e9999999999", inf, true, false, 12 },
        { "-1e9999999999", -inf, true, false, 13 },
        { "1e-9999999999", 0.0, true, false, 13 },
        { "0.0001e99999999999999999999", inf, true, false, 27 },
        { "1e0000000000000000000002", 100.0, true, true, 24 },
    };

    for (const auto& c : cases)
    {
        // Leading spaces count toward length and trailing ones do not, so "  -2 " reads 4; an e
        // with no digits after it is left unread, so "1e" reads 1.
        const auto read = vandrel::readNumberText (c.text);
        EXPECT_EQ (read.value, c.value) << c.text;
        EXPECT_EQ (read.complete, c.complete) << c.text;
        EXPECT_EQ (read.plain, c.plain) << c.text;
        EXPECT_EQ (read.length, c.length) << c.text;
    }

    EXPECT_TRUE (std::isnan (vandrel::readNumber ("nan")));
    // A hundred nines, about 1e100, times 1e-9999999999 still underflows to zero.
    EXPECT_EQ (vandrel::readNumber (hundredDigits + "e-9999999999"), 0.0);
    // A 1 followed by 400 zeros is 1e400, and e-1 brings it to 1e399, still past the double range.
    EXPECT_EQ (vandrel::readNumber ("1" + std::string (400, '0') + "e-1"), inf);
    // The digits alone are 1e-401, below the double range, but 1e300 brings the result to 1e-101,
    // so digits and exponent must be combined before converting.
    EXPECT_DOUBLE_EQ (vandrel::readNumber ("0." + std::string (400, '0') + "1e300"), 1.0e-101);
}
