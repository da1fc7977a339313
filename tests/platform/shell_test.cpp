/*
 * Tests how a named thing is resolved and started. ResolveShellCommand turns a name and its
 * parameters into a program and an argument list: the opener for addresses, documents and folders,
 * or a script found beside the program or on PATH. ShellExecuteA and ShellExecuteQuietly act on
 * that result and report failures as dialog texts. The Shell fixture puts only its two folders on
 * PATH, so lookups see just the files each test makes. A ShellLaunchRecorder in scope captures
 * launches instead of starting them; real launches are seen through files the started scripts
 * write.
 */
#include "platform/classes.h"
#include "platform/forms.h"
#include "platform/shellapi.h"
#include "platform/sysutils.h"
#include "support/fakebackends.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Parent folders are made first so callers can name paths inside fresh folders. The mode is set
// after writing, so files made here differ only in the bits given.
void MakeFile(const std::string& path, const std::string& text, mode_t mode) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteAll(path, text);
    chmod(path.c_str(), mode);
}

void MakeProgram(const std::string& path, const std::string& body = "exit 0\n") {
    MakeFile(path, "#!/bin/sh\n" + body, 0755);
}

// Polls every 10 ms up to 1000 times, about ten seconds, then checks once more so a condition met
// at the very end still counts.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// A program folder and two PATH folders of our own; PATH comes back afterwards.
class Shell : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (const char* p = std::getenv("PATH")) savedPath_ = p;
        pathA = folder.File("bin-a");
        pathB = folder.File("bin-b");
        std::filesystem::create_directories(pathA);
        std::filesystem::create_directories(pathB);
        // pathA comes before pathB, so a name present in both is taken from pathA.
        setenv("PATH", (pathA + ":" + pathB).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        ProgramFolderTest::TearDown();
    }
    std::string pathA, pathB;

private:
    // Stays empty when PATH was unset at SetUp, and TearDown then sets PATH to an empty string.
    std::string savedPath_;
};

// Turns a brace list into the vector<string> form that Texts(), Files() and arguments compare
// against.
std::vector<std::string> Args(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }
}  // namespace

TEST_F(Shell, AddressesGoToTheOpenerAsTheyAre) {
    for (const std::string address :
         {"http://fx.example.org/rates?a=1;b=$(rm -rf ~)&c=`id`", "HTTPS://Example.org/", "ftp://h/f.txt",
          "file:///tmp/x.html", "mailto:someone@example.org?subject=Rates & more"}) {
        // The parameters "ignored" are not appended: the address is the only argument, unchanged,
        // shell characters included.
        ShellCommand c = ResolveShellCommand(address, "ignored");
        EXPECT_TRUE(c.opener) << address;
        EXPECT_EQ(c.program, ShellOpener());
        EXPECT_EQ(c.arguments, std::vector<std::string>{address});
    }
    // Without a scheme it is a name like any other, and nothing has it.
    EXPECT_TRUE(ResolveShellCommand("www.example.org", "").Empty());
}

TEST_F(Shell, ProgramsAreFoundBesideTheProgramThenOnPathWithAndWithoutExe) {
    MakeProgram(folder.File("pocketvane"));
    MakeProgram(pathA + "/pocketvane");  // the program folder wins
    MakeProgram(pathB + "/calc");
    MakeProgram(pathA + "/tool.exe");
    MakeFile(pathA + "/notes", "#!/bin/sh\n", 0644);                   // not executable
    MakeFile(pathA + "/page.exe", "<html></html>", 0755);              // executable bit, not a program
    MakeFile(pathB + "/page", "<html>second</html>", 0755);

    // A trailing .exe is dropped before lookup, and the copy in the program folder is taken over
    // pathA's.
    EXPECT_EQ(ResolveShellCommand("pocketvane.exe", "").program, folder.File("pocketvane"));
    EXPECT_EQ(ResolveShellCommand("pocketvane", "").program, folder.File("pocketvane"));
    EXPECT_EQ(ResolveShellCommand("calc.exe", "").program, pathB + "/calc");
    // A bare name also matches name.exe on PATH.
    EXPECT_EQ(ResolveShellCommand("tool", "").program, pathA + "/tool.exe");
    // notes lacks the executable bit; page.exe, and pathB's page after it, are executable but hold
    // HTML rather than a script, so neither resolves.
    EXPECT_TRUE(ResolveShellCommand("notes", "").Empty());
    EXPECT_TRUE(ResolveShellCommand("page.exe", "").Empty());

    // Parameters reach the program as one argument, shell characters and all.
    ShellCommand c = ResolveShellCommand("calc.exe", "-x 1; rm \"$HOME\"");
    EXPECT_FALSE(c.opener);
    EXPECT_EQ(c.arguments, Args({"-x 1; rm \"$HOME\""}));
    EXPECT_TRUE(ResolveShellCommand("calc.exe", "").arguments.empty());

    // Not found anywhere, or no opener on PATH: a failed launch, told once
    // in a plain box; nothing asked for, nothing told; a quiet start tells nothing.
    EXPECT_TRUE(ResolveShellCommand("nosuchprogram.exe", "").Empty());
    // A result of 32 or below means failure, as with ShellExecute on Windows. Only the first two
    // calls leave a text: a null file asks for nothing and the quiet variant tells nothing.
    EXPECT_LE(ShellExecuteA(nullptr, "open", "nosuchprogram.exe", "", nullptr, SW_SHOWNORMAL), 32);
    EXPECT_LE(ShellExecuteA(nullptr, "open", "http://fx.example.org/", nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_LE(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_LE(ShellExecuteQuietly(nullptr, "open", "nosuchprogram", nullptr, nullptr, SW_SHOWNORMAL), 32);
    ASSERT_EQ(dialogs.Texts(), Args({"Can't start: nosuchprogram.exe", "Can't open: http://fx.example.org/"}));
    EXPECT_FALSE(dialogs.Boxes()[0].typed);
    // An opener that starts but has nothing to open the page with is told too.
    EnsureToolkit();
    MakeProgram(pathA + "/" + ShellOpener(), "exit 3\n");
    EXPECT_GT(ShellExecuteA(nullptr, "open", "http://fx.example.org/", nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return dialogs.Texts().size() == 3;
    }));
    EXPECT_EQ(dialogs.Texts().back(), "Can't open: http://fx.example.org/");
}

TEST_F(Shell, DocumentsAndFoldersGoToTheOpener) {
    // An executable bit on a manual does not make it a program.
    MakeFile(folder.File("manual/index.html"), "<html></html>", 0755);
    const std::string manual = folder.File("manual/index.html");
    EXPECT_EQ(ResolveShellCommand(manual, "").program, ShellOpener());
    EXPECT_EQ(ResolveShellCommand(manual, "").arguments, std::vector<std::string>{manual});
    EXPECT_EQ(ResolveShellCommand(folder.File("manual"), "").arguments, Args({folder.File("manual").c_str()}));
    // A relative name is taken in the given folder.
    EXPECT_EQ(ResolveShellCommand("manual/index.html", "", folder.Path()).arguments, std::vector<std::string>{manual});
    EXPECT_EQ(ResolveShellCommand("index.html", "", folder.File("manual")).arguments, std::vector<std::string>{manual});
    EXPECT_TRUE(ResolveShellCommand(folder.File("manual/missing.html"), "").Empty());
    // Only opening is offered.
    EXPECT_EQ(ShellExecuteA(nullptr, "print", manual.c_str(), nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
}

TEST_F(Shell, TheRecorderRecordsLaunchesInsteadOfStartingThem) {
    const std::string marker = folder.File("launched.txt");
    MakeProgram(folder.File("marker"), "echo ran > '" + marker + "'\n");
    // Recorders nest. While the inner one lives it takes every launch; after it is destroyed,
    // launches go to outer.
    ShellLaunchRecorder outer;
    {
        ShellLaunchRecorder recorder;
        EXPECT_GT(ShellExecuteA(nullptr, "open", "marker.exe", "-q", "/tmp", SW_SHOWNORMAL), 32);
        EXPECT_GT(ShellExecuteA(nullptr, nullptr, "http://fx.example.org/", nullptr, nullptr, SW_SHOWNORMAL), 32);
        // The recorder does not resolve names, so a missing program still returns success.
        EXPECT_GT(ShellExecuteA(nullptr, "open", "calc.exe", "", nullptr, SW_SHOWNORMAL), 32);  // not installed
        ASSERT_EQ(recorder.Launches().size(), 3u);
        const ShellLaunchRecorder::Launched& first = recorder.Launches()[0];
        EXPECT_EQ(first.verb, "open");
        EXPECT_EQ(first.file, "marker.exe");
        EXPECT_EQ(first.parameters, "-q");
        EXPECT_EQ(first.directory, "/tmp");
        // A null verb is recorded as an empty string.
        EXPECT_EQ(recorder.Launches()[1].verb, "");
        EXPECT_EQ(recorder.Files(), Args({"marker.exe", "http://fx.example.org/", "calc.exe"}));
    }
    ShellExecuteA(nullptr, "open", "after.exe", nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(outer.Files(), Args({"after.exe"}));
    // Gives a real launch time to write the marker; its absence shows nothing was started.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(FileExists(marker));
}

TEST_F(Shell, StartsARealProgramDetachedWithItsParameterFolderAndNoInheritedFiles) {
    // A descriptor a careless launcher would hand on to the child.
    int inherited = open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 3);
    const std::string out = folder.File("launched.txt");
    // The script records its pid, $1, its working folder and whether the inherited descriptor is
    // open. It writes to .tmp and then moves the file, so the wait below never sees a partial
    // file.
    MakeProgram(folder.File("marker"),
                "fd=closed; [ -e /proc/$$/fd/" + std::to_string(inherited) + " ] && fd=open\n"
                "printf '%s\\n%s\\n%s\\n%s\\n' \"$$\" \"$1\" \"$(pwd)\" \"$fd\" > '" + out + ".tmp'\n"
                "/bin/mv '" + out + ".tmp' '" + out + "'\n");
    // Were this passed through a shell, a hacked file would appear in the data folder or the test
    // folder.
    const std::string parameter = "two words; $(touch hacked) `touch hacked` | & >x";
    const std::string data = folder.File("data");
    EXPECT_GT(ShellExecuteA(nullptr, "open", "marker.exe", parameter.c_str(), data.c_str(), SW_SHOWNORMAL), 32);
    close(inherited);

    ASSERT_TRUE(WaitUntil([&] { return FileExists(out); }));
    TStringList lines;
    lines.LoadFromFile(out);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[1], parameter);
    EXPECT_EQ(lines[2], data);
    EXPECT_EQ(lines[3], "closed");
    EXPECT_FALSE(FileExists(data + "/hacked"));
    EXPECT_FALSE(FileExists(folder.File("hacked")));
    // Once it has ended it is reaped: no zombie stays behind.
    const std::string proc = "/proc/" + lines[0];
    EXPECT_TRUE(WaitUntil([&] { return !DirectoryExists(proc); })) << ReadAll(proc + "/stat");
}
