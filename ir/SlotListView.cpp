/*
 * Shows the pedal's IR slots as a table and lets the user rename them, delete them and fill them
 * by dropping WAV files or library entries. Device notifications are queued to the message thread,
 * where the rows are rebuilt from the device data or cleared. Changes to the pedal are handed to
 * workflow functions that get this list; between beginRename and endRename a pending name covers
 * the slot's own. Both kinds of drag share one drag state, which the row painting reads to outline
 * the slots a drop would fill. While the pedal is not connected, a status text may be painted over
 * the rows.
 */
#include "ir/SlotListView.h"

#include "device/commands/PedalNames.h"
#include "device/commands/SlotNumbers.h"
#include "device/model/DeviceState.h"
#include "foundation/TextFill.h"
#include "ir/IRWorkflows.h"
#include "ir/LibraryView.h"
#include "ir/PedalNameInputFilter.h"
#include "ir/SlotSetDialogs.h"
#include "ir/storage/SlotSets.h"
#include "ui/ArtworkImages.h"
#include "ui/EditableCell.h"
#include "ui/TextWrap.h"
#include "ui/UiFont.h"

#include <limits>

namespace
{
const juce::Colour protectedRowColour { 0xFF425C71 };
const juce::Colour userRowColour { 0xFF60809A };
const juce::Colour outlineColour { 0xFFF6AB6D };
const juce::Colour overlayTextColour { 0xFFA6A6A6 };
const juce::Colour pendingTextColour { 0xFFB4C2CE };

constexpr int cellGap = 4;
constexpr int badgeOffsetX = 256;
constexpr int badgeY = 15;
constexpr float textHeight = 27.0f;
constexpr int autoScrollMargin = 20;
constexpr int autoScrollMaxStep = 10;
constexpr int stepLineHeight = 20;
constexpr int stepGap = 5;
// How far a heading too long for a narrow list is squeezed before it would be cut.
constexpr float minimumHeadingScale = 0.6f;

// Only the bits under the mask decide; IR effects may differ in the other bits of their ids.
bool isIREffect(const EffectRecord& effect)
{
    return (effect.id & irEffectIdMask) == irEffectIdBase;
}

// One file of another kind refuses the whole list. The extension is compared without regard to
// case, and an empty list passes.
bool allWavFiles(const juce::StringArray& files)
{
    for (const auto& path : files)
        if (!juce::File(path).hasFileExtension(".wav"))
            return false;
    return true;
}

// Pictures are drawn at half their pixel size.
void drawHalfSize(juce::Graphics& g, const juce::Image& picture, int x, int y)
{
    g.drawImage(picture, x, y, picture.getWidth() / 2, picture.getHeight() / 2, 0, 0, picture.getWidth(),
                picture.getHeight());
}
} // namespace

SlotListView::SlotListView(Pedal& deviceModel)
    : EditableTable("IRList", nullptr),
      device(deviceModel),
      inUseBadge(loadArtwork("InUseBadge_png")),
      noDevicePicture(loadArtwork("NoDevice_png"))
{
    // The list is its own table model. The base class gets null first and the model here, once the
    // members that the model methods read exist.
    setModel(this);
    setRowHeight(rowHeight);
    getViewport()->setSingleStepSizes(20, rowHeight);
    setMultipleSelectionEnabled(true);
    setHeaderHeight(headerHeight);
    setAutoSizeMenuOptionShown(false);

    auto& header = getHeader();
    header.setStretchToFitActive(true);
    header.addColumn(TRANS("IR Number"), numberColumn, 128, 128, 128, juce::TableHeaderComponent::visible);
    header.addColumn(TRANS("IR Name"), nameColumn, 400, 200, 4000,
                     juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);

    // Added without being made visible: the button shows itself when it is given a player to
    // follow.
    addChildComponent(listenButton);
    // Registered last, since a notification may come on another thread as soon as the list is a
    // listener.
    device.addListener(this);
}

void SlotListView::resized()
{
    // The base class lays out the table first; the button is then placed over the header and
    // brought to the front without taking the keyboard focus.
    EditableTable::resized();
    // Centred in the heading above its separator line.
    constexpr int separator = 5;
    listenButton.setBounds(getWidth() - overlayRightMargin - ListenButton::buttonWidth,
                           (headerHeight - separator - ListenButton::buttonHeight) / 2, ListenButton::buttonWidth,
                           ListenButton::buttonHeight);
    listenButton.toFront(false);
}

bool SlotListView::keyPressed(const juce::KeyPress& key)
{
    // When toggle returns false, for want of a player or an output, Space goes on to the table's
    // own handling.
    if (key == juce::KeyPress::spaceKey && listenButton.toggle())
        return true;
    // F2 renames, as on the desktop: the keyboard's way to what a double click on the name does.
    if (key == juce::KeyPress::F2Key)
    {
        if (const auto row = getSelectedRow(); row >= 0)
            editName(row, getCellText(nameColumn, row));
        // The key counts as handled even when no row is selected.
        return true;
    }
    return EditableTable::keyPressed(key);
}

SlotListView::~SlotListView()
{
    // Once this returns, no notification is running. Calls still queued on the message thread find
    // their SafePointer null and do nothing.
    device.removeListener(this);
}

bool SlotListView::isConnected() const
{
    return device.getState() == DeviceState::Connected;
}

juce::String SlotListView::slotNumberText(int row)
{
    // Padded with zeros to three digits: a shown number of 7 reads "007".
    return juce::String(shownSlotNumber(row)).paddedLeft('0', 3);
}

// Rebuilds all rows from the device data. Only the IR effect records are collected, in the
// device's order, because their position among themselves is what ties them to the slots.
void SlotListView::refreshFromDevice()
{
    rows.clear();
    const auto& data = device.getDeviceData();
    std::vector<EffectRecord> irEffects;
    for (const auto& effect : data.getEffects())
        if (isIREffect(effect))
            irEffects.push_back(effect);

    // The n-th slot holding an IR goes with the n-th IR effect record.
    std::size_t nextEffect = 0;
    for (const auto& name : data.getIRSlots())
    {
        SlotRow row { name, false };
        // An empty slot uses up no record. With slots A, empty, B and records whose use counts are
        // 0 and 2, A is not in use and B is. Slots left over when the records run out stay marked
        // as not in use.
        if (!name.empty() && nextEffect < irEffects.size())
            row.inUse = irEffects[nextEffect++].useCount != 0;
        rows.push_back(std::move(row));
    }
    // Set before rowsChanged, because the refreshed cells and the painting tell protected rows
    // from user rows by it.
    firstUserSlot = data.getFirstUserSlot();
    rowsChanged();
}

void SlotListView::clearRows()
{
    rows.clear();
    rowsChanged();
}

void SlotListView::rowsChanged()
{
    // The table must be told when the number of rows may have changed. The repaint covers the rows
    // whose content alone is new.
    updateContent();
    repaint();
    if (onRowsChanged)
        onRowsChanged();
}

// Turns a device state into what the list holds. While the pedal is searched for or connecting,
// the rows stay and only the overlay is painted anew; a connection reads them afresh, and closing
// or initializing empties them.
void SlotListView::applyDeviceState(int state)
{
    switch (state)
    {
    case DeviceState::Searching:
    case DeviceState::Connecting:
        repaint();
        break;
    case DeviceState::Connected:
        refreshFromDevice();
        break;
    case DeviceState::Closed:
    case DeviceState::Closing:
    case DeviceState::Initializing:
        clearRows();
        break;
    default:
        break;
    }
}

// Notifications arrive on threads of their own. The work goes to the message thread without
// waiting: removeListener waits for running notifications, and it runs there.
void SlotListView::deviceStateChanged()
{
    juce::MessageManager::callAsync([list = juce::Component::SafePointer<SlotListView>(this)] {
        // The state is read when the call runs, not when it was queued, so a late call applies the
        // current state instead of an outdated one.
        if (list != nullptr)
            list->applyDeviceState(list->device.getState());
    });
}

void SlotListView::irInfoReceived()
{
    juce::MessageManager::callAsync([list = juce::Component::SafePointer<SlotListView>(this)] {
        // The connection may have ended while the call was waiting; the check keeps such a call
        // from filling a list that has been cleared.
        if (list != nullptr && list->isConnected())
            list->refreshFromDevice();
    });
}

juce::String SlotListView::getCellText(int columnId, int row) const
{
    if (columnId != nameColumn || row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    // A rename under way shows its new name at once, while the row still holds the old one.
    if (const auto pending = pendingNames.find(row); pending != pendingNames.end())
        return pending->second;
    return juce::String::fromUTF8(rows[static_cast<std::size_t>(row)].name.c_str());
}

void SlotListView::setCellText(int columnId, int row, const juce::String& text)
{
    if (columnId != nameColumn || row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // The row itself is not changed here; the new name is handed on to the rename workflow.
    renameSlot(*this, row, text);
}

void SlotListView::beginRename(int row, const juce::String& name)
{
    // Keyed by the zero-based row. A second call for the same row replaces the name that was
    // waiting.
    pendingNames[row] = name;
    // Makes the table refresh the row's cell, which dims its text and takes no edits while the
    // name is pending.
    updateContent();
    repaintRow(row);
}

void SlotListView::endRename(int row)
{
    // From here on the cell shows the name in rows again, whatever that is by now. Without a
    // pending name for the row this erases nothing.
    pendingNames.erase(row);
    updateContent();
    repaintRow(row);
}

void SlotListView::editName(int row, const juce::String& text)
{
    // The table keeps cell components only for the rows near the visible part, so the row must be
    // scrolled into view before its cell is asked for.
    scrollToEnsureRowIsOnscreen(row);
    selectRow(row);
    auto* cell = dynamic_cast<EditableCell*>(getCellComponent(nameColumn, row));
    // Protected, empty and pending slots are not editable. For them the row is still selected, but
    // no editor opens.
    if (cell == nullptr || !cell->isEditableOnDoubleClick())
        return;
    cell->showEditor();
    if (auto* editor = cell->getCurrentTextEditor())
    {
        // The editor opens with the cell's own text. Replacing it lets a caller offer another one,
        // and selecting it all lets typing overwrite it.
        editor->setText(text, false);
        editor->selectAll();
    }
}

int SlotListView::getNumRows()
{
    return static_cast<int>(rows.size());
}

void SlotListView::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const auto& slot = rows[static_cast<std::size_t>(row)];
    auto& header = getHeader();

    g.setColour(row < firstUserSlot ? protectedRowColour : userRowColour);
    for (int column = 0; column < header.getNumColumns(true); ++column)
    {
        const auto cell = header.getColumnPosition(column);
        // The gap is left at the right and bottom of each cell, so the table's background shows
        // through as the grid.
        g.fillRect(cell.getX(), 0, cell.getWidth() - cellGap, height - cellGap);
    }

    const auto nameCell = header.getColumnPosition(header.getIndexOfColumnId(nameColumn, true));
    if (slot.inUse)
        drawHalfSize(g, inUseBadge, nameCell.getX() + badgeOffsetX, badgeY);
    if (slot.name.empty())
    {
        g.setColour(juce::Colours::white);
        g.setFont(makeUiFont(textHeight, juce::Font::bold));
        g.drawText(TRANS("<EMPTY>"), nameCell.getX() + 32, 0, nameCell.getWidth() - 48, height,
                   juce::Justification::centredLeft, false);
    }
    // The busy mark of a rename under way, in the name cell's right margin.
    if (isRenamePending(row))
    {
        g.setColour(pendingTextColour);
        g.setFont(makeUiFont(textHeight, juce::Font::bold));
        g.drawText(juce::String::fromUTF8("\xe2\x80\xa6"), nameCell.getRight() - 36, 0, 28, height - cellGap,
                   juce::Justification::centred, false);
    }

    // The selection, and during a drag the slots that the drop would fill.
    const int dropStart = dropRow - 1;
    const bool dropTarget =
        dragging && dropStart >= firstUserSlot && row >= dropStart && row <= dropStart + dragItemCount - 1;
    if (selected || dropTarget)
    {
        g.setColour(outlineColour);
        g.drawRect(0, 0, width - 1, height - cellGap, 2);
    }
}

void SlotListView::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // The name column is drawn by its cell component and the row background, so only the number is
    // drawn here.
    if (columnId != numberColumn)
        return;
    g.setColour(juce::Colours::white);
    g.setFont(makeUiFont(textHeight, juce::Font::bold));
    g.drawText(slotNumberText(row), 8, 0, width - 16, height, juce::Justification::centred, true);
}

// The table hands over the existing component, which must either be returned for reuse or be
// deleted here. Name cells are reused as rows scroll, so everything that depends on the row is set
// again on each call.
juce::Component* SlotListView::refreshComponentForCell(int row, int columnId, bool, juce::Component* existing)
{
    if (columnId != nameColumn)
    {
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<EditableCell*>(existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new EditableCell(*this);
        cell->setFont(makeUiFont(textHeight, juce::Font::bold));
        cell->setTextRules(std::make_unique<PedalNameInputFilter>(), static_cast<int>(irNameLength));
        cell->setBorderSize({ 10, 32, 10, 32 });
    }
    cell->setRowAndColumn(row, columnId);
    const bool pending = isRenamePending(row);
    // The row is checked against the rows still held. Only a user slot that holds an IR and has no
    // rename under way can be edited.
    const bool editable = row >= firstUserSlot && row < static_cast<int>(rows.size())
                          && !rows[static_cast<std::size_t>(row)].name.empty() && !pending;
    // Editing starts on a double click only, as a single click selects the row. The last false
    // keeps the typed text when the editor loses the focus.
    cell->setEditable(false, editable, false);
    cell->setColour(juce::Label::textColourId, pending ? pendingTextColour : juce::Colours::white);
    return cell;
}

juce::String SlotListView::getSourceTooltip(int row) const
{
    // An empty slot has no source to tell of, so it gets no tooltip.
    if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<std::size_t>(row)].name.empty())
        return {};
    const auto source =
        slotSets != nullptr ? slotSets->sourceOf(row, rows[static_cast<std::size_t>(row)].name) : SlotSource {};
    if (!source.isKnown())
        return TRANS("Where this IR came from is not known.");
    return fillIn(TRANS("Loaded from %1"), { source.describe() });
}

juce::String SlotListView::getCellTooltip(int row, int)
{
    return getSourceTooltip(row);
}

void SlotListView::cellClicked(int row, int, const juce::MouseEvent& e)
{
    const int previous = lastClickedRow;
    lastClickedRow = row;
    repaintRow(previous);
    repaintRow(row);
    if (e.mods.isRightButtonDown())
        showRowMenu(row);
}

void SlotListView::selectedRowsChanged(int)
{
    if (onSelectionChanged)
        onSelectionChanged();
}

// Delete is enabled by the clicked row's content, the slot set items by there being a slot record
// and at least one row.
juce::PopupMenu SlotListView::makeRowMenu(int row) const
{
    const bool holdsIR =
        row >= 0 && row < static_cast<int>(rows.size()) && !rows[static_cast<std::size_t>(row)].name.empty();
    juce::PopupMenu menu;
    menu.addItem(deleteMenuItem, TRANS("Delete"), holdsIR);
    menu.addSeparator();
    menu.addItem(saveSlotSetMenuItem, TRANS("Save slot set..."), slotSets != nullptr && !rows.empty());
    menu.addItem(loadSlotSetMenuItem, TRANS("Load slot set..."), slotSets != nullptr && !rows.empty());
    return menu;
}

void SlotListView::showRowMenu(int row)
{
    makeRowMenu(row).showMenuAsync(juce::PopupMenu::Options(),
                                   [list = juce::Component::SafePointer<SlotListView>(this)](int itemId) {
                                       // The menu is open without blocking, so the list may be
                                       // gone by the time an item is chosen. Dismissing the menu
                                       // gives 0, which matches no item.
                                       if (list != nullptr)
                                           list->performRowMenuItem(itemId);
                                   });
}

// The menu acts on the selection, not on the clicked row alone.
void SlotListView::performRowMenuItem(int itemId)
{
    if (itemId == deleteMenuItem)
        deleteSelectedSlots(*this);
    else if (itemId == saveSlotSetMenuItem)
        showSaveSlotSetDialog(*this);
    else if (itemId == loadSlotSetMenuItem)
        showSlotSetsDialog(*this);
}

void SlotListView::paintOverChildren(juce::Graphics& g)
{
    // Painted here and not in paint, because the rows and cells are child components and would
    // cover it.
    const int state = device.getState();
    if (state != DeviceState::Connected)
        paintStatusOverlay(g, state, device.isEjected());
}

juce::String SlotListView::statusHeading(int state, bool ejected)
{
    switch (state)
    {
    case DeviceState::Closed:
        return ejected ? TRANS("The pedal was ejected") : TRANS("No Device Found");
    case DeviceState::Idle:
        return TRANS("No Device Found");
    case DeviceState::Searching:
        return TRANS("Looking for the pedal...");
    case DeviceState::Connecting:
        return TRANS("Device Found, Loading...");
    case DeviceState::Initializing:
        return TRANS("ALL Initialize, Processing...");
    case DeviceState::Failed:
        return TRANS("Error");
    // An empty heading means that the state has no overlay; paintStatusOverlay then draws nothing.
    default:
        return {};
    }
}

void SlotListView::paintStatusOverlay(juce::Graphics& g, int state, bool ejected)
{
    const auto heading = statusHeading(state, ejected);
    if (heading.isEmpty())
        return;
    const int w = getWidth();
    const int h = getHeight();
    // The picture and text form a block at most 720 wide, centred in the list. A width of 1000
    // puts the picture at 140 and the text at 260; at 600 they start at 0 and 120.
    const int x0 = (w - juce::jmin(w, 720)) / 2;
    const int x = x0 + 120;
    const int textWidth = w - x - overlayRightMargin;
    const auto topLeft = juce::Justification::topLeft;

    g.setColour(overlayTextColour);
    g.setFont(makeUiFont(32.0f, juce::Font::bold));
    g.drawFittedText(heading, x, h / 2 - 40, textWidth, 60, topLeft, 1, minimumHeadingScale);
    // The other states show their heading alone, without steps or picture.
    if (state != DeviceState::Idle && state != DeviceState::Closed)
        return;

    // The steps wrap rather than run past the list, as the Japanese ones would.
    const auto font = makeUiFont(16.0f, juce::Font::bold);
    g.setFont(font);
    int y = h / 2;
    const auto steps =
        state == DeviceState::Closed && ejected
            ? juce::StringArray { TRANS("The program has let go of the pedal: it may be unplugged now."),
                                  TRANS("To use it again, press Reload.") }
            : juce::StringArray {
                  TRANS("1. Please check that a compatible KORO device is connected to this computer via USB cable."),
                  TRANS("2. Please turn the KORO device OFF and then ON"),
                  TRANS("3. If the pedal is connected but not found, choose its port in MENU > Preferences")
              };
    for (const auto& step : steps)
    {
        for (const auto& line : wrapText(step, font, static_cast<float>(textWidth)))
        {
            g.drawText(line, x, y, textWidth, stepLineHeight, topLeft, false);
            // Each wrapped line moves the next one down, so a step of two lines takes 2 * 20 + 5 =
            // 45 pixels.
            y += stepLineHeight;
        }
        y += stepGap;
    }
    drawHalfSize(g, noDevicePicture, x0, h / 2 - 50);
}

// Gives the row boundary for a position in the list's coordinates: -1 beside the list, otherwise 0
// to the number of rows, however far above or below the position is.
int SlotListView::dropRowAt(juce::Point<int> position)
{
    if (position.x < 0 || position.x >= getWidth())
        return -1;
    const auto* viewport = getViewport();
    // Half a row is added so that the division rounds; the scroll offset and the viewport's top
    // turn the position into one within the rows. With rows 60 high, scrolled by 120, a viewport
    // top of 40 and y at 100, this is (30 + 120 - 40 + 100 + 27) / 60 = 3.
    const int row = (rowHeight / 2 + viewport->getViewPositionY() - viewport->getY() + position.y + 27) / rowHeight;
    return juce::jlimit(0, getNumRows(), row);
}

int SlotListView::dropStartSlot(juce::Point<int> position)
{
    const int row = dropRowAt(position);
    // The same rule as the outline in paintRowBackground, so a drop starts where it was shown.
    // With 50 as the first user slot, boundary 51 gives slot 50, while boundary 50 would mean a
    // protected slot and gives -1.
    return row >= 1 && row - 1 >= firstUserSlot ? row - 1 : -1;
}

void SlotListView::beginDrag(int itemCount, juce::Point<int> position)
{
    dragging = true;
    dragItemCount = itemCount;
    dropRow = dropRowAt(position);
    repaint();
}

void SlotListView::moveDrag(juce::Point<int> position)
{
    auto* viewport = getViewport();
    const auto inViewport = viewport->getLocalPoint(this, position);
    // Scrolling comes before the row is worked out, since dropRowAt depends on the scroll
    // position. autoScroll expects coordinates of the viewport, not of the list.
    viewport->autoScroll(inViewport.x, inViewport.y, autoScrollMargin, autoScrollMaxStep);
    const int row = dropRowAt(position);
    // Moves within the same row need no repaint, as the outlined slots stay the same.
    if (row != dropRow)
    {
        dropRow = row;
        repaint();
    }
}

void SlotListView::resetDragState()
{
    dragging = false;
    dragItemCount = 0;
    dropRow = -1;
    repaint();
}

bool SlotListView::isInterestedInFileDrag(const juce::StringArray& files)
{
    return isConnected() && allWavFiles(files);
}

void SlotListView::fileDragEnter(const juce::StringArray& files, int x, int y)
{
    beginDrag(files.size(), { x, y });
}

void SlotListView::fileDragMove(const juce::StringArray&, int x, int y)
{
    moveDrag({ x, y });
}

void SlotListView::fileDragExit(const juce::StringArray&)
{
    resetDragState();
}

void SlotListView::filesDropped(const juce::StringArray& files, int x, int y)
{
    const int start = dropStartSlot({ x, y });
    if (start < 0)
        return;
    // All of them: the load says how many fit.
    juce::Array<juce::File> wavFiles;
    for (const auto& file : files)
        if (juce::File(file).hasFileExtension(".wav"))
            wavFiles.add(juce::File(file));
    loadFilesIntoSlots(*this, wavFiles, start);
    deselectAllRows();
    resetDragState();
}

bool SlotListView::isInterestedInDragSource(const SourceDetails& details)
{
    return isConnected() && LibraryView::isLibraryDragDescription(details.description);
}

void SlotListView::itemDragEnter(const SourceDetails& details)
{
    // The count only sizes the outline; the entries themselves are asked for at the drop. Without
    // a library it is 0, and no slot is outlined.
    beginDrag(library != nullptr ? library->getSelectedIRCount() : 0, details.localPosition);
}

void SlotListView::itemDragMove(const SourceDetails& details)
{
    moveDrag(details.localPosition);
}

void SlotListView::itemDragExit(const SourceDetails&)
{
    resetDragState();
}

void SlotListView::itemDropped(const SourceDetails& details)
{
    const int start = dropStartSlot(details.localPosition);
    if (start < 0 || library == nullptr)
        return;
    juce::Array<juce::File> files;
    juce::StringArray names;
    // The drag carries only a description, so the files come from the library's selection at this
    // moment. No limit is set here, as for dropped files.
    library->getSelectedIRFiles(files, names, std::numeric_limits<int>::max());
    // Files and names belong together by index, so lists of different length are not loaded.
    if (files.size() == names.size())
        loadLibraryEntriesIntoSlots(*this, files, names, start);
    deselectAllRows();
    resetDragState();
}
