#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace solvane::test
{
// What a host's X error handler does with an error that reaches it.
enum class HostErrorHandling
{
    xlibDefault,    // a host that installs none: Xlib prints the error and exits
    endsTheProgram, // GTK's handler outside its traps: prints and ends at once
    logs            // prints and goes on
};

// Each kind of host, named for a table-driven test.
struct HostKind
{
    const char* name;
    HostErrorHandling handling;
};

inline void PrintTo (const HostKind& kind, std::ostream* out)
{
    *out << kind.name;
}

inline constexpr HostKind everyHostKind[] = {
    { "XlibsDefaultHandler", HostErrorHandling::xlibDefault },
    { "AHandlerThatEndsTheProgram", HostErrorHandling::endsTheProgram },
    { "AHandlerThatLogs", HostErrorHandling::logs }
};

// A host's own X connection with the window it embeds a plug-in's editor in, and the X error
// handler the host installs for the whole process (Xlib has one). The handler stays installed
// while this lives; errors that reach it are kept, those of this connection apart from those of
// any other (the plug-in's). Use one at a time, in a test that runs in a process of its own.
// Link X11 and add HostXConnection.cpp to the test program to use it.
class HostXConnection
{
public:
    explicit HostXConnection (HostErrorHandling handling);
    ~HostXConnection();

    HostXConnection (const HostXConnection&) = delete;
    HostXConnection& operator= (const HostXConnection&) = delete;

    bool exists() const;
    HostErrorHandling handling() const;

    // The host's window, mapped, and the moment it goes, as when a track is deleted or the
    // session closed before the plug-in's editor.
    void* window() const;
    void destroyWindow();

    // A request of the host's own that fails, and the round trip that brings its error to the
    // handler at once: what a host does in a callback the plug-in makes. Only with a handler
    // that goes on after an error.
    void causeAnError();
    int errorsCaused() const;

    // The errors of this connection that reached the handler, and descriptions of those of
    // other connections.
    int errorsOfThisConnection() const;
    std::vector<std::string> errorsOfOtherConnections() const;

    // Whether the process's error handler is still the one this host installed.
    bool handlerIsTheHosts() const;

    // What the handler reaches, at file scope in the .cpp.
    struct State;

private:
    State* state;
};
} // namespace solvane::test
