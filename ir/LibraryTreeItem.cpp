/*
 * Shows the nodes of the IR library as rows of a tree and passes clicks, drags and drops on a row
 * to the LibraryView. Each item listens to its node, so a library edit reaches childrenChanged,
 * where refreshSubItems matches the items to the children that the view's filter shows. Groups
 * found by a search are not opened there: they are marked waitingToOpen, and the view opens them
 * through openWaitingGroups in slices of time. For drops, nodeIndexForDrop turns a place among the
 * shown items into an index among all children.
 */
#include "ir/LibraryTreeItem.h"

#include "ir/LibraryView.h"
#include "ir/storage/LibraryNodes.h"
#include "ui/UiFont.h"

#include <utility>

namespace
{
constexpr int nameIndent = 4;

// paintItem draws with this font and getTooltip measures with it; if the two differed, the tooltip
// would come for names that fit or be missing for names cut off.
juce::Font nameFont()
{
    return makeUiFont(18.0f, juce::Font::bold);
}
} // namespace

LibraryTreeItem::LibraryTreeItem(juce::ValueTree itemNode, LibraryView& libraryView)
    : node(std::move(itemNode)), owner(libraryView)
{
    // JUCE keeps listeners on the ValueTree object, not on the data it refers to, so the member is
    // registered and not the parameter. Changes anywhere below the node are reported too.
    node.addListener(this);
}

LibraryTreeItem::~LibraryTreeItem()
{
    node.removeListener(this);
}

bool LibraryTreeItem::mightContainSubItems()
{
    return node.getNumChildren() > 0;
}

juce::String LibraryTreeItem::getUniqueName() const
{
    // The tree keeps open groups and the selection by these names, across edits and searches: an
    // entry's library file name is unique, where display names may repeat or be empty.
    if (isIRNode(node))
        return "ir:" + node[LibraryIds::filename].toString();
    return "group:" + node[LibraryIds::name].toString();
}

void LibraryTreeItem::itemOpennessChanged(bool isNowOpen)
{
    // openWaitingGroups relies on this: its setOpen comes through here, as does an opening by
    // hand, and either way the group no longer waits.
    waitingToOpen = false;
    if (isNowOpen)
        refreshSubItems();
    else
        clearSubItems();
}

void LibraryTreeItem::paintItem(juce::Graphics& g, int width, int height)
{
    g.setColour(juce::Colour(0xFFA9A9A9));
    g.setFont(nameFont());
    g.drawText(node[LibraryIds::name].toString(), nameIndent, 0, width - nameIndent, height,
               juce::Justification::centredLeft, true);
}

juce::String LibraryTreeItem::getTooltip()
{
    const auto name = node[LibraryIds::name].toString();
    const auto room = static_cast<float>(getItemPosition(false).getWidth() - nameIndent);
    return nameFont().getStringWidthFloat(name) > room ? name : juce::String();
}

void LibraryTreeItem::itemClicked(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        owner.showContextMenu(node);
}

void LibraryTreeItem::itemDoubleClicked(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        owner.showRenameDialog(node);
}

void LibraryTreeItem::itemSelectionChanged(bool)
{
    owner.selectionChanged();
}

juce::var LibraryTreeItem::getDragSourceDescription()
{
    return isIRNode(node) ? LibraryView::irDragDescription : LibraryView::groupDragDescription;
}

bool LibraryTreeItem::isInterestedInFileDrag(const juce::StringArray& files)
{
    // Folders are welcome: what is not a WAV file inside them is skipped and counted.
    for (const auto& path : files)
        if (!juce::File(path).hasFileExtension("wav") && !juce::File(path).isDirectory())
            return false;
    return true;
}

void LibraryTreeItem::filesDropped(const juce::StringArray& files, int insertIndex)
{
    // Files dropped into a group go beside it: imports make groups only at the top level.
    insertIndex = isGroupNode(node) ? node.getParent().indexOf(node) : nodeIndexForDrop(insertIndex);
    owner.importFiles(files, insertIndex);
}

bool LibraryTreeItem::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    // Entries and items without sub-items take no library drag. A dragged group is also refused by
    // another group, so groups do not get nested by a drop.
    if (isIRNode(node) || getNumSubItems() == 0)
        return false;
    if (details.description.toString() == LibraryView::groupDragDescription)
        return !isGroupNode(node);
    return details.description.toString() == LibraryView::irDragDescription;
}

void LibraryTreeItem::itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex)
{
    // The move may rebuild this item: nothing of it is touched afterwards.
    if (LibraryView::isLibraryDragDescription(details.description))
        owner.moveSelectedItems(node, nodeIndexForDrop(insertIndex));
}

void LibraryTreeItem::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    repaintItem();
}

void LibraryTreeItem::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&)
{
    childrenChanged(parent);
}

void LibraryTreeItem::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int)
{
    childrenChanged(parent);
}

void LibraryTreeItem::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int)
{
    childrenChanged(parent);
}

void LibraryTreeItem::refreshSubItems()
{
    const auto& filter = owner.getFilter();
    juce::Array<juce::ValueTree> shown;
    for (const auto& child : node)
        if (filter.isShown(child))
            shown.add(child);

    // Items that stay shown are kept, with their selection: a search typed key by key that keeps
    // showing the same entries builds no items again.
    if (!showsExactly(shown))
    {
        clearSubItems();
        for (const auto& child : shown)
            addSubItem(new LibraryTreeItem(child, owner));
    }
    // Open groups follow the filter at once. Closed ones are only marked while a search is active,
    // and the view is asked for an opening run just when the mark is new. Without a search the
    // mark is taken back, so a group left over from an ended search stays closed.
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* item = static_cast<LibraryTreeItem*>(getSubItem(i));
        if (item->node.getNumChildren() == 0)
            continue;
        if (item->isOpen())
            item->refreshSubItems();
        else if (!filter.isActive())
            item->waitingToOpen = false;
        else if (!std::exchange(item->waitingToOpen, true))
            owner.openWaitingGroupsSoon();
    }
}

bool LibraryTreeItem::openWaitingGroups(const std::function<bool()>& inTime)
{
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        auto* item = static_cast<LibraryTreeItem*>(getSubItem(i));
        if (item->waitingToOpen)
        {
            // The mark stays set when time runs out, so the next call finds this group again. With
            // three groups waiting and time for two, the call returns true, and the next one
            // passes the two open groups and opens the third.
            if (!inTime())
                return true;
            item->setOpen(true);
        }
        if (item->isOpen() && item->openWaitingGroups(inTime))
            return true;
    }
    return false;
}

bool LibraryTreeItem::showsExactly(const juce::Array<juce::ValueTree>& nodes)
{
    if (getNumSubItems() != nodes.size())
        return false;
    for (int i = 0; i < nodes.size(); ++i)
        if (static_cast<LibraryTreeItem*>(getSubItem(i))->node != nodes[i])
            return false;
    return true;
}

// With children A, B, C, D and a search that shows B and D, a drop at item 1 gives D's index 3,
// and a drop after the last item gives 3 + 1 = 4. With no items shown the result is -1.
int LibraryTreeItem::nodeIndexForDrop(int itemIndex)
{
    // During a search the items are a part of the children; without one this changes nothing.
    if (itemIndex < 0)
        return itemIndex;
    if (itemIndex < getNumSubItems())
        return node.indexOf(static_cast<LibraryTreeItem*>(getSubItem(itemIndex))->node);
    if (getNumSubItems() > 0)
        return node.indexOf(static_cast<LibraryTreeItem*>(getSubItem(getNumSubItems() - 1))->node) + 1;
    return -1;
}

void LibraryTreeItem::childrenChanged(const juce::ValueTree& parent)
{
    // Changes deeper in the library are reported to the items above as well; only the item whose
    // own children changed has to rebuild.
    if (parent != node)
        return;
    const bool wasOpen = isOpen();
    refreshSubItems();
    treeHasChanged();
    if (isOpen() != wasOpen)
        setOpen(wasOpen);
}
