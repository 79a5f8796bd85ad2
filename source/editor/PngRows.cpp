/*
 * Reverses PNG's row filters in place on 8-bit RGBA rows and converts finished rows to
 * premultiplied B G R A bytes, with SSE2 wherever pixels can be handled together. unfilterRgba
 * expects prior to be the row above, already unfiltered, so rows go top to bottom before
 * conversion. The per-pixel steps move 4 bytes at a time, so row lengths are whole pixels.
 */
#include "PngRows.h"

#include <emmintrin.h>

#include <cstring>

namespace vandrel::ui::pngrows
{
namespace
{
// PNG's filter types.
constexpr uint8_t filterNone = 0;
constexpr uint8_t filterSub = 1;
constexpr uint8_t filterUp = 2;
constexpr uint8_t filterAverage = 3;
constexpr uint8_t filterPaeth = 4;

// memcpy reads 4 unaligned bytes into the low lane; the other lanes are zero.
__m128i loadPixel (const uint8_t* bytes)
{
    int32_t value;
    std::memcpy (&value, bytes, sizeof (value));
    return _mm_cvtsi32_si128 (value);
}

void storePixel (uint8_t* bytes, __m128i pixel)
{
    const auto value = _mm_cvtsi128_si32 (pixel);
    std::memcpy (bytes, &value, sizeof (value));
}

// Each pixel adds the one decoded just before it: a running sum, done four pixels at a time.
void undoSub (uint8_t* row, size_t bytes)
{
    // The first pixel has no left neighbour and adds zero.
    auto left = _mm_setzero_si128();
    size_t i = 0;

    for (; i + 16 <= bytes; i += 16)
    {
        auto sums = _mm_loadu_si128 ((const __m128i*) (row + i));
        // Shift-and-add prefix sum over pixels a b c d: after this line a, a+b, b+c, c+d; after
        // the next, a, a+b, a+b+c, a+b+c+d. Byte adds wrap modulo 256 as the filter requires.
        sums = _mm_add_epi8 (sums, _mm_slli_si128 (sums, 4));
        sums = _mm_add_epi8 (sums, _mm_slli_si128 (sums, 8));
        sums = _mm_add_epi8 (sums, left);
        _mm_storeu_si128 ((__m128i*) (row + i), sums);
        // The last sum, broadcast, carries into the next 16 bytes.
        left = _mm_shuffle_epi32 (sums, _MM_SHUFFLE (3, 3, 3, 3));
    }

    for (; i < bytes; i += 4)
    {
        left = _mm_add_epi8 (loadPixel (row + i), left);
        storePixel (row + i, left);
    }
}

void undoUp (uint8_t* row, const uint8_t* prior, size_t bytes)
{
    size_t i = 0;

    for (; i + 16 <= bytes; i += 16)
    {
        // Up has no dependency along the row, so 16 bytes go at once.
        const auto sum = _mm_add_epi8 (_mm_loadu_si128 ((const __m128i*) (row + i)), _mm_loadu_si128 ((const __m128i*) (prior + i)));
        _mm_storeu_si128 ((__m128i*) (row + i), sum);
    }

    for (; i < bytes; ++i)
        row[i] = (uint8_t) (row[i] + prior[i]);
}

// Average and Paeth depend on the pixel just decoded, so they go one pixel at a time. The panel's
// own files use neither, but they are plain PNG.
void undoAverage (uint8_t* row, const uint8_t* prior, size_t bytes)
{
    const auto ones = _mm_set1_epi8 (1);
    auto left = _mm_setzero_si128();

    for (size_t i = 0; i < bytes; i += 4)
    {
        const auto above = loadPixel (prior + i);
        // avg_epu8 rounds up; the filter wants the floor of the mean.
        const auto mean = _mm_sub_epi8 (_mm_avg_epu8 (left, above), _mm_and_si128 (_mm_xor_si128 (left, above), ones));
        // For left 3 and above 4, avg_epu8 gives 4, the odd sum subtracts 1, and the mean is 3.
        left = _mm_add_epi8 (loadPixel (row + i), mean);
        storePixel (row + i, left);
    }
}

__m128i absolute16 (__m128i value)
{
    return _mm_max_epi16 (value, _mm_sub_epi16 (_mm_setzero_si128(), value));
}

__m128i select (__m128i mask, __m128i whenSet, __m128i otherwise)
{
    return _mm_or_si128 (_mm_and_si128 (mask, whenSet), _mm_andnot_si128 (mask, otherwise));
}

// The four channels side by side as 16-bit lanes. Ties go to the left, then to the one above,
// as the format says.
void undoPaeth (uint8_t* row, const uint8_t* prior, size_t bytes)
{
    const auto zero = _mm_setzero_si128();
    const auto lowBytes = _mm_set1_epi16 (0xff);
    auto left = zero;
    auto upperLeft = zero;

    for (size_t i = 0; i < bytes; i += 4)
    {
        const auto above = _mm_unpacklo_epi8 (loadPixel (prior + i), zero);
        // With p = left + above - upperLeft, the format's distances are |p - left| = |above -
        // upperLeft|, |p - above| = |left - upperLeft| and |p - upperLeft| = the sum of those two
        // differences; 16-bit lanes hold them in -510..510.
        const auto towardsLeft = _mm_sub_epi16 (above, upperLeft);
        const auto towardsAbove = _mm_sub_epi16 (left, upperLeft);
        const auto distanceLeft = absolute16 (towardsLeft);
        const auto distanceAbove = absolute16 (towardsAbove);
        const auto distanceUpperLeft = absolute16 (_mm_add_epi16 (towardsLeft, towardsAbove));
        const auto nearest = _mm_min_epi16 (distanceLeft, _mm_min_epi16 (distanceAbove, distanceUpperLeft));

        auto predictor = select (_mm_cmpeq_epi16 (distanceAbove, nearest), above, upperLeft);
        // Left is chosen last, so it overrides above on a tie, and above overrides upperLeft.
        predictor = select (_mm_cmpeq_epi16 (distanceLeft, nearest), left, predictor);

        // The mask keeps the sum modulo 256 and leaves left widened for the next pixel.
        left = _mm_and_si128 (_mm_add_epi16 (_mm_unpacklo_epi8 (loadPixel (row + i), zero), predictor), lowBytes);
        storePixel (row + i, _mm_packus_epi16 (left, zero));
        upperLeft = above;
    }
}

// Two pixels as eight 16-bit lanes, R G B A each, to B G R A premultiplied.
__m128i premultiplyTwo (__m128i rgba)
{
    const auto alphaLanes = _mm_set_epi16 (-1, 0, 0, 0, -1, 0, 0, 0);
    const auto opaque = _mm_set1_epi16 (255);
    const auto rounding = _mm_set1_epi16 (0x7f);

    // Shuffle 3,0,1,2 takes lanes 2,1,0,3, turning each R G B A into B G R A.
    const auto bgra = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (rgba, _MM_SHUFFLE (3, 0, 1, 2)), _MM_SHUFFLE (3, 0, 1, 2));
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (rgba, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));

    // JUCE's PixelARGB::premultiply: (c * a + 0x7f) >> 8, and opaque pixels left as they are.
    const auto scaled = _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (bgra, alpha), rounding), 8);
    // Alpha lanes always keep their value, and an opaque pixel keeps all four; otherwise colour
    // 200 at alpha 128 gives (25600 + 127) >> 8 = 100.
    const auto keep = _mm_or_si128 (alphaLanes, _mm_cmpeq_epi16 (alpha, opaque));
    return select (keep, bgra, scaled);
}

// The same arithmetic for the pixels left over after the four-at-a-time loop.
void premultiplyOne (const uint8_t* rgba, uint8_t* argb)
{
    const auto alpha = (unsigned) rgba[3];
    const auto scale = [alpha] (uint8_t channel)
    { return alpha == 255 ? channel : (uint8_t) (((unsigned) channel * alpha + 0x7f) >> 8); };

    argb[0] = scale (rgba[2]);
    argb[1] = scale (rgba[1]);
    argb[2] = scale (rgba[0]);
    argb[3] = rgba[3];
}
} // namespace

bool unfilterRgba (uint8_t filterType, uint8_t* row, const uint8_t* prior, size_t bytes)
{
    switch (filterType)
    {
        case filterNone:    return true;
        case filterSub:     undoSub (row, bytes); return true;
        case filterUp:      undoUp (row, prior, bytes); return true;
        case filterAverage: undoAverage (row, prior, bytes); return true;
        case filterPaeth:   undoPaeth (row, prior, bytes); return true;
        // Any other filter byte returns false and leaves the row untouched.
        default:            return false;
    }
}

void rgbaToPremultipliedArgb (const uint8_t* rgba, uint8_t* argb, size_t pixels)
{
    const auto zero = _mm_setzero_si128();
    const auto alphaBytes = _mm_set1_epi32 ((int) 0xff000000);
    const auto greenAndAlpha = _mm_set1_epi32 ((int) 0xff00ff00);
    const auto lowByte = _mm_set1_epi32 (0xff);
    size_t i = 0;

    for (; i + 4 <= pixels; i += 4)
    {
        const auto four = _mm_loadu_si128 ((const __m128i*) (rgba + 4 * i));
        // One movemask bit per byte of the all-opaque test; 0xffff means all four pixels are
        // opaque.
        const auto alpha = _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_and_si128 (four, alphaBytes), alphaBytes));
        auto* out = (__m128i*) (argb + 4 * i);

        // The strips are mostly wholly clear or wholly opaque: those need no multiplying.
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_and_si128 (four, alphaBytes), zero)) == 0xffff)
        {
            // Clear pixels become all zeros whatever their colour bytes, as premultiplying by
            // alpha 0 would give.
            _mm_storeu_si128 (out, zero);
        }
        else if (alpha == 0xffff)
        {
            // Keeps green and alpha and swaps the red and blue bytes through shifts.
            const auto swapped = _mm_or_si128 (_mm_and_si128 (four, greenAndAlpha),
                                               _mm_or_si128 (_mm_and_si128 (_mm_srli_epi32 (four, 16), lowByte),
                                                             _mm_slli_epi32 (_mm_and_si128 (four, lowByte), 16)));
            _mm_storeu_si128 (out, swapped);
        }
        else
        {
            // Widening to 16 bits gives room for the products; packus narrows back, two pixels per
            // half.
            const auto low = premultiplyTwo (_mm_unpacklo_epi8 (four, zero));
            const auto high = premultiplyTwo (_mm_unpackhi_epi8 (four, zero));
            _mm_storeu_si128 (out, _mm_packus_epi16 (low, high));
        }
    }

    for (; i < pixels; ++i)
        premultiplyOne (rgba + 4 * i, argb + 4 * i);
}
} // namespace vandrel::ui::pngrows
