#include <array>
#include <cstring>
#include <optional>

#include "plugin/KestroLumenfold.h"

namespace
{
// Message data comes from outside: a path counts only when its NUL lies within the data given.
const char* PathFrom(int dataSize, const void* data)
{
  if (!data || dataSize <= 0)
    return nullptr;
  const auto* text = static_cast<const char*>(data);
  return std::memchr(text, '\0', static_cast<std::size_t>(dataSize)) ? text : nullptr;
}

std::optional<ModuleOrder> ModuleOrderFrom(int dataSize, const void* data)
{
  std::array<int32_t, kNumModules> ids{};
  if (!data || dataSize != static_cast<int>(sizeof(ids)))
    return std::nullopt;
  std::memcpy(ids.data(), data, sizeof(ids));
  return MakeModuleOrder(ids);
}
} // namespace

bool KestroLumenfold::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData)
{
  switch (msgTag)
  {
    case kMsgTagModuleOrder:
      if (const std::optional<ModuleOrder> order = ModuleOrderFrom(dataSize, pData))
        SetModuleOrder(*order);
      break;
    case kMsgTagSelectedTab:
      if (ctrlTag >= 0 && ctrlTag < kNumModules)
        mSelectedTab.store(ctrlTag);
      break;
    case kMsgTagLoadPreset:
      if (const char* path = PathFrom(dataSize, pData))
        LoadPresetFromFXP(path);
      break;
    case kMsgTagSavePreset:
      if (const char* path = PathFrom(dataSize, pData))
        SavePresetAsFXP(path);
      break;
    case kMsgTagResetLoudness:
      for (AutoGainLUFS* meter : LoudnessMeters())
        meter->Reset();
      PrepareLoudnessMeters();
      break;
    default:
      break;
  }
  return true;
}
