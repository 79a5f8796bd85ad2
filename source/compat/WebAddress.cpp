/*
 * Checks that text is an https address in a plain ASCII form. After the scheme, the text is split
 * at the first "/", "?" or "#". The part before must be a host name or a bracketed IPv6 literal,
 * with an optional port. The rest may hold only letters, digits, a fixed set of marks and complete
 * percent escapes.
 */
#include "WebAddress.h"

namespace tarn::compat
{
namespace
{
constexpr int longestAddress = 2048;
// 253 characters is the DNS limit for a whole host name.
constexpr int longestHost = 253;

bool isAsciiLetterOrDigit (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexDigit (juce::juce_wchar c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Labels of letters, digits and hyphens joined by single dots; covers IPv4 as well.
bool isHostName (const juce::String& host)
{
    if (host.isEmpty() || host.length() > longestHost)
        return false;

    for (const auto& label : juce::StringArray::fromTokens (host, ".", {}))
    {
        // Each label must be non-empty and may not start or end with a hyphen: "my-host.example"
        // passes, "-host.example" fails.
        if (label.isEmpty() || label.startsWithChar ('-') || label.endsWithChar ('-'))
            return false;

        for (auto c : label)
            if (! isAsciiLetterOrDigit (c) && c != '-')
                return false;
    }

    return ! host.endsWithChar ('.');
}

bool isBracketedIpv6 (const juce::String& host)
{
    // Four characters is the shortest bracketed form, "[::]"; the inside is checked only for hex
    // digits, colons and dots.
    if (host.length() < 4 || ! host.startsWithChar ('[') || ! host.endsWithChar (']'))
        return false;

    for (auto c : host.substring (1, host.length() - 1))
        if (! isHexDigit (c) && c != ':' && c != '.')
            return false;

    return true;
}

bool isPort (const juce::String& port)
{
    return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789")
           && port.getIntValue() > 0 && port.getIntValue() <= 65535;
}

bool isAuthority (const juce::String& authority)
{
    auto host = authority;
    const auto closing = authority.lastIndexOfChar (']');
    const auto colon = authority.lastIndexOfChar (':');

    // The last colon starts a port only when it follows any closing bracket, so "[::1]" keeps its
    // colons while "[::1]:8443" and "host:443" split off the port.
    if (colon > closing)
    {
        if (! isPort (authority.substring (colon + 1)))
            return false;

        host = authority.substring (0, colon);
    }

    return isHostName (host) || isBracketedIpv6 (host);
}

bool isPathQueryOrFragment (const juce::String& rest)
{
    static const juce::String allowedMarks ("-._~/?#&=+,:@!");

    for (auto p = rest.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '%')
        {
            // At the end of the text the read yields a zero character, which fails the hex test,
            // so "%" or "%A" at the end is refused.
            if (! isHexDigit (p.getAndAdvance()) || ! isHexDigit (p.getAndAdvance()))
                return false;
        }
        else if (! isAsciiLetterOrDigit (c) && ! allowedMarks.containsChar (c))
        {
            return false;
        }
    }

    return true;
}
} // namespace

bool isWellFormedHttpsAddress (const juce::String& address)
{
    static const juce::String scheme ("https://");

    if (address.length() > longestAddress || ! address.startsWithIgnoreCase (scheme))
        return false;

    const auto afterScheme = address.substring (scheme.length());
    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);
    // With no "/", "?" or "#", the whole remainder is the authority, and the empty rest passes.
    const auto rest = authorityEnd < 0 ? juce::String() : afterScheme.substring (authorityEnd);

    return isAuthority (authority) && isPathQueryOrFragment (rest);
}
} // namespace tarn::compat
