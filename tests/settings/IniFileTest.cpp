/*
 * Tests the INI helpers in two layers. findValueInText and withValue work on text in memory, while
 * readString and writeValue work on files and are checked for defaults, capacity, modes and
 * leftovers. Lookups match section and key without regard to case, trim blanks, take the first of
 * duplicate keys and search repeated sections. Rewrites change only the target line or add one,
 * keep every other line byte for byte and copy the file's line ends. File writes refuse line
 * breaks, missing directories and unreadable files, and leave the file as it was.
 */
#include "settings/IniFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kestrel {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(IniText, FindsValues) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // One text holds the odd cases at once: mixed LF and CRLF, a line with no '=', a blank line,
    // duplicate keys, an empty value, a value containing '=', a line starting with ';', a second
    // [Dup] section, and bytes that are not valid UTF-8.
    const std::string file = "[Player]\nFirst = alice  \n[ai]\r\nfirst=\t/bin/engine\r\n"
                             "no equals line\n\n[Dup]\nk=1\nk=2\nempty=\n"
                             "x=a=b\n; comment=hidden\n[Dup]\nlate=3\n[bin\xff]\nv=\xfe\xfd";
    // Blanks around key and value are trimmed, so "First = alice  " gives "alice", and the tab
    // after '=' is dropped too. A key is found only inside a named section, so a text with a key
    // and no section finds nothing under an empty section name.
    const Case cases[] = {
        {file.c_str(), "Player", "First", "alice"},
        {file.c_str(), "PLAYER", "first", "alice"},
        {file.c_str(), "AI", "First", "/bin/engine"}, // CRLF line ends are not part of values
        {file.c_str(), "Player", "Second", std::nullopt},
        {file.c_str(), "Nope", "First", std::nullopt},
        {file.c_str(), "Dup", "k", "1"}, // the first of duplicate keys counts
        {file.c_str(), "Dup", "empty", ""},
        {file.c_str(), "Dup", "x", "a=b"}, // the value starts after the first '='
        {file.c_str(), "Dup", "; comment", std::nullopt},
        {file.c_str(), "Dup", "late", "3"}, // a repeated section is searched too
        {file.c_str(), "bin\xff", "v", "\xfe\xfd"},
        {"", "A", "b", std::nullopt},
        {"k=v\n", "", "k", std::nullopt}, // keys before any section belong to none
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini::findValueInText(c.text, c.section, c.key), c.value)
            << c.section << "/" << c.key;
}

TEST(IniText, WritesKeepEveryOtherLine) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // In "replace in place" only the text after '=' is replaced, so "k = old" becomes "k =new" and
    // keeps the blank before '='. A new key goes after the last line of its section, before the
    // blank line that follows it. A new section goes at the end, with a newline added first if the
    // file lacked one.
    const Case cases[] = {
        {"new file", "", "AI", "First", "/x", "[AI]\nFirst=/x\n"},
        {"replace in place", "[A]\nk = old\nz=1\n", "a", "K", "new", "[A]\nk =new\nz=1\n"},
        {"append to section", "[A]\nk=1\n\n[B]\nm=2\n", "A", "n", "3",
         "[A]\nk=1\nn=3\n\n[B]\nm=2\n"},
        {"append section", "[Player]\nFirst=p\n", "AI", "First", "e",
         "[Player]\nFirst=p\n[AI]\nFirst=e\n"},
        {"no final newline", "[A]\nk=1", "B", "m", "2", "[A]\nk=1\n[B]\nm=2\n"},
        {"no final newline, same section", "[A]\nk=1", "A", "m", "2", "[A]\nk=1\nm=2\n"},
        {"CRLF kept", "[A]\r\nk=1\r\n", "A", "k", "2", "[A]\r\nk=2\r\n"},
        {"CRLF for new lines", "[A]\r\nk=1\r\n", "B", "m", "2", "[A]\r\nk=1\r\n[B]\r\nm=2\r\n"},
        {"empty section", "[A]\n[B]\nx=1\n", "A", "k", "v", "[A]\nk=v\n[B]\nx=1\n"},
        {"duplicate keys: first replaced", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
        {"garbage untouched", "junk\xff\n[A]\nnoequals\n", "A", "k", "v",
         "junk\xff\n[A]\nnoequals\nk=v\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini::withValue(c.before, c.section, c.key, c.value), c.after) << c.name;
}

TEST(IniFile, ReadsWithDefaultsAndCapacity) {
    TempDir dir;
    const auto file = dir / "s.ini";
    // The capacity counts a terminating byte, as a C buffer would. 4 keeps three bytes of
    // "abcdef", 0 keeps none, and the default is cut the same way, so 5 turns "longdefault" into
    // "long".
    EXPECT_EQ(ini::readString(file, "A", "k", "dflt", 1024), "dflt"); // no file
    writeFile(file, "[A]\nk=abcdef\n");
    EXPECT_EQ(ini::readString(file, "A", "k", "dflt", 4), "abc");
    EXPECT_EQ(ini::readString(file, "A", "k", "dflt", 0), "");
    EXPECT_EQ(ini::readString(file, "A", "missing", "longdefault", 5), "long");
}

TEST(IniFile, WritesCreateUpdateAndLeaveNoTemporaries) {
    TempDir dir;
    const auto file = dir / "s.ini";
    ASSERT_TRUE(ini::writeValue(file, "Player", "First", "先手さん"));
    ASSERT_TRUE(ini::writeValue(file, "AI", "First", "/usr/bin/engine"));
    ASSERT_TRUE(ini::writeValue(file, "Player", "First", "二"));
    EXPECT_EQ(readFile(file), "[Player]\nFirst=二\n[AI]\nFirst=/usr/bin/engine\n");
    // The only entry left in the directory is s.ini, so no temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(IniFile, MissingDirectoryWritesNothing) {
    TempDir dir;
    // With the parent directory missing, the write fails and creates no directories on the way.
    EXPECT_FALSE(ini::writeValue(dir / "no/such/dir.ini", "A", "k", "v"));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

TEST(IniFile, UnreadableFileIsNotOverwritten) {
    TempDir dir;
    // Root reads the file whatever its mode bits, so the 0200 setting below would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission checks do not apply to root";
    const auto file = dir / "locked.ini";
    writeFile(file, "[A]\nk=1\n");
    ::chmod(file.c_str(), 0200); // writable, not readable: must not be overwritten blind
    // Without the existing text the rewrite could not keep the other lines, so the write is
    // refused rather than replacing the file with the new key alone.
    EXPECT_FALSE(ini::writeValue(file, "A", "k", "2"));
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(readFile(file), "[A]\nk=1\n");
}

TEST(IniFile, ALineBreakInWhatIsWrittenIsRefused) {
    TempDir dir;
    const auto file = dir / "s.ini";
    writeFile(file, "[A]\nk=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each case puts a CR or LF into the value, the key or the section name. Written as is, it
    // would add lines or a section to the file, so all are refused and the file keeps its one key.
    const Case cases[] = {
        {"A", "k", "x\n[GameOverInfo]\nENDSTATE=NORMAL"},
        {"A", "k", "x\rENDSTATE=NORMAL"},
        {"A", "k\nENDSTATE", "NORMAL"},
        {"A]\n[B", "k", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ini::writeValue(file, c.section, c.key, c.value)) << c.value;
    EXPECT_EQ(readFile(file), "[A]\nk=1\n");
}

TEST(IniFile, KeepsTheFileMode) {
    TempDir dir;
    const auto file = dir / "s.ini";
    writeFile(file, "[A]\nk=1\n");
    ::chmod(file.c_str(), 0640);
    // The rewritten file keeps mode 0640, not the mode a newly created file would get.
    ASSERT_TRUE(ini::writeValue(file, "A", "k", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
} // namespace kestrel
