#pragma once

#include <string>
#include <vector>

#include "platform/igraphics/EditableText.h"
#include "platform/igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{

class IControl;
class IGraphics;
class IPopupMenu;

// The pop-up menu, text entry and message box a context shows over its controls. One menu or
// text entry at a time (opening one closes the other); the message box sits above both.
class PromptOverlays
{
public:
  explicit PromptOverlays(IGraphics& graphics);

  bool IsOpen() const { return mMenu || mEntryControl || mMessageOpen; }
  // Draws whatever is open, last in the frame.
  void Draw(const IRECT& region);

  void OpenMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx);
  IPopupMenu* PendingMenu() const { return mMenu; }
  bool ChooseMenuItem(int index);
  void DismissMenu();

  void OpenTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx);
  const char* PendingText() const { return mEntryControl ? mEntry.Text().c_str() : nullptr; }
  bool CommitText(const char* str);
  void CancelText();

  void OpenMessageBox(const char* text, const char* caption);
  bool MessageBoxOpen() const { return mMessageOpen; }
  void DismissMessageBox();

  // Mouse and keys while something is open.
  void OnMouseDown(float x, float y);
  void OnMouseOver(float x, float y);
  bool OnKey(EKey key, const char* utf8);

private:
  static constexpr float kItemHeight = 20.f;
  static constexpr float kTextSize = 14.f;
  // The menu and the message box cast a shade this far right of and below themselves.
  static constexpr float kMenuShadeOffset = 3.f;
  static constexpr float kMessageShadeOffset = 4.f;
  static constexpr float kMessageWidth = 400.f;
  static constexpr float kMessageMinHeight = 150.f;
  static constexpr float kMessageMargin = 16.f;
  // The message's first line stands this far below the box's top; the last one clears the OK
  // button's row at the bottom.
  static constexpr float kMessageTextTop = 46.f;
  static constexpr float kMessageButtonRow = 48.f;
  static constexpr float kMessageLineHeight = 18.f;

  // A rectangle and its shade, what the overlay covers and a repaint must take back.
  static IRECT WithShade(const IRECT& r, float offset);
  IRECT MenuExtent() const;
  std::string MenuItemLabel(int index) const;
  int MenuItemAt(float x, float y) const;
  IRECT MenuItemRect(int row) const;
  bool IsSecondPressOfOpeningClick(float x, float y) const;
  int MenuTitleRows() const;
  static IText MessageText();
  IRECT MessageBoxRect() const;
  IRECT MessageBoxExtent() const;
  IRECT MessageBoxButton() const;
  void DrawMenu();
  void DrawTextEntry();
  void DrawMessageBox();
  void Invalidate(const IRECT& r);

  IGraphics& mGraphics;

  IControl* mMenuControl = nullptr;
  IPopupMenu* mMenu = nullptr;
  int mMenuValIdx = 0;
  IRECT mMenuRect;
  int mMenuHover = -1;
  // When and where the pointer was as the menu opened.
  double mMenuOpenedMs = 0.0;
  float mMenuOpenedX = 0.f;
  float mMenuOpenedY = 0.f;

  IControl* mEntryControl = nullptr;
  IText mEntryStyle;
  IRECT mEntryRect;
  EditableText mEntry;
  int mEntryValIdx = 0;

  bool mMessageOpen = false;
  std::vector<std::string> mMessageLines;
  std::string mMessageCaption;
};

} // namespace iplug::igraphics
