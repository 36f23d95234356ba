/*
 * Holds a plug-in's parameters and preset slots and moves state between them, the plug-in and FXP
 * files. What SerializeState writes fills preset chunks and files, and RestorePreset and
 * LoadPresetFromFXP read it back. A successful read notifies the plug-in through OnParamReset.
 * Slots are filled lowest free first, and mCurrentPresetIdx (0 at first) names the one last
 * restored or loaded.
 */
#include "platform/iplug/IPluginBase.h"

#include <cstdarg>
#include <cstring>

#include "platform/iplug/FxpPreset.h"

namespace iplug
{

IPluginBase::IPluginBase(const Config& config)
: mConfig(config)
, mPresets(static_cast<std::size_t>(std::max(config.nPresets, 0)))
{
  mParams.reserve(static_cast<std::size_t>(std::max(config.nParams, 0)));
  for (int i = 0; i < config.nParams; ++i)
    mParams.push_back(std::make_unique<IParam>());
}

IPluginBase::~IPluginBase() = default;

IParam* IPluginBase::GetParam(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<std::size_t>(paramIdx)].get() : nullptr;
}

const IParam* IPluginBase::GetParam(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<std::size_t>(paramIdx)].get() : nullptr;
}

int IPluginBase::UnserializeState(const IByteChunk& chunk, int startPos)
{
  const int endPos = UnserializeParams(chunk, startPos);
  // Only a complete read notifies the plug-in; a failed one leaves the parameters as they were.
  if (endPos >= 0)
    OnParamReset(kPresetRecall);
  return endPos;
}

bool IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  // No count is written, so a reader must expect exactly NParams values.
  for (const auto& param : mParams)
  {
    const double value = param->Value();
    chunk.Put(&value);
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  std::vector<double> values(mParams.size());
  int pos = startPos;
  for (double& value : values)
  {
    pos = chunk.Get(&value, pos);
    if (pos < 0)
      return -1;
  }
  for (std::size_t i = 0; i < values.size(); ++i)
    mParams[i]->Set(values[i]);
  return pos;
}

const char* IPluginBase::GetPresetName(int presetIdx) const
{
  if (presetIdx < 0 || presetIdx >= NPresets())
    return nullptr;
  // The pointer stays valid only until this slot's name next changes.
  return mPresets[static_cast<std::size_t>(presetIdx)].mName.c_str();
}

bool IPluginBase::IsPresetInitialized(int presetIdx) const
{
  return presetIdx >= 0 && presetIdx < NPresets() && mPresets[static_cast<std::size_t>(presetIdx)].mInitialized;
}

IPluginBase::Preset* IPluginBase::FirstFreePreset()
{
  for (Preset& preset : mPresets)
  {
    if (!preset.mInitialized)
      return &preset;
  }
  return nullptr;
}

bool IPluginBase::MakePresetFromNamedParams(const char* name, int nParamsNamed, ...)
{
  Preset* preset = FirstFreePreset();
  if (!preset)
    return false;

  std::vector<double> values;
  values.reserve(mParams.size());
  for (const auto& param : mParams)
    values.push_back(param->Value());

  va_list namedValues;
  va_start(namedValues, nParamsNamed);
  // Each pair is taken from the arguments even when its index is out of range, which keeps later
  // pairs aligned. The value must be passed as a double (1.0, not 1), since va_arg reads a double.
  for (int i = 0; i < nParamsNamed; ++i)
  {
    const int paramIdx = va_arg(namedValues, int);
    const double value = va_arg(namedValues, double);
    if (const IParam* param = GetParam(paramIdx))
      values[static_cast<std::size_t>(paramIdx)] = param->Constrain(value);
  }
  va_end(namedValues);

  preset->mInitialized = true;
  preset->mName = name ? name : "";
  preset->mChunk.Clear();
  // The chunk holds parameter values in index order, the layout IPluginBase::UnserializeState
  // reads.
  for (const double value : values)
    preset->mChunk.Put(&value);
  return true;
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  for (int i = 0; i < nPresets; ++i)
  {
    Preset* preset = FirstFreePreset();
    if (!preset)
      return;
    preset->mInitialized = true;
    preset->mName = name ? name : "Empty";
    preset->mChunk.Clear();
    // Every slot filled here gets the same current state, in the plug-in's own SerializeState
    // layout.
    SerializeState(preset->mChunk);
  }
}

void IPluginBase::EnsureDefaultPreset()
{
  if (mPresets.empty())
    mPresets.emplace_back();
  // Passing NPresets() as the count fills every free slot, each named "Empty"; with no slots
  // configured one is added and filled.
  MakeDefaultPreset(nullptr, NPresets());
}

bool IPluginBase::RestorePreset(int presetIdx)
{
  if (!IsPresetInitialized(presetIdx))
    return false;
  const IByteChunk& chunk = mPresets[static_cast<std::size_t>(presetIdx)].mChunk;
  // A plug-in that does chunks reads through its own UnserializeState. Otherwise the qualified
  // call reads plain parameter values, whatever the override does. The current index moves only on
  // success.
  const int endPos = DoesStateChunks() ? UnserializeState(chunk, 0) : IPluginBase::UnserializeState(chunk, 0);
  if (endPos < 0)
    return false;
  mCurrentPresetIdx = presetIdx;
  return true;
}

bool IPluginBase::RestorePreset(const char* name)
{
  for (int i = 0; name && i < NPresets(); ++i)
  {
    // The lowest-index filled slot with that name is restored and its result returned, without
    // trying later matches; a null name finds nothing.
    if (IsPresetInitialized(i) && mPresets[static_cast<std::size_t>(i)].mName == name)
      return RestorePreset(i);
  }
  return false;
}

bool IPluginBase::LoadPresetFromFXP(const char* path, std::string* failure)
{
  std::optional<FxpChunkPreset> fxp = ReadFxpChunkPreset(path, GetUniqueID(), failure);
  if (!fxp)
    return false;
  if (UnserializeState(fxp->chunk, 0) < 0)
  {
    if (failure)
      *failure = "it holds a damaged state";
    return false;
  }

  // The state is already restored here. With no slot at the current index, none records it, yet
  // the load still succeeds.
  if (mCurrentPresetIdx >= 0 && mCurrentPresetIdx < NPresets())
  {
    Preset& current = mPresets[static_cast<std::size_t>(mCurrentPresetIdx)];
    current.mInitialized = true;
    current.mName = fxp->name;
    current.mChunk = std::move(fxp->chunk);
  }
  return true;
}

bool IPluginBase::SavePresetAsFXP(const char* path, std::string* failure) const
{
  FxpChunkPreset fxp;
  fxp.uniqueID = GetUniqueID();
  fxp.version = GetPluginVersion();
  // An out-of-range current index leaves FxpChunkPreset's default name; an unfilled slot gives an
  // empty name.
  if (const char* presetName = GetPresetName(mCurrentPresetIdx))
    fxp.name = presetName;
  if (!SerializeState(fxp.chunk))
  {
    if (failure)
      *failure = "the plug-in could not save its state";
    return false;
  }
  return WriteFxpChunkPreset(path, fxp, failure);
}

} // namespace iplug
