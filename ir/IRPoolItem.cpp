#include "ir/IRPoolItem.h"

#include "ir/IRPoolComponent.h"
#include "ir/storage/IRPoolNodes.h"
#include "ui/UiFont.h"

IRPoolItem::IRPoolItem(juce::ValueTree itemNode, IRPoolComponent& libraryView)
    : node(std::move(itemNode)), owner(libraryView)
{
    node.addListener(this);
}

IRPoolItem::~IRPoolItem()
{
    node.removeListener(this);
}

bool IRPoolItem::mightContainSubItems()
{
    return node.getNumChildren() > 0;
}

juce::String IRPoolItem::getUniqueName() const
{
    // The tree keeps open groups and the selection by these names, across edits and searches: an
    // entry's pool file name is unique, where display names may repeat or be empty.
    if (isIRNode(node))
        return "ir:" + node[IRPoolIds::filename].toString();
    return "group:" + node[IRPoolIds::name].toString();
}

void IRPoolItem::itemOpennessChanged(bool isNowOpen)
{
    if (isNowOpen)
        refreshSubItems();
    else
        clearSubItems();
}

void IRPoolItem::paintItem(juce::Graphics& g, int width, int height)
{
    g.setColour(juce::Colour(0xFFA9A9A9));
    g.setFont(makeUiFont(18.0f, juce::Font::bold));
    g.drawText(node[IRPoolIds::name].toString(), 4, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void IRPoolItem::itemClicked(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        owner.showContextMenu(node);
}

void IRPoolItem::itemDoubleClicked(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        owner.showRenameDialog(node);
}

void IRPoolItem::itemSelectionChanged(bool)
{
    owner.selectionChanged();
}

juce::var IRPoolItem::getDragSourceDescription()
{
    return isIRNode(node) ? IRPoolComponent::irDragDescription : IRPoolComponent::groupDragDescription;
}

bool IRPoolItem::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Folders are welcome: what is not a WAV file inside them is skipped and counted.
    for (const auto& path : files)
        if (!juce::File(path).hasFileExtension("wav") && !juce::File(path).isDirectory())
            return false;
    return true;
}

void IRPoolItem::filesDropped(const juce::StringArray& files, int insertIndex)
{
    // Files dropped into a group go beside it: imports make groups only at the top level.
    insertIndex = isGroupNode(node) ? node.getParent().indexOf(node) : nodeIndexForDrop(insertIndex);
    owner.importFiles(files, insertIndex);
}

bool IRPoolItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    if (isIRNode(node) || getNumSubItems() == 0)
        return false;
    if (details.description.toString() == IRPoolComponent::groupDragDescription)
        return !isGroupNode(node);
    return details.description.toString() == IRPoolComponent::irDragDescription;
}

void IRPoolItem::itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    // The move may rebuild this item: nothing of it is touched afterwards.
    if (IRPoolComponent::isLibraryDragDescription(details.description))
        owner.moveSelectedItems(node, nodeIndexForDrop(insertIndex));
}

void IRPoolItem::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    repaintItem();
}

void IRPoolItem::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&)
{
    childrenChanged(parent);
}

void IRPoolItem::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int)
{
    childrenChanged(parent);
}

void IRPoolItem::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int)
{
    childrenChanged(parent);
}

void IRPoolItem::refreshSubItems()
{
    clearSubItems();
    const auto& filter = owner.getFilter();
    for (const auto& child : node)
    {
        if (!filter.isShown(child))
            continue;
        auto* item = new IRPoolItem(child, owner);
        addSubItem(item);
        if (filter.isActive() && child.getNumChildren() > 0)
            item->setOpen(true);
    }
}

int IRPoolItem::nodeIndexForDrop(int itemIndex)
{
    // During a search the items are a part of the children; without one this changes nothing.
    if (itemIndex < 0)
        return itemIndex;
    if (itemIndex < getNumSubItems())
        return node.indexOf(static_cast<IRPoolItem*>(getSubItem(itemIndex))->node);
    if (getNumSubItems() > 0)
        return node.indexOf(static_cast<IRPoolItem*>(getSubItem(getNumSubItems() - 1))->node) + 1;
    return -1;
}

void IRPoolItem::childrenChanged(const juce::ValueTree& parent)
{
    if (parent != node)
        return;
    const bool wasOpen = isOpen();
    refreshSubItems();
    treeHasChanged();
    if (isOpen() != wasOpen)
        setOpen(wasOpen);
}
