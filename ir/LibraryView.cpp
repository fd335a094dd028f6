/*
 * Shows the IR library as a searchable tree and carries out what the user does to it. Edits go
 * through applyEdit, which runs the change on irLibrary, puts the tree's openness and selection
 * back and shows a failure. Large imports and folders are copied on a worker first and join the
 * library in finishImport on the message thread. A search replaces the filter that the tree items
 * read, then opens the groups found in short slices. Three timers share timerCallback: one for the
 * startup notice, one for opening groups and one for changes made to the library from outside.
 */
#include "ir/LibraryView.h"

#include "foundation/AppSettings.h"
#include "foundation/BackgroundPriority.h"
#include "foundation/TextFill.h"
#include "ir/IRCancellableProgress.h"
#include "ir/IRConvertComponent.h"
#include "ir/IRFlowRegistry.h"
#include "ir/LibraryTreeItem.h"
#include "ir/RenameEntryDialog.h"
#include "ir/storage/LibraryConvert.h"
#include "ir/storage/LibraryNodes.h"
#include "ui/LaunchDialog.h"
#include "ui/MessageDialog.h"
#include "ui/UiFont.h"

#include <limits>
#include <utility>

namespace
{
constexpr int headingHeight = 30;
constexpr int headingColumnHeight = 35;
constexpr int searchTop = 40;
constexpr int searchHeight = 26;
constexpr int matchCountWidth = 80;
// 40 + 26 + 6 = 72, so the tree starts 6 below the search field.
constexpr int treeTop = searchTop + searchHeight + 6;
constexpr int treeLeft = 8;
// How often the view looks whether its window is on the screen yet, to show a startup notice.
constexpr int noticeCheckMs = 100;
} // namespace

bool LibraryView::isLibraryDragDescription(const juce::var& description)
{
    return description.toString() == irDragDescription || description.toString() == groupDragDescription;
}

LibraryView::LibraryView(IRLibrary& library, SlotSetStore& slotSets) : irLibrary(library)
{
    searchField.setTextToShowWhenEmpty(TRANS("Search"), juce::Colour(0xFF7A838F));
    searchField.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF1C2026));
    searchField.setColour(juce::TextEditor::textColourId, juce::Colour(0xFFD4ECF3));
    searchField.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xFF36424F));
    searchField.setFont(makeUiFont(15.0f, juce::Font::plain));
    searchField.setEscapeAndReturnKeysConsumed(true);
    searchField.onTextChange = [this] { setSearchText(searchField.getText()); };
    // The search is ended here directly instead of relying on clear() to call onTextChange. Should
    // both happen, the second setSearchText finds the text unchanged and returns at once.
    searchField.onEscapeKey = [this] {
        searchField.clear();
        setSearchText({});
    };
    addAndMakeVisible(searchField);
    matchCount.setFont(makeUiFont(13.0f, juce::Font::plain));
    matchCount.setColour(juce::Label::textColourId, juce::Colour(0xFFA9A9A9));
    matchCount.setJustificationType(juce::Justification::centredRight);
    // The count lies over the right end of the search field, so clicks on it have to reach the
    // field below.
    matchCount.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(matchCount);
    addChildComponent(listenButton);

    treeView.setRootItemVisible(false);
    // Groups start closed, which keeps the tree light: a group's items are made when it opens.
    treeView.setDefaultOpenness(false);
    treeView.setMultiSelectEnabled(true);
    treeView.setColour(juce::TreeView::backgroundColourId, juce::Colour(0xFF292F39));
    treeView.setColour(juce::TreeView::selectedItemBackgroundColourId, juce::Colour(0xFF364250));
    treeView.setColour(juce::TreeView::dragAndDropIndicatorColourId, juce::Colour(0xFFF6AB6D));
    addAndMakeVisible(treeView);

    // A damaged "IRPool.db" has been set aside by now; the user hears once where it went.
    startupNotice = deserialize();
    // A failed slot set record is reported together with a failed library read, in one message
    // separated by a blank line, so neither hides the other.
    if (const auto record = slotSets.load(); record.failed())
        startupNotice = juce::Result::fail(startupNotice.failed()
                                               ? startupNotice.getErrorMessage() + "\n\n" + record.getErrorMessage()
                                               : record.getErrorMessage());
    // The view has no window yet while it is being constructed, so the notice waits for the timer
    // to find one.
    if (startupNotice.failed())
        startTimer(noticeTimer, noticeCheckMs);
    startTimer(outsideWriteTimer, outsideWriteCheckMs);
}

void LibraryView::timerCallback(int timerId)
{
    if (timerId == noticeTimer)
        return showStartupNoticeWhenShown();
    if (timerId == groupOpeningTimer)
        return openWaitingGroups();
    // The tree items follow the nodes; only the openness and the count of a search need help.
    if (!irLibrary.mayBeChangedOutside())
        return;
    // Taken before the changes come in, because they rebuild items and with them lose which groups
    // were open. The cheaper question above comes first, as this runs again and again for as long
    // as the view lives.
    const auto openness = treeView.getOpennessState(true);
    if (!irLibrary.takeInOutsideChanges())
        return;
    if (openness != nullptr)
        treeView.restoreOpennessState(*openness, true);
    updateMatchCount();
    prepareSearchKeys();
}

void LibraryView::showStartupNoticeWhenShown()
{
    auto* window = getTopLevelComponent();
    if (!isShowing() || window == nullptr || window->getPeer() == nullptr)
        return;
    // Stopped before the message is launched, and the notice is swapped for ok, so it is shown
    // once.
    stopTimer(noticeTimer);
    showFailure(std::exchange(startupNotice, juce::Result::ok()));
}

LibraryView::~LibraryView()
{
    // The tree view does not own its root item, so it must let go of it before rootItem is
    // destroyed.
    treeView.setRootItem(nullptr);
}

juce::Result LibraryView::serialize()
{
    return irLibrary.serialize();
}

juce::Result LibraryView::deserialize()
{
    const auto read = irLibrary.deserialize();
    // Done even when the read failed: the tree needs a root item in any case, and setSearchText
    // uses rootItem without a check. The failure is returned for the caller to show.
    installRootItem();
    prepareSearchKeys();
    return read;
}

void LibraryView::prepareSearchKeys()
{
    // The names are collected here, on the calling thread, since a ValueTree must not be read on a
    // worker while the message thread may change it. The worker gets the names and the keys, and
    // does not touch the view.
    searchKeyMakers.start([keys = searchKeys, names = collectNodeNames(irLibrary.getRoot())] {
        runCallingThreadInBackground();
        keys->prepare(names);
    });
}

void LibraryView::installRootItem()
{
    // The tree lets go of the old item before make_unique replaces and deletes it.
    treeView.setRootItem(nullptr);
    rootItem = std::make_unique<LibraryTreeItem>(irLibrary.getRoot(), *this);
    treeView.setRootItem(rootItem.get());
    // The root's own row is hidden, so the user could not open it; closed, it would leave the tree
    // empty.
    rootItem->setOpen(true);
}

juce::Array<juce::ValueTree> LibraryView::getSelectedNodes() const
{
    juce::Array<juce::ValueTree> nodes;
    for (int i = 0; i < treeView.getNumSelectedItems(); ++i)
        if (auto* item = dynamic_cast<LibraryTreeItem*>(treeView.getSelectedItem(i)))
            nodes.add(item->getNode());
    return nodes;
}

// During a search a selected group stands for its matches alone, so that deleting or exporting it
// leaves the entries the user cannot see untouched. For a group of ten entries with three matches,
// the result holds those three. Without a search the group itself is returned.
juce::Array<juce::ValueTree> LibraryView::getActingSelection() const
{
    auto nodes = getSelectedNodes();
    if (!filter.isActive())
        return nodes;
    juce::Array<juce::ValueTree> acting;
    for (const auto& node : nodes)
        acting.addArray(isIRNode(node) ? juce::Array<juce::ValueTree> { node } : filter.collectMatches(node));
    return acting;
}

juce::Array<juce::ValueTree> LibraryView::getSelectedIRs() const
{
    return IRLibrary::collectSelectedIRs(getActingSelection());
}

int LibraryView::getSelectedIRCount() const
{
    // Counted as a drop takes them, so the rows shown during a drag are the rows it fills.
    juce::Array<juce::File> files;
    juce::StringArray names;
    getSelectedIRFiles(files, names, std::numeric_limits<int>::max());
    return files.size();
}

void LibraryView::getSelectedIRFiles(juce::Array<juce::File>& files, juce::StringArray& names, int maxCount) const
{
    irLibrary.getSelectedIRFiles(getActingSelection(), files, names, maxCount);
}

// The edit runs once, before this returns, so callers may capture their locals by reference. The
// openness is read before it and restored after it, and a failure is shown last, when the tree is
// already in order.
void LibraryView::applyEdit(const std::function<juce::Result()>& edit)
{
    // Items are rebuilt when their node's children change; the openness and the selection are
    // kept by the entries' names across that.
    const auto openness = treeView.getOpennessState(true);
    const auto result = edit();
    if (openness != nullptr)
        treeView.restoreOpennessState(*openness, true);
    updateMatchCount();
    showFailure(result);
}

void LibraryView::importFiles(const juce::StringArray& paths, int insertIndex)
{
    juce::Array<juce::File> files, sources;
    bool anyFolder = false;
    for (const auto& path : paths)
    {
        const juce::File source(path);
        anyFolder = anyFolder || source.isDirectory();
        sources.add(source);
        if (source.hasFileExtension("wav"))
            files.add(source);
    }
    // Exactly filesImportedAtOnce files are still imported directly. The background import gets
    // all sources, folders included, because it looks for the files itself; the direct one gets
    // the WAV files alone.
    if (anyFolder || files.size() > filesImportedAtOnce)
        return importInBackground(sources, insertIndex);
    applyEdit([&] { return irLibrary.importFiles(files, insertIndex, {}, getSelectedNodes()); });
}

void LibraryView::importInBackground(const juce::Array<juce::File>& sources, int insertIndex)
{
    // A drop during a running import is ignored: importSelection and importInsertIndex have room
    // for one import, and a second would overwrite what finishImport needs for the first.
    if (importing)
        return;
    importing = true;
    // Shared pointers, since the worker, the dialog and the view may each end before the others.
    auto progress = std::make_shared<std::atomic<double>>(0.0);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    auto dialog = launchDialog(
        std::make_unique<IRCancellableProgress>(TRANS("Importing into the IR Pool..."), progress, cancelled),
        juce::translate(applicationName), oneLineDialogHeight + IRCancellableProgress::extraHeight);
    importSelection = getSelectedNodes();
    importInsertIndex = insertIndex;
    getIRFlowRegistry().start([safeThis = SafePointer<LibraryView>(this), folders = irLibrary.getFolders(), sources,
                               progress, cancelled, dialog](const IRFlowRegistry::StopFlag& stop) {
        // Scanning and copying touch only the disk; the library itself changes on the message thread.
        const auto plan = planImport(sources, [&] { return !*stop && !*cancelled; });
        // At least 1, so a plan without files does not divide by zero. With 25 of 50 files copied
        // the progress is 0.5.
        const auto total = juce::jmax(1, plan.getNumFiles());
        auto imported = copyForImport(folders, plan, [&](int copied) {
            *progress = static_cast<double>(copied) / total;
            return !*stop && !*cancelled;
        });
        // Only quitting ends here. A cancelled import goes on to the message thread with what
        // copyForImport returned, because finishImport must run to allow the next import.
        if (*stop)
            return imported.discard(); // quitting: the library is going away
        // The dialog is closed before the view is checked, so it goes away even when the view is
        // gone. The view's pointer is used on the message thread alone, where components are
        // deleted.
        juce::MessageManager::callAsync([safeThis, imported, dialog]() mutable {
            if (auto* window = dialog.getComponent())
                window->exitModalState(0);
            if (safeThis == nullptr)
                return imported.discard();
            safeThis->finishImport(std::move(imported));
        });
    });
}

void LibraryView::finishImport(ImportedFiles imported)
{
    importing = false;
    // Nodes selected when the drop came may have gone meanwhile.
    juce::Array<juce::ValueTree> stillThere;
    for (const auto& node : importSelection)
        if (node.isAChildOf(irLibrary.getRoot()))
            stillThere.add(node);
    importSelection.clear();
    // The library may have shrunk during the copying: an index of 5 with three children left
    // becomes -1. An index equal to the number of children is kept, as it means the place after
    // the last.
    const int insertIndex = importInsertIndex <= irLibrary.getRoot().getNumChildren() ? importInsertIndex : -1;

    applyEdit([&] {
        const auto added =
            irLibrary.addImported(imported, insertIndex, {}, stillThere,
                                  [safeThis = SafePointer<LibraryView>(this)](const juce::Result& saved) {
                                      if (safeThis != nullptr)
                                          safeThis->showFailure(saved);
                                  });
        // Files left out are reported through a failed result even when others were added, so a
        // failure from this edit does not mean that nothing was imported.
        auto report = imported.leftOut.describe();
        if (added.failed())
            report.add(added.getErrorMessage());
        return report.isEmpty() ? juce::Result::ok() : juce::Result::fail(report.joinIntoString("\n"));
    });
    // The imported names have no search keys prepared yet.
    prepareSearchKeys();
}

void LibraryView::moveSelectedItems(juce::ValueTree target, int insertIndex)
{
    // Takes the plain selection, unlike deleting: a group dragged during a search is passed on as
    // the group itself, not as its matches.
    applyEdit([&] { return irLibrary.moveItems(getSelectedNodes(), target, insertIndex); });
}

void LibraryView::deleteSelectedItems()
{
    applyEdit([&] { return irLibrary.deleteItems(getActingSelection()); });
}

void LibraryView::rename(juce::ValueTree node, const juce::String& newName)
{
    applyEdit([&] { return irLibrary.rename(node, newName); });
}

void LibraryView::undo()
{
    applyEdit([&] { return irLibrary.undo(); });
}

void LibraryView::redo()
{
    applyEdit([&] { return irLibrary.redo(); });
}

// Rename and Convert act on the clicked node, while Delete acts on the whole selection. Convert is
// enabled for entries and greyed out for groups.
juce::PopupMenu LibraryView::makeContextMenu(const juce::ValueTree& node)
{
    juce::PopupMenu menu;
    menu.addItem(renameMenuItem, TRANS("Rename"));
    menu.addItem(deleteMenuItem, TRANS("Delete"));
    menu.addItem(undoMenuItem, TRANS("Undo"), irLibrary.getUndoManager().canUndo());
    menu.addItem(redoMenuItem, TRANS("Redo"), irLibrary.getUndoManager().canRedo());
    menu.addItem(convertMenuItem, TRANS("Convert..."), node.hasType(LibraryIds::ir));
    return menu;
}

void LibraryView::showContextMenu(juce::ValueTree node)
{
    // The menu returns its choice later, when the view may be gone. The captured node is a counted
    // reference, so its data stays valid even if the entry has been removed meanwhile.
    makeContextMenu(node).showMenuAsync(juce::PopupMenu::Options(),
                                        [safeThis = SafePointer<LibraryView>(this), node](int itemId) {
                                            if (safeThis != nullptr)
                                                safeThis->performMenuItem(itemId, node);
                                        });
}

void LibraryView::performMenuItem(int itemId, juce::ValueTree node)
{
    switch (itemId)
    {
    case renameMenuItem:
        showRenameDialog(node);
        break;
    case deleteMenuItem:
        deleteSelectedItems();
        break;
    case undoMenuItem:
        undo();
        break;
    case redoMenuItem:
        redo();
        break;
    case convertMenuItem:
        showConvertDialog(node);
        break;
    // A menu dismissed without a choice gives 0 and ends here.
    default:
        break;
    }
}

juce::Component::SafePointer<juce::DialogWindow> LibraryView::showRenameDialog(juce::ValueTree node)
{
    return launchDialog(std::make_unique<RenameEntryDialog>(node, *this), TRANS("Rename IR"),
                        RenameEntryDialog::dialogHeight);
}

juce::Component::SafePointer<juce::DialogWindow> LibraryView::showConvertDialog(juce::ValueTree node)
{
    auto convert = [safeThis = juce::Component::SafePointer<LibraryView>(this), node](const ConvertOptions& options) {
        // The options arrive when the user confirms the dialog, so the view is checked then. Going
        // through applyEdit shows a failed conversion like any other failed edit.
        if (safeThis != nullptr)
            safeThis->applyEdit([&] { return convertLibraryItem(safeThis->irLibrary, node, options); });
    };
    return launchDialog(std::make_unique<IRConvertComponent>(std::move(convert)), TRANS("Convert IR"),
                        IRConvertComponent::dialogHeight);
}

void LibraryView::setSearchText(const juce::String& text)
{
    if (text == filter.getSearchText())
        return;
    const bool wasActive = filter.isActive();
    // Saved only when a search begins. Typing "c", "ca", "cab" keeps the state from before "c";
    // saving at each key would store the groups the search itself opened, and clearing the field
    // would bring those back.
    if (!wasActive)
        stateBeforeSearch = treeView.getOpennessState(true);
    // Must be replaced before the items are refreshed, because they read the filter from this
    // view.
    filter = LibraryFilter(text, searchKeys);
    // Needed when the text did not come from the field; false keeps the field from calling
    // onTextChange in turn.
    if (searchField.getText() != text)
        searchField.setText(text, false);

    // Only the root's items are rebuilt: groups build their items when they open.
    rootItem->refreshSubItems();
    // The first slice runs at once, so a small result is complete without waiting for the timer.
    // After a search has ended no group is marked, and this just stops the timer.
    openWaitingGroups();
    treeView.getViewport()->setViewPosition(0, 0);
    if (!filter.isActive() && stateBeforeSearch != nullptr)
        treeView.restoreOpennessState(*stateBeforeSearch, true);
    if (!filter.isActive())
        stateBeforeSearch.reset();
    updateMatchCount();
}

void LibraryView::openWaitingGroups()
{
    // The time is checked before each group is opened, so one large group can run past the end of
    // the slice. Whatever still waits continues from the timer, which lets painting and key
    // presses in between.
    const auto sliceEnd = juce::Time::getMillisecondCounterHiRes() + groupOpeningSliceMs;
    if (rootItem->openWaitingGroups([sliceEnd] { return juce::Time::getMillisecondCounterHiRes() < sliceEnd; }))
        startTimer(groupOpeningTimer, 1);
    else
        stopTimer(groupOpeningTimer);
}

void LibraryView::updateMatchCount()
{
    matchCount.setText(filter.isActive()
                           ? fillIn(TRANS("%1 found"), { juce::String(filter.countMatches(irLibrary.getRoot())) })
                           : juce::String(),
                       juce::dontSendNotification);
}

void LibraryView::selectionChanged()
{
    // Change messages are sent later and merged, so selecting many rows, each of which calls this,
    // does not notify the listeners once per row.
    sendChangeMessage();
}

void LibraryView::showFailure(const juce::Result& result)
{
    // An ok result shows nothing, which lets callers pass on every result without checking it.
    if (result.wasOk())
        return;
    launchMessageDialog(result.getErrorMessage(), TRANS("IR Pool"));
}

void LibraryView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF292F39));
    g.setColour(juce::Colour(0xFF36424F));
    g.fillRect(0, 0, getWidth(), headingHeight);
    getLookAndFeel().drawTableHeaderColumn(g, headingForDrawing, TRANS("IR Pool"), 1, getWidth(), headingColumnHeight,
                                           false, false, 0);
}

void LibraryView::resized()
{
    // At a width of 300 the field is 284 wide and ends at 292; the count starts at 8 + 284 - 80 -
    // 4 = 208 and ends at 288, inside the field. The tree runs on to the right edge.
    const int searchWidth = getWidth() - 2 * treeLeft;
    searchField.setBounds(treeLeft, searchTop, searchWidth, searchHeight);
    matchCount.setBounds(treeLeft + searchWidth - matchCountWidth - 4, searchTop, matchCountWidth, searchHeight);
    treeView.setBounds(treeLeft, treeTop, getWidth() - treeLeft, getHeight() - treeTop);
    listenButton.setBounds(getWidth() - treeLeft - ListenButton::buttonWidth,
                           (headingHeight - ListenButton::buttonHeight) / 2, ListenButton::buttonWidth,
                           ListenButton::buttonHeight);
}

bool LibraryView::keyPressed(const juce::KeyPress& key)
{
    // The keys of every editor: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo (Cmd on a Mac).
    const auto command = juce::ModifierKeys::commandModifier;
    // Key presses are compared with their modifiers, so Ctrl+Shift+Z does not match here and
    // reaches the redo below.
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

    if (key == juce::KeyPress::spaceKey)
        return listenButton.toggle();

    // Deleting is left to the menu, so a stray key press cannot throw entries away.
    const auto modifiers = key.getModifiers();
    // A plain Delete counts as handled although nothing happens, so it does not travel on to a
    // parent component. With Shift, Ctrl or Alt it is passed on.
    return key.getKeyCode() == juce::KeyPress::deleteKey && !modifiers.isShiftDown() && !modifiers.isCtrlDown()
           && !modifiers.isAltDown();
}

bool LibraryView::shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails& details,
                                                       juce::StringArray& files, bool& canMoveFiles)
{
    if (!isLibraryDragDescription(details.description))
        return false;
    auto outcome = juce::Result::ok();
    const auto offered = irLibrary.exportForDrag(getActingSelection(), outcome);
    // The message waits until this call has returned, because the drag is still going on. A
    // failure does not end the drag by itself: whether a file is offered depends on the check
    // below.
    if (outcome.failed())
        juce::MessageManager::callAsync([safeThis = SafePointer<LibraryView>(this), outcome] {
            if (safeThis != nullptr)
                safeThis->showFailure(outcome);
        });
    if (!offered.exists())
        return false;
    files.add(offered.getFullPathName());
    // The receiving program may move the file away instead of copying it, so exportForDrag must
    // offer one that the library can do without.
    canMoveFiles = true;
    return true;
}
