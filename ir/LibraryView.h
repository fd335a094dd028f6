#pragma once

#include "device/model/PedalListener.h"
#include "foundation/WorkerThreads.h"
#include "ir/ListenButton.h"
#include "ir/storage/IRLibrary.h"
#include "ir/storage/LibraryFilter.h"
#include "ir/storage/Serializable.h"
#include "ir/storage/SlotSets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class LibraryTreeItem;

// The IR library view ("IR Pool"): a tree of groups and entries over the library model, with
// drops of WAV files, moves by drag and drop, drags out of the application as WAV files, and a
// context menu to rename, delete and undo. The library model is the page's; the slot list asks
// the view for the files of the selected entries when they are dropped on a slot. What other
// programs (the command-line tool, a second window) save into the library shows up within a
// second or so. Message thread only.
class LibraryView : public juce::Component,
                    public Serializable,
                    public juce::DragAndDropContainer,
                    public PedalListener,
                    public juce::ChangeBroadcaster,
                    private juce::MultiTimer
{
public:
    // Drag descriptions of library items: an entry, or anything else (a group).
    static inline const juce::String irDragDescription { "LibraryTreeItem" };
    static inline const juce::String groupDragDescription { "IRPoolGroup" };
    static bool isLibraryDragDescription(const juce::var& description);

    // Context menu item ids.
    enum MenuItem
    {
        renameMenuItem = 1,
        deleteMenuItem = 2,
        undoMenuItem = 3,
        convertMenuItem = 4,
        redoMenuItem = 5
    };

    // Reads `library` and the slot record `slotSets` kept beside it, both of which must outlive
    // the view; a damaged file is set aside and the user told once where it went, as soon as the
    // view's window is on the screen (a notice opened before would sit behind the main window and
    // block it unseen).
    LibraryView(IRLibrary& library, SlotSetStore& slotSets);
    ~LibraryView() override;

    juce::Result serialize() override;
    juce::Result deserialize() override;

    juce::TreeView& getTreeView() noexcept { return treeView; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    // In the heading; Space in the tree does what it does.
    ListenButton& getListenButton() noexcept { return listenButton; }
    // "<n> found" while a search is typed, empty otherwise.
    juce::String getMatchCountText() const { return matchCount.getText(); }

    // Shows only the entries whose name contains `text` (any case) and the groups on the path to
    // them, opened. An empty text ends the search and brings back the open groups, the selection
    // and the scroll position of before it. The search field calls this on every change.
    void setSearchText(const juce::String& text);
    const LibraryFilter& getFilter() const noexcept { return filter; }

    // The nodes of the selected items, in selection order, groups as they are.
    juce::Array<juce::ValueTree> getSelectedNodes() const;
    // The selected entries, a selected group giving its entries; a nested group is one element.
    // During a search a selected group gives only the entries it shows: loads, drags out and
    // deletions act on what the user sees.
    juce::Array<juce::ValueTree> getSelectedIRs() const;
    // How many slots a drop of the selection fills: the selected entries with groups expanded
    // (a group inside a group is not loaded, so it does not count).
    int getSelectedIRCount() const;
    // Appends the library folder file and the name of each of the first `maxCount` selected entries.
    void getSelectedIRFiles(juce::Array<juce::File>& files, juce::StringArray& names, int maxCount) const;

    // The library operations of the tree and its menu. Failures the library reports are shown
    // in a message dialog.
    // Imports dropped WAV files and folders (a folder becomes a group of its WAV files, with a
    // group for each subfolder). A few WAV files are imported at once; folders and more files on
    // a worker behind a progress dialog with Cancel, which keeps what was copied before it.
    // Files that are not WAV files are counted in one message.
    void importFiles(const juce::StringArray& paths, int insertIndex);
    // Up to this many dropped WAV files, and no folder, are imported at once.
    static constexpr int filesImportedAtOnce = 5;
    // True while an import runs on its worker.
    bool isImporting() const noexcept { return importing; }
    void moveSelectedItems(juce::ValueTree target, int insertIndex);
    void deleteSelectedItems();
    void rename(juce::ValueTree node, const juce::String& newName);
    void undo();
    void redo();
    // Shows a failed result in the IR Pool message; an ok one is not shown.
    void showFailure(const juce::Result& result);

    // The context menu for `node`, and what choosing its item `itemId` does. "Convert..." is
    // offered for an entry only.
    juce::PopupMenu makeContextMenu(const juce::ValueTree& node = {});
    void showContextMenu(juce::ValueTree node);
    void performMenuItem(int itemId, juce::ValueTree node);

    // Opens the modal "Rename IR" dialog for `node` and returns at once.
    juce::Component::SafePointer<juce::DialogWindow> showRenameDialog(juce::ValueTree node);
    // Opens the modal "Convert IR" dialog for the entry `node`; its result becomes a new entry.
    juce::Component::SafePointer<juce::DialogWindow> showConvertDialog(juce::ValueTree node);

    // Called by items when their selection changes.
    void selectionChanged();
    // Called by items when a group of theirs waits to be opened for the search.
    void openWaitingGroupsSoon() { startTimer(groupOpeningTimer, 1); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    bool shouldDropFilesWhenDraggedExternally(const juce::DragAndDropTarget::SourceDetails& details,
                                              juce::StringArray& files, bool& canMoveFiles) override;

private:
    void installRootItem();
    // The selection as loads, drags out and deletions take it (see getSelectedIRs).
    juce::Array<juce::ValueTree> getActingSelection() const;
    void updateMatchCount();
    // Makes the search keys of the library's names on a worker, so the first search need not.
    void prepareSearchKeys();
    // Opens the groups a search shows for a slice of time, and goes on with the rest on a timer:
    // the message thread never spends more than a slice on them at once.
    void openWaitingGroups();
    void importInBackground(const juce::Array<juce::File>& sources, int insertIndex);
    void finishImport(ImportedFiles imported);
    // Runs a library operation keeping the open groups open, and shows what it reports.
    void applyEdit(const std::function<juce::Result()>& edit);
    enum TimerId
    {
        noticeTimer,       // shows the notice of the read at the start once the window is on the screen
        outsideWriteTimer, // takes in what other programs saved into the library
        groupOpeningTimer  // opens the groups a search shows, a slice at a time
    };
    void timerCallback(int timerId) override;
    void showStartupNoticeWhenShown();
    // How often the library file is looked at for other programs' changes: a file stamp, cheap.
    static constexpr int outsideWriteCheckMs = 1000;
    // The time the groups a search shows are opened in before the message thread takes a turn.
    static constexpr double groupOpeningSliceMs = 4.0;

    juce::TextEditor searchField;
    ListenButton listenButton;
    juce::Label matchCount;
    juce::TreeView treeView;
    juce::Result startupNotice = juce::Result::ok();
    LibraryFilter filter;
    const std::shared_ptr<SearchKeys> searchKeys = std::make_shared<SearchKeys>();
    WorkerThreads searchKeyMakers;
    // The open groups, selection and scroll position when the search began.
    std::unique_ptr<juce::XmlElement> stateBeforeSearch;
    bool importing = false;
    // Where the running import goes: what a drop at that moment would have used.
    juce::Array<juce::ValueTree> importSelection;
    int importInsertIndex = -1;
    // Only lends itself to the look and feel's drawing of the "IR Pool" heading; never shown.
    juce::TableHeaderComponent headingForDrawing;
    IRLibrary& irLibrary;
    std::unique_ptr<LibraryTreeItem> rootItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibraryView)
};
