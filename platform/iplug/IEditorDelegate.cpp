/*
 * Default bodies for IEditorDelegate's virtuals: each does nothing, and GetParam always returns
 * null.
 */
#include "platform/iplug/IEditorDelegate.h"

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

void IEditorDelegate::SendParameterValueFromDelegate(int, double, bool) {}

} // namespace iplug
