#pragma once

#include "gui/AppProcess.h"
#include "gui/X11Windows.h"

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <map>
#include <optional>

// A run of the real program on the simulated pedal with `home` as its home folder, seen through
// its X window and driven with synthesized clicks and keys, as a person at the screen would.
// While the file `unpluggedMarker` exists, the simulated pedal is unplugged.
class RunningApp
{
public:
    // The Eject and Reload buttons' place in the navigation bar.
    static inline const juce::Rectangle<int> ejectOrReloadArea { 292, 46, 40, 40 };

    explicit RunningApp(const juce::File& home, std::map<std::string, std::string> extraEnvironment = {});

    // Waits for the main window at its full size (JUCE may show a small window first and
    // replace it); false if it did not show within `limit`.
    bool waitForWindow(std::chrono::milliseconds limit);
    // Waits for the pedal to connect: the slot list shows its rows. The connected picture is
    // learnt on the first connection; later ones must show the same button (Eject).
    bool waitForConnection(std::chrono::milliseconds limit);
    // When the last waitForConnection first saw the connected picture.
    std::chrono::steady_clock::time_point connectionSeenAt() const { return connectionSeen; }

    // The whole main window, menu bar included.
    juce::Image windowPicture();
    // The main window's content, below the menu bar.
    juce::Image content();
    const juce::Image& connectedPicture() const { return connected; }

    // Clicks `at` in the content, then moves the pointer away from the buttons.
    bool clickContent(juce::Point<int> at);
    // Clicks an empty place of the main window, then types Ctrl+, until the dialog titled
    // `title` shows (a few tries: on a busy display the first key can arrive before the focus).
    bool openPreferences(const juce::String& title);
    bool dialogShown(const juce::String& title);
    bool waitForDialog(const juce::String& title, bool shown);
    // Clicks `at` in the content (of `contentSize`) of the dialog titled `title`.
    bool clickInDialog(const juce::String& title, juce::Point<int> contentSize, juce::Point<int> at);

    // SIGTERM is the system's quit request, as the window's close button is; the exit code.
    std::optional<int> quit();
    // The main window's close button, as a window manager sends it.
    bool pressCloseButton();
    // Clicks "MENU" in the menu bar, then the menu's last item, "Quit".
    bool chooseQuitFromTheMenu();
    // Clicks an empty place of the main window, then types Ctrl+Q.
    bool pressQuitKeys();
    std::optional<int> waitForExit(std::chrono::milliseconds limit) { return process.waitForExit(limit); }
    // The viewable windows of the program, from the bottom of the stack to its top.
    std::vector<unsigned long> windowStack() { return display.stackOf(process.getPid()); }
    X11Display& getDisplay() { return display; }
    pid_t getPid() const { return process.getPid(); }
    juce::PropertiesFile settings() const;

    const juce::File unpluggedMarker;
    // While this file exists the simulated pedal stops answering.
    const juce::File silentMarker;

private:
    // The main window as it is now (its X window can be replaced while the program runs); 0 if
    // there is not exactly one.
    unsigned long mainWindow();
    juce::Point<int> contentOrigin(unsigned long window);

    juce::File home;
    AppProcess process;
    X11Display display;
    juce::Image connected;
    std::chrono::steady_clock::time_point connectionSeen;
};

// True if the content shows the slot list's rows: the first row's name cell (blank right of the
// name) is of one colour, and the gap below the row is not.
bool showsSlotRows(const juce::Image& content);

// True if the two pictures are alike in `area`.
bool samePixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);
