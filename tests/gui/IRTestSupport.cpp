/*
 * Sets up a slot list on a connected simulated pedal and a library view, and drives the list as a
 * user would: dropping files on a row, answering questions, waiting for flows. Flows run off the
 * message thread, so the helpers pump messages until a condition holds. The flow registry and the
 * modal component manager are shared by the whole process, so the destructor closes dialogs and
 * waits for flows before the next test.
 */
#include "gui/IRTestSupport.h"

#include "gui/ShellTestSupport.h"
#include "ir/IRFlowRegistry.h"
#include "support/TestWav.h"

#include <gtest/gtest.h>

SlotListUnderTest::SlotListUnderTest(SimulatedPedal pedal) : simulated(std::move(pedal))
{
    list.setSize(900, 640);
    EXPECT_TRUE(simulated.connect());
    EXPECT_TRUE(pumpMessagesUntil([this] { return !list.getRows().empty(); }, std::chrono::seconds(10)));
}

SlotListUnderTest::~SlotListUnderTest()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    // The order matters: a running flow is told to stop after its current file, waitForAll then
    // blocks without pumping, and the last pump delivers what is still queued while the list
    // exists.
    getIRFlowRegistry().cancelBetweenFiles();
    EXPECT_TRUE(getIRFlowRegistry().waitForAll(20000));
    pumpMessages(20);
}

LibraryViewUnderTest::LibraryViewUnderTest(const LibraryFolders& folders, juce::UndoManager& undoManager)
    : library(folders, undoManager), slotSets(folders), view(library, slotSets)
{}

juce::File SlotListUnderTest::wav(const juce::String& name) const
{
    return writeTestWav(files.get().getChildFile(name + ".wav"));
}

juce::File SlotListUnderTest::brokenWav(const juce::String& name) const
{
    const auto file = files.get().getChildFile(name + ".wav");
    EXPECT_TRUE(file.replaceWithText("not a RIFF file, just text"));
    return file;
}

juce::Point<int> SlotListUnderTest::pointOnRow(int row)
{
    list.scrollToEnsureRowIsOnscreen(row);
    const auto* viewport = list.getViewport();
    // Row 60 in a list scrolled down by 55 rows lands 5.5 row heights below the viewport's top
    // edge.
    return { list.getWidth() / 2, viewport->getY() + row * SlotListView::rowHeight - viewport->getViewPositionY()
                                      + SlotListView::rowHeight / 2 };
}

void SlotListUnderTest::dropFiles(const juce::Array<juce::File>& fileList, int row)
{
    juce::StringArray paths;
    for (const auto& file : fileList)
        paths.add(file.getFullPathName());
    const auto point = pointOnRow(row);
    ASSERT_TRUE(list.isInterestedInFileDrag(paths));
    list.fileDragEnter(paths, point.x, point.y);
    list.fileDragMove(paths, point.x, point.y);
    list.filesDropped(paths, point.x, point.y);
}

bool SlotListUnderTest::waitForFlowEnd(int keepOpen, std::chrono::milliseconds limit)
{
    return pumpMessagesUntil(
        [keepOpen] { return getIRFlowRegistry().getNumRunning() == 0 && countModalComponents() <= keepOpen; }, limit);
}

void answerQuestion(const juce::String& button)
{
    auto* question = findAlertWindow();
    ASSERT_NE(question, nullptr) << "no question to answer with " << button;
    const juce::Component::SafePointer<juce::Component> open(question);
    question->triggerButtonClick(button);
    EXPECT_TRUE(pumpMessagesUntil([&open] { return open == nullptr; }, std::chrono::seconds(10)));
    pumpMessages(50);
}

juce::AlertWindow* findAlertWindow()
{
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

std::string padded(const std::string& name)
{
    // The name may have at most 20 bytes, since the unsigned subtraction would wrap; "Good" gets
    // 16 blanks.
    return name + std::string(20 - name.size(), ' ');
}
