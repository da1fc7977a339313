/*
 * Tests TIniFile on files written byte for byte into a test folder: reading with case-insensitive
 * section and key names, trimmed and unquoted values; writing single keys while every untouched
 * line, line end and encoding stays as it was; round trips of values with edge blanks or quotes;
 * holding writes back until UpdateFile; and the error raised when the path cannot be written. Each
 * test writes the file with WriteAll, opens a TIniFile on it, and checks read results or compares
 * ReadAll with the exact expected bytes.
 */
#include "platform/inifiles.h"
#include "platform/sysutils.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace std::string_literals;

// folder comes from ProgramFolderTest, as does dialogs, used in the last test.
class IniFile : public ProgramFolderTest {
protected:
    std::string path = folder.File("t.ini");
};

TEST_F(IniFile, ReadsNamesIgnoringCaseAndTrimsAndUnquotesValues) {
    // " my calc " keeps its inner blanks: outer blanks go first, then the quotes; "4x" is no whole
    // number, so ReadInteger gives its default, and Flag=2 reads as true.
    WriteAll(path,
             "; settings\r\n[Program]\r\n  Calc = \" my calc \" \r\nEmpty=\r\nNum= 42 \r\nBad=4x\r\n"
             "Flag=2\r\nSingle='q'\r\n[other]\nk=v\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("PROGRAM", "calc", "d"), " my calc ");
    EXPECT_EQ(ini.ReadString("Program", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Program", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nope", "Calc", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("Program", "Num", 0), 42);
    EXPECT_EQ(ini.ReadInteger("Program", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Program", "Empty", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Program", "Flag", false));
    EXPECT_EQ(ini.ReadString("Program", "Single", ""), "q");
    EXPECT_EQ(ini.ReadString("Other", "K", ""), "v");
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_TRUE(ini.ValueExists("program", "EMPTY"));
    TStringList keys;
    ini.ReadSection("Program", keys);
    // Six keys: Calc, Empty, Num, Bad, Flag and Single; the comment line is not one.
    EXPECT_EQ(keys.Count(), 6);
}

TEST_F(IniFile, WritesKeyByKeyKeepingEverythingElseByteForByte) {
    // Lines not written stay as they are (line ends, encoding, a zero byte);
    // a written key keeps its spelling, its blanks and its line end.
    const struct {
        const char* what;
        std::string before, after;
    } files[] = {
        {"CR LF",
         "; keep me\r\n[Program]\r\nUnknown=1\r\ncalc = old\r\n\r\n[Currency]\r\n; note\r\nx=1\r\n",
         "; keep me\r\n[Program]\r\nUnknown=1\r\ncalc = new\r\nAdded=a\r\n\r\n[Currency]\r\n; note\r\nx=1\r\n"
         "useThousand=1\r\n[Internet]\r\nPort=8080\r\n"},
        {"LF, Latin-1, a zero byte, no last line end",
         "[program]\n; a\0b\nGr\xFC\xDF=\xE9\nCALC=old\n[currency]\nx=1"s,
         "[program]\n; a\0b\nGr\xFC\xDF=\xE9\nCALC=new\nAdded=a\n[currency]\nx=1\nuseThousand=1\n"
         "[Internet]\nPort=8080\n"s},
        {"values spelt otherwise that already read back as written",
         "[Program]\r\ncalc=old\r\n[Currency]\r\nuseThousand= 01\r\n[Internet]\r\nport=08080\r\n",
         "[Program]\r\ncalc=new\r\nAdded=a\r\n[Currency]\r\nuseThousand= 01\r\n[Internet]\r\nport=08080\r\n"},
        {"mixed line ends", "[Program]\rcalc=old\n[Currency]\r\n", "[Program]\rcalc=new\nAdded=a\r[Currency]\r\n"
                                                                        "useThousand=1\r[Internet]\rPort=8080\r"},
    };
    // Each case makes the same four writes: Calc changes in place, Added follows Calc in Program,
    // useThousand joins Currency and a new Internet section goes at the end.
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        WriteAll(path, file.before);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("Program", "Calc", ""), "old");
        ini.WriteString("Program", "Calc", "new");
        ini.WriteString("Program", "Added", "a");
        ini.WriteInteger("Internet", "Port", 8080);
        ini.WriteBool("Currency", "useThousand", true);
        EXPECT_EQ(ReadAll(path), file.after);
        TIniFile again(path);
        EXPECT_EQ(again.ReadInteger("internet", "port", 0), 8080);
        // The last case has no x=1, so the default "lost" is expected.
        EXPECT_EQ(again.ReadString("Currency", "x", "lost"), file.before.find("x=1") != std::string::npos ? "1" : "lost");
    }
    // A file in UTF-16 is read as such, and kept before it is written as UTF-8.
    const std::string utf16 = "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0"s;
    WriteAll(path, utf16);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("s", "K", ""), "\xC3\xA9");
    ini.WriteString("S", "n", "1");
    EXPECT_EQ(ReadAll(path), "[S]\r\nk=\xC3\xA9\r\nn=1\r\n");
    EXPECT_EQ(ReadAll(path + ".bak"), utf16);
}

TEST_F(IniFile, ValuesWithEdgeBlanksOrQuotesSurviveARoundTrip) {
    TIniFile ini(path);
    // Each value, e.g. " lead", must be stored so that trimming and unquoting on reading give it
    // back unchanged.
    for (const std::string value : {" ", " lead", "trail ", "\"quoted\"", "'x'", "", "plain"}) {
        ini.WriteString("S", "k", value);
        EXPECT_EQ(TIniFile(path).ReadString("S", "k", "default"), value) << "[" << value << "]";
    }
}

TEST_F(IniFile, HeldBackWritesReachTheFileInOneReplacement) {
    WriteAll(path, "; mine\r\n[A]\r\nk=1\r\n");
    TIniFile ini(path);
    // Writes stay in memory until UpdateFile; both changes then reach the file together.
    ini.SetAutoFlush(false);
    ini.WriteString("A", "k", "2");
    ini.WriteString("B", "n", "3");
    EXPECT_EQ(ReadAll(path), "; mine\r\n[A]\r\nk=1\r\n");
    ini.UpdateFile();
    EXPECT_EQ(ReadAll(path), "; mine\r\n[A]\r\nk=2\r\n[B]\r\nn=3\r\n");
}

TEST_F(IniFile, AFileThatCannotBeWrittenRaisesUnableToWrite) {
    // A folder or a pipe where the file should be reads as no file.
    const std::string blocked = folder.File("data"), pipe = folder.File("pipe.ini");
    // mkfifo makes a named pipe at pipe.ini, readable and writable by the owner only (0600).
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {blocked, pipe}) {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
        try {
            ini.WriteString("S", "k", "v");
            FAIL() << "no error";
        } catch (const Exception& e) {
            // The failure is thrown as an Exception naming the path, and no dialog is shown.
            EXPECT_EQ(e.Message(), "Unable to write to " + path);
        }
    }
    EXPECT_TRUE(dialogs.Texts().empty());
    // The folder does not exist, so the write throws.
    TIniFile missing(folder.File("nofolder/x.ini"));
    EXPECT_THROW(missing.WriteString("S", "k", "v"), Exception);
}
