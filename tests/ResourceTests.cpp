/*
 * Checks the embedded images and font by using them, not just by finding them. Each SVG is drawn
 * and its pixels are counted; the font is turned into an outline, then installed in a
 * look-and-feel whose fonts must resolve to it. Both font tests get their typeface from one
 * loader, and the image test walks the resource list, so another SVG is covered without an edit
 * here.
 */
#include "../zant/gui/KnobNameLabel.h"
#include "../zant/gui/OBLookAndFeel.h"
#include "BinaryData.h"
#include "GuiTestSupport.h"

namespace
{
juce::Typeface::Ptr loadRobotoMedium()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::RobotoMedium_ttf,
                                                    static_cast<size_t> (BinaryData::RobotoMedium_ttfSize));
}
} // namespace

TEST (EmbeddedResources, EveryImageParsesAndDrawsInWhiteOnly)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);

        // Resource names replace the file's dot with an underscore, so this suffix picks files by
        // extension.
        if (! name.endsWith ("_svg"))
            continue;

        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        const auto drawable = juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
        // Fatal, since the pointer is dereferenced below; later images then go unchecked.
        ASSERT_NE (drawable, nullptr);

        // Cleared to transparent, so pixels the drawing leaves alone have alpha 0 and are not
        // counted.
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        {
            juce::Graphics g (image);
            drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }

        int painted = 0, notWhite = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // Faint edge pixels lose colour precision in premultiplied storage: one rounding
                // step shifts a channel by about 25 at alpha 10, but only about 4 at alpha 65,
                // which stays above 245.
                if (pixel.getAlpha() > 64)
                {
                    ++painted;
                    notWhite += pixel.getRed() < 245 || pixel.getGreen() < 245 || pixel.getBlue() < 245 ? 1 : 0;
                }
            }

        // Without this, a blank drawing would pass the colour check with zero wrong pixels.
        EXPECT_GT (painted, 30);
        EXPECT_EQ (notWhite, 0);
    }
}

TEST (EmbeddedResources, FontLoadsAndDrawsGlyphs)
{
    // Which font it is, the editor's text test says.
    const auto typeface = loadRobotoMedium();
    ASSERT_NE (typeface, nullptr);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font (typeface).withHeight (20.0f), "Q", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    EXPECT_FALSE (outline.isEmpty());
}

TEST (EmbeddedResources, InstalledTypefaceReachesEveryDefaultFontOfTheLook)
{
    const auto typeface = loadRobotoMedium();
    zant::gui::OBLookAndFeel lookAndFeel;
    lookAndFeel.setDefaultSansSerifTypeface (typeface);

    juce::TextButton button;
    juce::Slider slider;
    zant::gui::KnobNameLabel caption ("RATE");
    juce::Label otherFace ({}, "x");
    otherFace.setFont (juce::Font ("DejaVu Serif", 12.0f, juce::Font::plain));

    for (const auto& font : { lookAndFeel.getTextButtonFont (button, 24), lookAndFeel.getPopupMenuFont(),
                              lookAndFeel.getSliderPopupFont (slider),
                              lookAndFeel.getLabelFont (caption) })
    {
        // Compares pointers, so an equal name on another typeface object is not enough.
        EXPECT_EQ (font.getTypefacePtr(), typeface);
        EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    }

    // The counter-case: a look that forced its typeface on every label would pass the loop above.
    EXPECT_NE (lookAndFeel.getLabelFont (otherFace).getTypefacePtr(), typeface);
}
