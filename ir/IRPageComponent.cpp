#include "ir/IRPageComponent.h"

namespace
{
enum LayoutItem
{
    slotListItem = 0,
    dividerItem = 1,
    libraryItem = 2
};
} // namespace

IRPageComponent::IRPageComponent(FL& deviceModel, IRPoolFolders poolFolders)
    : device(deviceModel),
      slotList(deviceModel),
      library(std::move(poolFolders)),
      divider(&layout, dividerItem, true)
{
    addAndMakeVisible(slotList);
    addAndMakeVisible(library);
    slotList.setLibrary(&library);

    layout.setItemLayout(slotListItem, -0.5, -0.9, -0.75);
    layout.setItemLayout(dividerItem, dividerWidth, dividerWidth, dividerWidth);
    layout.setItemLayout(libraryItem, 256, 360, 256);
    addAndMakeVisible(divider);

    library.addChangeListener(this);
    device.addListener(this);
}

IRPageComponent::~IRPageComponent()
{
    device.removeListener(this);
    library.removeChangeListener(this);
}

void IRPageComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1A1E24));
}

void IRPageComponent::resized()
{
    juce::Component* items[] = { &slotList, &divider, &library };
    layout.layOutComponents(items, 3, 0, 0, getWidth(), getHeight() - bottomMargin, false, true);
}
