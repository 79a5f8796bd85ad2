#include "Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

namespace solvane::host
{
namespace
{
int shiftOf (unsigned long mask)
{
    int shift = 0;

    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}
} // namespace

void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

std::optional<juce::Image> grabWindow (void* nativeWindow)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return std::nullopt;

    const auto window = (Window) (juce::pointer_sized_uint) nativeWindow;
    XWindowAttributes attributes {};
    std::optional<juce::Image> result;

    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
    {
        if (auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            juce::Image picture (juce::Image::RGB, attributes.width, attributes.height, false);
            const auto redShift = shiftOf (image->red_mask);
            const auto greenShift = shiftOf (image->green_mask);
            const auto blueShift = shiftOf (image->blue_mask);

            for (int y = 0; y < attributes.height; ++y)
            {
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & image->red_mask) >> redShift),
                                                            (juce::uint8) ((pixel & image->green_mask) >> greenShift),
                                                            (juce::uint8) ((pixel & image->blue_mask) >> blueShift)));
                }
            }

            XDestroyImage (image);
            result = picture;
        }
    }

    XCloseDisplay (display);
    return result;
}

int distinctColours (const juce::Image& image, int limit)
{
    std::set<juce::uint32> seen;

    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            if (seen.insert (image.getPixelAt (x, y).getARGB()).second && (int) seen.size() >= limit)
                return limit;

    return (int) seen.size();
}
} // namespace solvane::host
