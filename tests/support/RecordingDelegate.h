#pragma once

// A plug-in stand-in behind the controls or the editor under test: it owns the parameters a test
// adds and records the parameter edits and arbitrary messages the editor sends.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"

namespace kl::test
{

struct SentMessage
{
  int msgTag;
  int ctrlTag;
  int dataSize;
  std::string data;
};

class RecordingDelegate : public iplug::IEditorDelegate
{
public:
  iplug::IParam& addParam(int paramIdx)
  {
    if (static_cast<int>(mParams.size()) <= paramIdx)
      mParams.resize(static_cast<std::size_t>(paramIdx) + 1);
    mParams[static_cast<std::size_t>(paramIdx)] = std::make_unique<iplug::IParam>();
    return *mParams[static_cast<std::size_t>(paramIdx)];
  }

  iplug::IParam* GetParam(int paramIdx) override
  {
    if (paramIdx < 0 || paramIdx >= static_cast<int>(mParams.size()))
      return nullptr;
    return mParams[static_cast<std::size_t>(paramIdx)].get();
  }

  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    mParamEdits.emplace_back(paramIdx, normalizedValue);
    if (iplug::IParam* param = GetParam(paramIdx))
      param->SetNormalized(normalizedValue);
  }

  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    mMessages.push_back({msgTag, ctrlTag, dataSize,
                         data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(dataSize)) : ""});
  }

  // As the plug-in base does: a value from the plug-in's side reaches the editor's controls.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override
  {
    const iplug::IParam* param = GetParam(paramIdx);
    if (mUI && param)
      mUI->SetControlValueFromDelegate(paramIdx, normalized ? value : param->ToNormalized(value));
  }

  iplug::igraphics::IGraphics* GetUI() override { return mUI; }

  std::vector<SentMessage> mMessages;
  // Parameter index and normalized value of every edit, in order.
  std::vector<std::pair<int, double>> mParamEdits;
  iplug::igraphics::IGraphics* mUI = nullptr;

private:
  std::vector<std::unique_ptr<iplug::IParam>> mParams;
};

} // namespace kl::test
