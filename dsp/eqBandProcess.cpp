/*
 * Runs a block through the band on the audio thread. Pending settings are applied first, then the
 * block is cut into pieces that fit the side-chain buffers. Each piece goes through analog drift,
 * mid/side encoding, dynamic gain, the heard filter, decoding and saturation, in that order.
 * BeginBlock lets a caller skip this per-sample path: when nothing modulates a plain stereo band,
 * it returns the steady filter sections and level instead.
 */
#include "dsp/eqBand.h"

#include "dsp/Decibels.h"
#include "dsp/EnvelopeFollowerPair.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{

// -18 dB: the level at which the signal enters the saturation curve.
constexpr double kSaturationDrive = 0.125893;

} // namespace

void eqBand::Process(double* const* inputs, int nFrames)
{
  ApplyPendingChanges();
  ProcessBegun(inputs, nFrames);
}

std::optional<eqBand::FixedFilter> eqBand::BeginBlock()
{
  ApplyPendingChanges();
  // A muted band returns an empty fixed filter, so the caller does no work, just as ProcessBegun
  // returns at once.
  if (mMute)
    return FixedFilter{};
  // Each of these changes the filter during the block or works outside it, so none of them can
  // become a fixed filter.
  if (mNumChans != 2 || mSource != kSourceStereo || mAnalogEmulation || mDynamic || mSaturation)
    return std::nullopt;
  const auto left = HeardFilter(0).steadySections(0);
  const auto right = HeardFilter(1).steadySections(0);
  // If either channel has no steady sections, or the two have different lengths, the caller falls
  // back to ProcessBegun.
  if (!left || !right || left->coefficients.size() != right->coefficients.size())
    return std::nullopt;
  return FixedFilter{{*left, *right}, TiltLevel()};
}

void eqBand::ProcessBegun(double* const* inputs, int nFrames)
{
  if (mMute)
    return;
  const int numChans = std::clamp(mNumChans.load(), 0, 2);
  // A negative frame count is treated as zero.
  nFrames = std::max(nFrames, 0);
  // The side-chain buffers hold kSideChainLength frames; longer blocks go in pieces.
  int done = 0;
  // The loop runs once even for zero frames, so analog modulation still steps. Example: 20000
  // frames go as 8192, 8192 and 3616.
  do
  {
    const int length = std::min(nFrames - done, kSideChainLength);
    std::array<double*, 2> piece{};
    for (int c = 0; c < numChans; ++c)
      piece[c] = inputs[c] + done;
    ProcessPiece(piece.data(), length, numChans);
    done += length;
  } while (done < nFrames);
  // Cleared only after every piece, so each modulation step in the block that saw a switch counts
  // as an edit.
  mShapeSwitched = false;
}

void eqBand::ProcessPiece(double* const* channels, int nFrames, int numChans)
{
  // The drift is taken from this piece's own peaks and applied before the piece is filtered.
  if (mAnalogEmulation)
    ApplyAnalogModulation(channels, nFrames, numChans);

  // Mid and side need both channels; a single channel is filtered as it is.
  const ESource source = numChans == 2 ? mSource.load() : kSourceStereo;
  const bool encoded = source != kSourceStereo && nFrames > 0;
  if (encoded)
    for (int i = 0; i < nFrames; ++i)
    {
      const double left = channels[0][i];
      const double right = channels[1][i];
      // Example: left 1 and right 0.5 give mid 0.75 and side 0.25, and the decoding below returns
      // 1 and 0.5.
      channels[0][i] = (left + right) * 0.5;
      channels[1][i] = (left - right) * 0.5;
    }

  const int first = source == kSourceSide ? 1 : 0;
  // Side filters channel 1 only, mid filters channel 0 only, and stereo filters every channel.
  const int last = source == kSourceMid ? 1 : (source == kSourceSide ? 2 : numChans);
  for (int c = first; c < last; ++c)
  {
    if (mDynamic)
      ApplyDynamicGain(c, channels[c], nFrames);
    FilterChannel(c, channels[c], nFrames);
  }

  if (encoded)
  {
    if (mHearOnlyFilter)
    {
      const int heard = source == kSourceMid ? 0 : 1;
      // A soloed mid or side is copied to both outputs instead of being decoded.
      std::copy(channels[heard], channels[heard] + nFrames, channels[1 - heard]);
    }
    else
      for (int i = 0; i < nFrames; ++i)
      {
        const double mid = channels[0][i];
        const double side = channels[1][i];
        channels[0][i] = mid + side;
        channels[1][i] = mid - side;
      }
  }

  if (mSaturation && nFrames > 0)
    Saturate(channels, nFrames, numChans);
}

void eqBand::ApplyAnalogModulation(double* const* channels, int nFrames, int numChans)
{
  FollowAnalogPeaks(channels, nFrames, numChans);
  // Published for the drawn response before the filters take it.
  mAppliedAnalogPeak = mAnalogPeak[0];
  const auto& current = eqBandShapes::shape(mProcessType);
  const Reach reach = ModulationReach();
  if (current.hasGain)
    DoSetGain(reach);
  if (current.hasQ && mProcessType != kFilterTilt && mQ > kNotApplicable)
    DoSetQ(reach);
  DoSetFreq(reach);
  // Reset per piece, so the next piece drifts by its own level.
  for (int c = 0; c < numChans; ++c)
    mAnalogPeak[c] = 0.0;
}

// A follower's step waits on its own last value; two followers side by side in the lanes of
// a vector take about the time of one, and no branch guesses which of attack and release
// applies.
void eqBand::FollowAnalogPeaks(double* const* channels, int nFrames, int numChans)
{
#if defined(__SSE2__)
  if (mModulation.pairedFollowers && numChans == 2)
  {
    EnvelopeFollowerPair followers(mAnalogEnv[0], mAnalogEnv[1]);
    mAnalogPeak = followers.followPeaks(channels[0], channels[1], nFrames, mAnalogPeak);
    followers.storeTo(mAnalogEnv[0], mAnalogEnv[1]);
    return;
  }
#endif
  for (int i = 0; i < nFrames; ++i)
    for (int c = 0; c < numChans; ++c)
      mAnalogPeak[c] = std::max(mAnalogPeak[c], mAnalogEnv[c].process(std::abs(channels[c][i])));
}

std::array<double, 2> eqBand::FollowDynamicPeaks(int c, const double* input, const double* difference, int nFrames)
{
  // Unlike the analog peaks, these start from zero on every call.
  std::array<double, 2> peaks{};
#if defined(__SSE2__)
  if (mModulation.pairedFollowers)
  {
    EnvelopeFollowerPair followers(mDynInputEnv[c], mDynBandEnv[c]);
    peaks = followers.followPeaks(input, difference, nFrames, peaks);
    followers.storeTo(mDynInputEnv[c], mDynBandEnv[c]);
    return peaks;
  }
#endif
  for (int j = 0; j < nFrames; ++j)
  {
    peaks[0] = std::max(peaks[0], mDynInputEnv[c].process(std::abs(input[j])));
    peaks[1] = std::max(peaks[1], mDynBandEnv[c].process(std::abs(difference[j])));
  }
  return peaks;
}

void eqBand::ApplyDynamicGain(int c, const double* input, int nFrames)
{
  double* buffer = mSideChainBuffer[c].data();
  std::copy(input, input + nFrames, buffer);
  // Filtered by the heard shape's side chain; after the subtraction the buffer holds the side
  // chain's output minus the input.
  SideChain(mProcessType, c).process(nFrames, &buffer);

  mDynamicGainDB = 0.0;
  for (int j = 0; j < nFrames; ++j)
    buffer[j] -= input[j];
  const auto [inputPeak, bandPeak] = FollowDynamicPeaks(c, input, buffer, nFrames);
  // Example: band peak 0.3 and input peak 0.25 give 0.5. With a gain of -6 dB the signs differ, so
  // the dynamic gain becomes 0.5 × -6 = -3 dB. When the signs agree, the gain stays 0.
  const double o = std::max(std::min((bandPeak - inputPeak) * 10.0, 1.0), -1.0);
  const double gainDB = mGainDB;
  if ((gainDB < 0.0 && o > 0.0) || (gainDB > 0.0 && o < 0.0))
    mDynamicGainDB = std::abs(o) * gainDB;
  // This sets both channels, but each channel is filtered right after its own call, so each hears
  // the gain from its own peaks.
  DoSetGain(ModulationReach());
}

void eqBand::FilterChannel(int c, double* samples, int nFrames)
{
  HeardFilter(c).process(nFrames, &samples);
  if (const auto level = TiltLevel())
    for (int i = 0; i < nFrames; ++i)
      samples[i] *= *level;
}

Dsp::Filter& eqBand::HeardFilter(int c)
{
  if (!mHearOnlyFilter)
    return Main(mProcessType, c);
  if (mProcessType != kFilterTilt)
    return Listen(mProcessType, c);
  // A soloed tilt plays the high-pass listen filter when its applied gain is above 0, and the
  // low-pass one otherwise.
  return *mFilters[TiltGainDB() > 0.0 ? kTiltHighPassListen : kTiltLowPassListen][c];
}

// Half the shelf gain comes off the whole channel, so the tilt pivots at its frequency; a
// soloed tilt is heard without it.
std::optional<double> eqBand::TiltLevel()
{
  if (mProcessType != kFilterTilt || mHearOnlyFilter)
    return std::nullopt;
  return dbToLinear(-0.5 * TiltGainDB());
}

// The curve goes through glibc's vector tanh, two samples at a time, within a few ulps of the
// scalar one.
void eqBand::Saturate(double* const* channels, int nFrames, int numChans) const
{
  const double amount = mSaturationAmount;
  for (int c = 0; c < numChans; ++c)
  {
    double* samples = channels[c];
    for (int i = 0; i < nFrames; ++i)
      samples[i] = samples[i] * kSaturationDrive * amount;
    VectorTanh(samples, samples, nFrames);
    for (int i = 0; i < nFrames; ++i)
      samples[i] = samples[i] / amount / kSaturationDrive;
  }
}
