#pragma once

#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics
{

// A flat list of menu items that a control hands to the context; the chosen index comes back
// in the same object.
class IPopupMenu
{
public:
  class Item
  {
  public:
    enum Flags
    {
      kNoFlags = 0,
      kDisabled = 1 << 0,
      kChecked = 1 << 1,
    };

    Item(const char* text, int flags = kNoFlags, int tag = -1)
    : mText(text ? text : "")
    , mFlags(flags)
    , mTag(tag)
    {
    }

    const char* GetText() const { return mText.c_str(); }
    void SetText(const char* text) { mText = text ? text : ""; }
    int GetFlags() const { return mFlags; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetEnabled() const { return (mFlags & kDisabled) == 0; }
    void SetChecked(bool checked) { mFlags = checked ? (mFlags | kChecked) : (mFlags & ~kChecked); }
    void SetEnabled(bool enabled) { mFlags = enabled ? (mFlags & ~kDisabled) : (mFlags | kDisabled); }
    int GetTag() const { return mTag; }

  private:
    std::string mText;
    int mFlags;
    int mTag;
  };

  explicit IPopupMenu(const char* rootTitle = "", int prefix = 0, bool multiCheck = false)
  : mRootTitle(rootTitle ? rootTitle : "")
  , mPrefix(prefix)
  , mMultiCheck(multiCheck)
  {
  }
  IPopupMenu(const IPopupMenu& other);
  IPopupMenu& operator=(const IPopupMenu& other);

  // Takes ownership; index -1 appends.
  Item* AddItem(Item* item, int index = -1);
  Item* AddItem(const char* text, int index = -1, int itemFlags = Item::kNoFlags);
  // Removes every item and the title.
  void Clear();

  int NItems() const { return static_cast<int>(mItems.size()); }
  // Null when out of range.
  Item* GetItem(int index) const;
  const char* GetItemText(int index) const;

  // -1 when none was chosen.
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  // Null when none was chosen or the index is out of range.
  Item* GetChosenItem() const { return GetItem(mChosenItemIdx); }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }

  // 0: no numbering, 1: "1: ", 2: "1. " before each item's text.
  void SetPrefix(int prefix) { mPrefix = prefix; }
  int GetPrefix() const { return mPrefix; }
  void SetMultiCheck(bool multiCheck) { mMultiCheck = multiCheck; }
  bool GetMultiCheck() const { return mMultiCheck; }
  void SetRootTitle(const char* title) { mRootTitle = title ? title : ""; }
  const char* GetRootTitle() const { return mRootTitle.c_str(); }

  void CheckItem(int index, bool checked);
  bool IsItemChecked(int index) const;

private:
  std::vector<std::unique_ptr<Item>> mItems;
  std::string mRootTitle;
  int mPrefix;
  bool mMultiCheck;
  int mChosenItemIdx = -1;
};

} // namespace iplug::igraphics
