#include "gui/RunningApp.h"

#include "app/MainContentComponent.h"

#include <csignal>
#include <thread>

using namespace std::chrono_literals;

namespace
{
const juce::Point<int> awayFromButtons { 600, 650 };
// An empty place in the bar, between the IR page button and the logo.
const juce::Point<int> quietPlace { 850, 50 };
// The first slot row (56 pixels high under the list's header) right of any name, and the gap
// between it and the second row.
const juce::Rectangle<int> firstRowBlank { 400, 140, 500, 35 };
constexpr int rowGapY = 187;
// The rows and the bar, which change with the connection.
const juce::Rectangle<int> connectionArea { 0, 0, 1000, 660 };

std::map<std::string, std::string> environment(const juce::File& home, const juce::File& unpluggedMarker,
                                               const juce::File& silentMarker, std::map<std::string, std::string> extra)
{
    auto variables = environmentUnder(home);
    variables["CABVAULT_SIMULATED_PEDAL_UNPLUGGED"] = unpluggedMarker.getFullPathName().toStdString();
    variables["CABVAULT_SIMULATED_PEDAL_SILENT"] = silentMarker.getFullPathName().toStdString();
    variables.merge(extra);
    return variables;
}
} // namespace

bool showsSlotRows(const juce::Image& content)
{
    if (!content.isValid())
        return false;
    const auto rowColour = content.getPixelAt(firstRowBlank.getX(), firstRowBlank.getY());
    for (int y = firstRowBlank.getY(); y < firstRowBlank.getBottom(); ++y)
        for (int x = firstRowBlank.getX(); x < firstRowBlank.getRight(); ++x)
            if (content.getPixelAt(x, y) != rowColour)
                return false;
    return content.getPixelAt(firstRowBlank.getX(), rowGapY) != rowColour;
}

bool samePixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (!a.isValid() || !b.isValid())
        return false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

RunningApp::RunningApp(const juce::File& homeFolder, std::map<std::string, std::string> extraEnvironment)
    : unpluggedMarker(homeFolder.getChildFile("pedal-unplugged")),
      silentMarker(homeFolder.getChildFile("pedal-silent")),
      home(homeFolder),
      process(environment(homeFolder, unpluggedMarker, silentMarker, std::move(extraEnvironment)))
{}

bool RunningApp::waitForWindow(std::chrono::milliseconds limit)
{
    return process.waitForWindow(limit)
           && pollUntil(
               [this] {
                   const auto size = display.sizeOf(mainWindow());
                   return size.x >= MainContentComponent::defaultWidth && size.y >= MainContentComponent::defaultHeight;
               },
               limit);
}

bool RunningApp::waitForConnection(std::chrono::milliseconds limit)
{
    return pollUntil(
        [&] {
            const auto now = content();
            if (!showsSlotRows(now))
                return false;
            connectionSeen = std::chrono::steady_clock::now();
            if (connected.isValid())
                return samePixels(now, connected, ejectOrReloadArea);
            // Learnt once the window has settled: the spinner gone, every row painted.
            std::this_thread::sleep_for(300ms);
            const auto settled = content();
            if (!samePixels(now, settled, connectionArea))
                return false;
            connected = settled;
            return true;
        },
        limit);
}

unsigned long RunningApp::mainWindow()
{
    const auto windows = display.findWindows(AppProcess::windowTitle, process.getPid());
    return windows.size() == 1 ? windows.front() : 0;
}

juce::Point<int> RunningApp::contentOrigin(unsigned long window)
{
    return { 0, display.sizeOf(window).y - MainContentComponent::defaultHeight };
}

juce::Image RunningApp::windowPicture()
{
    return display.grab(mainWindow());
}

juce::Image RunningApp::content()
{
    const auto image = windowPicture();
    if (!image.isValid() || image.getHeight() < MainContentComponent::defaultHeight)
        return {};
    return image
        .getClippedImage({ 0, image.getHeight() - MainContentComponent::defaultHeight,
                           MainContentComponent::defaultWidth, MainContentComponent::defaultHeight })
        .createCopy();
}

bool RunningApp::clickContent(juce::Point<int> at)
{
    const auto window = mainWindow();
    const auto origin = contentOrigin(window);
    return display.click(window, origin + at) && display.movePointer(window, origin + awayFromButtons);
}

bool RunningApp::openPreferences(const juce::String& title)
{
    // As a person would, the window is clicked first: keys go to the component with the focus,
    // and a closed dialog leaves none.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (clickContent(quietPlace) && display.pressKey(mainWindow(), "comma", true)
            && pollUntil([&] { return dialogShown(title); }, 3s))
            return true;
    return false;
}

bool RunningApp::dialogShown(const juce::String& title)
{
    return process.windows(title.toStdString()) == 1;
}

bool RunningApp::waitForDialog(const juce::String& title, bool shown)
{
    return pollUntil([&] { return dialogShown(title) == shown; }, 10s);
}

bool RunningApp::clickInDialog(const juce::String& title, juce::Point<int> contentSize, juce::Point<int> at)
{
    const auto windows = display.findWindows(title.toStdString(), process.getPid());
    if (windows.size() != 1)
        return false;
    // The dialog draws a thin border round it and its title bar above the content.
    const auto size = display.sizeOf(windows.front());
    const int border = (size.x - contentSize.x) / 2;
    const int top = size.y - contentSize.y - border;
    return display.click(windows.front(), at.translated(border, top));
}

bool RunningApp::pressCloseButton()
{
    const auto window = mainWindow();
    return window != 0 && display.requestClose(window);
}

bool RunningApp::pressQuitKeys()
{
    return clickContent(quietPlace) && display.pressKey(mainWindow(), "q", true);
}

bool RunningApp::chooseQuitFromTheMenu()
{
    const auto window = mainWindow();
    const auto before = display.stackOf(process.getPid()).size();
    // "MENU" is the first item of the menu bar, above the content.
    if (window == 0 || !display.click(window, { 24, contentOrigin(window).y / 2 }))
        return false;
    unsigned long menu = 0;
    if (!pollUntil(
            [&] {
                const auto stack = display.stackOf(process.getPid());
                menu = stack.size() > before ? stack.back() : 0;
                return menu != 0;
            },
            5s))
        return false;
    // Three items of one height, "Quit" the last. The menu highlights the item under the pointer
    // on its own timer, and a click counts only on a highlighted item: point first, then click.
    const auto size = display.sizeOf(menu);
    const juce::Point<int> quitItem { size.x / 2, size.y * 5 / 6 };
    if (!display.movePointer(menu, quitItem))
        return false;
    std::this_thread::sleep_for(400ms);
    return display.click(menu, quitItem);
}

std::optional<int> RunningApp::quit()
{
    process.signal(SIGTERM);
    return process.waitForExit(30s);
}

juce::PropertiesFile RunningApp::settings() const
{
    return juce::PropertiesFile(home.getChildFile(".Cabvault for VT-60CX+/Cabvault for VT-60CX+.settings"),
                                juce::PropertiesFile::Options());
}
