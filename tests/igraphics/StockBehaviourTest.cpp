/*
 * Drives the stock vector controls through the fixture's mouse and wheel entry points, then reads
 * back control values, the delegate's parameters, value strings or rendered pixels. Each test
 * attaches controls with AttachControl, sends events through graphics(), and checks the result.
 * Controls bound to the same parameter index (kBypass, kMode, kGain) share their value through
 * mDelegate, so a change on one reaches the others. mNowMs is the fixture clock; tests advance it
 * between events where timing matters.
 */
#include "GraphicsFixture.h"
#include "platform/igraphics/IControls.h"
#include "platform/igraphics/ValueText.h"
#include "support/MouseClick.h"

namespace kl::test
{
namespace
{

class StockBehaviourTest : public GraphicsTest
{
protected:
  void Click(float x, float y) { kl::test::click(graphics(), x, y); }
  // One press, a single drag step of dY with a matching delta, and a release at the end point; a
  // negative dY moves the pointer up.
  void Drag(float x, float y, float dY, const IMouseMod& mod = IMouseMod(true))
  {
    graphics().OnMouseDown(x, y, mod);
    graphics().OnMouseDrag(x, y + dY, 0, dY, mod);
    graphics().OnMouseUp(x, y + dY, mod);
  }
};

TEST_F(StockBehaviourTest, SwitchesFlipOrAdvanceAndTheActionRunsOncePerClick)
{
  int actions = 0;
  auto* toggle = new IVToggleControl(IRECT(0, 0, 100, 40), [&](IControl*) { ++actions; }, "", DEFAULT_STYLE, "off", "on");
  auto* bound = new IVToggleControl(IRECT(0, 100, 100, 140), kBypass, "", DEFAULT_STYLE, "OFF", "ON");
  auto* three = new IVSwitchControl(IRECT(0, 200, 100, 240), kMode);
  graphics().AttachControl(toggle);
  graphics().AttachControl(bound);
  graphics().AttachControl(three);
  EXPECT_STREQ(toggle->GetValueStr(), "off");
  Click(50, 20);
  EXPECT_STREQ(toggle->GetValueStr(), "on");
  EXPECT_EQ(actions, 1);
  // Two quick clicks are two clicks.
  mNowMs += 1000;
  // A second after the first click, so these presses don't pair with it. The two presses 100 ms
  // apart each run the action, taking the count from 1 to 3, and the two flips bring the toggle
  // back to "on".
  graphics().OnMousePress(50, 20, IMouseMod(true));
  graphics().OnMouseUp(50, 20, IMouseMod(true));
  mNowMs += 100;
  graphics().OnMousePress(50, 20, IMouseMod(true));
  graphics().OnMouseUp(50, 20, IMouseMod(true));
  EXPECT_EQ(actions, 3);
  EXPECT_STREQ(toggle->GetValueStr(), "on");

  // This toggle is bound to kBypass, so the click writes 1.0 to the delegate's parameter and the
  // label reads "ON".
  Click(50, 120);
  EXPECT_EQ(mDelegate.GetParam(kBypass)->Value(), 1.0);
  EXPECT_STREQ(bound->GetValueStr(), "ON");

  // Three states on kMode: two clicks step 0 → 1 → 2 ("Triple"), and a third wraps back to 0.
  EXPECT_EQ(three->GetNumStates(), 3);
  Click(50, 220);
  Click(50, 220);
  EXPECT_EQ(mDelegate.GetParam(kMode)->Value(), 2.0);
  EXPECT_STREQ(three->GetValueStr(), "Triple");
  Click(50, 220);
  EXPECT_EQ(mDelegate.GetParam(kMode)->Value(), 0.0);
}

TEST_F(StockBehaviourTest, TabsSelectTheClickedPositionUnlessItIsDisabled)
{
  std::vector<double> seen;
  auto* tabs = new IVTabSwitchControl(IRECT(0, 0, 300, 40), [&](IControl* c) { seen.push_back(c->GetValue()); },
                                      {"A", "B", "C", "D"}, "", DEFAULT_STYLE.WithShowLabel(false));
  graphics().AttachControl(tabs);
  // Four tabs across 300 px are 75 px wide, so x = 75 and x = 80 both fall in tab 1. x = 300 is
  // the right edge, which lies outside, so the result is -1.
  EXPECT_EQ(tabs->GetButtonForPoint(80, 20), 1);
  EXPECT_EQ(tabs->GetButtonForPoint(75, 20), 1);
  EXPECT_EQ(tabs->GetButtonForPoint(300, 20), -1);
  Click(160, 20);
  // The click at 160 selects tab 2 and reports 2/3 (index over count − 1). With tab 3 disabled,
  // the click at 290 does nothing, so the action ran only once.
  tabs->SetStateDisabled(3, true);
  Click(290, 20);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 2.0 / 3.0, 1e-12);
  EXPECT_EQ(tabs->GetSelectedIdx(), 2);
  EXPECT_STREQ(tabs->GetTabLabel(0), "A");
  EXPECT_EQ(tabs->GetTabLabel(9), nullptr);

  // Three tabs 100 px wide: x = 150 is tab 1, which sets the parameter to 1.0 and the normalized
  // value to 1/2.
  auto* modes = new IVTabSwitchControl(IRECT(0, 100, 300, 140), kMode, {"N", "D", "T"});
  graphics().AttachControl(modes);
  Click(150, 120);
  EXPECT_EQ(mDelegate.GetParam(kMode)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(modes->GetValue(), 0.5);
}

TEST_F(StockBehaviourTest, KnobAndSliderDragUpRaisesByTravelOverGearingAndFineIsTenTimesFiner)
{
  const IVStyle plain = DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false);
  // Gearing 4.0 on a 100 px knob: 100 px up adds 100/100/4 = 0.25. A fine drag 100 px down takes
  // off a tenth of that, giving 0.225. Two wheel steps add 0.02, giving 0.245. A double-click sets
  // 0.5. The delegate is checked only to 0.003.
  auto* knob = new IVKnobControl(IRECT(0, 0, 100, 100), kGain, "", plain, false, false, EDirection::Vertical, 4.0);
  graphics().AttachControl(knob);
  Drag(50, 50, -100);
  EXPECT_NEAR(knob->GetValue(), 0.25, 1e-6);
  Drag(50, 50, 100, IMouseMod(true, false, true));
  EXPECT_NEAR(knob->GetValue(), 0.225, 1e-6);
  EXPECT_NEAR(mDelegate.GetParam(kGain)->GetNormalized(), 0.225, 0.003);
  graphics().OnMouseWheel(50, 50, IMouseMod(), 2.f);
  EXPECT_NEAR(knob->GetValue(), 0.245, 1e-6);
  graphics().OnMouseDblClick(50, 50, IMouseMod(true));
  graphics().OnMouseUp(50, 50, IMouseMod(true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);

  // The 200 px track at gearing 1: 100 px up moves the value by 0.5, and 50 px down takes off
  // 0.25. The knob shares kGain, so it follows.
  auto* slider = new IVSliderControl(IRECT(200, 0, 240, 208), kGain, "", plain, false, EDirection::Vertical, 1.0, 8.f);
  graphics().AttachControl(slider);
  // Track = 208 minus the 8-pixel handle.
  Drag(220, 150, -100);
  EXPECT_NEAR(slider->GetValue(), 0.5, 1e-6);
  Drag(220, 150, 50);
  EXPECT_NEAR(slider->GetValue(), 0.25, 1e-6);
  EXPECT_NEAR(knob->GetValue(), 0.25, 1e-6);
}

// What knobs and faders share: a press on the editable value text prompts for a value and starts
// no drag; a press elsewhere draws pressed until the release; a drag along a horizontal control
// and the wheel change the value; each change renews the value text.
TEST_F(StockBehaviourTest, KnobAndSliderPressDragWheelAndValueText)
{
  const IVStyle style = DEFAULT_STYLE.WithShowLabel(false);
  const IRECT bounds(100, 100, 300, 200);
  const std::pair<const char*, std::function<IControl*()>> kinds[] = {
    {"knob", [&] { return new IVKnobControl(bounds, kGain, "", style, true, false, EDirection::Horizontal, 1.0); }},
    {"slider", [&] { return new IVSliderControl(bounds, kGain, "", style, true, EDirection::Horizontal, 1.0); }},
  };
  // Each kind in turn is built into an emptied control list, so one control's events can't reach
  // the other.
  for (const auto& [kind, make] : kinds)
  {
    SCOPED_TRACE(kind);
    graphics().RemoveAllControls();
    IControl* control = graphics().AttachControl(make());
    // The value string lives on IVectorBase; a reference dynamic_cast throws std::bad_cast for a
    // control that isn't one.
    const auto& text = dynamic_cast<const IVectorBase&>(*control);
    control->SetValueFromDelegate(0.5);
    graphics().RenderFrame();
    EXPECT_STREQ(text.GetValueStr(), "0.0 dB");

    // The bottom 6 px strip is where the value text sits. A press there must open a text entry,
    // and the drag after it must leave the value at 0.5.
    const IRECT valueText = bounds.GetFromBottom(6.f);
    graphics().OnMouseDown(valueText.MW(), valueText.MH(), IMouseMod(true));
    ASSERT_NE(graphics().GetPendingTextEntry(), nullptr);
    graphics().OnMouseDrag(valueText.MW() + 50.f, valueText.MH(), 50.f, 0.f, IMouseMod(true));
    graphics().OnMouseUp(valueText.MW() + 50.f, valueText.MH(), IMouseMod(true));
    graphics().CancelTextEntry();
    EXPECT_DOUBLE_EQ(control->GetValue(), 0.5);

    graphics().RenderFrame();
    // 20 px above the centre, clear of the value text, so this press starts a drag.
    graphics().OnMouseDown(bounds.MW(), bounds.MH() - 20.f, IMouseMod(true));
    EXPECT_TRUE(control->IsDirty()) << "drawn pressed";
    graphics().OnMouseDrag(bounds.MW() + 20.f, bounds.MH() - 20.f, 20.f, 0.f, IMouseMod(true));
    const double dragged = control->GetValue();
    EXPECT_GT(dragged, 0.5);
    // Rendering clears the dirty state, so the dirty check after the release shows the release
    // itself asked for a redraw.
    graphics().RenderFrame();
    graphics().OnMouseUp(bounds.MW() + 20.f, bounds.MH() - 20.f, IMouseMod(true));
    EXPECT_TRUE(control->IsDirty()) << "drawn released";
    EXPECT_STREQ(text.GetValueStr(), ValueText(*control, 0).c_str());
    EXPECT_STRNE(text.GetValueStr(), "0.0 dB");

    // Three steps down at 0.01 each lower the value by 0.03. The value text is renewed to match.
    graphics().OnMouseWheel(bounds.MW(), bounds.MH() - 20.f, IMouseMod(), -3.f);
    EXPECT_NEAR(control->GetValue(), dragged - 0.03, 1e-9);
    EXPECT_NEAR(mDelegate.GetParam(kGain)->GetNormalized(), dragged - 0.03, 0.003);
    EXPECT_STREQ(text.GetValueStr(), ValueText(*control, 0).c_str());
  }
}

TEST_F(StockBehaviourTest, KnobArcsStartAtTheAnchorAndThePointerShowsTheValue)
{
  // Only the value arc is drawn, in red; the track arc has no width and there are no shadows, so
  // red pixels can only come from the value arc.
  const IVStyle style = DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false).WithDrawShadows(false)
                          .WithValueArcWidth(6.f).WithTrackArcWidth(0.f).WithColor(EVColor::kX1, COLOR_RED)
                          .WithPointerWidth(4.f);
  auto* knob = new IVKnobControl(IRECT(100, 100, 300, 300), kGain, "", style);
  graphics().AttachControl(knob);
  knob->SetValue(0.5);
  graphics().RenderFrame();
  // Value 0.5 of -135..135 reaches 0 degrees: the arc covers the left half up to 12 o'clock.
  const float r = 100.f;
  // r·0.7071 is r·sin 45°. (129, 129) lies on the arc at −45°, inside the covered range. The
  // mirrored point at +45° lies past the value, so it must not be red.
  EXPECT_TRUE(colorNear(graphics().GetPixel(static_cast<int>(200 - r * 0.7071f), static_cast<int>(200 - r * 0.7071f)), COLOR_RED, 8));
  EXPECT_FALSE(colorNear(graphics().GetPixel(static_cast<int>(200 + r * 0.7071f), static_cast<int>(200 - r * 0.7071f)), COLOR_RED, 40));
  // At 0° the pointer runs straight up from the centre, so (200, 150) shows its colour.
  EXPECT_TRUE(colorNear(graphics().GetPixel(200, 200 - 50), COLOR_DARK_GRAY));
}

TEST_F(StockBehaviourTest, ButtonActsOnThePressAndDrawsPressedUntilTheRelease)
{
  int actions = 0;
  auto* button = new IVButtonControl(IRECT(0, 0, 100, 40), [&](IControl*) { ++actions; }, "Go");
  graphics().AttachControl(button);
  // The action runs on the press, and the value stays at 1 while held. The release resets the
  // value to 0 without running the action again.
  graphics().OnMouseDown(50, 20, IMouseMod(true));
  EXPECT_EQ(actions, 1);
  EXPECT_DOUBLE_EQ(button->GetValue(), 1.0);
  graphics().OnMouseUp(50, 20, IMouseMod(true));
  EXPECT_DOUBLE_EQ(button->GetValue(), 0.0);
  EXPECT_EQ(actions, 1);
  // The splash action is called directly, once with a null control; the test needs both calls to
  // return.
  SplashClickActionFunc(button);
  SplashClickActionFunc(nullptr);
}

TEST_F(StockBehaviourTest, InvisibleButtonDrawsNothingVisible)
{
  // Every colour slot is made transparent, so a pressed or splashed button could only show up
  // through frame or shadow, both of which are turned off.
  IVColorSpec clear;
  for (int c = 0; c < static_cast<int>(EVColor::kNumVColors); ++c)
    clear.SetColor(static_cast<EVColor>(c), COLOR_TRANSPARENT);
  const IVStyle invisible = DEFAULT_STYLE.WithColors(clear).WithDrawFrame(false).WithDrawShadows(false);
  graphics().AttachControl(new IVButtonControl(IRECT(0, 0, 100, 40), SplashClickActionFunc, "", invisible));
  graphics().OnMouseDown(50, 20, IMouseMod(true));
  mNowMs += 50;
  graphics().RenderFrame();
  // Renders 50 ms into the press and samples a 5 px grid 10 px wider and taller than the button,
  // so paint spilling past its edges is also caught.
  for (int x = 0; x < 110; x += 5)
    for (int y = 0; y < 50; y += 5)
      EXPECT_FALSE(painted(x, y)) << x << ", " << y;
}

TEST_F(StockBehaviourTest, TextControlsFitTheirBoundsToTheStringAboutTheOldCentre)
{
  graphics().LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  // With the last argument true, the bounds shrink to the string's measured width plus 4 while
  // keeping the old centre (300, 20). The target rect matches, and the control ignores the mouse.
  auto* title = new ITextControl(IRECT(100, 0, 500, 40), "Kestro", IText(30), COLOR_TRANSPARENT, true);
  graphics().AttachControl(title);
  const IRECT r = title->GetRECT();
  EXPECT_NEAR(r.MW(), 300.f, 0.01f);
  EXPECT_NEAR(r.MH(), 20.f, 0.01f);
  IRECT measured;
  const float width = graphics().MeasureText(IText(30), "Kestro", measured);
  EXPECT_NEAR(r.W(), width + 4.f, 0.01f);
  EXPECT_EQ(title->GetTargetRECT(), r);
  EXPECT_TRUE(title->GetIgnoreMouse());

  // The caption shows the parameter's text after a frame: 6 dB normalized reads "6.0 dB". It
  // treats a double-click as a single click and takes mouse input.
  auto* caption = new ICaptionControl(IRECT(0, 100, 200, 130), kGain, IText(14), COLOR_BLACK, true);
  graphics().AttachControl(caption);
  caption->SetValueFromDelegate(mDelegate.GetParam(kGain)->ToNormalized(6.0));
  graphics().RenderFrame();
  EXPECT_STREQ(caption->GetStr(), "6.0 dB");
  EXPECT_TRUE(caption->GetDblAsSingleClick());
  EXPECT_FALSE(caption->GetIgnoreMouse());
}

TEST_F(StockBehaviourTest, UnattachedControlsWorkOnceBoundAndHarmlesslyBefore)
{
  // Before it has a delegate or graphics, each call must simply return, and the control has no
  // parameter.
  IVKnobControl loose(IRECT(0, 0, 80, 80), kGain, "Loose");
  loose.OnInit();
  loose.OnResize();
  loose.SetValue(0.5);
  loose.SetDirty(true);
  loose.PromptUserInput(0);
  EXPECT_EQ(loose.GetParam(), nullptr);

  // Once bound, SetDirty(true) pushes the earlier 0.5 to the delegate's kGain.
  loose.SetDelegate(mDelegate);
  loose.SetGraphics(&graphics());
  loose.OnResize();
  loose.SetDirty(true);
  EXPECT_DOUBLE_EQ(mDelegate.GetParam(kGain)->GetNormalized(), 0.5);
  loose.Draw(graphics());
  // Attached on kGain, the probe receives the loose knob's 0.25 through the delegate.
  auto* attached = new ProbeControl(IRECT(0, 0, 10, 10), COLOR_RED, kGain);
  graphics().AttachControl(attached);
  loose.SetValue(0.25);
  loose.SetDirty(true);
  EXPECT_DOUBLE_EQ(attached->GetValue(), 0.25);
}

} // namespace
} // namespace kl::test
