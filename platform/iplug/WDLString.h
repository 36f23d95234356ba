#pragma once

#include <cstdarg>
#include <string>

// Growable text buffer; Get() never returns null.
class WDL_String
{
public:
  WDL_String() = default;
  explicit WDL_String(const char* text) { Set(text); }

  // maxLength > 0 copies at most that many bytes.
  void Set(const char* text, int maxLength = 0);
  void Append(const char* text, int maxLength = 0);
  void SetFormatted(int maxLength, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

  const char* Get() const { return mText.c_str(); }
  int GetLength() const { return static_cast<int>(mText.size()); }

private:
  std::string mText;
};
