/*
 * Renders knobs, buttons and a tooltip and compares single pixels with expected colours. The knob
 * tests put a control on a coloured backdrop, take a snapshot and read it at probes given as angle
 * and radius around the knob's centre, while the button tests read it at plain x and y positions.
 * The scene structs own the look-and-feel together with the components that use it, so a test only
 * sets a value or state and renders. A snapshot shows the state at the moment it is taken, so
 * changes to a scene must come before the render that should show them.
 */
#include "../zant/gui/KnobControl.h"
#include "../zant/gui/OBLookAndFeel.h"
#include "../zant/gui/OBModKnobLookAndFeel.h"
#include "GuiTestSupport.h"

using GuiTestSupport::coloursMatch;
using GuiTestSupport::polar;

namespace
{
// Probe positions stay in component units whatever the scale: the centre (19, 19) is half of a
// 38-pixel knob, not half of its enlarged image.
constexpr float knobScale = 4.0f;

const auto panelColour = juce::Colour (0xff191919);
const auto accent = juce::Colour (0xff53a6ff);
const auto rimTrack = juce::Colour (0xff505050);
// The value arc is the accent at 80 percent over the opaque track, so both colours count: green,
// for instance, is 0.2 * 80 + 0.8 * 166, about 149.
const auto rimValue = rimTrack.overlaidWith (accent.withAlpha (0.8f));
const auto rimCut = juce::Colour (0xff303030);
const auto face = juce::Colour (0xff393939);
const auto black = juce::Colour (0xff000000);

/** A knob on a panel-coloured backdrop in the window's look. */
struct KnobScene
{
    // The range must be set before the value, because a slider clamps its value to the current
    // range: -1 would become 0 under JUCE's default range of 0 to 10. The look-and-feel is set on
    // the backdrop only, and the knob inherits it as a child.
    KnobScene (bool bipolar, double minimum, double maximum, double value, int size = 38)
        : knob (bipolar)
    {
        backdrop.setLookAndFeel (&lookAndFeel);
        backdrop.setSize (size, size);
        knob.setBounds (0, 0, size, size);
        knob.setRange (minimum, maximum);
        knob.setValue (value, juce::dontSendNotification);
        backdrop.addAndMakeVisible (knob);
    }

    // The backdrop has to let go of the look-and-feel before that is destroyed. Members go in
    // reverse order, so the knob leaves its parent first and the look-and-feel goes last.
    ~KnobScene() { backdrop.setLookAndFeel (nullptr); }

    GuiTestSupport::Snapshot render() { return { backdrop, knobScale }; }

    zant::gui::OBLookAndFeel lookAndFeel;
    GuiTestSupport::Backdrop backdrop;
    zant::gui::KnobControl knob;
};

// One expected colour at a polar position. Angles are in degrees, with 0 at the top and growing
// clockwise, so 90 is on the right and 324 is left of the top.
struct Probe
{
    float angleDegrees;
    float radius;
    juce::Colour expected;
    const char* what;
};

// Uses EXPECT rather than ASSERT, so one run reports each probe that misses, with its description
// and position.
void expectProbes (const GuiTestSupport::Snapshot& snapshot, juce::Point<float> centre, const std::vector<Probe>& probes)
{
    for (const auto& probe : probes)
        EXPECT_TRUE (coloursMatch (snapshot.at (polar (centre, probe.angleDegrees, probe.radius)), probe.expected))
            << probe.what << " at " << probe.angleDegrees << " degrees, radius " << probe.radius;
}
} // namespace

// A 38-pixel knob: radius 17, a 2-pixel rim, a face inset by 3.4 and a pointer from 5.1 to 10.88.
TEST (KnobDrawing, ShowsRimFaceAndPointerAtTheirPlaces)
{
    // A quarter of the travel puts the pointer at 288 degrees (the travel runs from 216 to 504).
    KnobScene scene (false, 0.0, 1.0, 0.25);
    // With the face ending at 17 - 3.4 = 13.6 and the rim starting at 15, radius 14.3 falls in the
    // cut between them and 13.8 just outside the face, where the shadow shows at the bottom. Radii
    // 4, 8 and 12 lie before, on and beyond the pointer.
    expectProbes (scene.render(), { 19.0f, 19.0f },
                  {
                      { 250.0f, 16.0f, rimValue, "value arc between start and pointer" },
                      { 320.0f, 16.0f, rimTrack, "track past the pointer" },
                      { 0.0f, 16.0f, rimTrack, "track at the top" },
                      { 180.0f, 16.0f, panelColour, "gap at the bottom of the travel" },
                      { 0.0f, 14.3f, rimCut, "cut inside the rim" },
                      { 90.0f, 6.0f, face, "face" },
                      { 288.0f, 8.0f, accent, "pointer" },
                      { 108.0f, 8.0f, face, "face opposite the pointer" },
                      { 288.0f, 4.0f, face, "face inside the pointer's start" },
                      { 288.0f, 12.0f, face, "face beyond the pointer's end" },
                      { 180.0f, 13.8f, black, "shadow below the face" },
                      { 45.0f, 17.8f, panelColour, "outside the knob" },
                  });
}

TEST (KnobDrawing, BipolarArcGrowsFromTheTopTowardsThePointer)
{
    struct Case
    {
        double value;
        std::vector<Probe> probes;
    };

    // Over -2 to 2 and 288 degrees of travel from 216, the value -1 points to 216 + 0.25 * 288 =
    // 288 degrees and 1 points to 432, which is 72. The small values -0.1 and 0.1 point to 352.8
    // and 7.2, so the probes at 356 and 4 lie just inside their short arcs.
    const std::vector<Case> cases {
        { 0.0, { { 330.0f, 16.0f, rimTrack, "no arc left of the middle" }, { 30.0f, 16.0f, rimTrack, "no arc right of the middle" } } },
        { -1.0, { { 324.0f, 16.0f, rimValue, "arc between pointer and top" }, { 250.0f, 16.0f, rimTrack, "no arc before the pointer" }, { 30.0f, 16.0f, rimTrack, "no arc on the right" } } },
        { 1.0, { { 36.0f, 16.0f, rimValue, "arc between top and pointer" }, { 100.0f, 16.0f, rimTrack, "no arc past the pointer" }, { 324.0f, 16.0f, rimTrack, "no arc on the left" } } },
        { -0.1, { { 356.0f, 16.0f, rimValue, "short arc just left of the top" }, { 4.0f, 16.0f, rimTrack, "no arc right of the top" } } },
        { 0.1, { { 4.0f, 16.0f, rimValue, "short arc just right of the top" }, { 356.0f, 16.0f, rimTrack, "no arc left of the top" } } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE ("value " + std::to_string (testCase.value));
        KnobScene scene (true, -2.0, 2.0, testCase.value);
        expectProbes (scene.render(), { 19.0f, 19.0f }, testCase.probes);
    }
}

TEST (KnobDrawing, DisabledAncestorHalvesTheArcAndPointer)
{
    KnobScene scene (false, 0.0, 1.0, 0.25);
    // Only the parent is disabled. A JUCE component counts as disabled when an ancestor is, so the
    // knob must draw itself dimmed without its own flag being touched.
    scene.backdrop.setEnabled (false);

    expectProbes (scene.render(), { 19.0f, 19.0f },
                  {
                      { 250.0f, 16.0f, rimTrack.overlaidWith (accent.withAlpha (0.4f)), "value arc at alpha 0.4" },
                      { 288.0f, 8.0f, face.overlaidWith (accent.withAlpha (0.5f)), "pointer at alpha 0.5" },
                      { 0.0f, 16.0f, rimTrack, "track unchanged" },
                  });
}

TEST (KnobDrawing, ModulationKnobShowsAGreyRingAroundAPlainDiscWhateverTheBipolarFlag)
{
    // Differs from the panel colour on purpose: the centre disc is panel-coloured, and on a
    // panel-coloured backdrop it could not be told from an empty area.
    const auto backdropColour = juce::Colour (0xffc02020);
    const auto grey = juce::Colour (0xff9e9e9e);

    for (const auto bipolar : { false, true })
    {
        SCOPED_TRACE (bipolar ? "bipolar" : "plain");

        auto modLookAndFeel = zant::gui::getSharedModKnobLookAndFeel();
        GuiTestSupport::Backdrop backdrop (backdropColour);
        zant::gui::KnobControl knob (bipolar);
        backdrop.setSize (24, 24);
        knob.setBounds (0, 0, 24, 24);
        knob.setRange (0.0, 100.0);
        // The middle of the range tells the two kinds of arc apart: one growing from the start
        // fills half the ring, while a bipolar one growing from the top would be empty. The same
        // probes for both flags therefore show that the flag has no effect.
        knob.setValue (50.0, juce::dontSendNotification);
        knob.setLookAndFeel (modLookAndFeel.get());
        knob.setColour (juce::Slider::rotarySliderFillColourId, grey);
        backdrop.addAndMakeVisible (knob);

        // Radius 10: a ring from 2 to 10 pixels, covered up to 5 pixels by the centre disc.
        expectProbes (GuiTestSupport::Snapshot (backdrop, knobScale), { 12.0f, 12.0f },
                      {
                          { 300.0f, 7.5f, black.overlaidWith (grey.withAlpha (0.8f)), "value ring" },
                          { 60.0f, 7.5f, black, "ring past the value" },
                          { 0.0f, 1.0f, panelColour, "centre disc" },
                          { 90.0f, 4.5f, panelColour, "disc outline" },
                          { 180.0f, 7.5f, backdropColour, "gap at the bottom" },
                          { 30.0f, 11.0f, backdropColour, "outside the ring" },
                          { 340.0f, 6.0f, black.overlaidWith (grey.withAlpha (0.8f)), "ring where a pointer would be" },
                      });

        // Detaches the knob while the look-and-feel is still held by the local handle.
        knob.setLookAndFeel (nullptr);
    }
}

// ---- Buttons --------------------------------------------------------------------------------------

namespace
{
struct ButtonScene
{
    ButtonScene()
    {
        backdrop.setLookAndFeel (&lookAndFeel);
        backdrop.setSize (60, 24);
        button.setBounds (0, 0, 60, 24);
        backdrop.addAndMakeVisible (button);
    }

    ~ButtonScene() { backdrop.setLookAndFeel (nullptr); }

    // Takes a new snapshot on each call, so it follows the button's current state. The button has
    // no text that could cover the probed point.
    juce::Colour bodyColour() { return GuiTestSupport::Snapshot (backdrop, 4.0f).at (30.0f, 8.0f); }

    zant::gui::OBLookAndFeel lookAndFeel;
    GuiTestSupport::Backdrop backdrop;
    juce::TextButton button;
};
} // namespace

TEST (ButtonDrawing, FlatBodySitsOnePixelAboveABlackShadow)
{
    ButtonScene scene;
    // The fourfold scale separates the probes at 23.1 and 23.8, which would share one pixel row at
    // normal size.
    const GuiTestSupport::Snapshot snapshot (scene.backdrop, 4.0f);

    EXPECT_TRUE (coloursMatch (snapshot.at (30.0f, 8.0f), juce::Colour (0xff2d2d2d))) << "body";
    EXPECT_TRUE (coloursMatch (snapshot.at (30.0f, 23.1f), black)) << "shadow along the bottom edge";
    EXPECT_TRUE (coloursMatch (snapshot.at (30.0f, 23.8f), panelColour)) << "below the shadow";
    EXPECT_TRUE (coloursMatch (snapshot.at (30.0f, 0.2f), panelColour)) << "above the body";
    EXPECT_TRUE (coloursMatch (snapshot.at (0.3f, 0.3f), panelColour)) << "rounded corner";
}

TEST (ButtonDrawing, PressingDarkensTheBodyWhileHoveringChangesNothing)
{
    ButtonScene scene;
    const auto resting = scene.bodyColour();

    GuiTestSupport::hoverMouse (scene.button);
    // Without this check the next comparison would also pass if the hover had never reached the
    // button.
    ASSERT_TRUE (scene.button.isOver());
    EXPECT_EQ (scene.bodyColour(), resting);

    GuiTestSupport::pressMouse (scene.button);
    ASSERT_TRUE (scene.button.isDown());
    EXPECT_TRUE (coloursMatch (scene.bodyColour(), juce::Colour (0xff2d2d2d).darker (0.4f), 1));

    GuiTestSupport::releaseMouse (scene.button);
    EXPECT_EQ (scene.bodyColour(), resting);
}

TEST (ButtonDrawing, DisabledBodyIsHalfTransparentOverItsShadow)
{
    ButtonScene scene;
    scene.backdrop.setEnabled (false);
    // The shadow reaches under the body, so a half-transparent body blends with black and not with
    // the panel: 45 per channel becomes about 22.
    EXPECT_TRUE (coloursMatch (scene.bodyColour(), black.overlaidWith (juce::Colour (0xff2d2d2d).withAlpha (0.5f))));
}

// ---- Palette and other drawing --------------------------------------------------------------------

TEST (Palette, TooltipTextStartsTenPixelsInAndIsCentredVertically)
{
    zant::gui::OBLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    juce::Graphics g (image);
    lookAndFeel.drawTooltip (g, "Tempo Sync", 120, 24);

    // The bounds start inverted. If no bright pixel is found, left stays at 120 and fails the
    // upper limit below, although (24 + 0) * 0.5 would pass as centred.
    int left = image.getWidth(), top = image.getHeight(), bottom = 0;

    // Skips two pixels along each edge, so that a bright outline could not be taken for text.
    for (int y = 2; y < image.getHeight() - 2; ++y)
        for (int x = 2; x < image.getWidth() - 2; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    EXPECT_GE (left, 10);
    EXPECT_LE (left, 12);
    EXPECT_NEAR ((top + bottom) * 0.5, 12.0, 2.0);
}
