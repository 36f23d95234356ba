/*
 * Keeps the popup menu's items, each owned through a unique pointer, so copying a menu builds new
 * items rather than sharing them. Every index lookup goes through GetItem, which returns null
 * outside 0 to NItems()-1. The text, check and chosen-item accessors therefore return empty
 * results, or do nothing, for a bad index instead of failing.
 */
#include "platform/igraphics/IPopupMenu.h"

namespace iplug::igraphics
{

IPopupMenu::IPopupMenu(const IPopupMenu& other)
: mRootTitle(other.mRootTitle)
, mPrefix(other.mPrefix)
, mMultiCheck(other.mMultiCheck)
, mChosenItemIdx(other.mChosenItemIdx)
{
  // Each item is duplicated, so the two menus never hold the same Item object.
  for (const auto& item : other.mItems)
    mItems.push_back(std::make_unique<Item>(*item));
}

IPopupMenu& IPopupMenu::operator=(const IPopupMenu& other)
{
  if (this != &other)
  {
    // The copy is built before any member changes, so if copying throws, this menu is left as it
    // was.
    IPopupMenu copy(other);
    mItems = std::move(copy.mItems);
    mRootTitle = std::move(copy.mRootTitle);
    mPrefix = copy.mPrefix;
    mMultiCheck = copy.mMultiCheck;
    mChosenItemIdx = copy.mChosenItemIdx;
  }
  return *this;
}

IPopupMenu::Item* IPopupMenu::AddItem(Item* item, int index)
{
  std::unique_ptr<Item> owned(item);
  if (!owned)
    return nullptr;
  // A negative index, or one at or past the end, appends; with 3 items, index 3 and index -1 both
  // put the new item at position 3.
  if (index < 0 || index >= NItems())
  {
    mItems.push_back(std::move(owned));
    return mItems.back().get();
  }
  return mItems.insert(mItems.begin() + index, std::move(owned))->get();
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int index, int itemFlags)
{
  return AddItem(new Item(text, itemFlags), index);
}

void IPopupMenu::Clear()
{
  mItems.clear();
  mRootTitle.clear();
  mChosenItemIdx = -1;
}

IPopupMenu::Item* IPopupMenu::GetItem(int index) const
{
  if (index < 0 || index >= NItems())
    return nullptr;
  return mItems[static_cast<std::size_t>(index)].get();
}

const char* IPopupMenu::GetItemText(int index) const
{
  const Item* item = GetItem(index);
  // An out-of-range index gives an empty string, never null.
  return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool checked)
{
  if (Item* item = GetItem(index))
    item->SetChecked(checked);
}

bool IPopupMenu::IsItemChecked(int index) const
{
  const Item* item = GetItem(index);
  return item && item->GetChecked();
}

} // namespace iplug::igraphics
