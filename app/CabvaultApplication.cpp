#include "app/CabvaultApplication.h"

#include "app/MainWindow.h"
#include "app/MidiPortChoice.h"
#include "app/QuitSequence.h"
#include "app/TerminationSignals.h"
#include "device/model/Pedal.h"
#include "device/transport/TracingPorts.h"
#include "foundation/AppSettings.h"
#include "foundation/Language.h"
#include "ir/IRFlowRegistry.h"
#include "simulator/SimulatedPedalSwitch.h"
#include "ui/WindowEventPump.h"

CabvaultApplication::CabvaultApplication() = default;

CabvaultApplication::~CabvaultApplication()
{
    getAppProperties().closeFiles();
    mainWindow = nullptr;
}

const juce::String CabvaultApplication::getApplicationName()
{
    return applicationName;
}

const juce::String CabvaultApplication::getApplicationVersion()
{
    return CABVAULT_VERSION;
}

bool CabvaultApplication::moreThanOneInstanceAllowed()
{
    return false;
}

void CabvaultApplication::initialise(const juce::String&)
{
    auto& properties = getAppProperties();
    properties.setStorageParameters(makeSettingsOptions());

    const auto installFolder = getInstallFolder();
    const auto language = settleLanguage(*properties.getUserSettings(), installFolder);
    applyTranslation(language, installFolder);

    terminationSignals = std::make_unique<TerminationSignals>();
    windowEventPump = std::make_unique<WindowEventPump>();
    // The system's MIDI ports or, when asked for, the simulated pedal; its traffic is logged when
    // CABVAULT_TRACE names a file.
    pedal = std::make_unique<Pedal>(traceIfAsked(getMidiPortProvider()));
    mainWindow = std::make_unique<MainWindow>(applicationName, *pedal);
    // The pedal is looked for whether or not the update server has a version list.
    lookForChosenMidiPort(*pedal);
    pedal->start();
}

void CabvaultApplication::shutdown()
{
    quitSequence = nullptr;
    mainWindow = nullptr;
    windowEventPump = nullptr;
    // Writes a change still waiting for its delayed save.
    getAppProperties().closeFiles();
    // Last, so a second signal during the shutdown cannot kill the process half-way.
    terminationSignals = nullptr;
}

void CabvaultApplication::anotherInstanceStarted(const juce::String&)
{
    // The running window stays as it is.
}

void CabvaultApplication::systemRequestedQuit()
{
    // Dialogs and menus are cancelled first; they close asynchronously, so try again shortly.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        new AsyncQuitRetrier();
        return;
    }
    closeDown();
}

void CabvaultApplication::closeDown()
{
    if (quitSequence != nullptr)
        return;
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    if (mainWindow != nullptr)
        mainWindow->setVisible(false);
    // Before initialise() there is no pedal to stop, nor anything that uses one.
    if (pedal == nullptr)
    {
        quit();
        return;
    }
    quitSequence = std::make_unique<QuitSequence>(*pedal, getIRFlowRegistry(), [] { quit(); });
}

CabvaultApplication::AsyncQuitRetrier::AsyncQuitRetrier()
{
    startTimer(200);
}

void CabvaultApplication::AsyncQuitRetrier::timerCallback()
{
    stopTimer();
    delete this;
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
