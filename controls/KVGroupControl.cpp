/*
 * Shows and edits the selected group of an enumerated parameter, keeping a name for each of the
 * first kNumGroups groups. Draw fills an empty name from the parameter's display text and shows
 * it. A left click lists the groups through PromptUserInput, and any other button opens a one-item
 * menu whose Edit entry leads to a text entry. mMenuActive tells OnPopupMenuSelection which of the
 * two menus answered. A completed entry renames the current group and sends every name to the
 * plug-in.
 */
#include "controls/KVGroupControl.h"

#include <string>

#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IParam.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
constexpr float kCornerRadius = 5.f;
const IColor kBoxColor(255, 60, 60, 60);
// Same grey as the enabled box, at alpha 63 instead of 255.
const IColor kDisabledBoxColor(63, 60, 60, 60);
} // namespace

KVGroupControl::KVGroupControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style, bool flag)
: KVEditBoxControl(bounds, paramIdx, text, style, flag)
{
}

void KVGroupControl::SetGroupName(int index, const std::string& name)
{
  if (HasName(index))
    mGroupNames[index] = name;
}

int KVGroupControl::CurrentGroup() const
{
  const iplug::IParam* param = GetParam(0);
  // The cast truncates, so a value of 2.7 would select group 2.
  return param ? static_cast<int>(param->Value()) : -1;
}

std::string KVGroupControl::GroupText(const iplug::IParam& param, int group) const
{
  // An empty stored name falls back to the display text, so the list shows something for groups
  // not drawn yet.
  if (HasName(group) && !mGroupNames[group].empty())
    return mGroupNames[group];
  const char* display = param.GetDisplayText(group);
  return display ? display : "";
}

void KVGroupControl::Draw(IGraphics& g)
{
  g.EnableMouseOver(true);
  g.FillRoundRect(IsDisabled() ? kDisabledBoxColor : kBoxColor, mRECT, kCornerRadius);
  if (const iplug::IParam* param = GetParam(0))
  {
    const int group = CurrentGroup();
    // Used only when the group has no slot: a negative value or an index past kNumGroups.
    const std::string display = ParamDisplayWithUnit(*param, param->Value());
    if (HasName(group))
    {
      // On the first draw of a slot the display text, without its label, is copied in. After that
      // the stored name is shown even if the display text changes.
      if (mGroupNames[group].empty())
      {
        WDL_String name;
        param->GetDisplay(param->Value(), false, name, true);
        mGroupNames[group] = name.Get();
      }
      std::string shown = mGroupNames[group];
      // The label is added to the shown text only, never to the stored name.
      if (GetShowParamLabel())
        shown.append(" ").append(param->GetLabel());
      SetStr(shown.c_str());
    }
    else
      SetStr(display.c_str());
  }
  ITextControl::Draw(g);
}

void KVGroupControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  const iplug::IParam* param = GetParam(0);
  IGraphics* ui = GetUI();
  if (!param || !ui)
    return;
  if (mod.L)
  {
    PromptUserInput(0);
    return;
  }
  // Tells OnPopupMenuSelection that the next answer comes from this Edit menu, not the group list.
  mMenuActive = true;
  ClearMenu();
  // Edit is disabled while group 0 is selected, so this menu cannot rename that group.
  const bool firstGroup = param->Value() == 0.0;
  mSharedMenu.AddItem(new IPopupMenu::Item("Edit", firstGroup ? IPopupMenu::Item::kDisabled : IPopupMenu::Item::kNoFlags));
  ui->CreatePopupMenu(*this, mSharedMenu, mRECT, kNoValIdx);
}

void KVGroupControl::PromptUserInput(int valIdx)
{
  const iplug::IParam* param = GetParam(valIdx);
  IGraphics* ui = GetUI();
  if (!param || !ui)
    return;
  const int current = CurrentGroup();
  ClearMenu();
  for (int group = 0; group < param->NDisplayTexts(); ++group)
  {
    const std::string text = GroupText(*param, group);
    mSharedMenu.AddItem(
      new IPopupMenu::Item(text.c_str(), group == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags));
  }
  ui->CreatePopupMenu(*this, mSharedMenu, mRECT, valIdx);
}

void KVGroupControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  const iplug::IParam* param = GetParam(0);
  // The Edit menu's only item is index 0; choosing it opens a text entry prefilled with the
  // current group's text.
  if (mMenuActive && menu)
  {
    mMenuActive = false;
    if (menu->GetChosenItemIdx() == 0 && param)
    {
      if (IGraphics* ui = GetUI())
        ui->CreateTextEntry(*this, mText, mRECT, GroupText(*param, CurrentGroup()).c_str(), kNoValIdx);
    }
    // Returns before ApplyFrameworkMenuResult, so the Edit menu never changes the parameter.
    return;
  }
  // The group list's choice goes to the parameter; the stored name is then shown for the group now
  // selected.
  ApplyFrameworkMenuResult(*this, menu, valIdx);
  mMenuActive = false;
  const int group = CurrentGroup();
  if (HasName(group))
    SetStr(mGroupNames[group].c_str());
  SetDirty(false);
}

void KVGroupControl::OnTextEntryCompletion(const char* str, int)
{
  // A null entry is treated as an empty name.
  const char* entered = str ? str : "";
  const iplug::IParam* param = GetParam(0);
  if (!param)
    return;
  const int group = CurrentGroup();
  // Only a group with a slot stores the entry, but all names are sent either way.
  if (HasName(group))
    mGroupNames[group] = entered;

  // The names travel as values, one NUL-terminated string after another: the receiver must
  // never be handed an address inside this control.
  std::string names;
  // Example: names "A" and "B" with seven empty ones give "A\0B\0" plus seven NULs, 11 bytes.
  for (const std::string& name : mGroupNames)
    names.append(name).push_back('\0');
  if (iplug::IEditorDelegate* delegate = GetDelegate())
    delegate->SendArbitraryMsgFromUI(kMsgTagSendToGroup, GetParamIdx(0), static_cast<int>(names.size()), names.data());
  SetStr(entered);
}
