#include "ir/IRPageComponent.h"

#include "device/commands/PedalNames.h"
#include "ir/IRFlowRegistry.h"
#include "ir/storage/LibraryNodes.h"

namespace
{
enum LayoutItem
{
    slotListItem = 0,
    dividerItem = 1,
    libraryItem = 2
};
} // namespace

IRPageComponent::IRPageComponent(Pedal& deviceModel, LibraryFolders libraryFolders)
    : device(deviceModel),
      irLibrary(libraryFolders),
      slotSets(libraryFolders),
      slotList(deviceModel),
      library(irLibrary, slotSets),
      divider(&layout, dividerItem, true)
{
    addAndMakeVisible(slotList);
    addAndMakeVisible(library);
    slotList.setLibrary(&library);
    slotList.setSlotSets(&slotSets);
    slotList.onSelectionChanged = [this] { showPreviewOf(findLibraryEntryOfSelectedSlot()); };

    layout.setItemLayout(slotListItem, -0.5, -0.9, -0.75);
    layout.setItemLayout(dividerItem, dividerWidth, dividerWidth, dividerWidth);
    layout.setItemLayout(libraryItem, 256, 360, 256);
    addAndMakeVisible(divider);
    addChildComponent(preview);

    library.addChangeListener(this);
    device.addListener(this);
}

IRPageComponent::~IRPageComponent()
{
    // The load and rename flows record into the slot sets held here: they end their current
    // file and stop before these go.
    auto& flows = getIRFlowRegistry();
    flows.cancelBetweenFiles();
    flows.waitForAll();
    device.removeListener(this);
    library.removeChangeListener(this);
}

void IRPageComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1A1E24));
}

void IRPageComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != &library)
        return;
    const auto selected = library.getSelectedNodes();
    const bool oneEntry = selected.size() == 1 && selected.getFirst().hasType(LibraryIds::ir);
    showPreviewOf(oneEntry ? selected.getFirst() : juce::ValueTree());
}

juce::ValueTree IRPageComponent::findLibraryEntryOfSelectedSlot()
{
    const auto& rows = slotList.getRows();
    const int row = slotList.getSelectedRow();
    if (slotList.getNumSelectedRows() != 1 || row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    const auto slotName = trimmedIRName(rows[static_cast<std::size_t>(row)].name);
    if (slotName.isEmpty())
        return {};
    // A load gives the slot the entry's name folded, cut and cleaned to the pedal's 20 characters.
    for (const auto& entry : collectIRNodes(irLibrary.getRoot()))
        if (trimmedIRName(nameForPedal(entry[LibraryIds::name].toString().toStdString())) == slotName)
            return entry;
    return {};
}

void IRPageComponent::showPreviewOf(const juce::ValueTree& entry)
{
    const bool shown = entry.isValid();
    if (shown)
        preview.showFile(irLibrary.getFileOf(entry));
    else
        preview.clear();
    if (preview.isVisible() != shown)
    {
        preview.setVisible(shown);
        resized();
    }
}

void IRPageComponent::resized()
{
    const int previewSpace = preview.isVisible() ? previewHeight : 0;
    const int top = getHeight() - bottomMargin - previewSpace;
    juce::Component* items[] = { &slotList, &divider, &library };
    layout.layOutComponents(items, 3, 0, 0, getWidth(), top, false, true);
    preview.setBounds(0, top, getWidth(), previewSpace);
}
