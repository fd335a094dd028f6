/*
 * Draws one image by a placement rule, either as it is or as a mask filled with the tint colour.
 */
#include "ui/PictureComponent.h"

void PictureComponent::setImage(const juce::Image& newImage)
{
    // Compares the shared pixel data by identity, so new pixels drawn into the same image cause no
    // repaint here.
    if (image != newImage)
    {
        image = newImage;
        repaint();
    }
}

void PictureComponent::setImagePlacement(juce::RectanglePlacement newPlacement)
{
    if (placement.getFlags() != newPlacement.getFlags())
    {
        placement = newPlacement;
        repaint();
    }
}

void PictureComponent::paint(juce::Graphics& g)
{
    const bool tinted = isColourSpecified(tintColourId) || getLookAndFeel().isColourSpecified(tintColourId);
    if (tinted)
        g.setColour(findColour(tintColourId));
    g.setOpacity(1.0f);
    g.drawImage(image, getLocalBounds().toFloat(), placement, tinted);
}

void PictureComponent::colourChanged()
{
    repaint();
}
