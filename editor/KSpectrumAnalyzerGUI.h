#pragma once

#include <array>
#include <memory>
#include <vector>

#include "controls/KCaptionControl.h"
#include "controls/KVGraphControl.h"
#include "editor/AnalyzerAxes.h"
#include "editor/BandEditorLayout.h"
#include "editor/BandResponse.h"
#include "editor/ColumnCurve.h"
#include "dsp/eqBand.h"
#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IControls.h"

// The equalizer page's analyzer: the spectrum entering the equalizer, one response curve and
// one draggable dot per enabled band, the sum of the bands, and a small editor beside the
// selected band's dot. Value index b * kEqBandSettings + k of the control is setting k of band b.
//
// The plots and the band-editor controls are owned here, not attached to the graphics context:
// the analyzer draws them, forwards the mouse to them and binds them to the selected band.
// Edits reach the plug-in as parameter changes through the editor delegate; the bands are
// only read.
//
// Threads: user-interface thread only. The band getters read settings that the audio thread
// writes (eqBand's own thread contract), the spectrum arrays are read during SetInputMagnitude.
class KSpectrumAnalyzerGUI : public iplug::igraphics::IControl
{
public:
  // What the pointer is over.
  enum EBandEditorTarget : int
  {
    kTargetNone = 0,
    kTargetDot,
    kTargetQ,
    kTargetFreq,
    kTargetGain,
    kTargetShape,
    kTargetAnalog,
    kTargetSaturation,
    kTargetSolo,
    kTargetDynamic,
    kTargetSatAmount,
    kTargetMute
  };

  KSpectrumAnalyzerGUI(const iplug::igraphics::IRECT& bounds, int nVals);
  ~KSpectrumAnalyzerGUI() override;
  KSpectrumAnalyzerGUI(const KSpectrumAnalyzerGUI&) = delete;
  KSpectrumAnalyzerGUI& operator=(const KSpectrumAnalyzerGUI&) = delete;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const iplug::igraphics::IMouseMod& mod, float d) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  void SetDisabled(bool disabled) override;
  void SetDirty(bool triggerAction = true, int valIdx = iplug::igraphics::kNoValIdx) override;

  // The bands are not owned; the plug-in's equalizer outlives every editor.
  void AddEqBand(eqBand* band);
  void SetSampleRate(int sampleRate);
  void SetBlockSize(int blockSize);
  void SetSpectrumIntegration(double ms);
  // Binds the band editor to the graphics context's delegate.
  using iplug::igraphics::IControl::SetDelegate;
  void SetDelegate(iplug::igraphics::IGraphics& g);
  // Both arrays hold one frame of levels in dB and are read during the call only.
  void SetInputMagnitude(const double* spectrum, const double* side);
  // Links the band editor to the selected band's parameters and shows their values.
  void UpdateEqControls();
  void DragEqControlPoint(float x, float y);

  const iplug::igraphics::IRECT& GetPlotRect() const { return mPlotRect; }
  int GetSelectedBand() const { return mSelectedBand; }
  int GetHoverBand() const { return mHoverBand; }
  EBandEditorTarget GetHoverTarget() const { return mHoverTarget; }
  // A press went to the Q slider and its release has not come yet.
  bool IsQSliderPressed() const { return mQSliderPressed; }
  // Where band i's dot was last drawn; empty while the band is off.
  const iplug::igraphics::IRECT& GetDotRect(int band) const { return mDotRects.at(band); }
  // The band-editor control behind a target, null for kTargetNone and kTargetDot.
  iplug::igraphics::IControl* GetBandEditorControl(EBandEditorTarget target) const;

private:
  // One band-editor control with the band setting it edits.
  struct EditorControl
  {
    iplug::igraphics::IControl* control;
    int setting;
  };

  void CreatePlots();
  void CreateBandEditor();
  static void BindChild(iplug::igraphics::IControl& child, iplug::igraphics::IGraphics& g);
  std::array<KVGraphControl*, 4> Plots() const;
  // The band-editor controls in the order they are bound and linked.
  std::array<EditorControl, 10> BandEditor() const;
  // The parameter behind setting k of a band, null when that value slot has none.
  const iplug::IParam* SettingParam(int band, int setting) const;
  static double Normalized(const iplug::IParam& param, double plain);

  // Mouse (KSpectrumAnalyzerMouse.cpp).
  enum EHitCondition
  {
    kWhenEnabled = 1,
    kWhenHasQ = 2,
    kWhenHasGain = 4,
    kWhenSaturationOn = 8
  };
  // A band-editor control that a mouse event may reach, and what it needs besides the pointer.
  struct HitRule
  {
    EBandEditorTarget target;
    int conditions;
  };
  static const HitRule kPressOrder[10];
  static const HitRule kReleaseOrder[9];
  static const HitRule kHoverOrder[10];
  static const HitRule kDblClickOrder[10];

  AnalyzerAxes Axes() const;
  bool Qualifies(const HitRule& rule, float x, float y) const;
  // The first control of the selected band's editor, in the event's order, that takes the event.
  template <std::size_t N>
  iplug::igraphics::IControl* EditorControlAt(float x, float y, const HitRule (&order)[N],
                                              EBandEditorTarget* target = nullptr) const;
  // The first enabled band whose dot holds the point, or -1.
  int DotAt(float x, float y) const;
  // A band switched off from outside (a load, automation) takes its selection and editor along.
  void DropSelectionOfSwitchedOffBand();
  void WriteBandSetting(int band, int setting, double value);
  void SendBandSetting(int band, int setting);
  void RemoveBand(int band);
  void AddBandAt(float x);

  // Drawing (KSpectrumAnalyzerDraw.cpp).
  void DrawEqLine(iplug::igraphics::IGraphics& g);
  // Adds the curve of one level per plot column (dB) to the path; false when no point is finite.
  bool TraceColumns(iplug::igraphics::IGraphics& g, const AnalyzerAxes& axes, const std::vector<double>& levels);
  void DrawListenShading(iplug::igraphics::IGraphics& g);
  void DrawControlPoint(iplug::igraphics::IGraphics& g);
  void DrawBandEditor(iplug::igraphics::IGraphics& g);
  void DrawTooltip(iplug::igraphics::IGraphics& g);

  iplug::igraphics::IRECT mPlotRect;
  std::vector<iplug::igraphics::IRECT> mDotRects;
  EBandEditorTarget mHoverTarget = kTargetNone;
  int mHoverBand = -1;
  int mSelectedBand = -1;
  std::vector<iplug::igraphics::IColor> mBandColors;
  std::vector<eqBand*> mBands;
  std::unique_ptr<KVGraphControl> mScalePlot;
  std::unique_ptr<KVGraphControl> mReadOutPlot;
  std::unique_ptr<KVGraphControl> mInputPlot;
  std::unique_ptr<KVGraphControl> mSidePlot;
  std::unique_ptr<iplug::igraphics::IVSliderControl> mQSlider;
  std::unique_ptr<KCaptionControl> mFreqCaption;
  std::unique_ptr<KCaptionControl> mGainCaption;
  std::unique_ptr<KCaptionControl> mShapeCaption;
  std::unique_ptr<iplug::igraphics::IVToggleControl> mAnalogToggle;
  std::unique_ptr<iplug::igraphics::IVToggleControl> mSatToggle;
  std::unique_ptr<iplug::igraphics::IVToggleControl> mSoloToggle;
  std::unique_ptr<iplug::igraphics::IVToggleControl> mDynToggle;
  std::unique_ptr<iplug::igraphics::IVToggleControl> mMuteToggle;
  std::unique_ptr<iplug::igraphics::IVSliderControl> mSatAmountSlider;
  std::unique_ptr<iplug::igraphics::ITextControl> mTooltipText;
  // Scratch of the curve drawing, kept so that frames do not allocate.
  std::vector<double> mColumnFreqs;
  std::vector<BandResponse> mResponses;
  std::vector<double> mSumDB;
  std::vector<CurvePoint> mCurve;
  std::vector<CurvePoint> mThinnedCurve;
  double mMinFreq = 10.0;
  double mMaxFreq = 22000.0;
  double mMinDB = -20.0;
  double mMaxDB = 20.0;
  double mLastMouseX = 0.0;
  double mLastMouseY = 0.0;
  bool mQSliderPressed = false;
};
