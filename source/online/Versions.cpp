/*
 * Compares dotted versions part by part. Indexing past the end of the shorter list gives an empty
 * string, whose getIntValue is 0, so missing parts count as zero.
 */
#include "Versions.h"

namespace tarn::online
{
int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto partsA = juce::StringArray::fromTokens (a.trim(), ".", {});
    const auto partsB = juce::StringArray::fromTokens (b.trim(), ".", {});

    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto x = partsA[i].getIntValue();
        const auto y = partsB[i].getIntValue();

        if (x != y)
            return x < y ? -1 : 1;
    }

    return 0;
}
} // namespace tarn::online
