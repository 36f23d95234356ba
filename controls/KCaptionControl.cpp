/*
 * A caption that combines the framework's text caption with the shared context menu. The mouse
 * handlers choose between dragging, text prompts and menus. One menu object, mSharedMenu, serves
 * both the context menu and the enum menu, and OnPopupMenuSelection tells them apart by
 * mMenuActive, which only building the context menu sets. Draw rebuilds the text of a bound
 * caption from its parameter, so text written to a bound caption lasts only until the next draw.
 */
#include "controls/KCaptionControl.h"

#include <algorithm>
#include <cstring>
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;
using iplug::IParam;

namespace
{
// A drag crosses the whole normalized range in 4 caption heights, or in 40 with fine control.
constexpr double kGearing = 4.0;
constexpr double kFineGearing = 40.0;
constexpr float kTextInset = 6.f;

// Black at an alpha of 1 out of 255, or fully transparent.
IColor BackgroundColor(bool flag) { return IColor(flag ? 1 : 0, 0, 0, 0); }
} // namespace

KCaptionControl::KCaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style, bool flag,
                                 const char* label)
: ICaptionControl(bounds, paramIdx, text, BackgroundColor(flag), true)
, IVectorBase(style, false, true)
{
  AttachIControl(this, label);
  // Double-clicks arrive as OnMouseDblClick instead of as a second single click.
  SetDblAsSingleClick(false);
}

KCaptionControl::KCaptionControl(const IRECT& bounds, IActionFunction action, const IText& text, const IVStyle& style,
                                 bool flag, const char* label)
: KCaptionControl(bounds, kNoParameter, text, style, flag, label)
{
  SetActionFunction(std::move(action));
}

void KCaptionControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // The right button takes precedence, then Alt with the left button resets to the default. A
  // plain left click opens the menu only for enumerated parameters; other clicks do nothing here.
  if (mod.R)
    OpenSharedMenu(*this, x, y);
  else if (mod.L && mod.A)
    SetValueToDefault(GetValIdxForPos(x, y));
  else if (mod.L && IsBoundEnum())
    PromptUserInput(0);
}

void KCaptionControl::OnMouseDrag(float, float, float, float dY, const IMouseMod& mod)
{
  if (!GetParam(0))
    return;
  const double gearing = IsFineControl(mod) ? kFineGearing : kGearing;
  // Top minus bottom is negative in screen coordinates, so moving up (negative dY) raises the
  // value. With a 20 px caption, moving up 20 px adds 1/4, or 1/40 with Shift or Ctrl.
  const double height = static_cast<double>(mRECT.T) - mRECT.B;
  // A zero-height caption would divide by zero, so the drag is ignored.
  if (height == 0.0)
    return;
  SetValue(std::clamp(GetValue(0) + dY / height / gearing, 0.0, 1.0), 0);
  SetDirty(true);
}

void KCaptionControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  // A bound caption gets the framework's parameter entry. An unbound one gets a free text entry
  // seeded with its current text, which ends in OnTextEntryCompletion.
  if (GetParam(0))
    IControl::PromptUserInput(mRECT, 0);
  else if (IGraphics* ui = GetUI())
    ui->CreateTextEntry(*this, mText, mRECT, GetStr(), 0);
}

void KCaptionControl::OnMouseOver(float, float, const IMouseMod&)
{
  // Unbound and enumerated captions do not drag, so they keep the arrow cursor.
  if (!GetParam(0) || IsBoundEnum())
    return;
  mMouseIsOver = true;
  if (IGraphics* ui = GetUI())
    ui->SetMouseCursor(ECursor::SIZENS);
  SetDirty(false);
}

void KCaptionControl::OnMouseOut()
{
  // This undoes only what OnMouseOver set, so it leaves the cursor alone for a caption that was
  // never hovered.
  if (!mMouseIsOver)
    return;
  mMouseIsOver = false;
  if (IGraphics* ui = GetUI())
    ui->SetMouseCursor(ECursor::ARROW);
  SetDirty(false);
}

void KCaptionControl::OnResize()
{
  SetTargetRECT(MakeRects(mRECT, false));
  // The hover state is dropped because the cursor may no longer lie over the resized control.
  mMouseIsOver = false;
}

void KCaptionControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  // Only the shared context menu sets mMenuActive, so this branch handles its two toggles.
  if (mMenuActive && menu)
  {
    KSharedControl::OnPopupMenuSelection(menu, valIdx, this);
    return;
  }
  mMenuActive = false;
  // The enum menu from PromptUserInput also uses mSharedMenu; any other menu came from the
  // framework.
  if (menu == &mSharedMenu)
    ApplyEnumMenuResult(*menu, valIdx);
  else
    ApplyFrameworkMenuResult(*this, menu, valIdx);
}

void KCaptionControl::OnTextEntryCompletion(const char* str, int)
{
  // A null entry is stored as empty text.
  SetStr(str ? str : "");
  // SetDirty(true) runs the action: calling it again would run it twice.
  SetDirty(true);
}

void KCaptionControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);

  // With shadows on, the shape is drawn into a layer so that the drop shadow applies to the shape
  // only, not to the text.
  if (mStyle.drawShadows)
    g.StartLayer(this, mRECT);
  DrawPressableShape(g, mShape, mWidgetBounds, false, mMouseIsOver, IsDisabled());
  if (mStyle.drawShadows)
  {
    ILayerPtr layer = g.EndLayer();
    g.ApplyLayerDropShadow(layer, GetShadow());
    g.DrawLayer(layer);
  }

  if (const IParam* param = GetParam(0))
  {
    WDL_String display;
    param->GetDisplay(GetValue(0), true, display);
    // Written directly: a change made while drawing needs no further frame.
    mStr.Set((std::string(display.Get()) + " " + param->GetLabel()).c_str());
  }

  // The text sits in the widget bounds narrowed by 6 px on each side.
  g.DrawText(mStyle.valueText, GetStr(), mWidgetBounds.GetHPadded(-kTextInset), &mBlend);
  // The light is centred 7 px in from the bottom-right corner.
  DrawLights(g, static_cast<int>(mRECT.R - 7.f), static_cast<int>(mRECT.B - 7.f));
}

void KCaptionControl::PromptUserInput(int valIdx)
{
  const IParam* param = GetParam(valIdx);
  IGraphics* ui = GetUI();
  if (!param || !ui)
    return;

  // With no order recorded, each value sits at its own position: 0 first, 1 second, and so on.
  // These pairs stay stored, so later SetEnumDisplayOrder calls append to them.
  if (mEnumDisplayOrder.empty())
  {
    for (int v = 0; v < param->NDisplayTexts(); ++v)
      mEnumDisplayOrder.emplace_back(v, v);
  }

  WDL_String current;
  param->GetDisplay(current);

  mSharedMenu.Clear();
  mSharedMenu.SetPrefix(0);
  mSharedMenu.SetMultiCheck(false);
  for (int value : EnumMenuValues(*param))
  {
    const char* text = param->GetDisplayText(value);
    // The check mark goes on the entry whose text equals the current display text.
    const bool checked = std::strcmp(text, current.Get()) == 0;
    mSharedMenu.AddItem(text, -1, checked ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  }
  ui->CreatePopupMenu(*this, mSharedMenu, mRECT, valIdx);
}

void KCaptionControl::SetText(const std::string& text)
{
  // Read-outs are set on every tick; the text marks the caption dirty only when it changes.
  SetStr(text.c_str());
}

void KCaptionControl::SetEnumDisplayOrder(int value, int position) { mEnumDisplayOrder.emplace_back(value, position); }

bool KCaptionControl::IsFineControl(const IMouseMod& mod) const { return mod.S || mod.C; }

bool KCaptionControl::IsBoundEnum() const
{
  const IParam* param = GetParam(0);
  return param && param->Type() == IParam::kTypeEnum;
}

std::vector<int> KCaptionControl::EnumMenuValues(const IParam& param) const
{
  std::vector<std::pair<int, int>> pairs = mEnumDisplayOrder;
  // The stable sort keeps the recording order for equal positions. For example, the pairs {2,0},
  // {0,1} and {1,2} give the menu order 2, 0, 1.
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<int> values;
  for (const auto& [value, position] : pairs)
  {
    // ApplyEnumMenuResult drops the same text-less values, which keeps menu indices and values
    // aligned.
    if (param.GetDisplayText(value))
      values.push_back(value);
  }
  return values;
}

// The entry's position in the menu is not the value: the pair behind the entry names it.
void KCaptionControl::ApplyEnumMenuResult(IPopupMenu& menu, int valIdx)
{
  const IParam* param = GetParam(valIdx);
  const int chosen = menu.GetChosenItemIdx();
  const std::vector<int> values = param ? EnumMenuValues(*param) : std::vector<int>();
  // A dismissed menu (index -1) or a missing parameter only gets a redraw that runs the action.
  // Otherwise, in the example above, entry 1 sets value 0, constrained and normalized.
  if (chosen < 0 || chosen >= static_cast<int>(values.size()))
  {
    SetDirty(true);
    return;
  }
  SetValueFromUserInput(param->ToNormalized(param->Constrain(values[chosen])), valIdx);
}
