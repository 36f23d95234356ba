/*
 * Edits a UTF-8 string through a caret and an anchor, where the range between them is the
 * selection. Every edit goes through ReplaceSelection. A delete key first stretches the selection
 * by one character and then replaces it with nothing.
 */
#include "platform/igraphics/EditableText.h"

namespace iplug::igraphics
{

namespace
{

bool IsContinuationByte(char c)
{
  // Continuation bytes have the form 10xxxxxx, and skipping them keeps positions on character
  // starts.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

EditableText::EditableText(std::string text)
: mText(std::move(text))
, mAnchor(0)
, mCaret(mText.size())
{
}

std::size_t EditableText::PreviousCharacter(std::size_t position) const
{
  // Steps back at least one byte and on to the start byte; at 0 it stays at 0.
  while (position > 0 && IsContinuationByte(mText[--position])) {}
  return position;
}

std::size_t EditableText::NextCharacter(std::size_t position) const
{
  // At the end it stays put; otherwise it skips a whole character, so before a 3-byte character it
  // advances 3.
  if (position < mText.size())
    while (++position < mText.size() && IsContinuationByte(mText[position])) {}
  return position;
}

void EditableText::ReplaceSelection(const std::string& insert)
{
  const std::size_t start = SelectionStart();
  mText.replace(start, SelectionEnd() - start, insert);
  MoveTo(start + insert.size());
}

bool EditableText::Press(EKey key, const char* utf8)
{
  switch (key)
  {
    case EKey::Char:
      if (utf8 && *utf8)
        ReplaceSelection(utf8);
      return true;
    case EKey::Backspace:
      // With no selection the anchor moves back one character, so the replace removes exactly that
      // character; at 0 nothing changes.
      if (!HasSelection())
        mAnchor = PreviousCharacter(mCaret);
      ReplaceSelection({});
      return true;
    case EKey::Delete:
      if (!HasSelection())
        mAnchor = NextCharacter(mCaret);
      ReplaceSelection({});
      return true;
    // With a selection, Left and Right collapse it to its edge instead of moving.
    case EKey::Left: MoveTo(HasSelection() ? SelectionStart() : PreviousCharacter(mCaret)); return true;
    case EKey::Right: MoveTo(HasSelection() ? SelectionEnd() : NextCharacter(mCaret)); return true;
    case EKey::Home: MoveTo(0); return true;
    case EKey::End: MoveTo(mText.size()); return true;
    case EKey::SelectAll:
      mAnchor = 0;
      mCaret = mText.size();
      return true;
    case EKey::Enter:
    case EKey::Escape: return false;
  }
  return false;
}

} // namespace iplug::igraphics
