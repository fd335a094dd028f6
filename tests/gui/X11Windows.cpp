#include "gui/X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>

namespace
{
// Xlib is loaded at run time, as JUCE loads it, so the tests do not link it.
struct Xlib
{
    Xlib() : library(dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
    {
        if (library == nullptr)
            return;
        load(openDisplay, "XOpenDisplay");
        load(closeDisplay, "XCloseDisplay");
        load(defaultRootWindow, "XDefaultRootWindow");
        load(queryTree, "XQueryTree");
        load(getWindowAttributes, "XGetWindowAttributes");
        load(getWMName, "XGetWMName");
        load(free, "XFree");
        load(internAtom, "XInternAtom");
        load(getWindowProperty, "XGetWindowProperty");
    }

    ~Xlib()
    {
        if (library != nullptr)
            dlclose(library);
    }

    bool loaded() const
    {
        return openDisplay && closeDisplay && defaultRootWindow && queryTree && getWindowAttributes && getWMName && free
               && internAtom && getWindowProperty;
    }

    template <typename Function>
    void load(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
    }

    void* library;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    Status (*getWMName)(Display*, Window, XTextProperty*) = nullptr;
    int (*free)(void*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
};

struct Query
{
    const Xlib& x;
    Display* display;
    Atom pidAtom;
    const std::string& title;
    pid_t pid;
};

bool hasTitle(const Query& q, Window window)
{
    XTextProperty name {};
    if (q.x.getWMName(q.display, window, &name) == 0 || name.value == nullptr)
        return false;
    const bool same = name.nitems == q.title.size() && std::memcmp(name.value, q.title.data(), q.title.size()) == 0;
    q.x.free(name.value);
    return same;
}

bool createdBy(const Query& q, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (q.x.getWindowProperty(q.display, window, q.pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                              &remaining, &data)
            != Success
        || data == nullptr)
        return false;
    // Xlib hands 32-bit properties over as longs.
    const bool same = format == 32 && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(q.pid);
    q.x.free(data);
    return same;
}

bool isViewable(const Query& q, Window window)
{
    XWindowAttributes attributes {};
    return q.x.getWindowAttributes(q.display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

int countBelow(const Query& q, Window parent)
{
    const auto& x = q.x;
    Display* display = q.display;
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (x.queryTree(display, parent, &root, &parentOfParent, &children, &count) == 0)
        return 0;

    int found = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (hasTitle(q, children[i]) && createdBy(q, children[i]) && isViewable(q, children[i]))
            ++found;
        found += countBelow(q, children[i]);
    }
    if (children != nullptr)
        x.free(children);
    return found;
}
} // namespace

int countViewableWindows(const std::string& title, pid_t pid)
{
    const Xlib x;
    if (!x.loaded())
        return -1;
    Display* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return -1;
    const Query query { x, display, x.internAtom(display, "_NET_WM_PID", False), title, pid };
    const int found = countBelow(query, x.defaultRootWindow(display));
    x.closeDisplay(display);
    return found;
}
