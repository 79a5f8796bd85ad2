/*
 * Keeps, as the X server reports it, the area the child windows of the host window have drawn. A
 * Connection opens a display of its own, listens on the host window for children coming and going,
 * and gives each followed child a DAMAGE object reporting raw rectangles. Events are read only
 * when start() or isPaintedWhole() asks, in server order, so bounds, mapping and drawn areas
 * change in the order they happened. start() reads what is pending, then clears every drawn list;
 * isPaintedWhole() reads again and unites the mapped children's drawn areas in host coordinates.
 */
#include "PaintWatch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace solvane::host
{
struct PaintWatch::Connection
{
    // A window the editor lives in, in the host window's coordinates, and what was drawn
    // into it (its own coordinates) since start().
    struct Child
    {
        // Made in follow(), destroyed in forget() or when the connection goes.
        Damage damage = 0;
        juce::Rectangle<int> bounds;
        bool mapped = false;
        // In the child's own coordinates, as DAMAGE reports them.
        juce::RectangleList<int> drawn;

        // The server reports a window whole when it is first followed, in one run of events;
        // that is no drawing.
        bool firstReportPending = true;
    };

    explicit Connection (Window hostWindow) : display (XOpenDisplay (nullptr)), host (hostWindow)
    {
        int errorBase = 0;
        // Without a display, a host window or the extension, every later call does nothing and
        // isPaintedWhole stays false.
        available = display != nullptr && host != 0 && XDamageQueryExtension (display, &damageEventBase, &errorBase) != 0;

        if (! available)
            return;

        // Editors open, get reparented and go later; the host window tells of each.
        XSelectInput (display, host, SubstructureNotifyMask);
        // Children already present are followed now; later ones arrive through CreateNotify or
        // ReparentNotify.
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, host, &root, &parent, &list, &count) != 0)
        {
            for (unsigned int i = 0; i < count; ++i)
                follow (list[i]);

            XFree (list);
        }
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        for (auto& [window, child] : children)
            XDamageDestroy (display, child.damage);

        XCloseDisplay (display);
    }

    void follow (Window window)
    {
        // A window found both by the query and by an event is followed once.
        if (children.count (window) != 0)
            return;

        XWindowAttributes attributes {};

        // A window already gone when asked is not followed.
        if (XGetWindowAttributes (display, window, &attributes) == 0)
            return;

        // The child's own map, unmap and configure events come through this mask.
        XSelectInput (display, window, StructureNotifyMask);
        auto& child = children[window];
        child.bounds = { attributes.x, attributes.y, attributes.width, attributes.height };
        child.mapped = attributes.map_state != IsUnmapped;
        child.damage = XDamageCreate (display, window, XDamageReportRawRectangles);
        // Only grows; readEvents compares it across a pass to see whether a new window turned up.
        ++followed;
    }

    void forget (Window window)
    {
        if (const auto found = children.find (window); found != children.end())
        {
            XDamageDestroy (display, found->second.damage);
            children.erase (found);
        }
    }

    // The events in the order the server sent them: a resize comes before what was drawn
    // at the new size. Until no new window turns up, so that the report of each new one is in.
    void readEvents()
    {
        // Starting one below makes the loop run at least once; a pass that followed a new window
        // runs another.
        for (auto before = followed - 1; before != followed;)
        {
            before = followed;
            readPendingEvents();
        }
    }

    void readPendingEvents()
    {
        // XSync waits for the server to answer every request so far, so the events it sent up to
        // now are queued before XPending counts them.
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);

            if (event.type == damageEventBase + XDamageNotify)
            {
                // DAMAGE events are an extension type, read by casting the generic event.
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&> (event);

                if (const auto found = children.find (damage.drawable); found != children.end())
                {
                    auto& child = found->second;

                    // The whole-window report may come as several rectangles with more set.
                    // Counting begins only after the one with more false.
                    if (child.firstReportPending)
                        child.firstReportPending = damage.more != False;
                    else
                        child.drawn.add ({ damage.area.x, damage.area.y, damage.area.width, damage.area.height });
                }

                continue;
            }

            switch (event.type)
            {
                case CreateNotify:
                    if (event.xcreatewindow.parent == host)
                        follow (event.xcreatewindow.window);
                    break;

                case ReparentNotify:
                    if (event.xreparent.parent == host)
                        follow (event.xreparent.window);
                    else if (event.xreparent.event == host)
                        forget (event.xreparent.window);
                    break;

                case DestroyNotify:
                    // A window not followed goes through forget() unchanged.
                    forget (event.xdestroywindow.window);
                    break;

                case MapNotify:
                case UnmapNotify:
                    if (const auto found = children.find (event.xany.window); found != children.end())
                        found->second.mapped = event.type == MapNotify;
                    break;

                case ConfigureNotify:
                    if (const auto found = children.find (event.xconfigure.window); found != children.end())
                    {
                        // A window that grows keeps what was drawn in it: the new part is
                        // still to be drawn.
                        auto& child = found->second;
                        child.bounds = { event.xconfigure.x, event.xconfigure.y, event.xconfigure.width, event.xconfigure.height };
                        // A shrink drops what lay outside: 400x300 drawn, then a resize to
                        // 200x150, leaves only 200x150 counted.
                        child.drawn.clipTo (child.bounds.withZeroOrigin());
                    }
                    break;

                default:
                    break;
            }
        }
    }

    Display* display = nullptr;
    Window host = 0;
    bool available = false;
    int damageEventBase = 0;
    std::map<Window, Child> children;
    // Counts every window ever followed, forgotten ones included.
    juce::uint64 followed = 0;
};

PaintWatch::PaintWatch (void* hostWindow)
    : connection (std::make_unique<Connection> ((Window) (juce::pointer_sized_uint) hostWindow))
{
}

PaintWatch::~PaintWatch() = default;

bool PaintWatch::isAvailable() const noexcept
{
    return connection->available;
}

void PaintWatch::start()
{
    if (! isAvailable())
        return;

    // Reading first means what was drawn before this moment is cleared too, not counted after.
    connection->readEvents();

    for (auto& [window, child] : connection->children)
        child.drawn.clear();
}

bool PaintWatch::isPaintedWhole (juce::Rectangle<int> windowArea)
{
    if (! isAvailable())
        return false;

    connection->readEvents();
    juce::RectangleList<int> painted;

    for (const auto& [window, child] : connection->children)
    {
        // An unmapped child shows nothing, whatever it drew.
        if (! child.mapped)
            continue;

        auto drawn = child.drawn;
        drawn.clipTo (child.bounds.withZeroOrigin());
        // A child at (10, 20) that drew (0, 0, 100, 50) covers (10, 20, 100, 50) of the host
        // window.
        drawn.offsetAll (child.bounds.getPosition());
        painted.add (drawn);
    }

    // True only when the union covers every pixel of the area; overlapping children count once.
    return painted.containsRectangle (windowArea);
}
} // namespace solvane::host
