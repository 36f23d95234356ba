/*
 * Keeps one band's settings in atomics that any thread may write, and turns them into parameters
 * on a bank of filters that only the audio thread touches. Each setter stores its value and raises
 * a changed flag. Before a block, ApplyPendingChanges clears the flags and calls DoSetFreq, DoSetQ
 * and DoSetGain. These write the value into the main, side-chain and listen filters of the shapes
 * a Reach names, drifted per channel under analog emulation. SetType only counts up a serial, and
 * the audio thread applies a new shape's fixed order and slope when it sees the count change. The
 * drawn response is computed separately: GetResponseSettings snapshots the settings and
 * GetMagsAtFreqs designs them on filters of its own under a mutex.
 */
#include "dsp/eqBand.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using eqBandShapes::shape;

namespace
{

// Above +20 dBFS the drift stops growing: a level of 1e4 would otherwise move a gain to
// thousands of dB and design a filter that overflows.
constexpr double kMaxDriftPeak = 10.0;

// Analog drift of a setting: deviation % of it, plus 10 x peak % of it.
double modulate(double value, double deviation, double peak)
{
  const double level = peak < kMaxDriftPeak ? peak : kMaxDriftPeak;
  // Example: value 1000, deviation 2 and peak 0.5 give 1000 / 100 × 10 × 0.5 = 50, plus 2 × 10 +
  // 1000 = 1020, so 1070. With peak and deviation both 0 the value comes back unchanged.
  return (value / 100.0 * 10.0 * level) + (deviation * (value / 100.0) + value);
}

// A one-pole coefficient that falls to 1 % after ms milliseconds.
double onePercentCoefficient(int rate, double ms)
{
  // Raised to the power of the number of samples in ms (rate × ms / 1000), the coefficient gives
  // 0.01. Example: 48000 Hz and 250 ms make 12000 samples and a coefficient of 0.01^(1/12000),
  // just under 1.
  return std::pow(0.01, 1.0 / (rate * ms * 0.001));
}

void setIndex(Dsp::Filter& filter, int index, double value, bool edit)
{
  // Edits go through setParam; steps of the band's own modulation (edit false) go through
  // modulateParam instead.
  if (edit)
    filter.setParam(index, value);
  else
    filter.modulateParam(index, value);
}

void setById(Dsp::Filter& filter, int id, double value, bool edit)
{
  // The index comes from this filter's own lookup of the id, so shapes whose parameters sit at
  // different indices take the same call.
  setIndex(filter, filter.findParamId(id), value, edit);
}

void setBothCoefficients(EnvelopeFollower& follower, double coefficient)
{
  // One coefficient for both makes the follower rise and fall at the same speed.
  follower.mAttackCoef = coefficient;
  follower.mReleaseCoef = coefficient;
}

// 1 / |H| of a side chain near one of its zeros; about +120 dB.
constexpr double kMaxInverseMagnitude = 1e6;

} // namespace

eqBand::eqBand() : eqBand(kFastModulation)
{
}

eqBand::eqBand(const ModulationOptions& modulation) : mModulation(modulation)
{
  const Dsp::ModulatedGlide glide = mModulation.glide;
  // Both channels are built whatever mNumChans is, since the DoSet methods always write to two
  // channels.
  for (int c = 0; c < 2; ++c)
  {
    for (int s = 0; s < eqBandShapes::kNumShapes; ++s)
    {
      // Main filters sit at the shape's index, side chains at kSideChainOffset plus it and listen
      // filters at kListenOffset plus it; the side chain is built with the same main design as
      // Main, so a parameter index found on one holds for the other.
      mFilters[s][c] = shape(s).makeMain(glide);
      mFilters[kSideChainOffset + s][c] = shape(s).makeMain(glide);
      mFilters[kListenOffset + s][c] = shape(s).makeListen(glide);
    }
    mFilters[kTiltHighPassListen][c] = eqBandShapes::makeTiltHighPassListen(glide);
    mFilters[kTiltLowPassListen][c] = eqBandShapes::makeTiltLowPassListen(glide);
  }
  // A smoothed filter glides from its first setting, so every one gets its defaults.
  for (int s = 0; s < eqBandShapes::kNumShapes; ++s)
    for (int c = 0; c < 2; ++c)
      for (Dsp::Filter* f : {&Main(s, c), &SideChain(s, c), &Listen(s, c)})
        f->setParams(f->getDefaultParams());
  // mNumChans still holds its initial 2 here, so both channels' tilt pairs get their defaults and
  // starting settings.
  for (int c = 0; c < mNumChans; ++c)
  {
    Dsp::Filter& highPass = *mFilters[kTiltHighPassListen][c];
    Dsp::Filter& lowPass = *mFilters[kTiltLowPassListen][c];
    highPass.setParams(highPass.getDefaultParams());
    lowPass.setParams(lowPass.getDefaultParams());
    Main(kFilterTilt, c).setParam(2, 0.4);
    Main(kFilterTilt, c).setParam(1, 700.0);
    lowPass.setParam(2, 0.4);
    highPass.setParam(2, 0.4);
    lowPass.setParam(1, 700.0);
    highPass.setParam(1, 700.0);
  }
  // This raises mTypeSerial above mAppliedTypeSerial, so the first ApplyPendingChanges applies the
  // bell's fixed settings.
  SetType(kFilterBell);
  for (double& deviation : mAnalogDeviation)
    deviation = std::rand() / (RAND_MAX / 5.0);
  for (auto& buffer : mSideChainBuffer)
    buffer.assign(kSideChainLength, 0.0);
  for (int s = 0; s < eqBandShapes::kNumShapes; ++s)
    mResponseFilters[s] = shape(s).makeResponse();
  // Followers get the coefficients of the starting rate and frequency until those are set.
  UpdateDynamicCoefficients(2);
  UpdateAnalogCoefficients();
}

eqBand::~eqBand() = default;

void eqBand::Enable(bool enabled)
{
  mEnabled = enabled;
}

bool eqBand::IsEnabled() const
{
  return mEnabled;
}

void eqBand::SetType(EFilterType type)
{
  // Out-of-range values leave the shape and the serial unchanged, so the audio thread re-applies
  // nothing.
  if (type < 0 || type >= eqBandShapes::kNumShapes)
    return;
  mType = type;
  // Tilt's slope is applied with the Q, drifting like it under analog emulation.
  if (type == kFilterTilt)
    mQChanged = true;
  // Raised only after mType is stored, the order that ApplyPendingChanges' reads depend on.
  ++mTypeSerial;
}

eqBand::EFilterType eqBand::GetType() const
{
  return mType;
}

void eqBand::SetSampleRate(int rate)
{
  mSampleRate = rate;
  // Peaks gathered at the old rate are dropped.
  mAnalogPeak = {};
  for (auto* followers : {&mAnalogEnv, &mDynInputEnv, &mDynBandEnv})
    for (auto& follower : *followers)
      follower.mSampleRate = rate;
  // The analog followers keep their coefficients until the next DoSetFreq, which analog emulation
  // runs on every piece.
  UpdateDynamicCoefficients(2);
  // Every slot gets the rate, heard or not, so a later shape switch or solo finds its filters at
  // this rate.
  for (auto& slot : mFilters)
    for (auto& filter : slot)
      filter->setParamById(Dsp::idSampleRate, rate);
}

void eqBand::SetNumChans(int numChans)
{
  mNumChans = numChans;
}

void eqBand::SetFreq(int freq)
{
  // Keeps mFreq positive, which UpdateAnalogCoefficients divides by.
  if (freq <= 0)
    return;
  mFreq = freq;
  mFreqChanged = true;
}

int eqBand::GetFreq() const
{
  return mFreq;
}

void eqBand::SetGainDB(double gainDB)
{
  mGainDB = gainDB;
  mGainChanged = true;
}

double eqBand::GetGainDB() const
{
  // The stored gain is kept while a shape without gain is chosen, ready for the next shape that
  // has one.
  return shape(mType).hasGain ? mGainDB.load() : kNotApplicable;
}

void eqBand::SetQ(double q)
{
  mQ = q;
  mQChanged = true;
}

double eqBand::GetQ() const
{
  const EFilterType type = mType;
  // mType is read once so that the Tilt test and the shape lookup agree; Tilt reports no Q because
  // it plays kTiltQ.
  return type != kFilterTilt && shape(type).hasQ ? mQ.load() : kNotApplicable;
}

void eqBand::EnableAnalogEmulation(bool enabled)
{
  // exchange returns the old state. Repeating the current state does nothing, while a change flags
  // all three settings so they are re-applied with or without drift.
  if (mAnalogEmulation.exchange(enabled) == enabled)
    return;
  mFreqChanged = true;
  mGainChanged = true;
  mQChanged = true;
}

bool eqBand::IsAnalogEmulationEnabled() const
{
  return mAnalogEmulation;
}

void eqBand::EnableSaturation(bool enabled)
{
  mSaturation = enabled;
}

bool eqBand::IsSaturationEnabled() const
{
  return mSaturation;
}

void eqBand::SetSaturationAmount(double amount)
{
  mSaturationAmount = amount;
}

void eqBand::SetMute(bool mute)
{
  mMute = mute;
}

bool eqBand::IsMute() const
{
  return mMute;
}

void eqBand::SetHearOnlyFilter(bool hearOnly)
{
  mHearOnlyFilter = hearOnly;
  // The DoSet methods write listen filters only while soloed, so turning solo on must bring them
  // up to date.
  mFreqChanged = true;
  mQChanged = true;
  mGainChanged = true;
}

bool eqBand::IsHearOnlyFilter() const
{
  return mHearOnlyFilter;
}

void eqBand::EnableDynamic(bool enabled)
{
  mDynamic = enabled;
  // Side chains are written only while dynamic, so a switch re-applies all three settings.
  mFreqChanged = true;
  mQChanged = true;
  mGainChanged = true;
}

bool eqBand::IsDynamicEnabled() const
{
  return mDynamic;
}

void eqBand::SetDynSpeed(double ms)
{
  mDynSpeed = ms;
  // Capped at 2, the size of the follower arrays.
  UpdateDynamicCoefficients(std::min(mNumChans.load(), 2));
}

void eqBand::SetSource(ESource source)
{
  mSource = source;
}

eqBand::ESource eqBand::GetSource() const
{
  return mSource;
}

double eqBand::GetMagAtFreq(double freq, bool dynamic) const
{
  double magnitude = 1.0;
  GetMagsAtFreqs(&freq, &magnitude, 1, dynamic);
  return magnitude;
}

void eqBand::GetMagsAtFreqs(const double* freqs, double* mags, int count, bool dynamic) const
{
  GetMagsAtFreqs(GetResponseSettings(dynamic), freqs, mags, count);
}

eqBand::ResponseSettings eqBand::GetResponseSettings(bool dynamic) const
{
  ResponseSettings settings;
  settings.enabled = mEnabled;
  settings.dynamic = dynamic;
  // Every other field stays at its default, so any two disabled snapshots compare equal.
  if (!settings.enabled)
    return settings;
  const EFilterType type = mType;
  const bool analog = mAnalogEmulation;
  const double peak = mAppliedAnalogPeak;
  // Drift uses channel 0's deviation and the peak the audio thread last applied, so the curve
  // shows what channel 0 plays.
  const auto shown = [&](double value) { return analog ? modulate(value, mAnalogDeviation[0], peak) : value; };
  settings.type = type;
  settings.rate = mSampleRate;
  settings.freq = shown(mFreq);
  // Blocks never re-apply Tilt's fixed Q, so its slope drifts by the deviation alone.
  settings.q = type != kFilterTilt ? shown(mQ) : analog ? modulate(kTiltQ, mAnalogDeviation[0], 0.0) : kTiltQ;
  // The dynamic curve shows the side chain, to which DoSetGain gives the inverted gain without
  // drift. A dynamic band shows the gain its side chain last set, also without drift.
  settings.gainDB = dynamic ? -mGainDB : mDynamic ? mDynamicGainDB.load() : shown(mGainDB);
  return settings;
}

void eqBand::GetMagsAtFreqs(const ResponseSettings& settings, const double* freqs, double* mags, int count) const
{
  if (!settings.enabled)
  {
    // A negative count writes nothing.
    std::fill(mags, mags + std::max(count, 0), 1.0);
    return;
  }
  const EFilterType type = settings.type;
  const int rate = settings.rate;

  // One lock covers the shared design object from setting its parameters to the last response
  // read.
  std::lock_guard lock(mResponseMutex);
  Dsp::Filter& filter = *mResponseFilters[type];
  // Parameters start from the defaults on every call, so a setting a shape lacks cannot carry over
  // from an earlier call.
  Dsp::Params params = filter.getDefaultParams();
  params[filter.findParamId(Dsp::idSampleRate)] = rate;
  params[filter.findParamId(Dsp::idFrequency)] = settings.freq;
  if (const int order = shape(type).order; order > 0)
    params[filter.findParamId(Dsp::idOrder)] = order;
  if (const int gain = filter.findParamId(Dsp::idGain); gain >= 0)
    params[gain] = settings.gainDB;
  if (const auto q = eqBandShapes::placeMainQ(filter, settings.q); q.index >= 0)
    params[q.index] = q.value;
  // Parameters equal to the last call's leave the design object as it is.
  if (filter.getParams() != params)
    filter.setParams(params);

  // The same half-gain level TiltLevel puts on the audio, so the drawn tilt pivots like the one
  // heard.
  const double tiltScale = type == kFilterTilt ? dbToLinear(-0.5 * settings.gainDB) : 1.0;
  for (int i = 0; i < count; ++i)
  {
    // The response takes frequency as a fraction of the rate: 1000 Hz at 48000 Hz is about 0.0208.
    const double magnitude = std::abs(filter.response(freqs[i] / rate));
    if (settings.dynamic)
    {
      const double inverse = 1.0 / magnitude;
      // Example: a magnitude of 0.5 gives 2. A zero magnitude gives infinity and a NaN fails the
      // test, so both end at kMaxInverseMagnitude.
      mags[i] = inverse < kMaxInverseMagnitude ? inverse : kMaxInverseMagnitude;
    }
    else
      mags[i] = magnitude * tiltScale;
  }
}

double eqBand::Modulated(double value, int c) const
{
  return mAnalogEmulation ? modulate(value, mAnalogDeviation[c], mAnalogPeak[c]) : value;
}

double eqBand::TiltGainDB()
{
  Dsp::Filter& tilt = Main(kFilterTilt, 0);
  // This is channel 0's gain as applied, drift included, not the stored setting.
  return tilt.getParam(tilt.findParamId(Dsp::idGain));
}

void eqBand::ApplyPendingChanges()
{
  // The count is read before the shape, so the shape read is at least as new as the count.
  const unsigned serial = mTypeSerial;
  const int heard = mProcessType;
  mProcessType = mType;
  // Once raised, the flag stays up until ProcessBegun clears it at the end of a block.
  mShapeSwitched = mShapeSwitched || mProcessType != heard;
  if (serial != mAppliedTypeSerial)
  {
    // Given the shape just read rather than a fresh read of mType, so the fixed settings match the
    // shape that will be filtered.
    ApplyType(mProcessType);
    mAppliedTypeSerial = serial;
  }
  // Each flag is cleared before its value is read. A setter that runs meanwhile is either picked
  // up now or raises the flag again for the next block, and is never lost.
  if (mFreqChanged.exchange(false))
    DoSetFreq();
  if (mQChanged.exchange(false))
    DoSetQ();
  if (mGainChanged.exchange(false))
    DoSetGain();
}

void eqBand::ApplyType(int type)
{
  // Shapes with no order keep whatever order their filters have.
  if (const int order = shape(type).order; order > 0)
    for (int c = 0; c < 2; ++c)
      for (Dsp::Filter* f : {&Main(type, c), &SideChain(type, c), &Listen(type, c)})
        f->setParamById(Dsp::idOrder, order);
  if (type != kFilterTilt)
    return;
  // Tilt's slope is fixed here, on every role of both channels; DoSetQ later writes the drifted
  // kTiltQ over the main filters.
  for (int c = 0; c < 2; ++c)
  {
    for (Dsp::Filter* f : {&Main(type, c), &SideChain(type, c), &Listen(type, c)})
      f->setParamById(Dsp::idSlope, kTiltQ);
    mFilters[kTiltHighPassListen][c]->setParamById(Dsp::idQ, kTiltQ);
    mFilters[kTiltLowPassListen][c]->setParamById(Dsp::idQ, kTiltQ);
  }
}

void eqBand::DoSetFreq(const Reach& reach)
{
  const int freq = mFreq;
  const bool dynamic = mDynamic;
  const bool listening = mHearOnlyFilter;
  const bool edit = reach.edit;
  // The analog followers' speed follows the frequency: they fall to 1 % in 1 / freq milliseconds.
  UpdateAnalogCoefficients();
  // While soloed every listen filter follows, Tilt's pair included: the soloed shape may
  // change before the frequency does.
  for (int s = reach.firstShape; s < reach.endShape; ++s)
    for (int c = 0; c < 2; ++c)
    {
      // Under analog emulation each channel drifts on its own, so the two channels' frequencies
      // can differ.
      const double v = Modulated(freq, c);
      setById(Main(s, c), Dsp::idFrequency, v, edit);
      if (dynamic)
        setById(SideChain(s, c), Dsp::idFrequency, v, edit);
      if (listening)
        setById(Listen(s, c), Dsp::idFrequency, v, edit);
    }
  if (!listening)
    return;
  for (int c = 0; c < 2; ++c)
  {
    const double v = Modulated(freq, c);
    setById(*mFilters[kTiltHighPassListen][c], Dsp::idFrequency, v, edit);
    setById(*mFilters[kTiltLowPassListen][c], Dsp::idFrequency, v, edit);
  }
}

void eqBand::DoSetGain(const Reach& reach)
{
  const double gainDB = mGainDB;
  const double dynamicGainDB = mDynamicGainDB;
  const bool dynamic = mDynamic;
  const bool listening = mHearOnlyFilter;
  const bool edit = reach.edit;
  for (int s = reach.firstShape; s < reach.endShape; ++s)
    for (int c = 0; c < 2; ++c)
    {
      // The heard shape of a dynamic band takes the gain the side chain set, with no drift; the
      // other shapes keep the drifted gain until they are heard.
      const double v = dynamic && s == mProcessType ? dynamicGainDB : Modulated(gainDB, c);
      if (const int i = Main(s, c).findParamId(Dsp::idGain); i >= 0)
      {
        setIndex(Main(s, c), i, v, edit);
        // The side chain gets the inverted stored gain without drift, through the index found on
        // Main.
        if (dynamic)
          setIndex(SideChain(s, c), i, -gainDB, edit);
      }
      if (!listening)
        continue;
      if (const int i = Listen(s, c).findParamId(Dsp::idGain); i >= 0)
        setIndex(Listen(s, c), i, v, edit);
    }
}

void eqBand::DoSetQ(const Reach& reach)
{
  const double q = mQ;
  const bool dynamic = mDynamic;
  const bool listening = mHearOnlyFilter;
  const bool edit = reach.edit;
  for (int s = reach.firstShape; s < reach.endShape; ++s)
    for (int c = 0; c < 2; ++c)
    {
      // Tilt's Q is kTiltQ, drifted, whatever the band's Q is.
      const auto main = eqBandShapes::placeMainQ(Main(s, c), Modulated(s == kFilterTilt ? kTiltQ : q, c));
      if (main.index >= 0)
      {
        setIndex(Main(s, c), main.index, main.value, edit);
        // Side chains get the Q while dynamic, and also while soloed when the value goes to a
        // slope.
        if (dynamic || (listening && main.id == Dsp::idSlope))
          setIndex(SideChain(s, c), main.index, main.value, edit);
      }
      if (!listening)
        continue;
      if (const auto listen = eqBandShapes::placeListenQ(Listen(s, c), main.carried); listen.index >= 0)
        setIndex(Listen(s, c), listen.index, listen.value, edit);
    }
}

eqBand::Reach eqBand::ModulationReach() const
{
  // Switching shapes is an edit, so the switch's glide keeps its exact design.
  if (mModulation.everyShape)
    return {0, eqBandShapes::kNumShapes, mShapeSwitched};
  // Only the shape being filtered, matching the header's rule that others need the settings only
  // once heard.
  return {mProcessType, mProcessType + 1, mShapeSwitched};
}

void eqBand::UpdateAnalogCoefficients()
{
  const int freq = mFreq;
  for (auto& follower : mAnalogEnv)
    setBothCoefficients(follower, onePercentCoefficient(follower.mSampleRate, 1.0 / freq));
}

void eqBand::UpdateDynamicCoefficients(int numChans)
{
  // Each follower uses its own sample rate, so both reach 1 % after mDynSpeed milliseconds.
  const double ms = mDynSpeed;
  for (int c = 0; c < numChans; ++c)
    for (EnvelopeFollower* follower : {&mDynInputEnv[c], &mDynBandEnv[c]})
      setBothCoefficients(*follower, onePercentCoefficient(follower->mSampleRate, ms));
}
