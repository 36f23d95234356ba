#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/igraphics/IGraphicsConstants.h"

namespace iplug::igraphics
{

// The text of an open text entry, its caret and its selection, edited by keys as a desktop
// text field is. The starting text is selected whole, so typing replaces it. Positions are
// byte offsets that never split a UTF-8 character.
class EditableText
{
public:
  explicit EditableText(std::string text = {});

  const std::string& Text() const { return mText; }
  std::size_t Caret() const { return mCaret; }
  std::size_t SelectionStart() const { return std::min(mAnchor, mCaret); }
  std::size_t SelectionEnd() const { return std::max(mAnchor, mCaret); }
  bool HasSelection() const { return mAnchor != mCaret; }

  // False for keys that do not edit (Enter, Escape).
  bool Press(EKey key, const char* utf8 = nullptr);

private:
  void ReplaceSelection(const std::string& insert);
  std::size_t PreviousCharacter(std::size_t position) const;
  std::size_t NextCharacter(std::size_t position) const;
  void MoveTo(std::size_t position) { mAnchor = mCaret = position; }

  std::string mText;
  std::size_t mAnchor = 0;
  std::size_t mCaret = 0;
};

} // namespace iplug::igraphics
