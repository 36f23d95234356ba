/*
 * Tests how editor scripts are read. parseEditorEvents turns each line that is neither blank nor a
 * comment into an EditorEvent holding its kind, coordinates, number or text, its line number, and
 * a cut, escaped copy of the line. When a line cannot be read it throws UsageError naming the file
 * and the line. readEditorEvents reads a script from a path and refuses unreadable paths and
 * anything over 4 MB. The cases check every action's fields, the range and form checks on
 * arguments, and that messages stay short and free of bytes below 0x20 however long or hostile the
 * line or file name.
 */
#include "host/common/HostError.h"
#include "host/editor/EditorEvents.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace
{

using namespace kl::host;
using Kind = EditorEvent::Kind;
using testing::HasSubstr;

// Every parse here names its input events.txt, which the expected messages quote.
std::vector<EditorEvent> parse(const std::string& text)
{
  std::istringstream in(text);
  return parseEditorEvents(in, "events.txt");
}

// Expected fields for one line; a field that an action does not use is expected to be 0 or empty.
struct LineCase
{
  const char* line;
  Kind kind;
  float x, y, toX, toY, delta;
  int number;
  const char* text;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
  *os << "\"" << c.line << "\"";
}

class EditorEventLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(EditorEventLine, ReadsEveryField)
{
  const LineCase& c = GetParam();
  const auto events = parse(c.line);
  ASSERT_EQ(events.size(), 1u);
  const EditorEvent& e = events.front();
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_FLOAT_EQ(e.x, c.x);
  EXPECT_FLOAT_EQ(e.y, c.y);
  EXPECT_FLOAT_EQ(e.toX, c.toX);
  EXPECT_FLOAT_EQ(e.toY, c.toY);
  EXPECT_FLOAT_EQ(e.delta, c.delta);
  EXPECT_EQ(e.number, c.number);
  EXPECT_EQ(e.text, c.text);
  EXPECT_EQ(e.line, 1);
}

// Words may be separated and surrounded by spaces or tabs; key and prompt take the rest of the
// line as text, spaces and non-ASCII UTF-8 included; prompt may have no text at all, and drag
// coordinates may reach ±100000.
INSTANTIATE_TEST_SUITE_P(
  EachKind, EditorEventLine,
  testing::Values(LineCase{"click 540 300", Kind::Click, 540, 300, 0, 0, 0, 0, ""},
                  LineCase{"  dblclick 10.5\t20  ", Kind::DoubleClick, 10.5f, 20, 0, 0, 0, 0, ""},
                  LineCase{"drag 100 200 100 150", Kind::Drag, 100, 200, 100, 150, 0, 0, ""},
                  LineCase{"drag 5 5 -40 700", Kind::Drag, 5, 5, -40, 700, 0, 0, ""},
                  LineCase{"drag -100000 100000 100000 -100000", Kind::Drag, -100000, 100000, 100000, -100000, 0, 0, ""},
                  LineCase{"wheel 300 400 -3", Kind::Wheel, 300, 400, 0, 0, -3, 0, ""},
                  LineCase{"rightclick 1079 599", Kind::RightClick, 1079, 599, 0, 0, 0, 0, ""},
                  LineCase{"key -12.5 dB", Kind::Key, 0, 0, 0, 0, 0, 0, "-12.5 dB"},
                  LineCase{"key Return", Kind::Key, 0, 0, 0, 0, 0, 0, "Return"},
                  LineCase{"key Grüße", Kind::Key, 0, 0, 0, 0, 0, 0, "Grüße"},
                  LineCase{"idle 500", Kind::Idle, 0, 0, 0, 0, 0, 500, ""},
                  LineCase{"menu 0", Kind::Menu, 0, 0, 0, 0, 0, 0, ""},
                  LineCase{"menu 12", Kind::Menu, 0, 0, 0, 0, 0, 12, ""},
                  LineCase{"prompt /tmp/my preset.fxp", Kind::Prompt, 0, 0, 0, 0, 0, 0, "/tmp/my preset.fxp"},
                  LineCase{"prompt", Kind::Prompt, 0, 0, 0, 0, 0, 0, ""}));

TEST(EditorEvents, SkipBlankAndCommentLinesAndKeepTheirLineNumbers)
{
  // Comment lines may be indented, blank lines may hold only spaces, and a CR before the newline
  // is dropped from the source, yet the events still report the file's line numbers 3 and 6.
  const auto events = parse("# open the menu\n\nclick 1 2\r\n   \n  # then choose\nmenu 3\n");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].line, 3);
  EXPECT_EQ(events[0].source, "click 1 2");
  EXPECT_EQ(events[1].line, 6);
  EXPECT_EQ(events[1].kind, Kind::Menu);
}

// An input that must be refused, and a piece of text its message must contain.
struct BadCase
{
  const char* text;
  const char* messagePart;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
  *os << "\"" << c.text << "\"";
}

class EditorEventsReject : public testing::TestWithParam<BadCase>
{
};

TEST_P(EditorEventsReject, NamingTheLine)
{
  try
  {
    parse(GetParam().text);
    FAIL() << "accepted";
  }
  catch (const UsageError& e)
  {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().messagePart));
  }
}

// Refused are unknown or miscased actions, wrong argument counts, non-numbers, NaN, infinity,
// values beyond float range, coordinates beyond ±100000, a comma as separator, byte sequences in
// key or prompt text that are not valid UTF-8, an idle that is zero, fractional or too large, and
// a negative or missing menu number.
INSTANTIATE_TEST_SUITE_P(
  BadLines, EditorEventsReject,
  testing::Values(BadCase{"click 1 2\ntap 3 4\n", "\"events.txt\", line 2: unknown action \"tap\""},
                  BadCase{"Click 1 2", "\"events.txt\", line 1: unknown action \"Click\""},
                  BadCase{"click 1", "\"events.txt\", line 1: expected click X Y, got \"click 1\""},
                  BadCase{"click 1 2 3", "expected click X Y"},
                  BadCase{"click x 2", "expected click X Y"},
                  BadCase{"click nan 2", "expected click X Y"},
                  BadCase{"dblclick 1 inf", "expected dblclick X Y"},
                  BadCase{"click 1e40 2", "expected click X Y"},
                  BadCase{"drag 1 2 3", "expected drag X1 Y1 X2 Y2"},
                  BadCase{"drag 0 0 1e10 0", "expected drag X1 Y1 X2 Y2"},
                  BadCase{"drag 0 0 0 -100001", "expected drag X1 Y1 X2 Y2"},
                  BadCase{"rightclick 100000.5 0", "expected rightclick X Y"},
                  BadCase{"wheel 1 2", "expected wheel X Y D"},
                  BadCase{"rightclick 1,2", "expected rightclick X Y"},
                  BadCase{"\n\nkey", "\"events.txt\", line 3: expected key TEXT"},
                  BadCase{"key \xff\xfe", "expected key TEXT"},
                  BadCase{"key \xed\xa0\x80", "expected key TEXT"},
                  BadCase{"prompt /tmp\xc0\xafx.fxp", "expected prompt [TEXT]"},
                  BadCase{"prompt \xc3", "expected prompt [TEXT]"},
                  BadCase{"idle 0", "expected idle MS"},
                  BadCase{"idle 2.5", "expected idle MS"},
                  BadCase{"idle 99999999999", "expected idle MS"},
                  BadCase{"menu -1", "expected menu N"},
                  BadCase{"menu", "expected menu N"}));

// A line shown in a message is cut to 80 bytes as shown and its control characters and stray bytes
// escaped: a huge line does not flood the terminal, nor does an escape sequence reach it.
struct ShownLine : kl::test::NamedCase
{
  std::string line; // kLongWordMark stands for longWord()
  std::string shown; // as the message quotes it
};

// A word far longer than a message shows, made only when a case runs: gtest copies every case's
// parameter many times over as each test program starts.
std::string longWord()
{
  return std::string(10 * 1024 * 1024, 'x');
}
constexpr std::string_view kLongWordMark = "LONGWORD";

// Replaces only the first mark; a line without it comes back unchanged.
std::string withLongWord(std::string line)
{
  if (const std::size_t at = line.find(kLongWordMark); at != std::string::npos)
    line.replace(at, kLongWordMark.size(), longWord());
  return line;
}

class EditorEventsShowALine : public testing::TestWithParam<ShownLine>
{
};

TEST_P(EditorEventsShowALine, CutAndEscaped)
{
  const ShownLine& c = GetParam();
  std::istringstream in(withLongWord(c.line));
  try
  {
    // A long file name too: the message stays short with both.
    parseEditorEvents(in, std::string(200, 'n') + ".txt");
    FAIL() << "accepted";
  }
  catch (const UsageError& e)
  {
    const std::string message = e.what();
    // The line must appear inside double quotes exactly as the case shows it.
    EXPECT_THAT(message, HasSubstr("\"" + c.shown + "\"")) << message;
    EXPECT_LT(message.size(), 400u);
    // No byte below 0x20 may survive, so the escape byte, tab and bell must all arrive escaped.
    EXPECT_EQ(std::count_if(message.begin(), message.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }), 0)
      << message;
  }
}

// The 80 bytes are counted after escaping: "click " is 6 bytes, so 74 x's follow before "...", and
// 200 escape bytes show as 20 four-byte \x1b, 80 bytes, then "...". A line of exactly 80 bytes is
// shown whole, and 6 bytes plus 37 two-byte umlauts also fill exactly 80.
INSTANTIATE_TEST_SUITE_P(
  Lines, EditorEventsShowALine,
  testing::Values(ShownLine{"HugeArgument", "click LONGWORD", "click " + std::string(74, 'x') + "..."},
                  ShownLine{"HugeAction", "LONGWORD 1 2", std::string(80, 'x') + "..."},
                  ShownLine{"EightyCharactersWhole", "click 1 " + std::string(72, 'y'), "click 1 " + std::string(72, 'y')},
                  ShownLine{"Umlauts", "click " + [] { std::string s; for (int i = 0; i < 80; ++i) s += "\xc3\xbc"; return s; }(),
                            "click " + [] { std::string s; for (int i = 0; i < 37; ++i) s += "\xc3\xbc"; return s + "..."; }()},
                  ShownLine{"EscapeSequence", "click \x1b[2J\x1b]0;owned\x07 2", "click \\x1b[2J\\x1b]0;owned\\x07 2"},
                  ShownLine{"TabAndStrayBytes", "click\t1 \xff\x80", "click\\t1 \\xff\\x80"},
                  ShownLine{"ControlCharacterOfUnicode", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
                  ShownLine{"ActionOfEscapes", std::string(200, '\x1b'),
                            R"(\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b...)"}),
  kl::test::caseName);

// A line that is read but finds nothing to act on is shown the same way when the script plays.
TEST(EditorEvents, KeepTheirLineCutAndEscapedForMessages)
{
  // The source is cut and escaped while text keeps the raw bytes and the whole 10 MiB word, so
  // only the copy meant for messages is altered.
  const auto events = parse("key a\x1b[2Jb\nprompt " + longWord() + "\n");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].source, "key a\\x1b[2Jb");
  EXPECT_EQ(events[0].text, "a\x1b[2Jb");
  // "prompt " takes 7 of the 80 bytes, leaving 73 for the word.
  EXPECT_EQ(events[1].source, "prompt " + std::string(73, 'x') + "...");
  EXPECT_EQ(events[1].text.size(), longWord().size());
}

// Whatever a user named the file, its name reaches the terminal escaped.
TEST(EditorEvents, NameTheirFileEscaped)
{
  std::istringstream in("tap 1 2\n");
  try
  {
    // The file name is escaped like a line and opens the message in quotes.
    parseEditorEvents(in, "no\x1b]0;owned\x07.txt");
    FAIL() << "accepted";
  }
  catch (const UsageError& e)
  {
    EXPECT_THAT(e.what(), testing::StartsWith(R"("no\x1b]0;owned\x07.txt", line 1: unknown action "tap")"));
  }
}

class EditorEventsFile : public testing::Test
{
protected:
  // Fills the file with whole 10-byte "click 1 2" lines as far as they fit, then pads with '#' to
  // exactly bytes; for 25 bytes that is two lines followed by five '#', a final comment line with
  // no newline.
  std::filesystem::path write(const std::string& name, std::size_t bytes) const
  {
    const auto path = mFolder / name;
    std::string text;
    while (text.size() + 10 <= bytes)
      text += "click 1 2\n";
    text.resize(bytes, '#');
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  kl::test::ScratchFolder mFolder;
};

TEST_F(EditorEventsFile, AnUnreadableFileIsAUsageError)
{
  EXPECT_THROW(readEditorEvents("/nonexistent/events.txt"), UsageError);
  // A directory counts as unreadable too.
  EXPECT_THROW(readEditorEvents("/"), UsageError);
}

// As state and preset files: 4 MB are read, anything larger (an endless stream too) is refused
// without being read whole.
TEST_F(EditorEventsFile, LargerThanFourMegabytesIsRefused)
{
  constexpr std::size_t kLimit = 4 * 1024 * 1024;
  // 4194304 is 419430 times 10 plus 4, so the file holds 419430 click lines and a 4-byte comment,
  // and kLimit / 10 counts exactly those lines.
  EXPECT_EQ(readEditorEvents(write("limit.txt", kLimit)).size(), kLimit / 10);
  // One byte over the limit and an endless device must both give the same message naming the path.
  for (const std::filesystem::path& path : {write("over.txt", kLimit + 1), std::filesystem::path("/dev/zero")})
  {
    try
    {
      readEditorEvents(path);
      FAIL() << path << " was read";
    }
    catch (const UsageError& e)
    {
      EXPECT_THAT(e.what(), HasSubstr("events file \"" + path.string() + "\" is larger than 4 MB"));
    }
  }
}

} // namespace
