#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/iplug/Config.h"
#include "platform/iplug/IByteChunk.h"
#include "platform/iplug/IHostedPlugin.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugConstants.h"

namespace iplug
{

// What every plug-in has whatever its format: configuration, parameters, host identity, state
// serialization and presets (FXP files included).
class IPluginBase
{
public:
  explicit IPluginBase(const Config& config);
  virtual ~IPluginBase();
  IPluginBase(const IPluginBase&) = delete;
  IPluginBase& operator=(const IPluginBase&) = delete;

  const Config& GetConfig() const { return mConfig; }
  const char* GetPluginName() const { return mConfig.pluginName; }
  int GetUniqueID() const { return mConfig.uniqueID; }
  int GetMfrID() const { return mConfig.mfrID; }
  int GetPluginVersion() const { return mConfig.vendorVersion; }
  bool DoesStateChunks() const { return mConfig.plugDoesChunks; }

  EHost GetHost() const { return mHost.load(std::memory_order_relaxed); }
  // Identifies the host from the name it reports.
  void SetHost(const char* hostName) { mHost.store(LookUpHost(hostName), std::memory_order_relaxed); }

  int NParams() const { return static_cast<int>(mParams.size()); }
  // Null for an index out of range.
  IParam* GetParam(int paramIdx);
  const IParam* GetParam(int paramIdx) const;

  // The plug-in's whole state. The default writes every parameter value in index order.
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  // Returns the position after the state, or -1. The default reads what SerializeState wrote
  // and notifies every parameter.
  virtual int UnserializeState(const IByteChunk& chunk, int startPos);

  bool SerializeParams(IByteChunk& chunk) const;
  // All or nothing: a chunk too short for every value changes no parameter and returns -1.
  int UnserializeParams(const IByteChunk& chunk, int startPos);

  int NPresets() const { return static_cast<int>(mPresets.size()); }
  // Null for a slot out of range; empty for a slot not filled yet.
  const char* GetPresetName(int presetIdx) const;
  bool IsPresetInitialized(int presetIdx) const;
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }

  // Fills the first free slot with the current parameter values, 8-byte doubles in index order;
  // the variadic arguments are nParamsNamed pairs (int index, double value) that replace values
  // in the preset (not in the plug-in). False when no slot is free.
  bool MakePresetFromNamedParams(const char* name, int nParamsNamed, ...);
  // Fills up to nPresets free slots with the current state, named `name` or "Empty".
  void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  // Hosts that need a program get one: adds a slot when there is none and fills every free slot.
  void EnsureDefaultPreset();
  bool RestorePreset(int presetIdx);
  bool RestorePreset(const char* name);

  // Reads a chunk preset made for this plug-in, restores it and makes it the current preset.
  // A file that is unreadable, damaged or for another plug-in changes nothing and returns false,
  // with the reason in `failure` when given.
  bool LoadPresetFromFXP(const char* path, std::string* failure = nullptr);
  // Writes the current state, named after the current preset; false with the reason in `failure`
  // when given.
  bool SavePresetAsFXP(const char* path, std::string* failure = nullptr) const;

protected:
  // Notifies the plug-in of every parameter's value, e.g. after a state was restored.
  virtual void OnParamReset(EParamSource source) = 0;

private:
  struct Preset
  {
    bool mInitialized = false;
    std::string mName;
    IByteChunk mChunk;
  };

  Preset* FirstFreePreset();

  Config mConfig;
  std::vector<std::unique_ptr<IParam>> mParams;
  std::vector<Preset> mPresets;
  int mCurrentPresetIdx = 0;
  std::atomic<EHost> mHost{kHostUninit};
};

} // namespace iplug
