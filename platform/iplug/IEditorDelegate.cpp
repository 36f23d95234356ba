#include "platform/iplug/IEditorDelegate.h"

#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IParam.h"

namespace iplug
{

IParam* IEditorDelegate::GetParam(int)
{
  return nullptr;
}

void IEditorDelegate::SendParameterValueFromUI(int, double) {}

void IEditorDelegate::BeginInformHostOfParamChangeFromUI(int) {}

void IEditorDelegate::EndInformHostOfParamChangeFromUI(int) {}

void IEditorDelegate::SendArbitraryMsgFromUI(int, int, int, const void*) {}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  igraphics::IGraphics* ui = GetUI();
  const IParam* param = GetParam(paramIdx);
  if (!ui || !param)
    return;
  ui->SetControlValueFromDelegate(paramIdx, normalized ? value : param->ToNormalized(value));
}

} // namespace iplug
