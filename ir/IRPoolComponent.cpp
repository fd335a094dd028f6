/*
 * Shows the pool's tree of entries and groups and turns menu choices, keys, drops and dialogs into
 * edits of the pool. The pool owns the data; the tree items only mirror its nodes and rebuild
 * themselves when children change. Edits therefore run through applyEdit, which carries the open
 * groups and the selection across the rebuild and reports a failure. Dialogs, menus and posted
 * messages come back later, so they hold a SafePointer to this view and do nothing once it is
 * gone.
 */
#include "ir/IRPoolComponent.h"

#include "ir/storage/LibraryConvert.h"
#include "ir/IRConvertComponent.h"
#include "ir/IRPoolItem.h"
#include "ir/IRPropertiesComponent.h"
#include "ir/storage/IRPoolNodes.h"
#include "ui/FLDialogComponent.h"
#include "ui/LaunchDialog.h"

#include <limits>
#include <utility>

namespace
{
constexpr int headingHeight = 30;
constexpr int headingColumnHeight = 35;
constexpr int treeTop = 48;
constexpr int treeLeft = 8;
// How often the view looks whether its window is on the screen yet, to show a startup notice.
constexpr int noticeCheckMs = 100;
} // namespace

bool IRPoolComponent::isLibraryDragDescription(const juce::var& description)
{
    return description.toString() == irDragDescription || description.toString() == groupDragDescription;
}

IRPoolComponent::IRPoolComponent(IRPoolFolders folders, juce::UndoManager& undoManager)
    : pool(std::move(folders), undoManager)
{
    // The root is only a container: its children appear as the top level rows.
    treeView.setRootItemVisible(false);
    treeView.setDefaultOpenness(false);
    treeView.setMultiSelectEnabled(true);
    treeView.setColour(juce::TreeView::backgroundColourId, juce::Colour(0xFF292F39));
    treeView.setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(0xFF364250));
    treeView.setColour(juce::TreeView::dragAndDropIndicatorColourId, juce::Colour(0xFFF6AB6D));
    addAndMakeVisible(treeView);

    // A damaged "IRPool.db" has been set aside by now; the user hears once where it went.
    startupNotice = deserialize();
    if (startupNotice.failed())
        startTimer(noticeCheckMs);
}

// Polls until the view is showing in a window with a native peer, because the constructor runs
// before there is a window to put the notice over. The timer stops before the notice is shown, and
// the exchange leaves an ok result behind, so it appears once.
void IRPoolComponent::timerCallback()
{
    auto* window = getTopLevelComponent();
    if (!isShowing() || window == nullptr || window->getPeer() == nullptr)
        return;
    stopTimer();
    showFailure(std::exchange(startupNotice, juce::Result::ok()));
}

IRPoolComponent::~IRPoolComponent()
{
    // The tree view keeps a plain pointer to the root item and does not own it, so it lets go
    // before the item is destroyed.
    treeView.setRootItem(nullptr);
}

juce::Result IRPoolComponent::serialize()
{
    return pool.serialize();
}

// The root item is installed whether or not the read succeeded, so the tree always stands on the
// root the pool has now. The result goes back to the caller to report.
juce::Result IRPoolComponent::deserialize()
{
    const auto read = pool.deserialize();
    installRootItem();
    return read;
}

void IRPoolComponent::installRootItem()
{
    // Detached first: the assignment below destroys the old item, which the tree view would
    // otherwise still point to.
    treeView.setRootItem(nullptr);
    rootItem = std::make_unique<IRPoolItem>(pool.getRoot(), *this);
    treeView.setRootItem(rootItem.get());
    // Items make their sub items only when opened, so the hidden root has to be open for any row
    // to exist.
    rootItem->setOpen(true);
}

// Returns nodes rather than items. A ValueTree is a counted handle to shared data, so the list
// stays usable after an edit has rebuilt the items it was read from.
juce::Array<juce::ValueTree> IRPoolComponent::getSelectedNodes() const
{
    juce::Array<juce::ValueTree> nodes;
    for (int i = 0; i < treeView.getNumSelectedItems(); ++i)
        if (auto* item = dynamic_cast<IRPoolItem*>(treeView.getSelectedItem(i)))
            nodes.add(item->getNode());
    return nodes;
}

juce::Array<juce::ValueTree> IRPoolComponent::getSelectedIRs() const
{
    return IRPool::collectSelectedIRs(getSelectedNodes());
}

int IRPoolComponent::getSelectedIRCount() const
{
    // Counted as a drop takes them, so the rows shown during a drag are the rows it fills.
    juce::Array<juce::File> files;
    juce::StringArray names;
    getSelectedIRFiles(files, names, std::numeric_limits<int>::max());
    return files.size();
}

void IRPoolComponent::getSelectedIRFiles(juce::Array<juce::File>& files, juce::StringArray& names, int maxCount) const
{
    pool.getSelectedIRFiles(getSelectedNodes(), files, names, maxCount);
}

// The common path of the edits made here. The state is taken before the edit, while the old items
// still exist, and put back even when the edit failed, as it may have changed part of the tree by
// then. The failure is shown last, over a tree that is already restored.
void IRPoolComponent::applyEdit(const std::function<juce::Result()>& edit)
{
    // Items are rebuilt when their node's children change; the openness and the selection are
    // kept by the entries' names across that.
    const auto openness = treeView.getOpennessState(true);
    const auto result = edit();
    // Null when the tree had no state to give; the second argument restores the selection as well
    // as the openness.
    if (openness != nullptr)
        treeView.restoreOpennessState(*openness, true);
    showFailure(result);
}

void IRPoolComponent::importFiles(const juce::StringArray& paths, int insertIndex)
{
    juce::Array<juce::File> files;
    for (const auto& path : paths)
        if (juce::File(path).hasFileExtension("wav"))
            files.add(juce::File(path));
    applyEdit([&] { return pool.importFiles(files, insertIndex, {}, getSelectedNodes()); });
}

void IRPoolComponent::moveSelectedItems(juce::ValueTree target, int insertIndex)
{
    // The selection is read as the edit starts, before moving nodes rebuilds the items that hold
    // it.
    applyEdit([&] { return pool.moveItems(getSelectedNodes(), target, insertIndex); });
}

void IRPoolComponent::deleteSelectedItems()
{
    applyEdit([&] { return pool.deleteItems(getSelectedNodes()); });
}

void IRPoolComponent::rename(juce::ValueTree node, const juce::String& newName)
{
    applyEdit([&] { return pool.rename(node, newName); });
}

void IRPoolComponent::undo()
{
    applyEdit([&] { return pool.undo(); });
}

void IRPoolComponent::redo()
{
    applyEdit([&] { return pool.redo(); });
}

// Undo and Redo are greyed out when the undo manager has nothing for them, and Convert for a node
// that is not an entry, such as a group.
juce::PopupMenu IRPoolComponent::makeContextMenu(const juce::ValueTree& node)
{
    juce::PopupMenu menu;
    menu.addItem(renameMenuItem, TRANS("Rename"));
    menu.addItem(deleteMenuItem, TRANS("Delete"));
    menu.addItem(undoMenuItem, TRANS("Undo"), pool.getUndoManager().canUndo());
    menu.addItem(redoMenuItem, TRANS("Redo"), pool.getUndoManager().canRedo());
    menu.addItem(convertMenuItem, TRANS("Convert..."), node.hasType(IRPoolIds::ir));
    return menu;
}

void IRPoolComponent::showContextMenu(juce::ValueTree node)
{
    // The menu returns at once and answers later, so the node is captured by value and the view
    // through a SafePointer.
    makeContextMenu(node).showMenuAsync(juce::PopupMenu::Options(),
                                    [safeThis = SafePointer<IRPoolComponent>(this), node](int itemId) {
                                        if (safeThis != nullptr)
                                            safeThis->performMenuItem(itemId, node);
                                    });
}

// Rename and Convert act on the node that was clicked, Delete on the whole selection. A menu
// closed without a choice gives 0, which falls to the default and does nothing.
void IRPoolComponent::performMenuItem(int itemId, juce::ValueTree node)
{
    switch (itemId)
    {
    case renameMenuItem: showRenameDialog(node); break;
    case deleteMenuItem: deleteSelectedItems(); break;
    case undoMenuItem: undo(); break;
    case redoMenuItem: redo(); break;
    case convertMenuItem: showConvertDialog(node); break;
    default: break;
    }
}

juce::Component::SafePointer<juce::DialogWindow> IRPoolComponent::showRenameDialog(juce::ValueTree node)
{
    return launchDialog(std::make_unique<IRPropertiesComponent>(node, *this), TRANS("Rename IR"),
                        IRPropertiesComponent::dialogHeight);
}

juce::Component::SafePointer<juce::DialogWindow> IRPoolComponent::showConvertDialog(juce::ValueTree node)
{
    // Called when the dialog's Convert is pressed, by which time the view may have gone. Running
    // the conversion inside applyEdit gives it the same tree restoring and failure notice as the
    // other edits.
    auto convert = [safeThis = juce::Component::SafePointer<IRPoolComponent>(this), node](const ConvertOptions& options) {
        if (safeThis != nullptr)
            safeThis->applyEdit([&] { return convertPoolItem(safeThis->pool, node, options); });
    };
    return launchDialog(std::make_unique<IRConvertComponent>(std::move(convert)), TRANS("Convert IR"),
                        IRConvertComponent::dialogHeight);
}

void IRPoolComponent::selectionChanged()
{
    // Change messages are delivered asynchronously and merged, so a click that deselects one item
    // and selects another can reach the listeners as a single change.
    sendChangeMessage();
}

void IRPoolComponent::showFailure(const juce::Result& result)
{
    // Success is silent, so callers can pass on a result without checking it.
    if (result.wasOk())
        return;
    launchMessageDialog(result.getErrorMessage(), TRANS("IR Pool"));
}

void IRPoolComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF292F39));
    g.setColour(juce::Colour(0xFF36424F));
    g.fillRect(0, 0, getWidth(), headingHeight);
    // The look and feel draws a column of a table header only for a header component;
    // headingForDrawing serves as that argument.
    getLookAndFeel().drawTableHeaderColumn(g, headingForDrawing, TRANS("IR Pool"), 1, getWidth(), headingColumnHeight,
                                           false, false, 0);
}

void IRPoolComponent::resized()
{
    treeView.setBounds(treeLeft, treeTop, getWidth() - treeLeft, getHeight() - treeTop);
}

bool IRPoolComponent::keyPressed(const juce::KeyPress& key)
{
    // The keys of every editor: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on a Mac).
    const auto command = juce::ModifierKeys::commandModifier;
    // The comparison takes in the exact modifiers, so Ctrl+Shift+Z does not match here and goes on
    // to redo. The text character 0 matches whatever character the system sends with the key.
    if (key == juce::KeyPress('z', command, 0))
    {
        undo();
        return true;
    }
    if (key == juce::KeyPress('z', command | juce::ModifierKeys::shiftModifier, 0)
        || key == juce::KeyPress('y', command, 0))
    {
        redo();
        return true;
    }

    // Deleting is left to the menu, so a stray key press cannot throw entries away.
    const auto modifiers = key.getModifiers();
    // A plain Delete is reported as handled though nothing is done, which keeps it from travelling
    // on to the parent components. With Shift, Ctrl or Alt held it is passed on.
    return key.getKeyCode() == juce::KeyPress::deleteKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown()
           && !modifiers.isAltDown();
}

// Asked when a drag leaves the application's windows. The selection is exported to one file or
// folder, whose path is handed to the system; drags with other descriptions are refused before
// anything is exported.
bool IRPoolComponent::shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails& details,
                                                            juce::StringArray& files, bool& canMoveFiles)
{
    if (!isLibraryDragDescription(details.description))
        return false;
    auto outcome = juce::Result::ok();
    const auto offered = pool.exportForDrag(getSelectedNodes(), outcome);
    // Posted instead of shown here, so that no dialog opens in the middle of the drag. A failure
    // does not end the drag by itself: what was exported is still offered if it exists.
    if (outcome.failed())
        juce::MessageManager::callAsync([safeThis = SafePointer<IRPoolComponent>(this), outcome] {
            if (safeThis != nullptr)
                safeThis->showFailure(outcome);
        });
    if (!offered.exists())
        return false;
    files.add(offered.getFullPathName());
    canMoveFiles = true;
    return true;
}
