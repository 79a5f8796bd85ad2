/*
 * Reads pictures off the X server, each on a short-lived display connection of its own, and counts
 * the colours in an image. grabFrom opens the display, lets its caller pick the window on that
 * display, hands the window to grab and closes the connection. grab asks for the window's size and
 * image, and copies each pixel out through the image's colour masks.
 */
#include "Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <unordered_set>

namespace solvane::host
{
namespace
{
// Number of zero bits below the mask's lowest set bit: 0xff00 gives 8. A zero mask gives 0.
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
    // The handler is process-wide and replaces whatever handler was set before.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

namespace
{
// The window's picture; the root window's is the whole screen.
std::optional<juce::Image> grab (Display* display, Window window)
{
    XWindowAttributes attributes {};
    std::optional<juce::Image> result;

    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
    {
        // A window of zero size, or one whose attributes cannot be read, gives nothing.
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
                    // Each channel is masked and shifted down to the low bits: with red_mask
                    // 0xff0000, the pixel 0x336699 gives red 0x33.
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel & image->red_mask) >> redShift),
                                                            (juce::uint8) ((pixel & image->green_mask) >> greenShift),
                                                            (juce::uint8) ((pixel & image->blue_mask) >> blueShift)));
                }
            }

            XDestroyImage (image);
            result = picture;
        }
    }

    return result;
}

std::optional<juce::Image> grabFrom (const std::function<Window (Display*)>& window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return std::nullopt;

    // The window is picked on the same connection that grabs it, so the root window is this
    // display's.
    auto result = grab (display, window (display));
    XCloseDisplay (display);
    return result;
}
} // namespace

std::optional<juce::Image> grabWindow (void* nativeWindow)
{
    return grabFrom ([nativeWindow] (Display*) { return (Window) (juce::pointer_sized_uint) nativeWindow; });
}

std::optional<juce::Image> grabScreen()
{
    return grabFrom ([] (Display* display) { return DefaultRootWindow (display); });
}

int distinctColours (const juce::Image& image)
{
    std::unordered_set<juce::uint32> seen;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            seen.insert (data.getPixelColour (x, y).getARGB());

    // Whole ARGB values are compared, so two pixels differing only in alpha count twice.
    return (int) seen.size();
}
} // namespace solvane::host
