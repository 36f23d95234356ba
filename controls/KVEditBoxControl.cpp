/*
 * Provides a text box that either mirrors its parameter or holds typed text. A double-click opens
 * the framework's text entry. Its completion stores the text and sends it to the plug-in. Draw
 * then overwrites the text with the parameter's display whenever a parameter is bound, so typed
 * text only lasts on an unbound box.
 */
#include "controls/KVEditBoxControl.h"

#include <cstring>

#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IParam.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

KVEditBoxControl::KVEditBoxControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style,
                                   bool flag)
: KCaptionControl(bounds, paramIdx, text, style, flag, "")
{
}

// Empty handlers replace the base's click and drag behaviour, so neither can change a value.
void KVEditBoxControl::OnMouseDown(float, float, const IMouseMod&) {}

void KVEditBoxControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void KVEditBoxControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // The entry field opens over the whole control, filled with the current text.
  if (IGraphics* ui = GetUI())
    ui->CreateTextEntry(*this, mText, mRECT, GetStr(), kNoValIdx);
}

void KVEditBoxControl::OnTextEntryCompletion(const char* str, int)
{
  const char* entered = str ? str : "";
  // The text is stored before sending, so the box shows it even when no delegate exists.
  SetStr(entered);
  // The text travels with its own length: a fixed size would read past a short string.
  if (iplug::IEditorDelegate* delegate = GetDelegate())
    delegate->SendArbitraryMsgFromUI(kMsgTagEditText, GetParamIdx(0), static_cast<int>(std::strlen(entered) + 1),
                                     entered);
}

void KVEditBoxControl::ClearMenu()
{
  // Clearing, resetting the numbering and turning off multiple checks give a list that derived
  // menus can refill from scratch.
  mSharedMenu.Clear();
  mSharedMenu.SetPrefix(0);
  mSharedMenu.SetMultiCheck(false);
}

std::string KVEditBoxControl::ParamDisplayWithUnit(const iplug::IParam& param, double value) const
{
  WDL_String display;
  param.GetDisplay(value, false, display, true);
  std::string shown = display.Get();
  // The unit is appended only when the control is set to show the parameter label, e.g. "-12.0
  // dB".
  if (GetShowParamLabel())
    shown.append(" ").append(param.GetLabel());
  return shown;
}

void KVEditBoxControl::Draw(IGraphics& g)
{
  g.EnableMouseOver(true);
  // A bound parameter's display replaces the text on every drawing.
  if (const iplug::IParam* param = GetParam(0))
    SetStr(ParamDisplayWithUnit(*param, param->Value()).c_str());
  ITextControl::Draw(g);
}
