#pragma once

namespace tarn::compat
{
// While one of these exists on a thread, an X error that the plug-in's own X connection
// (JUCE's) gets on that thread about a window, drawable, pixmap or graphics context that no
// longer exists is dropped: BadWindow, BadDrawable, BadPixmap, BadGC, and MIT-SHM's error about
// its segment. Every other error, and every error of any other connection, goes to the
// process's error handler as before, which is the host's.
//
// A host may destroy its windows while the plug-in's editor is in them, and the CLAP's and
// the VST3's rules let it: JUCE's focus handling then asks the X server about windows that are
// gone, JUCE paints into its own window, which went with the host's, and tears down windows
// that are already gone (a graphics context it made for a window already gone never came to
// be). Such an error would reach the host's handler, and GTK's, or Xlib's own in a host that
// installs none, ends the host.
//
// The errors are held back by the plug-in's connection itself (a hook of Xlib's for each
// error code of a connection), never by a handler of the process's: whatever handlers a host
// installs, saves and puts back around the plug-in's calls stay exactly its own, and nothing
// of the plug-in's is left with them once its module is unloaded; the hooks are taken off a
// connection still open then.
//
// Meant for the scope of each call in which JUCE's window code runs for the plug-in (every
// call into its event handling, every editor or view call of the host's); scopes may nest,
// and may exist on several threads at once. Elsewhere than X11 it does nothing.
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();

    XErrorGuard (const XErrorGuard&) = delete;
    XErrorGuard& operator= (const XErrorGuard&) = delete;
};
} // namespace tarn::compat
