#include <optional>

#include "plugin/KestroLumenfold.h"
#include "plugin/StateDocument.h"

bool KestroLumenfold::SerializeState(iplug::IByteChunk& chunk) const
{
  chunk.PutStr(WriteStateDocument(*this, GetModuleOrder()).c_str());
  return chunk.Size() > 0;
}

// All or nothing: a document that cannot be restored whole changes nothing and reports -1, so
// no caller takes a half-restored state for a good one.
int KestroLumenfold::UnserializeState(const iplug::IByteChunk& chunk, int startPos)
{
  WDL_String text;
  const int endPos = chunk.GetStr(text, startPos);
  const std::optional<StateRestore> restore =
    endPos >= 0 ? ReadStateDocument(text.Get(), *this) : std::nullopt;
  if (!restore)
  {
    // Fills a preset slot that is still empty; the one slot holds "Default" from construction.
    MakeDefaultPreset(nullptr, 1);
    return -1;
  }

  for (const auto& [paramIdx, value] : restore->values)
    GetParam(paramIdx)->Set(value);
  SetModuleOrder(restore->order);
  for (int paramIdx = 0; paramIdx < NParams(); ++paramIdx)
  {
    OnParamChange(paramIdx, iplug::kPresetRecall, -1);
    OnParamChangeUI(paramIdx, iplug::kPresetRecall);
  }
  return endPos;
}
