#pragma once

#include <cstdint>

// The resource collections compiled into the library: the typefaces, the panel art with the
// layout document and logos, and the symbol typeface. Each entry has an identifier (the file
// name without hyphens, its dot made an underscore: "Barlow-Bold.ttf" is "BarlowBold_ttf")
// and the file name it was made from; the two lists of a collection run in parallel.
// Everything here is constant data, valid while the library is loaded and safe from any thread.
namespace tarn
{
// The hash the lookups switch on: h = h * 31 + c over the identifier's bytes, 32 bits wide.
constexpr std::uint32_t resourceHash (const char* identifier) noexcept
{
    std::uint32_t hash = 0;

    if (identifier != nullptr)
        while (*identifier != 0)
            hash = 31u * hash + (std::uint32_t) (signed char) *identifier++;

    return hash;
}

// Lookups take an identifier (not a file name) and return the bytes, followed by one zero
// byte that the size leaves out, or null with size 0 when the identifier is unknown, empty or
// null. ...FileName gives the file name of an identifier, or null.

constexpr int fontResourceCount = 7;
extern const char* const fontIdentifiers[fontResourceCount];
extern const char* const fontFileNames[fontResourceCount];
const char* fontResource (const char* identifier, int& size);
const char* fontFileName (const char* identifier);

constexpr int assetResourceCount = 158;
extern const char* const assetIdentifiers[assetResourceCount];
extern const char* const assetFileNames[assetResourceCount];
const char* assetResource (const char* identifier, int& size);
const char* assetFileName (const char* identifier);

// The typeface that draws the symbols the product's typefaces lack (see FallbackText.h).
constexpr int symbolResourceCount = 1;
extern const char* const symbolIdentifiers[symbolResourceCount];
extern const char* const symbolFileNames[symbolResourceCount];
const char* symbolResource (const char* identifier, int& size);
const char* symbolFileName (const char* identifier);
} // namespace tarn
