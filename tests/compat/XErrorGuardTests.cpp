// The window system's own declarations come with JUCE's, before anything includes those.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "compat/XErrorGuard.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <thread>
#include <vector>

namespace
{
// What reached the host's handler, and what reached a trap the host set for a while.
std::vector<int> errorsTheHostSaw, errorsTheTrapSaw;

int hostHandler (::Display*, XErrorEvent* error)
{
    errorsTheHostSaw.push_back (error->error_code);
    return 0;
}

int trapHandler (::Display*, XErrorEvent* error)
{
    errorsTheTrapSaw.push_back (error->error_code);
    return 0;
}

XErrorHandler currentHandler()
{
    const auto current = XSetErrorHandler (nullptr);
    XSetErrorHandler (current);
    return current;
}

// A window that existed and is gone, as a host's window the plug-in still asks about.
::Window goneWindow (::Display* display)
{
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, window);
    XSync (display, False);
    return window;
}

enum class Failure
{
    windowGone,       // BadWindow
    drawableGone,     // BadDrawable
    pixmapGone,       // BadPixmap
    contextNeverMade, // BadGC: one made for a window already gone, then freed
    sharedSegment,    // MIT-SHM's own error, at the number this server gave the extension
    atomUnknown,      // BadAtom
    valueOutOfRange   // BadValue
};

// A request on the connection that fails so, and the round trip that brings the error. Gives
// the error's code, none when the server has no MIT-SHM.
std::optional<int> fail (::Display* display, Failure failure)
{
    std::optional<int> code;

    switch (failure)
    {
        case Failure::windowGone:
        {
            XWindowAttributes attributes {};
            XGetWindowAttributes (display, goneWindow (display), &attributes);
            code = BadWindow;
            break;
        }

        case Failure::drawableGone:
        {
            ::Window root = 0;
            int x = 0, y = 0;
            unsigned int width = 0, height = 0, border = 0, depth = 0;
            XGetGeometry (display, goneWindow (display), &root, &x, &y, &width, &height, &border, &depth);
            code = BadDrawable;
            break;
        }

        case Failure::pixmapGone:
            XFreePixmap (display, goneWindow (display));
            code = BadPixmap;
            break;

        case Failure::contextNeverMade:
        {
            // Making it fails with BadDrawable, which comes with the round trip first.
            auto* context = XCreateGC (display, goneWindow (display), 0, nullptr);
            XSync (display, False);
            errorsTheHostSaw.clear();
            XFreeGC (display, context);
            code = BadGC;
            break;
        }

        case Failure::sharedSegment:
        {
            int opcode = 0, firstEvent = 0, firstError = 0;

            if (! XQueryExtension (display, "MIT-SHM", &opcode, &firstEvent, &firstError))
                return {};

            // Detaching a segment the server never saw.
            XShmSegmentInfo segment {};
            segment.shmseg = XAllocID (display);
            XShmDetach (display, &segment);
            code = firstError + BadShmSeg;
            break;
        }

        case Failure::atomUnknown:
            if (auto* name = XGetAtomName (display, (Atom) 0x7fffff))
                XFree (name);

            code = BadAtom;
            break;

        case Failure::valueOutOfRange:
            XDestroyWindow (display, XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 0, 0, 0, 0, 0));
            code = BadValue;
            break;
    }

    XSync (display, False);
    return code;
}

// The plug-in's connection is JUCE's; the host has one of its own and its own error handler.
class XErrorGuardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = juce::XWindowSystem::getInstance()->getDisplay();
        host = XOpenDisplay (nullptr);

        if (plugin == nullptr || host == nullptr)
            GTEST_SKIP() << "needs an X display";

        previous = XSetErrorHandler (hostHandler);
        errorsTheHostSaw.clear();
        errorsTheTrapSaw.clear();
    }

    void TearDown() override
    {
        if (host == nullptr)
            return;

        XSetErrorHandler (previous);
        XCloseDisplay (host);
    }

    ::Display* plugin = nullptr;
    ::Display* host = nullptr;
    XErrorHandler previous = nullptr;
};

enum class Scope
{
    thisThread,
    nestedOnThisThread,
    anotherThreadWhileThisOneHasOne,
    none
};

struct Case
{
    const char* name;
    bool onThePluginsConnection;
    Failure failure;
    Scope scope;
    bool reachesTheHost;
};

// Only the plug-in's errors about windows, drawables, pixmaps, graphics contexts and shared
// segments that are gone, on a thread inside a scope, stay from the host; every other error
// reaches it.
TEST_F (XErrorGuardTest, KeepsOnlyThePluginsErrorsAboutGoneResourcesOnTheGuardedThreadFromTheHost)
{
    const Case cases[] = {
        { "plug-in, window gone", true, Failure::windowGone, Scope::thisThread, false },
        { "plug-in, drawable gone", true, Failure::drawableGone, Scope::thisThread, false },
        { "plug-in, pixmap gone", true, Failure::pixmapGone, Scope::thisThread, false },
        { "plug-in, graphics context never made", true, Failure::contextNeverMade, Scope::thisThread, false },
        { "plug-in, shared segment", true, Failure::sharedSegment, Scope::thisThread, false },
        { "plug-in, window gone, nested scope", true, Failure::windowGone, Scope::nestedOnThisThread, false },
        { "plug-in, drawable gone, nested scope", true, Failure::drawableGone, Scope::nestedOnThisThread, false },
        { "plug-in, unknown atom", true, Failure::atomUnknown, Scope::thisThread, true },
        { "plug-in, value out of range", true, Failure::valueOutOfRange, Scope::thisThread, true },
        { "plug-in, window gone, another thread", true, Failure::windowGone, Scope::anotherThreadWhileThisOneHasOne, true },
        { "plug-in, window gone, no scope", true, Failure::windowGone, Scope::none, true },
        { "plug-in, drawable gone, no scope", true, Failure::drawableGone, Scope::none, true },
        { "host, window gone", false, Failure::windowGone, Scope::thisThread, true },
        { "host, drawable gone", false, Failure::drawableGone, Scope::thisThread, true },
        { "host, pixmap gone", false, Failure::pixmapGone, Scope::nestedOnThisThread, true },
        { "host, graphics context never made", false, Failure::contextNeverMade, Scope::thisThread, true },
        { "host, shared segment", false, Failure::sharedSegment, Scope::thisThread, true },
        { "host, window gone, no scope", false, Failure::windowGone, Scope::none, true }
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.name);
        errorsTheHostSaw.clear();
        auto* display = row.onThePluginsConnection ? plugin : host;
        std::optional<int> code;

        switch (row.scope)
        {
            case Scope::thisThread:
            {
                const tarn::compat::XErrorGuard guard;
                code = fail (display, row.failure);
                break;
            }

            case Scope::nestedOnThisThread:
            {
                const tarn::compat::XErrorGuard outer;
                const tarn::compat::XErrorGuard inner;
                code = fail (display, row.failure);
                break;
            }

            case Scope::anotherThreadWhileThisOneHasOne:
            {
                const tarn::compat::XErrorGuard guard;
                std::thread ([&] { code = fail (display, row.failure); }).join();
                break;
            }

            case Scope::none:
            {
                { const tarn::compat::XErrorGuard earlier; }
                code = fail (display, row.failure);
                break;
            }
        }

        if (! code.has_value())
            continue;

        EXPECT_EQ (errorsTheHostSaw, row.reachesTheHost ? std::vector<int> { *code } : std::vector<int> {});
    }
}

// The process has one X error handler. A host may swap in a trap of its own around any call,
// also inside the plug-in's scopes, and put back what it found; what it finds is always its own
// handler, and nothing of the plug-in's is ever installed, so none is left when its module goes.
TEST_F (XErrorGuardTest, TheProcesssErrorHandlerStaysTheHostsWhateverTheHostSavesAndRestores)
{
    XErrorHandler savedInsideTheScope = nullptr;

    {
        const tarn::compat::XErrorGuard guard;
        EXPECT_EQ (currentHandler(), &hostHandler);

        const auto saved = XSetErrorHandler (trapHandler);
        fail (plugin, Failure::windowGone);
        fail (host, Failure::windowGone);
        XSetErrorHandler (saved);

        savedInsideTheScope = currentHandler();
    }

    EXPECT_EQ (errorsTheTrapSaw, std::vector<int> { BadWindow }) << "the host's own error reaches its trap, the plug-in's none";
    EXPECT_EQ (savedInsideTheScope, &hostHandler);

    // Put back after the scope ended, as a host does that saved it during the plug-in's call.
    const auto trap = XSetErrorHandler (trapHandler);
    XSetErrorHandler (savedInsideTheScope);
    EXPECT_EQ (trap, &hostHandler);

    fail (plugin, Failure::windowGone);
    EXPECT_EQ (errorsTheHostSaw, std::vector<int> { BadWindow });
    EXPECT_EQ (currentHandler(), &hostHandler);
}

// JUCE closes its connection when the last of its windows' users goes and opens another when one
// comes back, perhaps where the closed one lay: that one is guarded as well.
TEST_F (XErrorGuardTest, AConnectionJuceOpensAgainIsGuardedToo)
{
    {
        const tarn::compat::XErrorGuard guard;
        fail (plugin, Failure::drawableGone);
    }

    juce::XWindowSystem::deleteInstance();
    auto* reopened = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (reopened, nullptr);

    {
        const tarn::compat::XErrorGuard guard;
        fail (reopened, Failure::drawableGone);
        fail (reopened, Failure::windowGone);
    }

    EXPECT_TRUE (errorsTheHostSaw.empty());
    fail (reopened, Failure::windowGone);
    EXPECT_EQ (errorsTheHostSaw, std::vector<int> { BadWindow });
}
} // namespace
