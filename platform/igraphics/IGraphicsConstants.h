#pragma once

#include <functional>

#include "platform/iplug/IPlugConstants.h"

class WDL_String;

namespace iplug::igraphics
{

class IControl;

using iplug::kNoParameter;
using iplug::kNoTag;

// A control's value slot that stands for "every slot" or "none found".
constexpr int kNoValIdx = -1;
// Blend weight of a disabled control.
constexpr float GRAYED_ALPHA = 0.25f;
constexpr double DEFAULT_GEARING = 4.0;
constexpr int DEFAULT_ANIMATION_DURATION = 200;
// Two presses closer than this in time and space make a double-click.
constexpr int kDoubleClickIntervalMs = 400;
constexpr float kDoubleClickDistance = 4.f;

enum class EAlign
{
  Near,
  Center,
  Far
};

enum class EVAlign
{
  Top,
  Middle,
  Bottom
};

enum class EBlend
{
  Default
};

enum class ELineCap
{
  Butt,
  Round,
  Square
};

enum class ELineJoin
{
  Miter,
  Round,
  Bevel
};

enum class EFillRule
{
  Winding,
  EvenOdd
};

enum class EWinding
{
  CW,
  CCW
};

enum class EDirection
{
  Vertical,
  Horizontal
};

enum class EVShape
{
  Rectangle,
  Ellipse
};

enum class ETabSegment
{
  Start,
  Mid,
  End
};

enum class EVColor
{
  kBG,
  kFG,
  kPR,
  kFR,
  kHL,
  kSH,
  kX1,
  kX2,
  kX3,
  kNumVColors
};

enum EMsgBoxType
{
  kMB_OK = 0,
  kMB_OKCANCEL = 1,
  kMB_YESNOCANCEL = 3,
  kMB_YESNO = 4,
};

enum EMsgBoxResult
{
  kNoResult,
  kOK = 1,
  kCANCEL = 2,
  kYES = 6,
  kNO = 7,
};

enum class EFileAction
{
  Open,
  Save
};

enum class ECursor
{
  ARROW,
  IBEAM,
  SIZENS
};

// Keys that the in-window prompts read; Char carries its text as UTF-8.
enum class EKey
{
  Char,
  Backspace,
  Delete,
  Enter,
  Escape,
  Left,
  Right,
  Home,
  End,
  SelectAll
};

using IActionFunction = std::function<void(IControl*)>;
using IAnimationFunction = std::function<void(IControl*)>;
using IMsgBoxCompletionHandlerFunc = std::function<void(EMsgBoxResult)>;
using IFileDialogCompletionHandlerFunc = std::function<void(const WDL_String& fileName, const WDL_String& path)>;

// Starts the splash animation on the control that was clicked.
void SplashClickActionFunc(IControl* caller);
// Marks the control dirty on every frame of its animation.
void DefaultAnimationFunc(IControl* caller);

} // namespace iplug::igraphics
