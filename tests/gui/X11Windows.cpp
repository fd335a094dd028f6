/*
 * Talks to an X server through functions looked up at run time, to find, picture and drive
 * windows. X11Display passes its work to Impl, which holds the table of loaded functions and one
 * connection to the server. Public methods check isOpen() before they use the connection and
 * otherwise return an empty result or false. Input goes through the XTest functions, which may be
 * absent while the rest works. Requests that return nothing are followed by a sync, so that the
 * server has handled them before the method returns.
 */
#include "gui/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>

namespace
{
// Takes the function type from the pointer it fills. A library that did not open or a name it
// lacks leaves null, which loaded() and canDrive() then report.
template <typename Function>
void load(void* library, Function& function, const char* name)
{
    function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

struct Xlib
{
    // The pointers' null initializers run before this body, so the addresses stored here stay.
    Xlib()
        : library(dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL)), xtst(dlopen("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL))
    {
        load(library, openDisplay, "XOpenDisplay");
        load(library, closeDisplay, "XCloseDisplay");
        load(library, defaultRootWindow, "XDefaultRootWindow");
        load(library, queryTree, "XQueryTree");
        load(library, getWindowAttributes, "XGetWindowAttributes");
        load(library, getWMName, "XGetWMName");
        load(library, free, "XFree");
        load(library, internAtom, "XInternAtom");
        load(library, getWindowProperty, "XGetWindowProperty");
        load(library, getImage, "XGetImage");
        load(library, translateCoordinates, "XTranslateCoordinates");
        load(library, stringToKeysym, "XStringToKeysym");
        load(library, keysymToKeycode, "XKeysymToKeycode");
        load(library, sync, "XSync");
        load(library, sendEvent, "XSendEvent");
        load(xtst, fakeMotion, "XTestFakeMotionEvent");
        load(xtst, fakeButton, "XTestFakeButtonEvent");
        load(xtst, fakeKey, "XTestFakeKeyEvent");
    }

    ~Xlib()
    {
        // libXtst builds on libX11, so it is released first.
        if (xtst != nullptr)
            dlclose(xtst);
        if (library != nullptr)
            dlclose(library);
    }

    // Covers libX11 alone. Without libXtst a display still opens and its windows can be found and
    // grabbed; only the calls that need canDrive() fail.
    bool loaded() const
    {
        return openDisplay && closeDisplay && defaultRootWindow && queryTree && getWindowAttributes && getWMName && free
               && internAtom && getWindowProperty && getImage && translateCoordinates && stringToKeysym
               && keysymToKeycode && sync && sendEvent;
    }

    bool canDrive() const { return fakeMotion && fakeButton && fakeKey; }

    void* library;
    void* xtst;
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
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    Bool (*translateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    KeySym (*stringToKeysym)(const char*) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*fakeKey)(Display*, unsigned int, Bool, unsigned long) = nullptr;
};
} // namespace

struct X11Display::Impl
{
    Impl()
    {
        if (x.loaded())
            display = x.openDisplay(nullptr);
        // False makes the server create the name if it does not exist yet, so the atom is usable
        // before any window carries the property.
        if (display != nullptr)
            pidAtom = x.internAtom(display, "_NET_WM_PID", False);
    }

    ~Impl()
    {
        // This body runs before the member `x` is destroyed, so the library is still loaded when
        // the connection closes.
        if (display != nullptr)
            x.closeDisplay(display);
    }

    bool hasTitle(Window window, const std::string& title) const
    {
        XTextProperty name {};
        if (x.getWMName(display, window, &name) == 0 || name.value == nullptr)
            return false;
        // The lengths are compared first, so memcmp stays within both texts and a title that
        // merely begins with `title` does not match.
        const bool same = name.nitems == title.size() && std::memcmp(name.value, title.data(), title.size()) == 0;
        x.free(name.value);
        return same;
    }

    // Reads a single 32-bit unit of the window's process id property. A window without the
    // property gives success with null data, hence the second test. A property of another type
    // comes back with no items, so format and count are checked before the value is read.
    bool createdBy(Window window, pid_t pid) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (x.getWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &remaining,
                                &data)
                != Success
            || data == nullptr)
            return false;
        // Xlib hands 32-bit properties over as longs.
        const bool same =
            format == 32 && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
        x.free(data);
        return same;
    }

    // X calls a window viewable only if it and all its ancestors are mapped, so a mapped window
    // inside a hidden parent does not count.
    bool isViewable(Window window) const
    {
        XWindowAttributes attributes {};
        return x.getWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Walks the whole tree below `parent`, adding a window before its descendants. The depth
    // matters because a window manager may put a program's window inside a frame of its own, so it
    // need not be a direct child of the root.
    void collect(Window parent, const std::string& title, pid_t pid, std::vector<unsigned long>& found) const
    {
        Window root = 0, parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (x.queryTree(display, parent, &root, &parentOfParent, &children, &count) == 0)
            return;
        for (unsigned int i = 0; i < count; ++i)
        {
            if (hasTitle(children[i], title) && createdBy(children[i], pid) && isViewable(children[i]))
                found.push_back(children[i]);
            // Descends whether or not this window matched, since a match can lie below windows of
            // other processes.
            collect(children[i], title, pid, found);
        }
        if (children != nullptr)
            x.free(children);
    }

    // XTest moves the pointer in screen coordinates, so `at` is translated first: { 100, 75 } in a
    // borderless window placed at (100, 100) becomes (200, 175). The -1 stands for the screen the
    // pointer is on.
    bool pointAt(Window window, juce::Point<int> at)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        if (!x.canDrive()
            || !x.translateCoordinates(display, window, x.defaultRootWindow(display), at.x, at.y, &rootX, &rootY,
                                       &child))
            return false;
        x.fakeMotion(display, -1, rootX, rootY, 0);
        // Waits until the server has handled the motion; False keeps events already queued.
        x.sync(display, False);
        return true;
    }

    const Xlib x;
    Display* display = nullptr;
    Atom pidAtom = 0;
};

X11Display::X11Display() : impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because the unique_ptr has to delete it.
X11Display::~X11Display() = default;

bool X11Display::isOpen() const
{
    return impl->display != nullptr;
}

std::vector<unsigned long> X11Display::findWindows(const std::string& title, pid_t pid)
{
    std::vector<unsigned long> found;
    if (isOpen())
        impl->collect(impl->x.defaultRootWindow(impl->display), title, pid, found);
    return found;
}

juce::Point<int> X11Display::sizeOf(unsigned long window)
{
    XWindowAttributes attributes {};
    if (!isOpen() || impl->x.getWindowAttributes(impl->display, window, &attributes) == 0)
        return {};
    return { attributes.width, attributes.height };
}

juce::Image X11Display::grab(unsigned long window)
{
    XWindowAttributes attributes {};
    if (!isOpen() || impl->x.getWindowAttributes(impl->display, window, &attributes) == 0)
        return {};
    // X grants this only for a viewable window that lies wholly within the screen.
    XImage* picture = impl->x.getImage(impl->display, window, 0, 0, static_cast<unsigned int>(attributes.width),
                                       static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
    if (picture == nullptr)
        return {};

    // Left uncleared, because the loop below writes every pixel.
    juce::Image image(juce::Image::RGB, attributes.width, attributes.height, false);
    {
        // The inner block ends this access to the pixels before the image is returned.
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                // The shifts fit 8-bit channels with red highest: 0x336699 gives red 0x33, green
                // 0x66 and blue 0x99. The image carries its own functions for reading and freeing,
                // so neither is in the loaded table.
                const auto value = picture->f.get_pixel(picture, x, y);
                pixels.setPixelColour(x, y,
                                      juce::Colour(static_cast<juce::uint8>((value & picture->red_mask) >> 16),
                                                   static_cast<juce::uint8>((value & picture->green_mask) >> 8),
                                                   static_cast<juce::uint8>(value & picture->blue_mask)));
            }
    }
    picture->f.destroy_image(picture);
    return image;
}

bool X11Display::movePointer(unsigned long window, juce::Point<int> at)
{
    return isOpen() && impl->pointAt(window, at);
}

// The server gives the click to whatever window is on top at that point, so a covered window does
// not receive it. The release follows the press by 50 ms.
bool X11Display::click(unsigned long window, juce::Point<int> at)
{
    if (!movePointer(window, at))
        return false;
    impl->x.fakeButton(impl->display, 1, True, 0);
    impl->x.fakeButton(impl->display, 1, False, 50);
    impl->x.sync(impl->display, False);
    return true;
}

bool X11Display::pressKey(unsigned long window, const char* keyName, bool withControl)
{
    XWindowAttributes attributes {};
    // While no window holds the keyboard focus, X sends keys to the window under the pointer, so
    // the pointer goes to the middle first: (100, 75) for a window of 200 by 150.
    if (!isOpen() || impl->x.getWindowAttributes(impl->display, window, &attributes) == 0
        || !movePointer(window, { attributes.width / 2, attributes.height / 2 }))
        return false;
    auto& x = impl->x;
    // A keycode names a key and not a character, so a name that needs Shift presses the key
    // without it.
    const auto key = x.keysymToKeycode(impl->display, x.stringToKeysym(keyName));
    const auto control = x.keysymToKeycode(impl->display, x.stringToKeysym("Control_L"));
    // An unknown name gives 0. Leaving before anything is pressed keeps Control from staying down,
    // though the pointer has already moved.
    if (key == 0 || control == 0)
        return false;
    if (withControl)
        x.fakeKey(impl->display, control, True, 0);
    x.fakeKey(impl->display, key, True, 0);
    x.fakeKey(impl->display, key, False, 20);
    // Control is released after the key, so it is held for the whole stroke.
    if (withControl)
        x.fakeKey(impl->display, control, False, 0);
    x.sync(impl->display, False);
    return true;
}

// Looks only at direct children of the root, unlike findWindows(), because only siblings have a
// common stacking order. A window that a window manager has put inside its own frame is therefore
// not listed.
std::vector<unsigned long> X11Display::stackOf(pid_t pid)
{
    std::vector<unsigned long> stack;
    if (!isOpen())
        return stack;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (impl->x.queryTree(impl->display, impl->x.defaultRootWindow(impl->display), &root, &parent, &children, &count)
        == 0)
        return stack;
    // XQueryTree lists the children of the root from the bottom of the stack to its top.
    for (unsigned int i = 0; i < count; ++i)
        if (impl->createdBy(children[i], pid) && impl->isViewable(children[i]))
            stack.push_back(children[i]);
    if (children != nullptr)
        impl->x.free(children);
    return stack;
}

bool X11Display::requestClose(unsigned long window)
{
    if (!isOpen())
        return false;
    auto& x = impl->x;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.internAtom(impl->display, "WM_PROTOCOLS", False);
    // Format 32 makes the server read the data as longs, the form in which the two values below
    // are stored.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.internAtom(impl->display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window. Success means that
    // it was sent, not that the window closed.
    const bool sent = x.sendEvent(impl->display, window, False, NoEventMask, &event) != 0;
    x.sync(impl->display, False);
    return sent;
}

bool X11Display::announceCloseProtocol()
{
    if (!isOpen())
        return false;
    // Asking with False creates the names. They last until the server resets, by default when its
    // last client leaves, which the open connection prevents.
    const bool named = impl->x.internAtom(impl->display, "WM_PROTOCOLS", False) != None
                       && impl->x.internAtom(impl->display, "WM_DELETE_WINDOW", False) != None;
    impl->x.sync(impl->display, False);
    return named;
}

// Opens a connection of its own for the one count and closes it on return. The -1 keeps a missing
// display apart from a count of 0.
int countViewableWindows(const std::string& title, pid_t pid)
{
    X11Display display;
    return display.isOpen() ? static_cast<int>(display.findWindows(title, pid).size()) : -1;
}
