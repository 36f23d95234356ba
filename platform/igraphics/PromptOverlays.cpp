/*
 * Draws and drives three overlays inside the graphics window: a popup menu, a one-line text entry
 * and a message box with an OK button. Opening a menu or an entry first dismisses any menu and
 * cancels any entry, so at most one of each is open. OnMouseDown and OnKey give the message box
 * first claim, then the menu, then the entry. Each change marks the affected rectangle dirty, and
 * Draw repaints the overlays that meet the dirty region. Results go back to the owning control
 * through OnPopupMenuSelection, OnTextEntryCompletion or its parameter.
 */
#include "platform/igraphics/PromptOverlays.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphicsPrivate.h"
#include "platform/igraphics/IPopupMenu.h"
#include "platform/igraphics/WrappedText.h"
#include "platform/iplug/EnteredValue.h"

namespace iplug::igraphics
{

namespace
{

const IColor kPanel(255, 250, 250, 250);
const IColor kFrame(255, 90, 90, 90);
const IColor kHover(255, 200, 220, 250);
const IColor kDisabledText(255, 160, 160, 160);
const IColor kShade(96, 0, 0, 0);

const IColor kSelection(255, 180, 205, 245);

// Applies committed text to the control's parameter at valIdx; text that names no value
// changes nothing.
void ApplyToParameter(IControl& control, const std::string& text, int valIdx)
{
  // EnteredValue yields nothing for text it cannot read. A value it does read is clamped by
  // Constrain and normalized before it reaches the control. The caller has already checked that
  // the parameter exists.
  const IParam* param = control.GetParam(valIdx);
  if (const std::optional<double> value = EnteredValue(*param, text))
    control.SetValueFromUserInput(param->ToNormalized(param->Constrain(*value)), valIdx);
}

} // namespace

PromptOverlays::PromptOverlays(IGraphics& graphics)
: mGraphics(graphics)
{
}

void PromptOverlays::Invalidate(const IRECT& r)
{
  // Padded by 2, so pixels on and just outside the edge are repainted too.
  mGraphics.MarkDirtyRegion(r.GetPadded(2.f));
}

IRECT PromptOverlays::WithShade(const IRECT& r, float offset)
{
  // Covers a rectangle and its shadow: 0..100 shifted by 4 gives 0..104 on both axes.
  return r.Union(r.GetTranslated(offset, offset));
}

// ---- menu

std::string PromptOverlays::MenuItemLabel(int index) const
{
  // For index 2, prefix 1 gives "3: " and prefix 2 gives "3. "; any other prefix adds nothing.
  std::string label;
  if (mMenu->GetPrefix() == 1)
    label = std::to_string(index + 1) + ": ";
  else if (mMenu->GetPrefix() == 2)
    label = std::to_string(index + 1) + ". ";
  return label + mMenu->GetItemText(index);
}

int PromptOverlays::MenuTitleRows() const
{
  return *mMenu->GetRootTitle() ? 1 : 0;
}

IRECT PromptOverlays::MenuExtent() const
{
  return WithShade(mMenuRect, kMenuShadeOffset);
}

IRECT PromptOverlays::MenuItemRect(int row) const
{
  // Item rows start below the title row when there is one, so with a title, item 0 begins one row
  // down.
  const float top = mMenuRect.T + static_cast<float>(row + MenuTitleRows()) * kItemHeight;
  return IRECT(mMenuRect.L, top, mMenuRect.R, top + kItemHeight);
}

int PromptOverlays::MenuItemAt(float x, float y) const
{
  for (int i = 0; i < mMenu->NItems(); ++i)
    if (MenuItemRect(i).Contains(x, y))
      return i;
  return -1;
}

// The second press of a double-click whose first press opened the menu: the user has not seen
// the menu yet, so that press must not choose from it.
bool PromptOverlays::IsSecondPressOfOpeningClick(float x, float y) const
{
  // Both the time since the menu opened and the distance from the mouse position recorded then
  // must fall within the double-click limits.
  return mGraphics.GetClockMs() - mMenuOpenedMs <= kDoubleClickIntervalMs &&
         std::abs(x - mMenuOpenedX) <= kDoubleClickDistance && std::abs(y - mMenuOpenedY) <= kDoubleClickDistance;
}

void PromptOverlays::OpenMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx)
{
  // Any open menu is reported as dismissed, and any pending entry is dropped without a commit.
  DismissMenu();
  CancelText();
  // Clears any earlier choice, so a reused menu reports nothing stale.
  menu.SetChosenItemIdx(-1);
  mMenuControl = &control;
  mMenu = &menu;
  mMenuValIdx = valIdx;
  mMenuHover = -1;
  mMenuOpenedMs = mGraphics.GetClockMs();
  mGraphics.GetMouseLocation(mMenuOpenedX, mMenuOpenedY);
  const IText text(kTextSize, COLOR_BLACK, "Roboto-Regular", EAlign::Near);
  float width = 80.f;
  IRECT unused;
  for (int i = 0; i < menu.NItems(); ++i)
    width = std::max(width, mGraphics.MeasureText(text, MenuItemLabel(i).c_str(), unused) + 36.f);
  width = std::max(width, mGraphics.MeasureText(text, menu.GetRootTitle(), unused) + 24.f);
  // An empty menu without a title still gets one row's height.
  const float height = std::max(1, menu.NItems() + MenuTitleRows()) * kItemHeight + 2.f;
  const IRECT window = mGraphics.GetBounds();
  const IRECT place = IsFinite(anchor) ? anchor : IRECT();
  // The menu opens below the anchor and is pushed back inside the window. A 120-wide menu anchored
  // at x 250 in a 300-wide window moves to 180; a menu wider than the window starts at 0.
  const float left = std::clamp(place.L, 0.f, std::max(0.f, window.R - width));
  const float top = std::clamp(place.B, 0.f, std::max(0.f, window.B - height));
  mMenuRect = IRECT(left, top, left + width, top + height);
  Invalidate(MenuExtent());
}

bool PromptOverlays::ChooseMenuItem(int index)
{
  if (!mMenu)
    return false;
  const IPopupMenu::Item* item = mMenu->GetItem(index);
  // Disabled items and indices outside the list, such as -1, leave the menu open and return false.
  if (!item || !item->GetEnabled())
    return false;
  // The menu state is copied out and cleared before the callback, so a callback that opens another
  // menu is not undone afterwards.
  IControl* control = mMenuControl;
  IPopupMenu* menu = mMenu;
  const int valIdx = mMenuValIdx;
  Invalidate(MenuExtent());
  mMenu = nullptr;
  mMenuControl = nullptr;
  menu->SetChosenItemIdx(index);
  control->OnPopupMenuSelection(menu, valIdx);
  return true;
}

void PromptOverlays::DismissMenu()
{
  if (!mMenu)
    return;
  IControl* control = mMenuControl;
  const int valIdx = mMenuValIdx;
  mMenu->SetChosenItemIdx(-1);
  Invalidate(MenuExtent());
  mMenu = nullptr;
  mMenuControl = nullptr;
  // A null menu tells the control the menu closed without a choice.
  control->OnPopupMenuSelection(nullptr, valIdx);
}

void PromptOverlays::DrawMenu()
{
  const IText text(kTextSize, COLOR_BLACK, "Roboto-Regular", EAlign::Near);
  mGraphics.FillRect(kShade, mMenuRect.GetTranslated(kMenuShadeOffset, kMenuShadeOffset));
  mGraphics.FillRect(kPanel, mMenuRect);
  mGraphics.DrawRect(kFrame, mMenuRect);
  if (MenuTitleRows())
  {
    const IRECT title(mMenuRect.L, mMenuRect.T, mMenuRect.R, mMenuRect.T + kItemHeight);
    mGraphics.DrawText(text.WithFGColor(kFrame), mMenu->GetRootTitle(), title.GetHPadded(-8.f));
  }
  for (int i = 0; i < mMenu->NItems(); ++i)
  {
    const IPopupMenu::Item* item = mMenu->GetItem(i);
    const IRECT row = MenuItemRect(i);
    if (i == mMenuHover && item->GetEnabled())
      mGraphics.FillRect(kHover, row);
    if (item->GetChecked())
      mGraphics.FillCircle(COLOR_BLACK, row.L + 12.f, row.MH(), 3.5f);
    const IColor color = item->GetEnabled() ? COLOR_BLACK : kDisabledText;
    mGraphics.DrawText(text.WithFGColor(color), MenuItemLabel(i).c_str(), row.GetReducedFromLeft(24.f));
  }
}

// ---- text entry

void PromptOverlays::OpenTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                                   int valIdx)
{
  DismissMenu();
  CancelText();
  mEntryControl = &control;
  mEntryStyle = text;
  // A non-finite or empty rectangle falls back to the control's own rectangle.
  mEntryRect = IsFinite(bounds) && !bounds.Empty() ? bounds : control.GetRECT();
  mEntry = EditableText(str ? str : "");
  mEntryValIdx = valIdx;
  Invalidate(mEntryRect);
}

bool PromptOverlays::CommitText(const char* str)
{
  if (!mEntryControl)
    return false;
  IControl* control = mEntryControl;
  // A null string commits whatever the user typed.
  const std::string text = str ? str : mEntry.Text();
  const int valIdx = mEntryValIdx;
  Invalidate(mEntryRect);
  mEntryControl = nullptr;
  // If a parameter exists at valIdx, the text is parsed into it; otherwise the control receives
  // the raw text.
  if (valIdx >= 0 && control->GetParam(valIdx))
    ApplyToParameter(*control, text, valIdx);
  else
    control->OnTextEntryCompletion(text.c_str(), valIdx);
  return true;
}

void PromptOverlays::CancelText()
{
  if (!mEntryControl)
    return;
  Invalidate(mEntryRect);
  mEntryControl = nullptr;
}

void PromptOverlays::DrawTextEntry()
{
  mGraphics.FillRect(mEntryStyle.mTextEntryBGColor, mEntryRect);
  mGraphics.DrawRect(kFrame, mEntryRect);
  const IText text = mEntryStyle.WithFGColor(mEntryStyle.mTextEntryFGColor);
  const std::string& entered = mEntry.Text();
  IRECT whole = mEntryRect;
  // MeasureText sets whole to the text's placed box. xAt adds the width of the first position
  // bytes to its left edge, so with abcd and the caret at 3, the caret sits one width of abc past
  // that edge.
  mGraphics.MeasureText(text, entered.c_str(), whole);
  const auto xAt = [&](std::size_t position) {
    IRECT unused;
    return whole.L + mGraphics.MeasureText(text, entered.substr(0, position).c_str(), unused);
  };
  if (mEntry.HasSelection())
    mGraphics.FillRect(kSelection, IRECT(xAt(mEntry.SelectionStart()), whole.T, xAt(mEntry.SelectionEnd()), whole.B));
  mGraphics.DrawText(text, entered.c_str(), mEntryRect);
  if (!mEntry.HasSelection())
  {
    const float caretX = xAt(mEntry.Caret());
    mGraphics.DrawLine(mEntryStyle.mTextEntryFGColor, caretX, whole.T, caretX, whole.B);
  }
}

// ---- message box

IRECT PromptOverlays::MessageBoxRect() const
{
  const IRECT window = mGraphics.GetBounds();
  const float text = static_cast<float>(mMessageLines.size()) * kMessageLineHeight;
  // A window shorter than the smallest box gets a box its own height.
  const float height = std::min(std::max(kMessageTextTop + text + kMessageButtonRow, kMessageMinHeight), window.H());
  return window.GetCentredInside(kMessageWidth, height);
}

IRECT PromptOverlays::MessageBoxExtent() const
{
  return WithShade(MessageBoxRect(), kMessageShadeOffset);
}

IRECT PromptOverlays::MessageBoxButton() const
{
  const IRECT box = MessageBoxRect();
  // The OK button is 80 by 28, inset 16 from the right and 12 from the bottom.
  return IRECT(box.R - 96.f, box.B - 40.f, box.R - 16.f, box.B - 12.f);
}

IText PromptOverlays::MessageText()
{
  return IText(kTextSize, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Top);
}

void PromptOverlays::OpenMessageBox(const char* text, const char* caption)
{
  // New text can change the box height, so the old extent is repainted as well.
  if (mMessageOpen)
    Invalidate(MessageBoxExtent());
  mMessageOpen = true;
  mMessageLines = WrapText(mGraphics, MessageText(), text ? text : "", kMessageWidth - 2.f * kMessageMargin);
  mMessageCaption = caption ? caption : "";
  Invalidate(MessageBoxExtent());
}

void PromptOverlays::DismissMessageBox()
{
  if (!mMessageOpen)
    return;
  mMessageOpen = false;
  Invalidate(MessageBoxExtent());
}

void PromptOverlays::DrawMessageBox()
{
  const IRECT box = MessageBoxRect();
  mGraphics.FillRect(kShade, box.GetTranslated(kMessageShadeOffset, kMessageShadeOffset));
  mGraphics.FillRect(kPanel, box);
  mGraphics.DrawRect(kFrame, box);
  const IText caption(16.f, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Top);
  mGraphics.DrawText(caption, mMessageCaption.c_str(), box.GetPadded(-kMessageMargin));
  // Lines beyond a box as tall as the window are left out.
  float top = box.T + kMessageTextTop;
  for (const std::string& line : mMessageLines)
  {
    // Stops before a line would reach into the button row.
    if (top + kMessageLineHeight > box.B - kMessageButtonRow)
      break;
    mGraphics.DrawText(MessageText(), line.c_str(),
                       IRECT(box.L + kMessageMargin, top, box.R - kMessageMargin, top + kMessageLineHeight));
    top += kMessageLineHeight;
  }
  const IRECT button = MessageBoxButton();
  mGraphics.FillRect(kHover, button);
  mGraphics.DrawRect(kFrame, button);
  mGraphics.DrawText(IText(kTextSize), "OK", button);
}

// ---- drawing and input

void PromptOverlays::Draw(const IRECT& region)
{
  // Overlays draw in this order, so the message box lies over the entry and the entry over the
  // menu.
  if (mMenu && mMenuRect.GetPadded(4.f).Intersects(region))
    DrawMenu();
  if (mEntryControl && mEntryRect.GetPadded(2.f).Intersects(region))
    DrawTextEntry();
  if (mMessageOpen && MessageBoxRect().GetPadded(5.f).Intersects(region))
    DrawMessageBox();
}

void PromptOverlays::OnMouseDown(float x, float y)
{
  // While the message box is open, every click is used up, and only a click on OK closes it.
  if (mMessageOpen)
  {
    if (MessageBoxButton().Contains(x, y))
      DismissMessageBox();
    return;
  }
  if (mMenu)
  {
    if (IsSecondPressOfOpeningClick(x, y))
      return;
    if (!mMenuRect.Contains(x, y))
      DismissMenu();
    else
      ChooseMenuItem(MenuItemAt(x, y));
    return;
  }
  // A click outside the entry commits it; a click inside changes nothing here.
  if (mEntryControl && !mEntryRect.Contains(x, y))
    CommitText(nullptr);
}

void PromptOverlays::OnMouseOver(float x, float y)
{
  if (!mMenu || mMessageOpen)
    return;
  const int hover = MenuItemAt(x, y);
  if (hover != mMenuHover)
  {
    mMenuHover = hover;
    Invalidate(MenuExtent());
  }
}

// Returns true when an overlay takes the key. The message box or an open menu takes every key, and
// so does text entry.
bool PromptOverlays::OnKey(EKey key, const char* utf8)
{
  if (mMessageOpen)
  {
    if (key == EKey::Enter || key == EKey::Escape)
      DismissMessageBox();
    return true;
  }
  if (mMenu)
  {
    if (key == EKey::Escape)
      DismissMenu();
    else if (key == EKey::Enter && mMenuHover >= 0)
      ChooseMenuItem(mMenuHover);
    return true;
  }
  if (!mEntryControl)
    return false;
  if (key == EKey::Enter)
    CommitText(nullptr);
  else if (key == EKey::Escape)
    CancelText();
  else if (mEntry.Press(key, utf8))
    Invalidate(mEntryRect);
  return true;
}

} // namespace iplug::igraphics
