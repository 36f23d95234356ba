/*
 * Tests the byte chunk's serialisation, where values and strings written with Put and PutStr are
 * read back in the same order with Get and GetStr. Each read takes a start position and returns
 * the position just after what it read, so reads are chained by passing one result into the next
 * call. A read whose bytes do not lie wholly inside the chunk returns -1 and leaves its target as
 * it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/iplug/IByteChunk.h"

using iplug::IByteChunk;

TEST(IByteChunk, TypedValuesAndStringsRoundTrip)
{
  IByteChunk chunk;
  const int32_t count = -7;
  const double value = 0.707;
  chunk.Put(&count);
  chunk.PutStr("Limit. Release");
  chunk.PutStr("");
  chunk.Put(&value);

  int32_t countRead = 0;
  double valueRead = 0.0;
  WDL_String text;
  WDL_String empty("not yet");
  int pos = chunk.Get(&countRead, 0);
  EXPECT_EQ(pos, 4);
  pos = chunk.GetStr(text, pos);
  // The text takes a 4-byte length and its 14 characters, so the next read starts at 4 + 4 + 14 =
  // 22.
  EXPECT_EQ(pos, 4 + 4 + 14);
  pos = chunk.GetStr(empty, pos);
  pos = chunk.Get(&valueRead, pos);
  // The total is 4 for the count, 18 for the text, 4 for the empty string's bare length and 8 for
  // the double, 34 bytes in all.
  EXPECT_EQ(pos, chunk.Size());
  EXPECT_EQ(countRead, -7);
  EXPECT_STREQ(text.Get(), "Limit. Release");
  EXPECT_STREQ(empty.Get(), "");
  EXPECT_EQ(valueRead, 0.707);
}

TEST(IByteChunk, StringsAreLengthPrefixedWithoutTerminator)
{
  IByteChunk chunk;
  chunk.PutStr("abc");
  // Seven bytes means a 4-byte length plus three characters, with no terminator stored after them.
  ASSERT_EQ(chunk.Size(), 7);
  int32_t length = 0;
  // memcpy reads the prefix without assuming alignment, in the machine's own byte order.
  std::memcpy(&length, chunk.GetData(), 4);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::memcmp(chunk.GetData() + 4, "abc", 3), 0);
}

TEST(IByteChunk, ReadsOutsideTheChunkFailWithoutTouchingTheTarget)
{
  IByteChunk chunk;
  const int64_t eight = 8;
  chunk.Put(&eight);

  struct Case
  {
    const char* what;
    int startPos;
  };
  // Each start is rejected for an 8-byte value: -1 lies before the data, 9 lies past its end, 1
  // would end at 9, and INT_MAX - 2 plus 8 overflows int.
  const Case cases[] = {
    {"negative position", -1},
    {"position past the end", 9},
    {"value straddling the end", 1},
    {"position near INT_MAX", std::numeric_limits<int>::max() - 2},
  };
  for (const Case& c : cases)
  {
    int64_t target = 42;
    EXPECT_EQ(chunk.Get(&target, c.startPos), -1) << c.what;
    EXPECT_EQ(target, 42) << c.what;
  }

  char byte = 0;
  EXPECT_EQ(chunk.GetBytes(&byte, -1, 0), -1);
  EXPECT_EQ(chunk.GetBytes(&byte, 0, 8), 8) << "an empty read at the end is fine";
}

TEST(IByteChunk, DamagedStringLengthsFail)
{
  struct Case
  {
    const char* what;
    int32_t length;
    int payload;
  };
  // Each chunk holds the 4-byte length followed by 4 payload bytes added by Resize. A length of 5
  // asks for one byte more than that, and INT32_MAX overflows when it is added to the position
  // after the prefix.
  const Case cases[] = {
    {"negative length", -1, 4},
    {"length beyond the chunk", 5, 4},
    {"length that overflows the position", std::numeric_limits<int32_t>::max(), 4},
    {"most negative length", std::numeric_limits<int32_t>::min(), 4},
  };
  for (const Case& c : cases)
  {
    IByteChunk chunk;
    chunk.Put(&c.length);
    chunk.Resize(chunk.Size() + c.payload);
    WDL_String text("kept");
    EXPECT_EQ(chunk.GetStr(text, 0), -1) << c.what;
    EXPECT_STREQ(text.Get(), "kept") << c.what;
  }

  IByteChunk tooShortForLength;
  // Three bytes cannot hold even the 4-byte length prefix.
  tooShortForLength.Resize(3);
  WDL_String text;
  EXPECT_EQ(tooShortForLength.GetStr(text, 0), -1);
}

TEST(IByteChunk, PutChunkAppendsAndIsEqualCompares)
{
  IByteChunk first;
  first.PutStr("one");
  IByteChunk second;
  second.PutStr("two");
  IByteChunk joined;
  joined.PutChunk(&first);
  joined.PutChunk(&second);
  EXPECT_EQ(joined.Size(), first.Size() + second.Size());

  WDL_String text;
  // The inner GetStr reads "one" and returns 7. The outer one starts there, reads "two" and
  // returns 14, the joined size.
  const int pos = joined.GetStr(text, joined.GetStr(text, 0));
  EXPECT_EQ(pos, joined.Size());
  EXPECT_STREQ(text.Get(), "two");
  EXPECT_FALSE(first.IsEqual(second));
  IByteChunk copy = first;
  EXPECT_TRUE(copy.IsEqual(first));
}
