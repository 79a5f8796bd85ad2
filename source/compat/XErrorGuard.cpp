// The window system's own declarations come with JUCE's, before anything includes those.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xproto.h>
 #include <dlfcn.h>

 #include <array>
 #include <atomic>
 #include <mutex>
#endif

namespace tarn::compat
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Xlib's hook between an error read off a connection and the process's handler: one for each
// error code of each connection, kept with the connection. Returning False drops the error.
using WireToError = Bool (*) (::Display*, XErrorEvent*, xError*);
using SetWireToError = WireToError (*) (::Display*, int, WireToError);
using QueryExtension = Bool (*) (::Display*, const char*, int*, int*, int*);

thread_local int scopesOnThisThread = 0;

Bool dropGoneResourceErrors (::Display* display, XErrorEvent* error, xError* wire);

// The plug-in's connection the hooks are on, what each code's hook was before ours, and where
// MIT-SHM's codes are on that server.
class ConnectionHooks
{
public:
    // Made at the first scope with a connection, after JUCE's own statics, so it goes when the
    // module is unloaded, before them.
    static ConnectionHooks& instance()
    {
        static ConnectionHooks hooks;
        return hooks;
    }

    ~ConnectionHooks()
    {
        unhook();

        if (library != nullptr)
            dlclose (library);
    }

    void hook (::Display* connection)
    {
        if (setWireToError == nullptr)
            return;

        const std::lock_guard<std::mutex> guard (lock);

        // Ours are there already, or this is a connection JUCE opened anew (perhaps where one it
        // closed was, which took our hooks with it).
        const auto previous = setWireToError (connection, BadWindow, dropGoneResourceErrors);

        if (previous == dropGoneResourceErrors)
            return;

        display = connection;
        hooked[0].set (BadWindow, previous);
        hooked[1].set (BadDrawable, setWireToError (connection, BadDrawable, dropGoneResourceErrors));
        hooked[2].set (BadPixmap, setWireToError (connection, BadPixmap, dropGoneResourceErrors));
        hooked[3].set (BadGC, setWireToError (connection, BadGC, dropGoneResourceErrors));

        // MIT-SHM's requests and errors have the numbers this server gave the extension.
        int opcode = 0, firstEvent = 0, firstError = 0;

        if (queryExtension != nullptr && queryExtension (connection, "MIT-SHM", &opcode, &firstEvent, &firstError))
        {
            shmOpcode = opcode;
            hooked[4].set (firstError + BadShmSeg, setWireToError (connection, firstError + BadShmSeg, dropGoneResourceErrors));
        }
        else
        {
            shmOpcode = -1;
            hooked[4].set (-1, nullptr);
        }
    }

    bool drops (::Display* connection, const XErrorEvent& error) const
    {
        if (scopesOnThisThread == 0 || connection != display.load())
            return false;

        const auto code = (int) error.error_code;

        // A GC JUCE makes for its window once that window has gone never comes to be, and
        // freeing it fails too.
        if (code == BadWindow || code == BadDrawable || code == BadPixmap || code == BadGC)
            return true;

        return code == hooked[4].code.load() && (int) error.request_code == shmOpcode.load();
    }

    // What the hook of this code was before ours: Xlib's own, which hands every error on, or
    // whatever else was there.
    WireToError before (int code) const
    {
        for (const auto& entry : hooked)
            if (entry.code.load() == code)
                return entry.before.load();

        return nullptr;
    }

private:
    struct Hooked
    {
        void set (int codeToUse, WireToError beforeOurs)
        {
            before = beforeOurs;
            code = codeToUse;
        }

        std::atomic<int> code { -1 };
        std::atomic<WireToError> before { nullptr };
    };

    ConnectionHooks()
    {
        // The X library JUCE loaded; JUCE itself looks up neither of these.
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

        if (library != nullptr)
        {
            setWireToError = reinterpret_cast<SetWireToError> (dlsym (library, "XESetWireToError"));
            queryExtension = reinterpret_cast<QueryExtension> (dlsym (library, "XQueryExtension"));
        }
    }

    // A connection JUCE still has open when the module goes keeps no hook of ours; one it closed
    // took them with it.
    void unhook()
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto* connection = display.exchange (nullptr);
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

        if (connection == nullptr || setWireToError == nullptr || windowSystem == nullptr || windowSystem->getDisplay() != connection)
            return;

        for (auto& entry : hooked)
        {
            const auto code = entry.code.exchange (-1);

            if (code < 0)
                continue;

            const auto current = setWireToError (connection, code, entry.before.load());

            // One hooked on top of ours stays.
            if (current != dropGoneResourceErrors)
                setWireToError (connection, code, current);
        }
    }

    void* library = nullptr;
    SetWireToError setWireToError = nullptr;
    QueryExtension queryExtension = nullptr;

    std::mutex lock;
    std::atomic<::Display*> display { nullptr };
    std::atomic<int> shmOpcode { -1 };
    std::array<Hooked, 5> hooked;
};

Bool dropGoneResourceErrors (::Display* display, XErrorEvent* error, xError* wire)
{
    auto& hooks = ConnectionHooks::instance();

    if (hooks.drops (display, *error))
        return False;

    if (const auto before = hooks.before (error->error_code))
        return before (display, error, wire);

    return True;
}
} // namespace

XErrorGuard::XErrorGuard()
{
    if (scopesOnThisThread++ > 0)
        return;

    // JUCE opens its connection when it first needs it, inside some scope; its errors are held
    // back from the next scope on. Without it there is nothing to guard.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            ConnectionHooks::instance().hook (display);
}

XErrorGuard::~XErrorGuard()
{
    --scopesOnThisThread;
}
#else
XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;
#endif
} // namespace tarn::compat
