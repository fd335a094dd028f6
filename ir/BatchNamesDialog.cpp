/*
 * Decides whether a batch of IR names can be sent as it is or has to be shown to the user first.
 * The names are planned, and only a batch of two or more that needs choosing opens the dialog,
 * with one row per file. Each edit runs checkNames again, which marks equal names, sets the
 * problem text and enables or disables Load. Load closes the dialog and then passes on the edited
 * names; Cancel and Escape close it without calling back.
 */
#include "ir/BatchNamesDialog.h"

#include "device/commands/BatchNames.h"
#include "device/commands/PedalNames.h"
#include "ir/PedalNameInputFilter.h"
#include "ir/SlotListView.h"
#include "ui/LaunchDialog.h"
#include "ui/UiFont.h"

namespace
{
constexpr int rowHeight = 30;
constexpr int shownRows = 10;
constexpr int introHeight = 48;
constexpr int headingHeight = 20;
constexpr int footHeight = 76;
constexpr int slotWidth = 44;
constexpr int nameWidth = 190;
constexpr int markWidth = 90;

const juce::Colour textColour(0xFFD4ECF3);
const juce::Colour warningColour(0xFFFF8A80);

void styleLabel(juce::Label& label, const juce::String& text, float height = 13.0f, int style = juce::Font::plain)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(makeUiFont(height, style));
    label.setColour(juce::Label::textColourId, textColour);
    // A scale of 1 keeps long text at its full width: it is shortened rather than squeezed.
    label.setMinimumHorizontalScale(1.0f);
}
} // namespace

void chooseBatchNames(std::vector<BatchNameRow> rows, BatchNamesChosen load)
{
    std::vector<std::string> wanted;
    for (const auto& row : rows)
        wanted.push_back(row.wantedName);
    const auto names = planBatchNames(wanted);
    // A single file goes straight through with its wanted name, even when the plan would change
    // it.
    if (rows.size() < 2 || !needsChoosing(names))
        return load(std::move(wanted));

    // Built in the order of the rows, because the component pairs names and rows by index.
    std::vector<std::string> proposed;
    for (const auto& name : names)
        proposed.push_back(trimmedIRName(name.proposed).toStdString());
    auto content = std::make_unique<BatchNamesComponent>(rows, proposed, std::move(load));
    // Read before the call below: the order in which arguments are evaluated is not fixed, so the
    // content could already have been moved from.
    const int height = content->getFittingHeight();
    launchDialog(std::move(content), TRANS("IR names"), height, BatchNamesComponent::width);
}

BatchNamesComponent::Row::Row(const BatchNameRow& row, const juce::String& name)
{
    styleLabel(slot, SlotListView::slotNumberText(row.slot));
    styleLabel(file, row.fileName);
    styleLabel(mark, TRANS("Same name"), 13.0f, juce::Font::bold);
    mark.setColour(juce::Label::textColourId, warningColour);
    // The true hands the filter to the editor, which deletes it.
    editor.setInputFilter(new PedalNameInputFilter(), true);
    editor.setText(name, false);
    editor.setFont(makeUiFont(14.0f, juce::Font::plain));
    // Escape reaches the dialog, which cancels.
    editor.setEscapeAndReturnKeysConsumed(false);
    addAndMakeVisible(slot);
    addAndMakeVisible(file);
    addAndMakeVisible(editor);
    // Added hidden, unlike the others; checkNames shows it when the name equals another.
    addChildComponent(mark);
}

void BatchNamesComponent::Row::resized()
{
    // Slot, mark and name have fixed widths, 324 together; the file name gets what is left, less a
    // gap of 8.
    auto area = getLocalBounds().reduced(0, 2);
    slot.setBounds(area.removeFromLeft(slotWidth));
    mark.setBounds(area.removeFromRight(markWidth));
    editor.setBounds(area.removeFromRight(nameWidth));
    file.setBounds(area.withTrimmedRight(8));
}

BatchNamesComponent::BatchNamesComponent(const std::vector<BatchNameRow>& batch,
                                         const std::vector<std::string>& proposed, BatchNamesChosen onLoad)
    : load(std::move(onLoad))
{
    styleLabel(intro, TRANS("The pedal keeps 20 characters of a name, and IRs of the same name cannot be told "
                            "apart there. These are the names the IRs will get; you can change them."));
    intro.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(intro);
    styleLabel(slotHeading, TRANS("Slot"), 13.0f, juce::Font::bold);
    styleLabel(fileHeading, TRANS("File"), 13.0f, juce::Font::bold);
    styleLabel(nameHeading, TRANS("Name on the pedal"), 13.0f, juce::Font::bold);
    for (auto* heading : { &slotHeading, &fileHeading, &nameHeading })
        addAndMakeVisible(heading);

    for (std::size_t i = 0; i < batch.size(); ++i)
    {
        // There must be a proposed name for each row: at() throws when the list is shorter.
        rows.push_back(std::make_unique<Row>(batch[i], juce::String(proposed.at(i))));
        rows.back()->editor.addListener(this);
        rowHolder.addAndMakeVisible(*rows.back());
    }
    // The false leaves ownership with this component, as rowHolder is a member and must not be
    // deleted by the viewport.
    viewport.setViewedComponent(&rowHolder, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);

    loadButton.setButtonText(TRANS("Load"));
    cancelButton.setButtonText(TRANS("Cancel"));
    for (auto* button : { &loadButton, &cancelButton })
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }
    // The editors were filled without notifying anyone, so the first check has to be made by hand.
    checkNames();
    // Comes last because it triggers resized, which lays out the rows and buttons created above.
    setSize(width, getFittingHeight());
}

BatchNamesComponent::~BatchNamesComponent()
{
    for (auto& row : rows)
        row->editor.removeListener(this);
    loadButton.removeListener(this);
    cancelButton.removeListener(this);
}

int BatchNamesComponent::getFittingHeight() const
{
    // Three rows give 48 + 20 + 90 + 76 = 234; twelve count as ten and give 444, the rest being
    // reached by scrolling.
    return introHeight + headingHeight + rowHeight * juce::jmin(shownRows, getNumRows()) + footHeight;
}

std::vector<std::string> BatchNamesComponent::getNames() const
{
    std::vector<std::string> names;
    for (const auto& row : rows)
        names.push_back(row->editor.getText().toStdString());
    return names;
}

void BatchNamesComponent::checkNames()
{
    const auto names = getNames();
    // Holds one flag per row, in row order.
    const auto equal = findEqualNames(names);
    bool anyEqual = false;
    bool anyEmpty = false;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->mark.setVisible(equal[i]);
        anyEqual = anyEqual || equal[i];
        anyEmpty = anyEmpty || juce::String(names[i]).trim().isEmpty();
    }
    // A name of blanks only would leave the slot looking empty.
    problem = anyEqual   ? TRANS("Two IRs would have the same name: change one of the marked names.")
              : anyEmpty ? TRANS("Every IR needs a name.")
                         : juce::String();
    // Load depends on the problem text alone, so a disabled button comes with its reason. When
    // names are both equal and empty, the equal ones are reported first.
    loadButton.setEnabled(problem.isEmpty());
    // The problem is drawn by paint and not held in a label, so a new text needs a repaint to
    // appear.
    repaint();
}

void BatchNamesComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1C2026));
    g.setColour(warningColour);
    g.setFont(makeUiFont(13.0f, juce::Font::plain));
    // Uses the foot's pixels 6 to 30; the buttons begin at 34, so the two do not overlap.
    g.drawFittedText(problem, 12, getHeight() - footHeight + 6, getWidth() - 24, 24, juce::Justification::centredLeft,
                     2);
}

void BatchNamesComponent::resized()
{
    auto area = getLocalBounds().reduced(12, 0);
    intro.setBounds(area.removeFromTop(introHeight).withTrimmedTop(6));
    auto headings = area.removeFromTop(headingHeight);
    slotHeading.setBounds(headings.removeFromLeft(slotWidth));
    // The scroll bar's width is left out here as it is from the rows below, which keeps the name
    // heading above the editors.
    headings.removeFromRight(markWidth + viewport.getScrollBarThickness());
    nameHeading.setBounds(headings.removeFromRight(nameWidth));
    fileHeading.setBounds(headings);

    auto foot = area.removeFromBottom(footHeight);
    viewport.setBounds(area);
    const int rowWidth = area.getWidth() - viewport.getScrollBarThickness();
    // The holder is as tall as all rows together; beyond the viewport's height, that is what makes
    // it scroll.
    rowHolder.setSize(rowWidth, rowHeight * getNumRows());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds(0, rowHeight * static_cast<int>(i), rowWidth, rowHeight);

    auto buttons = foot.removeFromBottom(42).withTrimmedBottom(12);
    cancelButton.setBounds(buttons.removeFromRight(90));
    buttons.removeFromRight(10);
    loadButton.setBounds(buttons.removeFromRight(90));
}

void BatchNamesComponent::buttonClicked(juce::Button* button)
{
    if (button == &loadButton)
    {
        // Closing first: the load opens its progress dialog.
        const auto names = getNames();
        // Names and callback are taken into locals so that nothing after closeDialog depends on
        // this component still existing.
        auto then = std::move(load);
        closeDialog(1);
        then(names);
    }
    else if (button == &cancelButton)
    {
        closeDialog(0);
    }
}

void BatchNamesComponent::textEditorTextChanged(juce::TextEditor&)
{
    checkNames();
}

bool BatchNamesComponent::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // Goes through the button, so Escape ends in the same branch of buttonClicked as a click on
    // Cancel.
    cancelButton.triggerClick();
    return true;
}

void BatchNamesComponent::closeDialog(int result)
{
    // Without a dialog window around the component this does nothing, and the caller carries on.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}
