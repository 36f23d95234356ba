/*
 * Implements IByteChunk's appends and bounds-checked reads over its byte vector. The typed Put/Get
 * and the string functions all go through PutBytes and GetBytes.
 */
#include "platform/iplug/IByteChunk.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace iplug
{

bool IByteChunk::HasBytes(int startPos, int64_t size) const
{
  // The sum is taken in 64 bits so that a start near INT_MAX plus a size cannot overflow.
  return startPos >= 0 && size >= 0 && static_cast<int64_t>(startPos) + size <= static_cast<int64_t>(mBytes.size());
}

int IByteChunk::PutBytes(const void* data, int size)
{
  // Null data or a size of zero or less appends nothing, but the size is still returned.
  if (size > 0 && data)
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    mBytes.insert(mBytes.end(), bytes, bytes + size);
  }
  return Size();
}

int IByteChunk::GetBytes(void* buffer, int size, int startPos) const
{
  // Example: in an 8-byte chunk, reading 4 bytes at 6 gives -1, and reading 4 bytes at 4 gives 8.
  if (!HasBytes(startPos, size) || (size > 0 && !buffer))
    return -1;
  if (size > 0)
    std::memcpy(buffer, mBytes.data() + startPos, static_cast<std::size_t>(size));
  return startPos + size;
}

int IByteChunk::PutStr(const char* text)
{
  const std::size_t length = text ? std::strlen(text) : 0;
  // A length beyond int32 max is cut to it, and the text is truncated to match.
  const auto length32 = static_cast<int32_t>(std::min<std::size_t>(length, std::numeric_limits<int32_t>::max()));
  Put(&length32);
  return PutBytes(text, length32);
}

int IByteChunk::GetStr(WDL_String& text, int startPos) const
{
  int32_t length = 0;
  const int textPos = Get(&length, startPos);
  // A negative stored length fails HasBytes, so damaged data returns -1.
  if (textPos < 0 || !HasBytes(textPos, length))
    return -1;
  if (length == 0)
    text.Set("");
  else
    text.Set(reinterpret_cast<const char*>(mBytes.data() + textPos), length);
  return textPos + length;
}

int IByteChunk::PutChunk(const IByteChunk* other)
{
  return other ? PutBytes(other->GetData(), other->Size()) : Size();
}

int IByteChunk::Resize(int newSize)
{
  // A negative size empties the buffer.
  mBytes.resize(static_cast<std::size_t>(std::max(newSize, 0)));
  return Size();
}

} // namespace iplug
