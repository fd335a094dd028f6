#include "gui/IgnoreX11Errors.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

bool ignoreX11ErrorsAsTheApplicationDoes()
{
#if JUCE_LINUX
    // Xlib is loaded at run time, as JUCE loads it, so the tests do not link it.
    using ErrorHandler = int (*)(void* display, void* event);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    auto* library = dlopen("libX11.so.6", RTLD_LAZY);
    auto setHandler = library != nullptr ? (SetErrorHandler)dlsym(library, "XSetErrorHandler") : nullptr;
    if (setHandler == nullptr)
        return false;
    setHandler([](void*, void*) { return 0; });
#endif
    return true;
}
