/*
 * Routes parameter writes. SetParameterValue rejects unknown indices and non-finite values. Host
 * writes then flag the parameter for the editor timer and notify the plug-in. Editor writes notify
 * without flagging, because the editor already shows them.
 */
#include "platform/iplug/IPlugAPIBase.h"

#include <cmath>

namespace iplug
{

IPlugAPIBase::IPlugAPIBase(const Config& config)
: IPluginBase(config)
, mChangedForUI(std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(NParams())))
{
}

void IPlugAPIBase::MarkChangedForUI(int paramIdx)
{
  if (paramIdx >= 0 && paramIdx < NParams())
    mChangedForUI[static_cast<std::size_t>(paramIdx)].store(true, std::memory_order_release);
}

void IPlugAPIBase::OnParamChange(int paramIdx, EParamSource, int)
{
  OnParamChange(paramIdx);
}

void IPlugAPIBase::OnParamChange(int) {}

void IPlugAPIBase::OnParamChangeUI(int, EParamSource) {}

bool IPlugAPIBase::OnMessage(int, int, int, const void*)
{
  return false;
}

void IPlugAPIBase::OnIdle() {}

void IPlugAPIBase::OnUIOpen() {}

void IPlugAPIBase::OnUIClose() {}

void IPlugAPIBase::SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  OnMessage(msgTag, ctrlTag, dataSize, data);
}

bool IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param || !std::isfinite(normalizedValue))
    return false;
  param->SetNormalized(normalizedValue);
  return true;
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  if (!SetParameterValue(paramIdx, normalizedValue))
    return;
  OnParamChange(paramIdx, kUI);
  OnParamChangeUI(paramIdx, kUI);
}

void IPlugAPIBase::SetParameterValueFromHost(int paramIdx, double normalizedValue)
{
  if (!SetParameterValue(paramIdx, normalizedValue))
    return;
  MarkChangedForUI(paramIdx);
  OnParamChange(paramIdx, kHost);
}

void IPlugAPIBase::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
    // Marks every parameter, so the next timer tick refreshes the whole open editor.
    MarkChangedForUI(i);
    OnParamChange(i, source);
  }
}

} // namespace iplug
