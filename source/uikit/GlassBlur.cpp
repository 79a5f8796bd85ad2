/*
 * Makes the blurred backdrop of a glass card. downsampleImage turns a copy into a software ARGB
 * image of the wanted size, and boxBlurImage runs one box blur over it in place, first along every
 * row and then down every column. makeGlassBackdrop chains them at a quarter size with three
 * passes. Rows and columns share boxBlurLine, which keeps a running sum and writes its results
 * into one scratch buffer that a whole pass reuses.
 */
#include "GlassBlur.h"

namespace tarn
{
namespace
{
constexpr int blurRadius = 4;
// Nine pixels per window, so each output is the window's sum divided by 9; at most 9 x 255 = 2295
// before dividing, which fits an int and comes back within a byte.
constexpr int blurWindow = 2 * blurRadius + 1;
// Sets the scratch layout: four ints per pixel whatever the channel count, so the scratch must
// hold 4 x the line length.
constexpr int maxChannels = 4;

// Blurs n pixels of `channels` bytes each, `stride` bytes apart.
void boxBlurLine (juce::uint8* first, const int n, const int stride, const int channels, std::vector<int>& scratch)
{
    if (n <= 0)
        return;

    const auto at = [first, stride] (int i) { return first + (size_t) i * (size_t) stride; };

    for (int c = 0; c < channels; ++c)
    {
        int sum = 0;

        // First window, centred on pixel 0 with its indices clamped: for n = 3 it reads pixels
        // 0,0,0,0,0,1,2,2,2, so edge pixels repeat.
        for (int k = -blurRadius; k <= blurRadius; ++k)
            sum += at (juce::jlimit (0, n - 1, k))[c];

        for (int i = 0; i < n; ++i)
        {
            // Store, then slide: add pixel i+5 and drop pixel i-4, both clamped. For small i the
            // dropped pixel is pixel 0, which the clamped first sum counted five times, so the
            // count stays at nine.
            scratch[(size_t) (i * maxChannels + c)] = sum / blurWindow;
            sum += at (juce::jmin (i + blurRadius + 1, n - 1))[c] - at (juce::jmax (i - blurRadius, 0))[c];
        }
    }

    // Written back only after every channel is done, so the running sums subtract original values
    // and never already blurred ones.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            at (i)[c] = (juce::uint8) scratch[(size_t) (i * maxChannels + c)];
}

// Each output pixel is the rounded mean (+2 before >> 2) of a 2 x 2 block, byte by byte. It
// assumes 4-byte pixels, and an odd last row or column is dropped.
juce::Image halved (const juce::Image& image)
{
    const auto width = image.getWidth() / 2;
    const auto height = image.getHeight() / 2;
    juce::Image result (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());

    const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* top = in.getLinePointer (2 * y);
        const auto* bottom = in.getLinePointer (2 * y + 1);
        auto* target = out.getLinePointer (y);

        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const auto left = (size_t) (8 * x + c);
                const auto right = left + 4;
                target[4 * x + c] = (juce::uint8) ((top[left] + top[right] + bottom[left] + bottom[right] + 2) >> 2);
            }
    }

    return result;
}
} // namespace

juce::Image downsampleImage (const juce::Image& source, const int width, const int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};

    // The software ARGB form gives halved and the blur the 4-byte pixels they index.
    auto image = juce::SoftwareImageType().convert (source).convertedToFormat (juce::Image::ARGB);

    // 800 x 600 to 199 x 150: it halves to 400 x 300, then to 200 x 150, then stops because 200 <
    // 398 and stretches the rest.
    while (image.getWidth() >= 2 * width && image.getHeight() >= 2 * height)
        image = halved (image);

    // The conversions hand back the caller's own image when nothing needed converting: the
    // result must never share its pixels.
    if (image.getWidth() == width && image.getHeight() == height)
        return image == source ? image.createCopy() : image;

    juce::Image stretched (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (stretched);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
    return stretched;
}

void boxBlurRows (const juce::Image::BitmapData& pixels, const int row, std::vector<int>& scratch)
{
    boxBlurLine (pixels.getLinePointer (row), pixels.width, pixels.pixelStride, pixels.pixelStride, scratch);
}

void boxBlurColumns (const juce::Image::BitmapData& pixels, const int column, std::vector<int>& scratch)
{
    boxBlurLine (pixels.getPixelPointer (column, 0), pixels.height, pixels.lineStride, pixels.pixelStride, scratch);
}

void boxBlurImage (juce::Image& image)
{
    if (! image.isValid())
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    // Sized for the longer side, so one allocation serves every row and every column.
    std::vector<int> scratch ((size_t) (juce::jmax (pixels.width, pixels.height) * maxChannels));

    for (int y = 0; y < pixels.height; ++y)
        boxBlurRows (pixels, y, scratch);

    for (int x = 0; x < pixels.width; ++x)
        boxBlurColumns (pixels, x, scratch);
}

juce::Image makeGlassBackdrop (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    // A quarter of each side but at least 1 pixel: a 3 x 10 image gives 1 x 2.
    auto backdrop = downsampleImage (image, juce::jmax (1, image.getWidth() / 4), juce::jmax (1, image.getHeight() / 4));

    for (int pass = 0; pass < 3; ++pass)
        boxBlurImage (backdrop);

    return backdrop;
}
} // namespace tarn
