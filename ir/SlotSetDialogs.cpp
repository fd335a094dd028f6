/*
 * Puts the slot list's rows into named sets and offers the stored sets for loading, renaming and
 * deleting. The store reached through the slot list owns the data; the table works on a copy,
 * which refresh() takes again after each rename or delete. Names and confirmations are asked for
 * in alert windows that return at once, so the work continues in callbacks that first check that
 * their component still exists. Loading closes the dialog and hands a copy of the chosen set to
 * loadSlotSet.
 */
#include "ir/SlotSetDialogs.h"

#include "foundation/TextFill.h"
#include "ir/IRWorkflows.h"
#include "ir/SlotListView.h"
#include "ui/AppLookAndFeel.h"
#include "ui/LaunchDialog.h"
#include "ui/MessageDialog.h"
#include "ui/UiFont.h"

#include <tuple>

namespace
{
constexpr int rowHeight = 24;
constexpr int buttonHeight = 26;
constexpr int margin = 8;
constexpr int buttonGap = 6;
// Key under which the editor is added to the alert window and later read back, so both uses must
// match.
constexpr const char* nameField = "name";

void showMessage(const juce::String& message)
{
    launchMessageDialog(message, TRANS("Slot sets"));
}

// Asks for a name in an alert window; `onOk` gets the text typed.
void askForName(const juce::String& title, const juce::String& initialName, const juce::String& okText,
                std::function<void(const juce::String&)> onOk)
{
    auto* window = new juce::AlertWindow(title, TRANS("Name of the slot set:"), juce::MessageBoxIconType::NoIcon);
    window->addTextEditor(nameField, initialName);
    // The alert window orders its buttons first for the focus; the name, above them, is what is asked for.
    window->getTextEditor(nameField)->setExplicitFocusOrder(1);
    // The button's number arrives as `result` in the callback: 1 passes the name on, 0 (Cancel or
    // Escape) drops it.
    window->addButton(okText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(TRANS("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    // The window is deleted only after its callback has run, so the callback may read it.
    window->enterModalState(true, juce::ModalCallbackFunction::create([window, onOk = std::move(onOk)](int result) {
                                // Only surrounding blanks are removed; an empty name still reaches
                                // `onOk`, so judging it is left to the callee.
                                if (result == 1)
                                    onOk(window->getTextEditorContents(nameField).trim());
                            }),
                            true);
}
} // namespace

void showSaveSlotSetDialog(SlotListView& list)
{
    const auto suggested = TRANS("Slot set") + " " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H-%M");
    askForName(TRANS("Save slot set"), suggested, TRANS("Save"),
               [target = juce::Component::SafePointer<SlotListView>(&list)](const juce::String& name) {
                   // The list or its store may have gone while the question was open.
                   if (target == nullptr || target->getSlotSets() == nullptr)
                       return;
                   // One name per row, empty slots included, so that a name's index stays its slot
                   // number; the first user slot is passed along with them.
                   std::vector<std::string> names;
                   for (const auto& row : target->getRows())
                       names.push_back(row.name);
                   const auto saved = target->getSlotSets()->saveSet(name, names, target->getFirstUserSlot());
                   if (saved.failed())
                       return showMessage(saved.getErrorMessage());
                   // The count is read back from the stored set, because `names` also holds the
                   // rows that are not part of it.
                   for (const auto& set : target->getSlotSets()->getSets())
                       if (set.name == name)
                           showMessage(fillIn(TRANS("The slot set \"%1\" was saved with %2 slots."),
                                              { name, juce::String(static_cast<int>(set.slots.size())) }));
               });
}

juce::Component::SafePointer<juce::DialogWindow> showSlotSetsDialog(SlotListView& list)
{
    // Built before the window, since its constructor measures the translated texts that decide the
    // width.
    auto content = std::make_unique<SlotSetsComponent>(list);
    const int width = juce::jmax(dialogWidth, content->getIdealWidth());
    return launchDialog(std::move(content), TRANS("Load slot set"), SlotSetsComponent::dialogHeight, width);
}

SlotSetsComponent::SlotSetsComponent(SlotListView& slotList)
    : list(&slotList),
      table("SlotSets", this),
      loadButton(TRANS("Load")),
      renameButton(TRANS("Rename...")),
      deleteButton(TRANS("Delete")),
      closeButton(TRANS("Close"))
{
    // Each column at least as wide as its heading, whatever the language.
    auto& header = table.getHeader();
    int columnsWidth = 0;
    for (const auto& [name, id, width] : { std::tuple { TRANS("Name"), nameColumn, 200 },
                                           { TRANS("Saved"), dateColumn, 120 },
                                           { TRANS("Slots"), slotsColumn, 50 } })
    {
        const int headingWidth = AppLookAndFeel::getHeadingWidth(name);
        // A heading that needs 70 pixels widens the 50 pixel slots column to 70, and 70 is also
        // the least the user can shrink it to.
        const int columnWidth = juce::jmax(width, headingWidth);
        header.addColumn(name, id, columnWidth, headingWidth, 1000, juce::TableHeaderComponent::visible);
        columnsWidth += columnWidth;
    }
    header.setStretchToFitActive(true);
    table.setRowHeight(rowHeight);
    table.setColour(juce::ListBox::backgroundColourId, juce::Colour(0xFF292F39));
    addAndMakeVisible(table);
    // The widest text sets the width for all four buttons, as resized() gives them equal shares.
    int buttonWidth = 0;
    for (auto* button : { &loadButton, &renameButton, &deleteButton, &closeButton })
    {
        button->addListener(this);
        addAndMakeVisible(button);
        buttonWidth = juce::jmax(buttonWidth, button->getBestWidthForHeight(buttonHeight));
    }
    const int scrollBarWidth = table.getViewport()->getScrollBarThickness();
    // The wider of button row and table wins. With buttons of 100, columns of 370 and a scroll bar
    // of 10, that is 16 + max(418, 380) = 434.
    idealWidth = 2 * margin + juce::jmax(4 * buttonWidth + 3 * buttonGap, columnsWidth + scrollBarWidth);
    // Comes last because it fills the table and sets the enabled state of buttons that must
    // already be set up.
    refresh();
}

// Takes a new copy of the sets and selects the one called `selectName`, or the last one when no
// set has that name.
void SlotSetsComponent::refresh(const juce::String& selectName)
{
    sets = list != nullptr && list->getSlotSets() != nullptr ? list->getSlotSets()->getSets() : std::vector<SlotSet> {};
    // The table has to learn the new row count before a row can be selected.
    table.updateContent();
    // Without sets this is -1, which selects nothing.
    int row = static_cast<int>(sets.size()) - 1; // the newest
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (sets[i].name == selectName)
            row = static_cast<int>(i);
    table.selectRow(row);
    // Called by hand because the table reports only changes: with an empty table, or the same row
    // selected again, the buttons would keep their old state.
    selectedRowsChanged(row);
    // A rename can leave row count and selection as they were, while the text to show is
    // different.
    table.repaint();
}

// The pointer leads into `sets` and is valid only until the next refresh() replaces them; null
// when no row is selected.
const SlotSet* SlotSetsComponent::selectedSet() const
{
    const int row = table.getSelectedRow();
    return row >= 0 && row < static_cast<int>(sets.size()) ? &sets[static_cast<std::size_t>(row)] : nullptr;
}

juce::String SlotSetsComponent::getCellText(int row, int columnId) const
{
    if (row < 0 || row >= static_cast<int>(sets.size()))
        return {};
    const auto& set = sets[static_cast<std::size_t>(row)];
    switch (columnId)
    {
    case nameColumn:
        return set.name;
    case dateColumn:
        return set.saved.formatted("%Y-%m-%d %H:%M");
    case slotsColumn:
        return juce::String(static_cast<int>(set.slots.size()));
    default:
        return {};
    }
}

void SlotSetsComponent::loadSelected()
{
    const auto* set = selectedSet();
    if (set == nullptr || list == nullptr)
        return;
    // The set and the list pointer are copied to locals because both members go away with the
    // component, and loadSlotSet needs them after the dialog is closed.
    const auto chosen = *set;
    auto target = list;
    closeDialog(); // deletes this component
    loadSlotSet(*target, chosen);
}

void SlotSetsComponent::renameSelected(const juce::String& newName)
{
    if (const auto* set = selectedSet(); set != nullptr && list != nullptr)
    {
        const auto renamed = list->getSlotSets()->renameSet(set->name, newName);
        refresh(renamed.wasOk() ? newName : set->name);
        showFailure(renamed);
    }
}

void SlotSetsComponent::deleteSelected()
{
    if (const auto* set = selectedSet(); set != nullptr && list != nullptr)
    {
        const auto deleted = list->getSlotSets()->deleteSet(set->name);
        // Done after a failure too, so the table shows what the store really holds; without a name
        // to look for, the last remaining set becomes selected.
        refresh();
        showFailure(deleted);
    }
}

void SlotSetsComponent::showFailure(const juce::Result& result)
{
    if (result.failed())
        showMessage(result.getErrorMessage());
}

void SlotSetsComponent::closeDialog()
{
    // Does nothing when the component is not inside a dialog window.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
}

void SlotSetsComponent::resized()
{
    auto area = getLocalBounds().reduced(margin);
    auto buttons = area.removeFromBottom(buttonHeight);
    area.removeFromBottom(margin);
    table.setBounds(area);
    // Three gaps between four buttons: a row of 418 gives (418 - 18) / 4 = 100 each. A remainder
    // of up to 3 pixels stays free at the right.
    const int width = (buttons.getWidth() - 3 * buttonGap) / 4;
    for (auto* button : { &loadButton, &renameButton, &deleteButton, &closeButton })
    {
        button->setBounds(buttons.removeFromLeft(width));
        buttons.removeFromLeft(buttonGap);
    }
}

void SlotSetsComponent::buttonClicked(juce::Button* button)
{
    // Rename and Delete are carried out when their alert is answered, by which time this component
    // may have been deleted; Load and Close act at once.
    const auto safeThis = SafePointer<SlotSetsComponent>(this);
    if (button == &loadButton)
        loadSelected();
    else if (button == &closeButton)
        closeDialog();
    else if (const auto* set = selectedSet(); set != nullptr && button == &renameButton)
        askForName(TRANS("Rename slot set"), set->name, TRANS("Rename"), [safeThis](const juce::String& name) {
            if (safeThis != nullptr)
                safeThis->renameSelected(name);
        });
    else if (set != nullptr && button == &deleteButton)
        juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::NoIcon, TRANS("Slot sets"),
                                           fillIn(TRANS("Delete the slot set %1?"), { set->name }), {}, {}, nullptr,
                                           juce::ModalCallbackFunction::create([safeThis](int result) {
                                               // The box reports 1 for OK and 0 for Cancel.
                                               if (result == 1 && safeThis != nullptr)
                                                   safeThis->deleteSelected();
                                           }));
}

int SlotSetsComponent::getNumRows()
{
    return static_cast<int>(sets.size());
}

void SlotSetsComponent::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    // The unselected colour equals the table's background, so rows blend into the empty area below
    // them.
    g.fillAll(selected ? juce::Colour(0xFF364250) : juce::Colour(0xFF292F39));
}

void SlotSetsComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    g.setColour(juce::Colour(0xFFD4ECF3));
    g.setFont(makeUiFont(14.0f, juce::Font::plain));
    const auto justification =
        columnId == slotsColumn ? juce::Justification::centredRight : juce::Justification::centredLeft;
    // Leaves 4 pixels free on either side and shortens text that does not fit with an ellipsis.
    g.drawText(getCellText(row, columnId), 4, 0, width - 8, height, justification, true);
}

void SlotSetsComponent::selectedRowsChanged(int)
{
    // Asks the table instead of using the argument, so the call from refresh() and the table's own
    // calls give the same answer. Close is left enabled throughout.
    const bool any = selectedSet() != nullptr;
    for (auto* button : { &loadButton, &renameButton, &deleteButton })
        button->setEnabled(any);
}
