#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVStyle.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"

// A plug-in stand-in behind the controls under test: it owns a few parameters and records the
// parameter edits and arbitrary messages the controls send.
class RecordingDelegate : public iplug::IEditorDelegate
{
public:
  struct Message
  {
    int tag;
    int ctrlTag;
    std::vector<uint8_t> data;
  };

  iplug::IParam& AddParam(int paramIdx)
  {
    if (static_cast<int>(mParams.size()) <= paramIdx)
      mParams.resize(paramIdx + 1);
    mParams[paramIdx] = std::make_unique<iplug::IParam>();
    return *mParams[paramIdx];
  }

  iplug::IParam* GetParam(int paramIdx) override
  {
    if (paramIdx < 0 || paramIdx >= static_cast<int>(mParams.size()))
      return nullptr;
    return mParams[paramIdx].get();
  }

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    mParamEdits.emplace_back(paramIdx, normalizedValue);
    if (iplug::IParam* param = GetParam(paramIdx))
      param->SetNormalized(normalizedValue);
  }

  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mMessages.push_back({msgTag, ctrlTag, bytes ? std::vector<uint8_t>(bytes, bytes + dataSize) : std::vector<uint8_t>()});
  }

  std::vector<Message> mMessages;
  std::vector<std::pair<int, double>> mParamEdits;

private:
  std::vector<std::unique_ptr<iplug::IParam>> mParams;
};

// A small off-screen editor: one graphics context over the recording delegate.
class KitScene
{
public:
  explicit KitScene(int width = 400, int height = 300)
  : mGraphics(mDelegate, width, height, 60)
  {
  }

  template <typename T>
  T* Attach(T* control, int ctrlTag = iplug::kNoTag)
  {
    mGraphics.AttachControl(control, ctrlTag);
    return control;
  }

  // Every control drawn once more: one frame of the meters' ballistics.
  void DrawFrames(int frames)
  {
    for (int i = 0; i < frames; ++i)
      mGraphics.DrawAll();
  }

  void Click(float x, float y, const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
  {
    mGraphics.OnMouseDown(x, y, mod);
    mGraphics.OnMouseUp(x, y, mod);
  }

  // Press at the start, drag in steps along the straight line, release at the end.
  void Drag(float x0, float y0, float x1, float y1, int steps = 4,
            const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
  {
    mGraphics.OnMouseDown(x0, y0, mod);
    DragTo(x0, y0, x1, y1, steps, mod);
    mGraphics.OnMouseUp(x1, y1, mod);
  }

  // The first drag event lands one pixel from the press, as a real mouse's does.
  void DragTo(float x0, float y0, float x1, float y1, int steps = 4,
              const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
  {
    mGraphics.OnMouseDrag(x0 + 1.f, y0, 1.f, 0.f, mod);
    float x = x0 + 1.f;
    float y = y0;
    for (int i = 1; i <= steps; ++i)
    {
      const float nx = x0 + (x1 - x0) * i / steps;
      const float ny = y0 + (y1 - y0) * i / steps;
      mGraphics.OnMouseDrag(nx, ny, nx - x, ny - y, mod);
      x = nx;
      y = ny;
    }
  }

  // One frame in which only the given control asks to be drawn again.
  void RenderFrame(iplug::igraphics::IControl* control)
  {
    control->SetDirty(false);
    mGraphics.RenderFrame();
  }

  iplug::igraphics::IColor Pixel(float x, float y) const
  {
    return mGraphics.GetPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  }

  RecordingDelegate mDelegate;
  iplug::igraphics::IGraphics mGraphics;
};

// Colour distance for pixel probes: the largest difference of the four channels.
inline int ColorDistance(const iplug::igraphics::IColor& a, const iplug::igraphics::IColor& b)
{
  const int d[] = {std::abs(a.A - b.A), std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)};
  int largest = 0;
  for (int v : d)
    largest = v > largest ? v : largest;
  return largest;
}

// Colours of a meter's parts that pixel probes tell apart: a black lane, green, yellow and red zones.
namespace meter_colours
{
inline constexpr iplug::igraphics::IColor kBack(255, 0, 0, 0);
inline constexpr iplug::igraphics::IColor kLow(255, 0, 255, 0);
inline constexpr iplug::igraphics::IColor kMid(255, 255, 255, 0);
inline constexpr iplug::igraphics::IColor kTop(255, 255, 0, 0);
} // namespace meter_colours

// A meter style in those colours, with its marks in the given one.
inline iplug::igraphics::IVStyle ZonedMeterStyle(const iplug::igraphics::IColor& marks)
{
  using namespace iplug::igraphics;
  return DEFAULT_STYLE.WithColor(EVColor::kBG, meter_colours::kBack)
    .WithColor(EVColor::kFG, meter_colours::kLow)
    .WithColor(EVColor::kX1, meter_colours::kMid)
    .WithColor(EVColor::kX2, meter_colours::kTop)
    .WithColor(EVColor::kFR, marks);
}
