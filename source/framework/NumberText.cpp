/*
 * Reads a leading number from a JUCE string. It skips spaces, takes a sign, then takes either nan,
 * inf or infinity in any case, or digits with one point and an optional exponent. The digits go
 * into an ASCII buffer for std::from_chars. The exponent is also summed separately with a cap, so
 * a result beyond a double's range can be settled as infinity or zero from the decimal magnitude.
 * readNumber keeps only the value.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vandrel
{
namespace
{
bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

bool startsWithWord (juce::String::CharPointerType p, const char* word)
{
    // The word must be lowercase. A text that ends early fails at its terminating zero.
    for (; *word != 0; ++word, ++p)
        if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) *word)
            return false;

    return true;
}

juce::String::CharPointerType skipSpaces (juce::String::CharPointerType p)
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    return p;
}
} // namespace

NumberText readNumberText (const juce::String& text)
{
    const auto start = text.getCharPointer();
    auto p = skipSpaces (start);
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    const auto sign = negative ? -1.0 : 1.0;
    NumberText result;

    if (startsWithWord (p, "nan") || startsWithWord (p, "inf"))
    {
        const auto infinite = startsWithWord (p, "inf");
        // NaN ignores the sign.
        result.value = infinite ? sign * std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
        p += 3;

        // Example: "-Infinity" reads minus infinity with a length of 9, and "inf" alone has a
        // length of 3.
        if (infinite && startsWithWord (p, "inity"))
            p += 5;

        result.length = (int) start.lengthUpTo (p);
        result.complete = skipSpaces (p).isEmpty();
        return result;
    }

    // Digits with at most one point; everything is plain ASCII from here on. The decimal
    // magnitude (digits before the point, or minus the zeros after it) decides, with the
    // exponent, whether a number beyond a double's range is infinite or zero.
    std::string number;
    bool anyDigit = false, point = false, significant = false;
    long long magnitude = 0;

    for (;; ++p)
    {
        const auto c = *p;

        if (isDigit (c))
        {
            anyDigit = true;
            // Example: "120.5" gives a magnitude of 3, and "0.004" gives -2 (two zeros after the
            // point before the 4). Zeros before the first significant digit count for nothing
            // before the point.
            significant = significant || c != '0';

            if (! point && significant)
                ++magnitude;
            else if (point && ! significant)
                --magnitude;
        }
        else if (c == '.' && ! point)
        {
            point = true;
        }
        else
        {
            break;
        }

        number += (char) c;
    }

    // Without a digit (a lone sign or point) the value stays 0 and the length 0.
    if (! anyDigit)
        return result;

    long long exponent = 0;

    // An 'e' with no digits after it is not part of the number, so "5e" reads 5 and stops before
    // the 'e'.
    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        const auto exponentNegative = *q == '-';

        if (*q == '-' || *q == '+')
            ++q;

        if (isDigit (*q))
        {
            number += exponentNegative ? "e-" : "e";

            for (p = q; isDigit (*p); ++p)
            {
                number += (char) *p;
                // The cap at 10^12 keeps the sum from overflowing however many digits follow,
                // while the buffer still gets every digit.
                exponent = std::min (exponent * 10 + (*p - '0'), 1000000000000LL);
            }

            exponent = exponentNegative ? -exponent : exponent;
        }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars (number.data(), number.data() + number.size(), value);
    juce::ignoreUnused (end);

    if (error == std::errc::result_out_of_range)
        value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;

    constexpr long long longestPlainExponent = 9999;

    result.value = sign * value;
    result.length = (int) start.lengthUpTo (p);
    result.complete = skipSpaces (p).isEmpty();
    // The exponent may have at most four digits. Nan and inf return earlier and are never plain.
    result.plain = result.complete && std::abs (exponent) <= longestPlainExponent;
    return result;
}

double readNumber (const juce::String& text)
{
    return readNumberText (text).value;
}
} // namespace vandrel
