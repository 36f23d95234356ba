#pragma once

#include "dsp/EnvelopeFollower.h"
#include "dsp/eqBandShapes.h"
#include "dsp/filters/Filter.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// One band of the equalizer: a bank of smoothed filters, one per shape, role and channel.
//
// Threads: the setters and getters may run on any thread; they only store and read the
// settings, and take no lock. The filter bank belongs to the audio thread (Process, and
// SetSampleRate and SetDynSpeed from reset): Process applies pending settings to it before
// filtering.
// GetMagAtFreq computes the response from the settings with design objects of its own,
// so drawing never touches, nor waits for, the filters that the audio thread runs.
class eqBand
{
public:
  enum EFilterType : int
  {
    kFilterLPReso = 0,
    kFilterLP6,
    kFilterLP12,
    kFilterLP18,
    kFilterLP24,
    kFilterHPReso,
    kFilterHP6,
    kFilterHP12,
    kFilterHP18,
    kFilterHP24,
    kFilterBell,
    kFilterLSReso,
    kFilterLowShelf,
    kFilterHSReso,
    kFilterHighShelf,
    kFilterBandPass,
    kFilterNotch,
    kFilterLP48,
    kFilterHP48,
    kFilterAllPass,
    kFilterTilt
  };

  enum ESource : int
  {
    kSourceStereo = 0,
    kSourceMid,
    kSourceSide
  };

  // Returned by GetGainDB and GetQ when the shape has no such setting.
  static constexpr double kNotApplicable = -999.0;

  // How the band follows its own modulation (analog drift, dynamic gain). The fast form is the
  // default; the plain one, designing exactly, re-setting every shape and running one envelope
  // follower at a time, is its reference.
  struct ModulationOptions
  {
    Dsp::ModulatedGlide glide; // how the glides that follow the modulation are designed
    bool everyShape;           // re-set the shapes that are not heard too
    bool pairedFollowers;      // two envelope followers in the lanes of a vector (the same values)
  };
  static constexpr ModulationOptions kFastModulation{Dsp::ModulatedGlide::evaluatedNearby, false, true};
  static constexpr ModulationOptions kPlainModulation{Dsp::ModulatedGlide::designedExactly, true, false};

  eqBand();
  explicit eqBand(const ModulationOptions& modulation);
  ~eqBand();
  eqBand(const eqBand&) = delete;
  eqBand& operator=(const eqBand&) = delete;

  void Enable(bool enabled);
  bool IsEnabled() const;
  void SetType(EFilterType type);
  EFilterType GetType() const;
  void SetSampleRate(int rate);
  void SetNumChans(int numChans);
  void SetFreq(int freq);
  int GetFreq() const;
  void SetGainDB(double gainDB);
  double GetGainDB() const;
  void SetQ(double q);
  double GetQ() const;
  // Magnitude of the band's response at freq Hz; with dynamic, the inverse of the side chain.
  double GetMagAtFreq(double freq, bool dynamic) const;
  // The same at count frequencies at once: the design is set up once for all of them.
  void GetMagsAtFreqs(const double* freqs, double* mags, int count, bool dynamic) const;
  // What the drawn response depends on, read from the band at once: equal settings give equal
  // magnitudes.
  struct ResponseSettings
  {
    bool enabled = false;
    bool dynamic = false;
    EFilterType type = kFilterBell;
    int rate = 0;
    double freq = 0.0;
    double q = 0.0;
    double gainDB = 0.0;
    bool operator==(const ResponseSettings&) const = default;
  };
  ResponseSettings GetResponseSettings(bool dynamic) const;
  void GetMagsAtFreqs(const ResponseSettings& settings, const double* freqs, double* mags, int count) const;
  void EnableAnalogEmulation(bool enabled);
  bool IsAnalogEmulationEnabled() const;
  void EnableSaturation(bool enabled);
  bool IsSaturationEnabled() const;
  void SetSaturationAmount(double amount);
  void SetMute(bool mute);
  bool IsMute() const;
  void SetHearOnlyFilter(bool hearOnly);
  bool IsHearOnlyFilter() const;
  void EnableDynamic(bool enabled);
  bool IsDynamicEnabled() const;
  void SetDynSpeed(double ms);
  void SetSource(ESource source);
  ESource GetSource() const;

  // Filters channels 0 to numChans - 1 of the block in place. Audio thread only.
  void Process(double* const* inputs, int nFrames);

  // A stereo band's whole work on a block when nothing modulates it and no glide is under
  // way: a steady filter per channel, then a level. A muted band's is an empty filter.
  struct FixedFilter
  {
    std::array<Dsp::Filter::SteadySections, 2> channels;
    std::optional<double> level;
  };
  // Process in two steps, for the equalizer that runs fixed bands side by side: BeginBlock
  // applies the pending settings and returns the band's fixed filter if it has one for this
  // block; otherwise ProcessBegun does the rest of Process. Audio thread only.
  std::optional<FixedFilter> BeginBlock();
  void ProcessBegun(double* const* inputs, int nFrames);

private:
  static constexpr int kNumSlots = 65;
  static constexpr int kSideChainOffset = 21;
  static constexpr int kListenOffset = 42;
  static constexpr int kTiltHighPassListen = 63;
  static constexpr int kTiltLowPassListen = 64;
  static constexpr int kSideChainLength = 8192;
  // Tilt plays this slope whatever the band's Q; the Q is kept for the next shape.
  static constexpr double kTiltQ = 0.3;

  Dsp::Filter& Main(int shape, int c) { return *mFilters[shape][c]; }
  Dsp::Filter& SideChain(int shape, int c) { return *mFilters[kSideChainOffset + shape][c]; }
  Dsp::Filter& Listen(int shape, int c) { return *mFilters[kListenOffset + shape][c]; }

  // The shapes a re-application of a setting reaches, and whether it is an edit or a step of
  // the band's own modulation.
  struct Reach
  {
    int firstShape;
    int endShape;
    bool edit;
  };
  static constexpr Reach kEveryShapeEdited{0, eqBandShapes::kNumShapes, true};

  double Modulated(double value, int c) const;
  double TiltGainDB();
  void ApplyPendingChanges();
  void ApplyType(int type);
  void DoSetFreq(const Reach& reach = kEveryShapeEdited);
  void DoSetGain(const Reach& reach = kEveryShapeEdited);
  void DoSetQ(const Reach& reach = kEveryShapeEdited);
  // The modulation re-applies the settings to the heard shape only: it does so before every
  // block that shape filters, so the other shapes need them only once heard.
  Reach ModulationReach() const;
  void ProcessPiece(double* const* channels, int nFrames, int numChans);
  void ApplyAnalogModulation(double* const* channels, int nFrames, int numChans);
  void FollowAnalogPeaks(double* const* channels, int nFrames, int numChans);
  void ApplyDynamicGain(int c, const double* input, int nFrames);
  // The side chain's peaks of the input and of the band (difference), through the followers.
  std::array<double, 2> FollowDynamicPeaks(int c, const double* input, const double* difference, int nFrames);
  void FilterChannel(int c, double* samples, int nFrames);
  Dsp::Filter& HeardFilter(int c);
  std::optional<double> TiltLevel();
  void Saturate(double* const* channels, int nFrames, int numChans) const;
  void UpdateAnalogCoefficients();
  void UpdateDynamicCoefficients(int numChans);

  std::array<std::array<std::unique_ptr<Dsp::Filter>, 2>, kNumSlots> mFilters;
  std::atomic<EFilterType> mType{kFilterBell};
  std::atomic<bool> mEnabled{false};
  std::atomic<bool> mSaturation{false};
  std::atomic<bool> mAnalogEmulation{false};
  std::atomic<bool> mDynamic{false};
  std::atomic<bool> mMute{false};
  std::atomic<bool> mHearOnlyFilter{false};
  std::atomic<bool> mFreqChanged{false};
  std::atomic<bool> mQChanged{false};
  std::atomic<bool> mGainChanged{false};
  std::atomic<int> mSampleRate{44100};
  std::atomic<int> mFreq{1000};
  std::atomic<int> mNumChans{2};
  std::atomic<double> mGainDB{0.0};
  std::atomic<double> mDynamicGainDB{0.0};
  std::atomic<double> mQ{0.707};
  std::atomic<double> mSaturationAmount{1.0};
  std::atomic<double> mDynSpeed{250.0};
  std::array<double, 2> mAnalogDeviation{};
  std::array<double, 2> mAnalogPeak{};
  std::atomic<ESource> mSource{kSourceStereo};
  std::array<EnvelopeFollower, 2> mAnalogEnv{};
  std::array<EnvelopeFollower, 2> mDynInputEnv{};
  std::array<EnvelopeFollower, 2> mDynBandEnv{};
  std::array<std::vector<double>, 2> mSideChainBuffer;

  // Every SetType counts up; Process applies the shape's fixed settings when it sees a new count.
  std::atomic<unsigned> mTypeSerial{0};
  unsigned mAppliedTypeSerial = 0;
  // The shape the audio thread works with for the current block.
  int mProcessType = kFilterBell;
  const ModulationOptions mModulation;
  // The heard shape changed since the last modulation step: the next step counts as an edit.
  bool mShapeSwitched = false;
  // Channel 0's analog peak that the filters last received, for the drawn response.
  std::atomic<double> mAppliedAnalogPeak{0.0};

  // Design objects of the drawn response, one per shape, used under mResponseMutex only.
  mutable std::mutex mResponseMutex;
  mutable std::array<std::unique_ptr<Dsp::Filter>, eqBandShapes::kNumShapes> mResponseFilters;
};
