/*
 * Checks the embedded typefaces and the fonts built from them. Each index maps to one family and
 * style, a size is a point height, and letter spacing adds spacing times size pixels per
 * character. Typefaces are created once, even when several threads ask for them at the same
 * moment. Loading by resource name needs the exact file name.
 */
#include <uikit/Fonts.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
TEST (Fonts, EachIndexIsItsTypeface)
{
    // Index order: the four condensed weights, Regular to Black, then the three regular-width
    // weights; fontFor and embeddedTypeface both follow it.
    const char* const expected[][2] = {
        { "Barlow Condensed", "Regular" }, { "Barlow Condensed", "SemiBold" }, { "Barlow Condensed", "Bold" },
        { "Barlow Condensed", "Black" },   { "Barlow", "Regular" },           { "Barlow", "SemiBold" },
        { "Barlow", "Bold" },
    };

    for (int i = 0; i < tarn::typeface::count; ++i)
    {
        const auto typeface = tarn::embeddedTypeface (i);
        ASSERT_NE (typeface, nullptr) << i;
        EXPECT_EQ (typeface->getName(), expected[i][0]) << i;
        EXPECT_EQ (typeface->getStyle(), expected[i][1]) << i;
        // Comparing pointers shows fontFor reuses the cached typeface object instead of loading
        // another.
        EXPECT_EQ (tarn::fontFor (i, 12.0f, 0.0f).getTypefacePtr(), typeface) << i;
    }

    // A name not in the collection, or one with the wrong case, gives null.
    EXPECT_EQ (tarn::typefaceFromResource ("Barlow-Black.ttf"), nullptr);
    EXPECT_EQ (tarn::typefaceFromResource ("barlow-bold.ttf"), nullptr);
    EXPECT_NE (tarn::typefaceFromResource ("Barlow-Bold.ttf"), nullptr);
}

TEST (Fonts, SizeIsAPointHeight)
{
    for (const auto size : { 9.0f, 11.5f, 28.0f })
    {
        for (int i = 0; i < tarn::typeface::count; ++i)
        {
            const auto font = tarn::fontFor (i, size, 0.0f);
            // Height is 1.2 times the size, so size 11.5 gives 13.8 pixels, and ascent plus
            // descent add up to it.
            EXPECT_NEAR (font.getHeight(), 1.2f * size, 1.0e-4f) << i << " at " << size;
            EXPECT_NEAR (font.getAscent() + font.getDescent(), 1.2f * size, 1.0e-4f);
            EXPECT_NEAR (font.getHeightInPoints(), size, 1.0e-4f);
        }
    }
}

TEST (Fonts, SpacingAddsSpacingTimesSizePixelsPerCharacter)
{
    const juce::String text ("SOLVANE 12");

    for (const auto& [index, size, spacing] : { std::tuple { 2, 11.5f, 0.12f }, std::tuple { 1, 15.0f, 0.02f },
                                               std::tuple { 4, 40.0f, 0.1f } })
    {
        const auto plain = tarn::fontFor (index, size, 0.0f);
        const auto spaced = tarn::fontFor (index, size, spacing);

        // Zero spacing adds no extra kerning, and spacing never changes the height.
        EXPECT_EQ (plain.getExtraKerningFactor(), 0.0f);
        EXPECT_NEAR (spaced.getHeight(), plain.getHeight(), 1.0e-5f);

        // Measured on laid-out glyphs, as they are drawn.
        juce::GlyphArrangement plainGlyphs, spacedGlyphs;
        plainGlyphs.addLineOfText (plain, text, 0.0f, 0.0f);
        spacedGlyphs.addLineOfText (spaced, text, 0.0f, 0.0f);

        // Glyph i moves right by i × spacing × size: at size 11.5 and spacing 0.12 each character
        // adds 1.38 pixels, so glyph 4 sits 5.52 pixels further right.
        for (int i = 0; i < text.length(); ++i)
            EXPECT_NEAR (spacedGlyphs.getGlyph (i).getLeft() - plainGlyphs.getGlyph (i).getLeft(),
                         (float) i * spacing * size, 1.0e-3f);

        // The string widens by one spacing per character, the last included: 10 characters at size
        // 15 and spacing 0.02 make it 3 pixels wider.
        EXPECT_NEAR (spaced.getStringWidthFloat (text) - plain.getStringWidthFloat (text),
                     (float) text.length() * spacing * size, 1.0e-3f);
    }
}

TEST (Fonts, ConcurrentFirstCallsShareOneSetOfTypefaces)
{
    constexpr int numThreads = 8;
    std::vector<std::vector<juce::Typeface*>> seen (numThreads);
    std::vector<std::thread> threads;
    // Every thread spins on go, so their first fontFor calls start together and a race in lazy
    // creation is more likely to show.
    std::atomic<bool> go { false };

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back ([&, t]
        {
            while (! go.load())
                std::this_thread::yield();

            // Only thread t writes seen[t], and it is read only after join, so no lock is needed.
            for (int i = 0; i < tarn::typeface::count; ++i)
                seen[(size_t) t].push_back (tarn::fontFor (i, 10.0f, 0.1f).getTypefacePtr().get());
        });
    }

    go = true;

    for (auto& thread : threads)
        thread.join();

    for (int i = 0; i < tarn::typeface::count; ++i)
    {
        const auto* const first = tarn::embeddedTypeface (i).get();
        ASSERT_NE (first, nullptr);

        // Each thread must have seen the very object embeddedTypeface returns afterwards; any
        // other pointer means a second typeface was made.
        for (const auto& perThread : seen)
            EXPECT_EQ (perThread[(size_t) i], first) << "typeface " << i << " was made more than once";
    }
}
} // namespace
