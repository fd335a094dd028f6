#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LibraryView;

// One node of the IR library in the tree: a group that opens and closes, or an entry. It
// follows its node, so undo and redo of library edits show at once; child items exist only
// while the item is open.
class LibraryTreeItem : public juce::TreeViewItem, public juce::ValueTree::Listener
{
public:
    static constexpr int itemHeight = 26;

    LibraryTreeItem(juce::ValueTree node, LibraryView& owner);
    ~LibraryTreeItem() override;

    const juce::ValueTree& getNode() const noexcept { return node; }

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return itemHeight; }
    bool canBeSelected() const override { return true; }
    void paintItem(juce::Graphics& g, int width, int height) override;
    // The whole name, when the row is too narrow to show it; else none.
    juce::String getTooltip() override;
    void itemClicked(const juce::MouseEvent& e) override;
    void itemDoubleClicked(const juce::MouseEvent& e) override;
    void itemSelectionChanged(bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped(const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;

    // Makes the items of the children the library view shows, keeping those already there; those
    // of groups shown by a search wait to be opened (openWaitingGroups), and open ones follow the
    // search too.
    void refreshSubItems();
    // Opens the groups below this item that wait to be opened, in tree order, while `inTime`
    // says there is time; true when some still wait. Opening makes the items of the group's
    // entries, which for a search that shows thousands takes longer than a frame.
    bool openWaitingGroups(const std::function<bool()>& inTime);

private:
    // Whether the items are those of `nodes`, in that order.
    bool showsExactly(const juce::Array<juce::ValueTree>& nodes);
    // The index in the node's children for a drop at `itemIndex` among the items shown.
    int nodeIndexForDrop(int itemIndex);
    void childrenChanged(const juce::ValueTree& parent);

    juce::ValueTree node;
    LibraryView& owner;
    bool waitingToOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibraryTreeItem)
};
