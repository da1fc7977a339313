// Damaged data files on disk when the program starts, as a user with a cut
// download, a bad disk or a hand edit has them: a damaged rate file is kept
// whole before the end of the run writes over it and the user is told once,
// and no file brings one message box per bad tag. Pipes, device links,
// folders and other users' files where the program's files go neither hold
// the program up nor are taken over.
#include "currency/currsource.h"
#include "export/exporter.h"
#include "export/exportfixture.h"
#include "mainwin/appfixture.h"
#include "update/updatefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class DamagedFiles : public MainWindow {
protected:
    std::string Told(const std::string& file) const {
        const std::string path = DataFile(file);
        return "The rate file " + path + " was damaged; it was kept as " + path + ".bak.";
    }
    size_t CountOf(const std::string& text) const {
        const std::vector<std::string> texts = dialogs.Texts();
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
    }
    // No text was shown twice.
    bool EachTextOnce() const {
        std::vector<std::string> texts = dialogs.Texts();
        std::sort(texts.begin(), texts.end());
        return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
    }
};

std::string ReplacedEverywhere(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) text.replace(at, what.size(), with);
    return text;
}
}  // namespace

TEST_F(DamagedFiles, ADamagedRateFileIsKeptAsBackupAndToldOnceAtStart) {
    Ini("[Program]\r\nReadAbout=1\r\nShowSplash=0\r\n");
    const std::string pacific = ReadAll(DataFile("Pacific.XML")), imf = ReadAll(DataFile("IMF.XML"));
    auto cut = [&](double share) { return pacific.substr(0, static_cast<size_t>(pacific.size() * share)); };
    std::string nuls = pacific;
    nuls.insert(pacific.size() / 2, std::string(16, '\0'));
    const size_t mistype = pacific.find("</CURRENCY>", pacific.size() / 2);
    std::string mistyped = pacific;
    mistyped.replace(mistype, 11, "</CURRENCX>");
    struct Case {
        const char* kind;
        const char* file;
        std::string text;
    };
    const Case cases[] = {
        {"only the root's closing tag missing", "IMF.XML", imf.substr(0, imf.size() - 15)},
        {"cut at 3%", "Pacific.XML", cut(0.03)},
        {"cut at 50%", "Pacific.XML", cut(0.50)},
        {"cut at 97%", "Pacific.XML", cut(0.97)},
        {"cut right after a complete tag", "Pacific.XML", pacific.substr(0, mistype + 11)},
        {"16 NUL bytes in the middle", "Pacific.XML", nuls},
        {"every </CURRENCY> removed", "Pacific.XML", ReplacedEverywhere(pacific, "</CURRENCY>", "")},
        {"one </CURRENCY> mistyped", "Pacific.XML", mistyped},
        {"a lower-case root", "Pacific.XML",
         ReplacedEverywhere(ReplacedEverywhere(pacific, "<CURRSOURCE>", "<currsource>"), "</CURRSOURCE>",
                            "</currsource>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EndRun();
        WriteAll(DataFile("Pacific.XML"), pacific);
        WriteAll(DataFile("IMF.XML"), imf);
        WriteAll(DataFile(c.file), c.text);
        for (const char* name : {"Pacific.XML.bak", "IMF.XML.bak"}) fs::remove(DataFile(name));
        dialogs.Clear();
        Start();
        const std::string path = DataFile(c.file);
        EXPECT_EQ(CountOf(Told(c.file)), 1u);
        EXPECT_EQ(dialogs.Texts().size(), CountOf("Error in XML!") + 1);  // nothing else, the other file is clean
        EXPECT_TRUE(EachTextOnce());
        EXPECT_EQ(ReadAll(path + ".bak"), c.text);  // kept whole, NUL bytes and all

        // Exit writes what was read; the copy stays as it was, and the new
        // file reads cleanly at the next start.
        const size_t shown = dialogs.Texts().size();
        EndRun();
        EXPECT_EQ(dialogs.Texts().size(), shown);
        EXPECT_EQ(ReadAll(path + ".bak"), c.text);
        const std::string written = ReadAll(path);
        EXPECT_EQ(written.rfind("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n", 0), 0u);
        EXPECT_EQ(written.substr(written.size() - 15), "</CURRSOURCE>\r\n");
        dialogs.Clear();
        Start();
        EXPECT_TRUE(dialogs.Texts().empty()) << dialogs.Texts()[0];
        EXPECT_EQ(ReadAll(path + ".bak"), c.text);
    }

    // A clean file keeps no copy and tells nothing.
    EndRun();
    WriteAll(DataFile("Pacific.XML"), pacific);
    for (const char* name : {"Pacific.XML.bak", "IMF.XML.bak"}) fs::remove(DataFile(name));
    dialogs.Clear();
    Start();
    EndRun();
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_FALSE(fs::exists(DataFile("Pacific.XML.bak")));
    EXPECT_FALSE(fs::exists(DataFile("IMF.XML.bak")));
    EXPECT_EQ(ReadAll(DataFile("Pacific.XML")), pacific);
}

TEST_F(DamagedFiles, NoFileBuriesTheStartUnderMessageBoxes) {
    Ini("[Program]\r\nReadAbout=1\r\nShowSplash=0\r\n");
    // A layout file with 5,000 stray closing tags and 5,000 different
    // unknown ones still opens its window.
    std::string layout = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<WINDOWS>\r\n";
    for (int i = 0; i < 5000; ++i) layout += "</WINDOW><[x" + std::to_string(i) + "]>";
    layout += "<WINDOW><TYPE>World</TYPE><LEFTSET>-1</LEFTSET><RIGHTSET>-1</RIGHTSET><VALUE>1</VALUE>"
              "<STATE>1</STATE></WINDOW></WINDOWS>\r\n";
    WriteAll(DataFile("windowSettings.xml"), layout);
    // A rate file with 10,000 pairs each opened inside the one before: the
    // first closing tag closes the outermost, and all the others close nothing.
    std::string pairs = ReadAll(DataFile("Pacific.XML"));
    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "<PREFERRED><NAME>P</NAME><FIRST>Euro</FIRST><SECOND>Euro</SECOND>";
    for (int i = 0; i < 10000; ++i) nested += "</PREFERRED>";
    pairs.insert(pairs.find("<CURRENCY>"), nested);
    WriteAll(DataFile("Pacific.XML"), pairs);
    Start();
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Error in XML!", Told("Pacific.XML"), "Error in XML!",
                                                         "Unknown tag-use: [x0]"}));
    EXPECT_EQ(MainForm->OpenWindows.size(), 1u);
}

TEST_F(ExportDialog, StrayTagsInTheFilterFileBringOneBox) {
    std::string filters = "<ExportFilters><ExportFilter><name>Mine</name><body>x</body></ExportFilter>";
    for (int i = 0; i < 300; ++i) filters += "</ExportFilter>";
    Filters(filters + "</ExportFilters>");
    dialogs.Clear();
    std::vector<std::string> targets;
    WithDialog([&] { targets = Targets(); });
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Error in XML!"});
    EXPECT_EQ(targets.back(), "Mine");
}

namespace {
// Runs of the program with something other than a plain file of its own at
// one of the places it reads or writes.
class FileKinds : public ExportDialog {
protected:
    // The memory in use now (VmRSS) or at most since the last ResetPeak (VmHWM), in KiB.
    static long ResidentKb(const std::string& field = "VmRSS:") {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
        return 0;
    }
    static void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
};
}  // namespace

TEST_F(FileKinds, NoKindOfFileAtAnyPlaceHangsEatsMemoryOrIsTakenOver) {
    const std::string settings = "[Program]\r\nReadAbout=1\r\nShowSplash=0\r\n; mine\r\n";
    const std::string rates = ReadAll(DataFile("Pacific.XML"));
    const std::string layout = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<WINDOWS>\r\n</WINDOWS>\r\n";
    const struct {
        const char* what;
        std::string path, text;
        bool read, written;  // at start or by the command; at exit or by the command
    } places[] = {
        {"settings", folder.File("tallyvane2.ini"), settings, true, true},
        {"rate file", DataFile("Pacific.XML"), rates, true, true},
        {"layout file", DataFile("windowSettings.xml"), layout, true, true},
        {"export target", folder.File("out.csv"), "old export", false, true},
        {"saved page", folder.File("page.html"), "<html>saved</html>", true, false},
    };
    const bool root = geteuid() == 0;
    // A writer waiting on a pipe is let through by whatever opens it for
    // reading: it says so in a file of its own.
    const std::string letThrough = folder.File("let-through");
    pid_t waiting = 0;
    const struct {
        const char* what;
        std::function<void(const std::string& path, const std::string& text)> make;
    } kinds[] = {
        {"a file of ours", [](const std::string& path, const std::string& text) { WriteAll(path, text); }},
        {"a pipe", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0666); }},
        {"a pipe a writer waits on",
         [&](const std::string& path, const std::string&) {
             mkfifo(path.c_str(), 0666);
             const char *pipe = path.c_str(), *said = letThrough.c_str();
             waiting = fork();
             if (waiting == 0) {
                 if (open(pipe, O_WRONLY) >= 0) close(open(said, O_WRONLY | O_CREAT, 0644));
                 _exit(0);
             }
         }},
        {"a link to a device", [](const std::string& path, const std::string&) { fs::create_symlink("/dev/zero", path); }},
        {"a folder", [](const std::string& path, const std::string&) { fs::create_directory(path); }},
        // Another member's file in a folder of their group (we may give it
        // back only as root).
        {"another user's file",
         [&](const std::string& path, const std::string& text) {
             WriteAll(path, text);
             if (root) {
                 EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
             }
             chmod(path.c_str(), 0664);
         }},
    };
    const std::string ini = folder.File("tallyvane2.ini");
    for (const auto& kind : kinds) {
        for (const auto& place : places) {
            // What the program reads at start and writes at exit is also
            // put there while it runs.
            for (bool whileRunning : {false, true}) {
                if (whileRunning && !(place.read && place.written)) continue;
                SCOPED_TRACE(std::string(kind.what) + " as the " + place.what +
                             (whileRunning ? ", put there while the program runs" : ""));
                EndRun();
                for (const auto& other : places) fs::remove_all(other.path);
                Ini(settings);
                WriteAll(DataFile("Pacific.XML"), rates);
                struct stat before;
                bool regular = false, exists = false;
                const auto plant = [&] {
                    fs::remove_all(place.path);
                    kind.make(place.path, place.text);
                    ASSERT_EQ(lstat(place.path.c_str(), &before), 0);
                    regular = S_ISREG(before.st_mode), exists = FileExists(place.path);
                };
                dialogs.Clear();

                ResetPeak();
                const long resident = ResidentKb();
                alarm(120);  // a run that blocks on a file ends the test
                if (!whileRunning) plant();
                Start();
                if (whileRunning) plant();
                if (place.path == folder.File("out.csv")) {
                    if (FileExists(place.path)) {
                        dialogs.QueueAnswer(mrYes);
                    }
                    ExportTo("CSV-file", place.path);
                } else if (place.path == folder.File("page.html")) {
                    dialogs.QueueFile(place.path);
                    MainForm->OpenFile1->Click();
                    EXPECT_TRUE(WaitUntil([] { return !MainForm->UpdateButton->Down(); }));
                }
                EndRun();
                alarm(0);
                // At its peak (less than the read limit: a file read to the
                // limit shows, even when freed again).
                EXPECT_LT(ResidentKb("VmHWM:") - resident, 16 * 1024);
                if (waiting > 0) {
                    kill(waiting, SIGKILL);
                    waitpid(waiting, nullptr, 0);
                    waiting = 0;
                }
                EXPECT_FALSE(fs::exists(letThrough));  // not opened, only looked at
                fs::remove(letThrough);

                // It is what it was, owned as it was.
                struct stat after;
                ASSERT_EQ(lstat(place.path.c_str(), &after), 0);
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(after.st_uid, before.st_uid);
                EXPECT_EQ(after.st_gid, before.st_gid);
                const std::vector<std::string> texts = dialogs.Texts();
                const auto shown = [&](const std::string& text) { return std::count(texts.begin(), texts.end(), text); };
                const auto told = shown("Can't read file: " + place.path);
                if (!regular) {
                    // Said once where it is read (the settings: once in the
                    // whole process; a folder is no file there), and never
                    // written: the settings and the rates say so.
                    if (place.read && exists && place.path != ini && !whileRunning) {
                        EXPECT_EQ(told, 1);
                    }
                    EXPECT_LE(told, 1);
                    EXPECT_EQ(shown("Unable to write to " + ini), place.path == ini ? 1 : 0);
                    if (place.path == DataFile("Pacific.XML") && whileRunning) {
                        EXPECT_EQ(shown("Can't write file: " + place.path), 1);
                    }
                    continue;
                }
                // Nothing failed on it.
                EXPECT_EQ(shown(ExportWriteFailed), 0);
                for (const std::string& text : texts)
                    EXPECT_TRUE(text.find(place.path) == std::string::npos || text.rfind("File ", 0) == 0) << text;
                const std::string now = ReadAll(place.path);
                if (!place.written) {
                    EXPECT_EQ(now, place.text);
                } else if (place.path == folder.File("tallyvane2.ini")) {
                    EXPECT_NE(now.find("; mine\r\n"), std::string::npos);  // nothing lost
                    EXPECT_NE(now.find("csvSep=,\r\n"), std::string::npos);
                } else if (place.path == folder.File("out.csv")) {
                    EXPECT_EQ(now.rfind("Name, ISO, Value, Date", 0), 0u) << now;
                } else {
                    EXPECT_EQ(now.rfind("<?xml", 0), 0u);
                }
            }
        }
    }
}
