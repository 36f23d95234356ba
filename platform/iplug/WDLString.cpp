/*
 * WDL_String's setters store the text in a std::string. Set and Append treat null as empty and
 * copy at most maxLength bytes, stopping earlier at a NUL. SetFormatted prints into a buffer of
 * maxLength + 1 bytes, so its text is cut to maxLength.
 */
#include "platform/iplug/WDLString.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
std::size_t BoundedLength(const char* text, int maxLength)
{
  if (!text)
    return 0;
  if (maxLength <= 0)
    return std::strlen(text);
  const void* end = std::memchr(text, '\0', static_cast<std::size_t>(maxLength));
  // For "abc" with maxLength 2, memchr finds no NUL in two bytes, so 2 is returned.
  return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : static_cast<std::size_t>(maxLength);
}
} // namespace

void WDL_String::Set(const char* text, int maxLength)
{
  mText.assign(text ? text : "", BoundedLength(text, maxLength));
}

void WDL_String::Append(const char* text, int maxLength)
{
  mText.append(text ? text : "", BoundedLength(text, maxLength));
}

void WDL_String::SetFormatted(int maxLength, const char* format, ...)
{
  if (maxLength <= 0)
  {
    mText.clear();
    return;
  }
  std::vector<char> buffer(static_cast<std::size_t>(maxLength) + 1);
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  // A formatting error leaves the text empty.
  mText.assign(buffer.data(), written < 0 ? 0 : std::strlen(buffer.data()));
}
