#pragma once

namespace tarn::compat
{
// While one of these exists on a thread, a BadWindow error that the plug-in's own X connection
// (JUCE's) gets on that thread is dropped; every other X error still goes to the handler that
// was installed before, which is the host's once the host has installed its own after JUCE.
// JUCE asks the X server about windows the host owns (its focus handling walks up from the
// focused window), and a host may destroy such a window between two of those questions. The
// error then reaches the host's handler, and GTK's ends the host. Meant for the scope of one
// call into JUCE's event handling; scopes may nest, and may exist on several threads at once.
// Elsewhere than X11 it does nothing.
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();

    XErrorGuard (const XErrorGuard&) = delete;
    XErrorGuard& operator= (const XErrorGuard&) = delete;
};
} // namespace tarn::compat
