/*
 * Sets up and converts parameter values. Init and its typed wrappers fix range, step, flags, shape
 * and display precision, then store the constrained default. FromNormalized and ToNormalized go
 * through the Shape, and Constrain rounds stepped values and clamps them to the range. GetDisplay
 * prefers exact-value display texts over formatted numbers.
 */
#include "platform/iplug/IParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace iplug
{

namespace
{
// Decimal places that show a multiple of the step without losing digits (0.1 -> 1, 0.01 -> 2).
int PrecisionForStep(double step)
{
  constexpr int kMaxPrecision = 6;
  int precision = 0;
  double scaled = std::fabs(step);
  // Multiplies by ten until the step is whole; the relative tolerance absorbs the binary rounding
  // of decimal steps. Example: 0.25 -> 2.5 -> 25 gives precision 2; a step of 0 or 1 gives 0; a
  // step of 1/3 stops at the cap of 6.
  while (precision < kMaxPrecision && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, scaled))
  {
    scaled *= 10.0;
    ++precision;
  }
  return precision;
}
} // namespace

double IParam::Shape::NormalizedToValue(double normalized, const IParam& param) const
{
  // Example with range -70..24 and exponent 2: 0.5 -> 0.25 -> -70 + 94 * 0.25 = -46.5, where a
  // linear shape gives -23.
  const double shaped = mID == kShapePowCurve ? std::pow(normalized, mExponent) : normalized;
  return param.GetMin() + param.GetRange() * shaped;
}

double IParam::Shape::ValueToNormalized(double value, const IParam& param) const
{
  // The inverse: -46.5 -> 0.25 -> 0.25^(1/2) = 0.5. Values outside the range clamp to 0 or 1
  // first.
  const double linear = std::clamp((value - param.GetMin()) / param.GetRange(), 0.0, 1.0);
  return mID == kShapePowCurve ? std::pow(linear, 1.0 / mExponent) : linear;
}

void IParam::Init(EParamType type, const char* name, double defaultValue, double minValue, double maxValue,
                  double step, const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit)
{
  mType = type;
  mName = name ? name : "";
  mLabel = label ? label : "";
  mGroup = group ? group : "";
  mMin = minValue;
  // A maximum below the minimum collapses the range to zero instead of reversing it, and
  // ToNormalized then answers 0.
  mMax = std::max(minValue, maxValue);
  mStep = step;
  mFlags = flags;
  mShape = shape;
  mUnit = unit;
  // Only doubles show decimals; bool, int and enum values print as whole numbers.
  mDisplayPrecision = type == kTypeDouble ? PrecisionForStep(step) : 0;
  // Cleared before the wrappers add their texts, so a re-initialised parameter keeps none of its
  // old labels.
  mDisplayTexts.clear();
  mDefault = Constrain(defaultValue);
  SetToDefault();
}

void IParam::InitBool(const char* name, bool defaultValue, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  Init(kTypeBool, name, defaultValue ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group, ShapeLinear(),
       kUnitCustom);
  // Must follow Init, which clears the display texts.
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

void IParam::InitEnum(const char* name, int defaultValue, int nEnums, const char* label, int flags, const char* group)
{
  // Values run 0..nEnums-1; an nEnums of 0 or less gives the single value 0.
  Init(kTypeEnum, name, defaultValue, 0.0, std::max(nEnums - 1, 0), 1.0, label, flags | kFlagStepped, group,
       ShapeLinear(), kUnitCustom);
}

void IParam::InitInt(const char* name, int defaultValue, int minValue, int maxValue, const char* label, int flags,
                     const char* group)
{
  Init(kTypeInt, name, defaultValue, minValue, maxValue, 1.0, label, flags | kFlagStepped, group, ShapeLinear(),
       kUnitCustom);
}

void IParam::InitDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                        const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit)
{
  Init(kTypeDouble, name, defaultValue, minValue, maxValue, step, label, flags, group, shape, unit);
}

void IParam::InitGain(const char* name, double defaultValue, double minValue, double maxValue, double step, int flags,
                      const char* group)
{
  // Not stepped unless the caller passes kFlagStepped, so here the 0.5 step sets only the display
  // precision.
  InitDouble(name, defaultValue, minValue, maxValue, step, "dB", flags, group, ShapeLinear(), kUnitDB);
}

void IParam::InitMilliseconds(const char* name, double defaultValue, double minValue, double maxValue, int flags,
                              const char* group)
{
  InitDouble(name, defaultValue, minValue, maxValue, 1.0, "ms", flags, group, ShapeLinear(), kUnitMilliseconds);
}

void IParam::SetDisplayText(double value, const char* text)
{
  const std::string newText = text ? text : "";
  for (DisplayText& entry : mDisplayTexts)
  {
    // Exact comparison: a second text for the same value replaces the first.
    if (entry.mValue == value)
    {
      entry.mText = newText;
      return;
    }
  }
  mDisplayTexts.push_back({value, newText});
}

const char* IParam::GetDisplayText(double value) const
{
  for (const DisplayText& entry : mDisplayTexts)
  {
    // Matches only exact values, such as those Constrain produces for stepped parameters.
    if (entry.mValue == value)
      return entry.mText.c_str();
  }
  return nullptr;
}

const char* IParam::GetDisplayTextAtIdx(int idx, double* value) const
{
  if (idx < 0 || idx >= NDisplayTexts())
    return nullptr;
  const DisplayText& entry = mDisplayTexts[static_cast<std::size_t>(idx)];
  if (value)
    *value = entry.mValue;
  return entry.mText.c_str();
}

bool IParam::MapDisplayText(const char* text, double* value) const
{
  if (!text)
    return false;
  for (const DisplayText& entry : mDisplayTexts)
  {
    if (entry.mText == text)
    {
      if (value)
        *value = entry.mValue;
      return true;
    }
  }
  return false;
}

double IParam::Constrain(double value) const
{
  // Rounds to a multiple of the step counted from zero, then clamps. Example with step 0.5: 3.3 ->
  // 3.5, and 3.25 -> 6.5 steps -> 7 -> 3.5.
  if (GetStepped() && mStep > 0.0)
    value = std::round(value / mStep) * mStep;
  return std::clamp(value, mMin, mMax);
}

double IParam::ToNormalized(double value) const
{
  if (GetRange() <= 0.0)
    return 0.0;
  return mShape.ValueToNormalized(value, *this);
}

double IParam::FromNormalized(double normalized) const
{
  // Normalised input outside 0..1 is clamped before shaping, so 1.5 acts like 1.
  return Constrain(mShape.NormalizedToValue(std::clamp(normalized, 0.0, 1.0), *this));
}

void IParam::GetDisplay(double value, bool normalized, WDL_String& display, bool withDisplayText) const
{
  if (normalized)
    value = FromNormalized(value);

  if (withDisplayText)
  {
    if (const char* text = GetDisplayText(value))
    {
      display.Set(text);
      return;
    }
  }

  constexpr int kMaxDisplayLength = 64;
  // kTypeNone formats like a double. Example: a double with step 0.5 shows -23 as "-23.0".
  if (mType == kTypeDouble || mType == kTypeNone)
    display.SetFormatted(kMaxDisplayLength, "%.*f", mDisplayPrecision, value);
  else
    display.SetFormatted(kMaxDisplayLength, "%d", static_cast<int>(std::lround(value)));
}

} // namespace iplug
