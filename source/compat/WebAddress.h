#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// True for an address we are willing to hand to the desktop: the https scheme (in any
// case), a host name or IP address, an optional port, then a path, query and fragment made
// only of letters, digits and - . _ ~ / ? # & = + , : @ ! and %XX escapes. A bare
// "https://", an address with spaces, quotes, shell characters, user information or
// non-ASCII text is refused, so nothing that an opener could read as an option or a
// command ever reaches it.
bool isWellFormedHttpsAddress (const juce::String& address);
} // namespace tarn::compat
