/*
 * Sets up the shared texts and styles that the editor's Draw methods read. MakeStyle starts from
 * DEFAULT_STYLE and applies four visibility flags and a full nine-colour spec, and each style then
 * adds its own roundness, texts and extras. The texts are assigned first because several styles
 * copy them in, for example mToggleStyle takes mSmallText and mKnobStyle takes mLabelText and
 * mKnobValueText. A few colours are shared across the specs: highlight, shadow and the three
 * extras.
 */
#include "editor/MainGUI.h"

#include "editor/Palette.h"

using namespace iplug::igraphics;

namespace
{
IText CentredText(const char* font, float size, const IColor& color)
{
  return IText(size, color, font, EAlign::Center, EVAlign::Middle);
}

// Brace lists such as {true, true, true, false} fill these fields in this order: label, value,
// frame, shadows.
struct StyleFlags
{
  bool label;
  bool value;
  bool frame;
  bool shadows;
};

// Every shared style hides the cursor while dragging and draws no emboss.
IVStyle MakeStyle(StyleFlags flags, const IVColorSpec& colors)
{
  return DEFAULT_STYLE.WithHideCursor(true)
    .WithShowLabel(flags.label)
    .WithShowValue(flags.value)
    .WithDrawFrame(flags.frame)
    .WithDrawShadows(flags.shadows)
    .WithEmboss(false)
    .WithColors(colors);
}
} // namespace

void MainGUI::InitTextsAndStyles()
{
  mLabelText = CentredText("Title", 24.f, palette::kLightGrey);
  mTabLabelText = CentredText("Title", 20.f, COLOR_BLACK);
  mKnobValueText = CentredText("Title", 32.f, IColor(255, 205, 67, 255));
  mSmallText = CentredText("Text", 18.f, palette::kLightGrey);
  mTinyText = CentredText("Text", 12.f, palette::kLightGrey);
  mTabValueText = CentredText("Text", 20.f, palette::kDark);

  // These fill the highlight, shadow and three extra slots (kHL, kSH, kX1..kX3) of most of the
  // specs below.
  const IColor highlight(10, 0, 0, 0);
  const IColor shadow(60, 0, 0, 0);
  const IColor extra1(255, 0, 0, 0);
  const IColor extra2(255, 0, 255, 0);
  const IColor extra3(255, 0, 0, 255);

  // The toggle draws a frame, with amber as the frame colour and amber at about half alpha as the
  // pressed colour. The background and foreground are fully transparent amber.
  mToggleStyle = MakeStyle({true, true, true, false},
                           {palette::kAmberTransparent, palette::kAmberTransparent, IColor(127, 255, 205, 67),
                            palette::kAmber, highlight, shadow, extra1, extra2, extra3})
                   .WithRoundness(0.2f)
                   .WithWidgetFrac(0.9f)
                   .WithLabelText(mSmallText)
                   .WithValueText(mSmallText);

  // Tabs show only their label, with no value and no frame, and they use amber as the highlight
  // colour.
  mTabStyle = MakeStyle({true, false, false, false},
                        {palette::kAmberTransparent, palette::kAmber, palette::kAmber, palette::kFrameGrey,
                         palette::kAmber, shadow, extra1, extra2, extra3})
                .WithRoundness(0.2f)
                .WithLabelText(mTabLabelText)
                .WithValueText(mTabValueText);

  // Every visible colour slot is transparent and the frame is off, so a control in this style
  // draws nothing but still takes clicks. The about button uses it.
  mInvisibleStyle = MakeStyle({true, true, false, false},
                              {COLOR_TRANSPARENT, COLOR_TRANSPARENT, COLOR_TRANSPARENT, palette::kFrameGrey,
                               COLOR_TRANSPARENT, shadow, extra1, extra2, extra3});

  // The group's label text is amber at half alpha.
  mGroupStyle = MakeStyle({true, true, true, false},
                          {IColor(64, 16, 16, 16), IColor(255, 200, 200, 200), palette::kLightGrey,
                           IColor(64, 255, 205, 67), highlight, COLOR_GRAY, extra1, extra2, extra3})
                  .WithRoundness(0.05f)
                  .WithFrameThickness(2.f)
                  .WithLabelText(CentredText("Title", 24.f, IColor(128, 255, 205, 67)));

  // Buttons draw no frame, and grey is their foreground and frame colour.
  mButtonStyle = MakeStyle({true, true, false, false},
                           {palette::kAmberTransparent, palette::kFrameGrey, IColor(255, 139, 139, 139),
                            palette::kFrameGrey, palette::kAmberTransparent, shadow, extra1, extra2, extra3})
                   .WithRoundness(0.2f)
                   .WithLabelText(mSmallText)
                   .WithValueText(mSmallText);

  // Round caps apply to both the knob's arcs and its pointer.
  IStrokeOptions roundCaps;
  roundCaps.mCapOption = ELineCap::Round;
  // The track arc, at 38, is wider than the value arc, at 30. The drop shadow falls straight down,
  // 6 pixels with a blur of 6.
  mKnobStyle = MakeStyle({true, true, true, false},
                         {COLOR_TRANSPARENT, palette::kDark, palette::kDark, palette::kAmber, palette::kDark,
                          COLOR_BLACK, palette::kAmber, palette::kAmber, IColor(32, 255, 205, 67)})
                 .WithFrameThickness(2.f)
                 .WithWidgetFrac(0.8f)
                 .WithLabelText(mLabelText)
                 .WithValueText(mKnobValueText)
                 .WithPointerWidth(30.f)
                 .WithPointerInner(0.6f)
                 .WithPointerOuter(1.0f)
                 .WithValueArcWidth(30.f)
                 .WithTrackArcWidth(38.f)
                 .WithArcStrokeOptions(roundCaps)
                 .WithPointerStrokeOptions(roundCaps)
                 .WithDropShadowX(0.f)
                 .WithDropShadowY(6.f)
                 .WithDropShadowBlur(6.f)
                 .WithDropShadowOpacity(0.8f);

  // This is the only shared style with shadows on. Its foreground is green, kX1 yellow and kX2
  // red, and dotStyle shifts these one slot along.
  mMeterStyle = MakeStyle({true, true, true, true},
                          {palette::kDark, IColor(255, 0, 255, 0), palette::kLightGrey, palette::kFrameGrey, highlight,
                           shadow, IColor(255, 255, 255, 0), IColor(255, 255, 0, 0), extra3})
                  .WithLabelText(mSmallText);
}
