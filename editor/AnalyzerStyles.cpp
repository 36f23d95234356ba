/*
 * Builds the analyzer's control styles from the library's default style through chained With
 * calls, each of which returns a changed copy. Spectrum and ReadOut start from Scale, and Caption
 * and Toggle start from Slider, so a change to a base style carries into every style built on it.
 */
#include "editor/AnalyzerStyles.h"

#include "editor/Palette.h"

using namespace iplug::igraphics;

namespace
{
constexpr const char* kFont = "Text";
constexpr IColor kPeakCurve(178, 240, 240, 240);
constexpr float kScaleTextSize = 16.f;
constexpr float kEditorTextSize = 20.f;
constexpr float kTooltipTextSize = 18.f;
} // namespace

IVStyle AnalyzerStyles::Scale()
{
  // Background and highlight are transparent, so only the foreground and frame colours and the
  // labels show.
  return DEFAULT_STYLE.WithColor(EVColor::kBG, COLOR_TRANSPARENT)
    .WithColor(EVColor::kFG, IColor(255, 100, 100, 100))
    .WithColor(EVColor::kFR, IColor(153, 70, 70, 70))
    .WithColor(EVColor::kHL, COLOR_TRANSPARENT)
    .WithLabelText(IText(kScaleTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Near, EVAlign::Middle));
}

IVStyle AnalyzerStyles::Spectrum()
{
  // Only the curve colour and the highlight change; the frame colour and label text come from
  // Scale.
  return Scale().WithColor(EVColor::kFG, IColor(102, 205, 67, 255)).WithColor(EVColor::kHL, kPeakCurve);
}

IVStyle AnalyzerStyles::ReadOut()
{
  return Scale()
    .WithColor(EVColor::kFG, IColor(51, 148, 0, 211))
    .WithColor(EVColor::kHL, kPeakCurve)
    .WithLabelText(IText(kEditorTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Near, EVAlign::Middle));
}

IVStyle AnalyzerStyles::Slider()
{
  return DEFAULT_STYLE.WithShowLabel(false)
    .WithDrawShadows(false)
    .WithRoundness(0.5f)
    .WithColor(EVColor::kFG, IColor(127, 255, 205, 67))
    .WithColor(EVColor::kPR, palette::kAmber)
    .WithColor(EVColor::kFR, palette::kAmber)
    .WithColor(EVColor::kHL, palette::kAmber)
    .WithLabelText(IText(kEditorTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Center, EVAlign::Top))
    .WithValueText(IText(kEditorTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Center, EVAlign::Bottom));
}

IVStyle AnalyzerStyles::Caption()
{
  // The slider's look, with a half-transparent dark background behind the caption's text.
  return Slider().WithColor(EVColor::kBG, IColor(127, 0, 0, 0));
}

IVStyle AnalyzerStyles::Toggle()
{
  const IText centred(kEditorTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Center, EVAlign::Middle);
  // Roundness 1 draws round buttons. Label and value share one text centred both ways.
  return Slider()
    .WithRoundness(1.f)
    .WithColor(EVColor::kFG, IColor(76, 0, 0, 0))
    .WithColor(EVColor::kPR, IColor(127, 255, 205, 67))
    .WithColor(EVColor::kFR, palette::kAmber)
    .WithLabelText(centred)
    .WithValueText(centred);
}

IText AnalyzerStyles::CaptionText()
{
  return IText(kEditorTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Center, EVAlign::Middle);
}

IText AnalyzerStyles::TooltipText()
{
  return IText(kTooltipTextSize, COLOR_LIGHT_GRAY, kFont, EAlign::Center, EVAlign::Middle);
}
