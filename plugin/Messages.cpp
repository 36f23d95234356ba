/*
 * Handles the editor's messages to the plug-in by tag. A module order arrives as raw 32-bit ids
 * and is applied only when MakeModuleOrder accepts it, and a tab index is stored only when it
 * names a module. Preset load and save paths are used only when NUL-terminated within the data,
 * and any failure is shown in a message box. A loudness reset restarts every meter and then
 * prepares their spare states.
 */
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "editor/PresetPaths.h"
#include "platform/igraphics/IGraphics.h"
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
  // The data must be exactly kNumModules 32-bit ids; memcpy copies them out, so the sender's
  // buffer needs no alignment.
  if (!data || dataSize != static_cast<int>(sizeof(ids)))
    return std::nullopt;
  std::memcpy(ids.data(), data, sizeof(ids));
  return MakeModuleOrder(ids);
}

// A LOAD or SAVE that did not happen is said in the open editor, naming the file and the reason.
void TellFailure(iplug::igraphics::IGraphics* ui, const char* caption, const char* path, std::string reason)
{
  if (!ui)
    return;
  if (!reason.empty())
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  ui->ShowMessageBox((FileNameOf(path) + "\n" + reason).c_str(), caption, iplug::igraphics::kMB_OK);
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
      {
        std::string failure;
        if (!LoadPresetFromFXP(path, &failure))
          TellFailure(GetUI(), "The preset was not loaded", path, failure);
      }
      break;
    case kMsgTagSavePreset:
      if (const char* path = PathFrom(dataSize, pData))
      {
        std::string failure;
        if (!SavePresetAsFXP(path, &failure))
          TellFailure(GetUI(), "The preset was not saved", path, failure);
      }
      break;
    case kMsgTagResetLoudness:
      for (AutoGainLUFS* meter : LoudnessMeters())
        meter->Reset();
      PrepareLoudnessMeters();
      break;
    default:
      break;
  }
  // Every tag counts as handled, unknown ones too.
  return true;
}
