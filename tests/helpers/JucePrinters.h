#pragma once

// Readable GoogleTest failure messages for JUCE's text types.
#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
inline void PrintTo (const String& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo (const StringArray& list, std::ostream* out)
{
    *out << '{';

    for (int i = 0; i < list.size(); ++i)
        *out << (i > 0 ? ", " : "") << '"' << list[i].toStdString() << '"';

    *out << '}';
}
} // namespace juce
