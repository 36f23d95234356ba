#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/iplug/WDLString.h"

namespace iplug
{

// A growable byte buffer for state and presets. Values are stored in the machine's byte order.
// Every read is bounds-checked: the Get functions return the position after what they read, or
// -1 (reading nothing) when the bytes are not there.
class IByteChunk
{
public:
  // Appends and returns the new size.
  int PutBytes(const void* data, int size);
  int GetBytes(void* buffer, int size, int startPos) const;

  template <class T>
  int Put(const T* value)
  {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }

  template <class T>
  int Get(T* value, int startPos) const
  {
    static_assert(std::is_trivially_copyable_v<T>);
    return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
  }

  // Strings travel as a signed 32-bit length followed by that many bytes, without a terminator.
  int PutStr(const char* text);
  int GetStr(WDL_String& text, int startPos) const;

  int PutChunk(const IByteChunk* other);

  void Clear() { mBytes.clear(); }
  int Size() const { return static_cast<int>(mBytes.size()); }
  // Returns the new size; new bytes are zero.
  int Resize(int newSize);
  uint8_t* GetData() { return mBytes.data(); }
  const uint8_t* GetData() const { return mBytes.data(); }

  bool IsEqual(const IByteChunk& other) const { return mBytes == other.mBytes; }

private:
  bool HasBytes(int startPos, int64_t size) const;

  std::vector<uint8_t> mBytes;
};

} // namespace iplug
