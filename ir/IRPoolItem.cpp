#include "ir/IRPoolItem.h"

#include "ui/UiFont.h"
#include "ir/IRPoolComponent.h"
#include "ir/storage/IRPoolNodes.h"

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
    return node[IRPoolIds::name].toString();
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
    g.drawText(getUniqueName(), 4, 0, width - 4, height, juce::Justification::centredLeft, true);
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
    for (const auto& path : files)
        if (!juce::File(path).hasFileExtension("wav"))
            return false;
    return true;
}

void IRPoolItem::filesDropped(const juce::StringArray& files, int insertIndex)
{
    // Files dropped into a group go beside it: imports make groups only at the top level.
    if (isGroupNode(node))
        insertIndex = node.getParent().indexOf(node);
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
        owner.moveSelectedItems(node, insertIndex);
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
    for (const auto& child : node)
        addSubItem(new IRPoolItem(child, owner));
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
