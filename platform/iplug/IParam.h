#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/iplug/WDLString.h"

namespace iplug
{

// One automatable parameter: its declaration (fixed once the plug-in is constructed) and its
// current value, which any thread may read or write.
class IParam
{
public:
  enum EParamType
  {
    kTypeNone,
    kTypeBool,
    kTypeInt,
    kTypeEnum,
    kTypeDouble,
  };

  enum EParamUnit
  {
    kUnitMilliseconds,
    kUnitDB,
    kUnitCustom,
  };

  enum EFlags
  {
    kFlagsNone = 0,
    kFlagStepped = 0x2,
    kFlagMeta = 0x10,
  };

  enum EShapeID
  {
    kShapeLinear,
    kShapePowCurve,
  };

  // How the value range maps onto 0..1: value = min + range * normalized ^ exponent.
  class Shape
  {
  public:
    EShapeID GetID() const { return mID; }
    double GetExponent() const { return mExponent; }
    double NormalizedToValue(double normalized, const IParam& param) const;
    double ValueToNormalized(double value, const IParam& param) const;

  protected:
    Shape(EShapeID id, double exponent)
    : mID(id)
    , mExponent(exponent)
    {
    }

  private:
    EShapeID mID;
    double mExponent;
  };

  struct ShapeLinear : Shape
  {
    ShapeLinear()
    : Shape(kShapeLinear, 1.0)
    {
    }
  };

  struct ShapePowCurve : Shape
  {
    explicit ShapePowCurve(double exponent)
    : Shape(kShapePowCurve, exponent)
    {
    }
  };

  IParam() = default;
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  void InitBool(const char* name, bool defaultValue, const char* label = "", int flags = 0, const char* group = "",
                const char* offText = "off", const char* onText = "on");
  void InitEnum(const char* name, int defaultValue, int nEnums, const char* label = "", int flags = 0,
                const char* group = "");
  void InitInt(const char* name, int defaultValue, int minValue, int maxValue, const char* label = "", int flags = 0,
               const char* group = "");
  void InitDouble(const char* name, double defaultValue, double minValue, double maxValue, double step,
                  const char* label = "", int flags = 0, const char* group = "", const Shape& shape = ShapeLinear(),
                  EParamUnit unit = kUnitCustom);
  void InitGain(const char* name, double defaultValue = 0.0, double minValue = -70.0, double maxValue = 24.0,
                double step = 0.5, int flags = 0, const char* group = "");
  void InitMilliseconds(const char* name, double defaultValue, double minValue = 0.0, double maxValue = 100.0,
                        int flags = 0, const char* group = "");

  // Display texts stand for exact values (enum items, bool states).
  void SetDisplayText(double value, const char* text);
  int NDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // Null when no text stands for the value.
  const char* GetDisplayText(double value) const;
  const char* GetDisplayTextAtIdx(int idx, double* value = nullptr) const;
  // Finds the value a display text stands for; false when none matches.
  bool MapDisplayText(const char* text, double* value) const;

  double Value() const { return mValue.load(std::memory_order_relaxed); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }
  double GetNormalized() const { return ToNormalized(Value()); }

  // Both constrain the value first.
  void Set(double value) { mValue.store(Constrain(value), std::memory_order_relaxed); }
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }
  void SetToDefault() { Set(mDefault); }

  // A stepped parameter rounds to its step (halves away from zero); every parameter is then
  // clamped to its range.
  double Constrain(double value) const;
  double ToNormalized(double value) const;
  double FromNormalized(double normalized) const;

  // The text a host or caption shows for a value: its display text if it has one, else the number.
  void GetDisplay(double value, bool normalized, WDL_String& display, bool withDisplayText = true) const;
  void GetDisplay(WDL_String& display, bool withDisplayText = true) const
  {
    GetDisplay(Value(), false, display, withDisplayText);
  }

  const char* GetName() const { return mName.c_str(); }
  const char* GetLabel() const { return mLabel.c_str(); }
  const char* GetGroup() const { return mGroup.c_str(); }
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  int GetFlags() const { return mFlags; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetMeta() const { return (mFlags & kFlagMeta) != 0; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault(bool normalized = false) const { return normalized ? ToNormalized(mDefault) : mDefault; }
  const Shape& GetShape() const { return mShape; }

private:
  struct DisplayText
  {
    double mValue;
    std::string mText;
  };

  void Init(EParamType type, const char* name, double defaultValue, double minValue, double maxValue, double step,
            const char* label, int flags, const char* group, const Shape& shape, EParamUnit unit);

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  int mFlags = kFlagsNone;
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  Shape mShape = ShapeLinear();
  std::string mName;
  std::string mLabel;
  std::string mGroup;
  std::vector<DisplayText> mDisplayTexts;
  std::atomic<double> mValue{0.0};
};

} // namespace iplug
