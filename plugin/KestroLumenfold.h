#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "dsp/AutoGainLUFSMeters.h"
#include "dsp/Clipper.h"
#include "dsp/Limiter.h"
#include "dsp/SimpleComp.h"
#include "dsp/SpectrumFeed.h"
#include "dsp/equalizer.h"
#include "platform/iplug/IPlugHeadless.h"
#include "platform/iplug/OverSampler.h"
#include "plugin/EditorControls.h"
#include "plugin/ModuleOrder.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

class MainGUI;

// The plug-in: one object per instance a host creates.
class KestroLumenfold final : public iplug::IPlugVST3
{
public:
  explicit KestroLumenfold(const iplug::InstanceInfo& info);
  ~KestroLumenfold() override;

  // Written on one thread and read on the other (audio and user interface), hence atomic.
  std::atomic<int> mChannels{-1};
  std::atomic<int> mBlockSize{0};
  // Whole hertz; 0 until the first reset.
  std::atomic<int> mSampleRate{0};
  std::atomic<int> mOversamplingRatio{1};
  // The module of each chain slot, also the tab order. Read and written whole through
  // GetModuleOrder and SetModuleOrder, so the chain never sees half of a new order.
  std::array<std::atomic<EModule>, kNumModules> mModulesOrder{};
  std::atomic<int> mSelectedTab{0};
  // Each parameter's value in its own units, and whether it changed since its module last applied it.
  std::array<std::atomic<double>, kNumParams> mParamCache{};
  std::array<std::atomic<bool>, kNumParams> mParamChanged{};
  // Beats per minute, as the host gave it for the last block.
  std::atomic<double> mTempo{0.0};

  // Editor messages and the state document.
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) override;
  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  ModuleOrder GetModuleOrder() const;
  void SetModuleOrder(const ModuleOrder& order);

private:
  void InitParameters();

  // One read of the whole order; false when a write overlapped it.
  bool TryGetModuleOrder(ModuleOrder& order) const;
  // Odd while SetModuleOrder writes; the writers' mutex is never taken by the audio thread.
  std::atomic<uint32_t> mModulesOrderVersion{0};
  std::mutex mModulesOrderWriters;

  // ---- Audio engine: parameter changes, reset, block processing ----
public:
  void OnParamChange(int paramIdx) override;
  // A notification of every parameter (initialisation, restore) is told apart from an edit.
  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override;
  void OnReset() override;
  void OnIdle() override;
  int GetOversampling() const override;
  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override;

  // Apply the flagged parameter values to their module and clear the flags.
  void UpdateEqParameters();
  void UpdateCompParameters();
  void UpdateClipParameters();
  void UpdateLimitParameters();
  // Length in milliseconds of a note division (index 0..9) at the current tempo.
  double DivisionToMs(double division) const;

  // Created once by the constructor and kept for the plug-in's life.
  std::unique_ptr<SpectrumFeed> mSpectrum;
  std::unique_ptr<SimpleComp> mComp;
  std::unique_ptr<Clipper> mClipper;
  std::unique_ptr<Limiter> mLimiter;
  std::unique_ptr<equalizer> mEqualizer;
  iplug::OverSampler<double> mOverSampler{iplug::k4x, kMaxEngineChannels, kMaxEngineChannels};
  // The momentary, short-term and integrated meters of a side read one measurement, fed once.
  LoudnessMeasurement mInLoudness{kSharedLoudnessMode};
  LoudnessMeasurement mOutLoudness{kSharedLoudnessMode};
  AutoGainLUFSMomentary mInMomentary{mInLoudness};
  AutoGainLUFSIntegrated mInIntegrated{mInLoudness};
  AutoGainLUFSShortTerm mInShortTerm{mInLoudness};
  AutoGainLUFSTruePeak mInTruePeak;
  AutoGainLUFSMomentary mOutMomentary{mOutLoudness};
  AutoGainLUFSIntegrated mOutIntegrated{mOutLoudness};
  AutoGainLUFSShortTerm mOutShortTerm{mOutLoudness};
  AutoGainLUFSTruePeak mOutTruePeak;

  // The eight meters in ELoudnessMeter order.
  std::array<AutoGainLUFS*, kNumLoudnessMeters> LoudnessMeters();
  AutoGainLUFS& LoudnessMeter(ELoudnessMeter meter) { return *LoudnessMeters()[meter]; }

private:
  static constexpr int kMaxEngineChannels = 8;
  // Channels of the widest layout, "2-2".
  static constexpr int kIOChannels = 2;
  // The tempo-synced times, each recomputed from its note division.
  enum ESyncedTime
  {
    kSyncedAttack,
    kSyncedRelease,
    kSyncedLimitRelease,
    kNumSyncedTimes
  };

  bool TakeChanged(int paramIdx);
  void RaiseChanged(int paramIdx);
  double Cached(int paramIdx) const;
  void NoteParamChange(int paramIdx, iplug::EParamSource source);
  void ApplyMuteAndSolo(int switchedOn);
  // Stores a computed time as the parameter's value, without notifying host or editor.
  void WriteTimeBack(int paramIdx, double ms);
  bool TakeSyncedTime(ESyncedTime time, int divisionIdx, int modifierIdx = -1);
  void ResetLoudnessMeters();
  // Never on the audio thread: makes the states the meters' next resets put in place.
  void PrepareLoudnessMeters();
  // OnReset's work, which the audio thread also runs when the channel count changes.
  void ResetIfSetupChanged();
  void ResetProcessing(double sampleRate, int blockSize, int channels);
  void RunChain(double** in, double** out, int nFrames);
  void RunModule(EModule module, double** in, int nFrames);

  // Whether a division or modifier was edited since its time was last recomputed. With Sync off
  // only an edit recomputes, so a restored session keeps its own milliseconds.
  std::array<std::atomic<bool>, kNumSyncedTimes> mSyncedTimeEdited{};
  // Audio thread only: what the chain of the current block needs besides the plug-in.
  int mChainChannels = 0;
  double mChainOutputGain = 1.0;
  // Audio thread only: the last order read whole; kept while a new one is being written.
  ModuleOrder mChainOrder{kModuleEqualizer, kModuleCompressor, kModuleClipper, kModuleLimiter};

  // The band whose Solo is heard, -1 for none, and each band's Solo as last applied: the latest
  // Solo switched on wins. A notification of every parameter sets mSoloRestored, and a restore
  // leaves the highest soloed band heard.
  std::atomic<int> mSoloedBand{-1};
  std::array<bool, kNumEqBands> mAppliedSolo{};
  std::atomic<bool> mSoloRestored{false};

  // ---- Editor: its two functions and the feed from the audio side ----
public:
  void OnUIOpen() override;
  void OnUIClose() override;

private:
  void InstallEditorFunctions();
  iplug::igraphics::IGraphics* MakeEditorGraphics();
  void LayoutEditor(iplug::igraphics::IGraphics* pGraphics);
  // The modules follow edits while a stopped host processes no audio.
  void RefreshWhileStopped();
  // Before the editor first shows the parameters' values.
  void ConnectAnalyzerBands();
  void FeedModuleTabs(iplug::igraphics::IGraphics& ui, KVTabSwitchControl& tabs);
  void FeedPageStates(iplug::igraphics::IGraphics& ui);
  void FeedMeters();
  void FeedLoudness();
  // The analyzer's spectrum, read on the user-interface thread.
  const double* SpectrumMagnitudes();
  int ProcessingRate() const;

  // The layout of the open editor; released when the editor closes, after its controls.
  std::unique_ptr<MainGUI> mMainGUI;
  // The fed controls of the open editor: found when it opens, emptied when it closes.
  EditorControls mEditorControls;
  // Each page's disabled state as last fed to the open editor, by module; empty until its first tick.
  std::array<std::optional<bool>, kNumModules> mFedPageDisabled{};
  // Held by the audio thread for each block. The stopped-host refresh only tries it, so it never
  // changes a module under a running block, and the audio thread waits at most for one refresh.
  std::mutex mModuleSettingsLock;
};
