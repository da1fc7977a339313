// Saves beside files the program did not make, and saves of one file by two
// programs at once: nothing but the target may change, and every save must
// land whole.
#include "platform/files.h"
#include "platform/inifiles.h"
#include "platform/sysutils.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class Saves : public ProgramFolderTest {
protected:
    void TearDown() override {
        SetUnnamedTempFiles(true);
        SetFlushObserver({});
        ProgramFolderTest::TearDown();
    }
    // The files in out/, the lock of the program's saves aside.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.File("out"))) names.insert(entry.path().filename());
        names.erase(".tallyvane.lock");
        return names;
    }
    // A process that takes something (as user nobody when asked and we are
    // root) and keeps it until it is killed; 0 when it could not take it.
    static pid_t Holding(bool asNobody, const std::function<bool()>& take) {
        int ready[2];
        if (pipe(ready) != 0) return 0;
        pid_t pid = fork();
        if (pid == 0) {
            if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(1);
            const char taken = take() ? 1 : 0;
            if (write(ready[1], &taken, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        char taken = 0;
        close(ready[1]);
        if (pid < 0 || read(ready[0], &taken, 1) != 1 || !taken) {
            if (pid > 0) Stop(pid);
            pid = 0;
        }
        close(ready[0]);
        return pid;
    }
    static void Stop(pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Whether a save ends while a process holds something (which is let go
    // after a while, so that a save that waits for it does not hang the test).
    static bool EndsWhileHeld(pid_t holder, const std::string& path) {
        auto save = std::async(std::launch::async, [&] { return WriteFileAtomic(path, "saved", FileOwner::Program); });
        const bool ended = save.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        Stop(holder);
        return save.get() && ended;
    }
};

// Runs body in a child process as user nobody, in the supplementary group
// given (0: none), with no home and its temporary folder at tmp: its exit
// code, or -1 when it did not end by itself.
int AsNobody(const std::string& tmp, gid_t group, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        const gid_t groups[] = {group};
        if (setgroups(group ? 1 : 0, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        unsetenv("HOME");
        setenv("TMPDIR", tmp.c_str(), 1);
        try {
            _exit(body());
        } catch (...) {
            _exit(99);  // never on into the rest of the test
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each flush of a file's data or a folder's names: what the flushed file
// held, and what the saved path held at that moment.
struct Flush {
    std::string content, target;
    bool folder;
};
void RecordFlushes(std::vector<Flush>& flushes, const std::string& path) {
    SetFlushObserver([&flushes, path](int fd) {
        struct stat st;
        const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        flushes.push_back({folder ? "" : ReadAll("/proc/self/fd/" + std::to_string(fd)), ReadAll(path), folder});
    });
}

// Whether a save of text over path was flushed whole before path held it.
bool FlushedBeforeItWasSeen(const std::vector<Flush>& flushes, const std::string& text) {
    for (const Flush& flush : flushes)
        if (flush.content == text && flush.target != text) return true;
    return false;
}
}  // namespace

TEST_F(Saves, NoLockAnotherUserCanTakeHoldsASaveUp) {
    fs::create_directory(folder.File("out"));
    chmod(folder.Path().c_str(), 0711);
    const std::string out = folder.File("out"), path = folder.File("out/Pacific.XML");
    ASSERT_TRUE(WriteFileAtomic(path, "first", FileOwner::Program));
    // Another user who can read the folder locks it.
    pid_t other = Holding(true, [&] {
        int fd = open(out.c_str(), O_RDONLY | O_DIRECTORY);
        return fd >= 0 && flock(fd, LOCK_EX) == 0;
    });
    ASSERT_NE(other, 0);
    EXPECT_TRUE(EndsWhileHeld(other, path));
    // Nothing of our saves there can be opened by another user (one we can
    // become only as root).
    for (const auto& entry : fs::directory_iterator(out)) {
        if (geteuid() != 0) break;
        pid_t opened = Holding(true, [&] { return open(entry.path().c_str(), O_RDONLY) >= 0; });
        EXPECT_TRUE(opened == 0 || entry.path() == path) << entry.path();
        if (opened) Stop(opened);
    }
    // A save of ours that does not end holds the next one up for a few
    // seconds at most; then it writes anyway.
    std::vector<pid_t> ours;
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.path() == path) continue;
        pid_t held = Holding(false, [&] {
            int fd = open(entry.path().c_str(), O_RDONLY);
            return fd >= 0 && flock(fd, LOCK_EX) == 0;
        });
        if (held) ours.push_back(held);
    }
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_TRUE(EndsWhileHeld(ours[0], path));
    EXPECT_EQ(ReadAll(path), "saved");
}

TEST_F(Saves, ALinkIsSavedIntoTheFileItLeadsToAndStaysALinkAndEverySaveIsOnTheDiskFirst) {
    // Our links are followed in a folder all users may write to too.
    fs::create_directories(folder.File("out"));
    fs::permissions(folder.File("out"), fs::perms::all | fs::perms::sticky_bit);
    fs::create_directories(folder.File("synced"));
    WriteAll(folder.File("synced/IMF.XML"), "old rates");
    const std::string rates = folder.File("out/IMF.XML"), ini = folder.File("out/tallyvane2.ini");
    fs::create_symlink("../synced/IMF.XML", rates);
    // A link to a link, and at the end of it no file yet.
    fs::create_symlink(folder.File("synced/tallyvane2.ini"), folder.File("synced/ini-link"));
    fs::create_symlink(folder.File("synced/ini-link"), ini);
    // Every save is on the disk before it replaces the file, and then its
    // new name in the folder.
    std::vector<Flush> flushes;
    RecordFlushes(flushes, rates);
    int round = 0;
    for (bool unnamed : {true, false}) {
        for (FileOwner owner : {FileOwner::Program, FileOwner::User}) {
            SetUnnamedTempFiles(unnamed);
            const std::string text = "round " + std::to_string(++round);
            flushes.clear();
            ASSERT_TRUE(WriteFileAtomic(rates, text, owner));
            EXPECT_TRUE(FlushedBeforeItWasSeen(flushes, text)) << round;
            EXPECT_TRUE(!flushes.empty() && flushes.back().folder && flushes.back().target == text) << round;
            ASSERT_TRUE(WriteFileAtomic(ini, text, owner));
            EXPECT_TRUE(fs::is_symlink(rates) && fs::is_symlink(ini) && fs::is_symlink(folder.File("synced/ini-link")));
            EXPECT_EQ(ReadAll(folder.File("synced/IMF.XML")), text);
            EXPECT_EQ(ReadAll(folder.File("synced/tallyvane2.ini")), text);
        }
    }
    EXPECT_EQ(Listing(), (std::set<std::string>{"IMF.XML", "tallyvane2.ini"}));
    // A link that leads round in a circle is not replaced.
    fs::create_symlink("loop", folder.File("out/loop"));
    EXPECT_FALSE(WriteFileAtomic(folder.File("out/loop"), "x", FileOwner::Program));
    EXPECT_TRUE(fs::is_symlink(folder.File("out/loop")));
    // Another user's link there is not followed: it could lead onto any file
    // of ours (a user we can become only as root).
    if (geteuid() != 0) return;
    chmod(folder.Path().c_str(), 0711);
    const std::string planted = folder.File("out/Pacific.XML"), ours = folder.File("synced/IMF.XML");
    pid_t other = Holding(true, [&] { return symlink(ours.c_str(), planted.c_str()) == 0; });
    ASSERT_NE(other, 0);
    Stop(other);
    EXPECT_FALSE(WriteFileAtomic(planted, "planted", FileOwner::Program));
    EXPECT_EQ(ReadAll(ours), "round 4");
}

TEST_F(Saves, ATemporaryNameThatIsTakenOrOnlyLooksLeftOverIsLeftAsItIs) {
    for (bool unnamed : {true, false}) {
        SetUnnamedTempFiles(unnamed);
        for (FileOwner owner : {FileOwner::User, FileOwner::Program}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") +
                         (owner == FileOwner::User ? ", a file the user chose" : ", the program's own file"));
            fs::remove_all(folder.File("out"));
            fs::create_directories(folder.File("out/b.xml.tmp"));
            const std::string a = folder.File("out/a.csv"), b = folder.File("out/b.xml"), c = folder.File("out/c.ini"),
                              d = folder.File("out/d.xml");
            WriteAll(a + ".tmp", "the user's own");
            WriteAll(b + ".tmp/inside", "kept");
            WriteAll(folder.File("elsewhere"), "linked to");
            fs::create_symlink(folder.File("elsewhere"), c + ".tmp");
            // Empty and without permissions, as a save killed right after
            // making its file leaves it: still someone else's, since no save
            // of ours recorded it.
            WriteAll(d + ".tmp", "");
            fs::permissions(d + ".tmp", fs::perms::none);

            for (int round = 1; round <= 2; ++round) {
                for (const std::string& path : {a, b, c, d}) {
                    ASSERT_TRUE(WriteFileAtomic(path, "round " + std::to_string(round), owner)) << path;
                    EXPECT_EQ(ReadAll(path), "round " + std::to_string(round));
                }
            }
            EXPECT_EQ(ReadAll(a + ".tmp"), "the user's own");
            EXPECT_EQ(ReadAll(b + ".tmp/inside"), "kept");
            EXPECT_TRUE(fs::is_symlink(c + ".tmp"));
            EXPECT_EQ(ReadAll(folder.File("elsewhere")), "linked to");
            EXPECT_EQ(Listing(), (std::set<std::string>{"a.csv", "a.csv.tmp", "b.xml", "b.xml.tmp", "c.ini",
                                                        "c.ini.tmp", "d.xml", "d.xml.tmp"}));
        }
    }
    // A record naming another file (torn, merged or edited by hand) removes
    // nothing, and a lock file that is another name of a file is not written.
    const std::string lock = folder.File("out/.tallyvane.lock");
    WriteAll(lock, std::string("d.xml\0a.csv\0", 13));
    ASSERT_TRUE(WriteFileAtomic(folder.File("out/d.xml"), "y", FileOwner::Program));
    fs::remove(lock);
    fs::create_hard_link(folder.File("out/a.csv"), lock);
    ASSERT_TRUE(WriteFileAtomic(folder.File("out/d.xml"), "z", FileOwner::Program));
    EXPECT_EQ(ReadAll(folder.File("out/a.csv")), "round 2");
}

TEST_F(Saves, TwoProgramsSavingOneFileAtOnceBothSucceed) {
    fs::create_directory(folder.File("out"));
    const std::string path = folder.File("out/Pacific.XML");
    for (bool unnamed : {true, false}) {
        for (FileOwner owner : {FileOwner::Program, FileOwner::User}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "named") +
                         (owner == FileOwner::User ? ", a file the user chose" : ", the program's own file"));
            SetUnnamedTempFiles(unnamed);
            const std::string texts[] = {std::string(100000, 'a'), std::string(70000, 'b')};
            pid_t children[2];
            for (int k = 0; k < 2; ++k) {
                children[k] = fork();
                ASSERT_GE(children[k], 0);
                if (children[k] == 0) {
                    int failed = 0;
                    for (int i = 0; i < 100; ++i) failed += !WriteFileAtomic(path, texts[k], owner);
                    _exit(failed > 0);
                }
            }
            for (pid_t child : children) {
                int status = 0;
                waitpid(child, &status, 0);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
            }
            const std::string last = ReadAll(path);
            EXPECT_TRUE(last == texts[0] || last == texts[1]) << last.size();
            EXPECT_EQ(Listing(), std::set<std::string>{"Pacific.XML"});
        }
    }
}

TEST_F(Saves, FilesThisUserMayWriteButNotReplaceAreWrittenInPlaceAndKeepTheirOwners) {
    if (geteuid() != 0) GTEST_SKIP() << "needs another user, which only root can become";
    chmod(folder.Path().c_str(), 0711);
    const std::string tmp = folder.File("tmp");
    fs::create_directory(tmp);
    chmod(tmp.c_str(), 01777);
    constexpr gid_t Group = 4242;
    const std::string old = "[Program]\r\nreadabout=0\r\n; mine\r\n";
    const struct {
        const char* what;
        mode_t folderMode, fileMode;
        gid_t group;  // of the folder and the file, and given to the child
        bool readable;
        bool locked;  // by someone else who can read it, for as long as it is used
    } kinds[] = {
        {"another member's file in a folder of the group", 02775, 0664, Group, true, false},
        {"a writable file in a folder this user cannot write", 0755, 0666, 0, true, false},
        {"a file this user may write but not read", 0777, 0622, 0, false, false},
        {"a writable file that a reader holds locked", 0755, 0666, 0, true, true},
    };
    const struct {
        const char* what;
        std::function<bool(const std::string& path)> use;
        std::string after;  // what a file that could be read holds afterwards
    } uses[] = {
        {"settings",
         [](const std::string& path) {
             TIniFile ini(path);
             ini.SetAutoFlush(false);
             ini.WriteBool("Program", "ReadAbout", true);
             ini.UpdateFile();
             return true;
         },
         "[Program]\r\nreadabout=1\r\n; mine\r\n"},
        {"a file of the program", [](const std::string& path) { return WriteFileAtomic(path, "new", FileOwner::Program); },
         "new"},
        {"an export", [](const std::string& path) { return WriteFileAtomic(path, "new", FileOwner::User); }, "new"},
        {"a saved page",
         [&](const std::string& path) {
             std::string text;
             return ReadFileText(path, text) == ReadResult::Read && text == old;
         },
         old},
    };
    int n = 0;
    for (const auto& kind : kinds) {
        for (const auto& use : uses) {
            SCOPED_TRACE(std::string(use.what) + ": " + kind.what);
            const std::string dir = folder.File("d" + std::to_string(++n)), path = dir + "/file";
            fs::create_directory(dir);
            WriteAll(path, old);
            ASSERT_EQ(chown(dir.c_str(), 0, kind.group), 0);
            ASSERT_EQ(chown(path.c_str(), 0, kind.group), 0);
            chmod(dir.c_str(), kind.folderMode);
            chmod(path.c_str(), kind.fileMode);
            dialogs.Clear();
            const int lock = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (kind.locked) {
                ASSERT_EQ(flock(lock, LOCK_EX), 0);
            }
            const int code = AsNobody(tmp, kind.group, [&] {
                std::vector<Flush> flushes;
                RecordFlushes(flushes, path);
                const auto start = std::chrono::steady_clock::now();
                const bool done = use.use(path);
                // Nobody else's lock is waited for.
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) return 5;
                if (!kind.readable) {
                    // Told once, where it is read, and never written.
                    const bool told = dialogs.Texts() == std::vector<std::string>{"Can't read file: " + path};
                    return use.after == "new" ? (done ? 1 : 0) : told || use.after == old ? 0 : 2;
                }
                if (!done) return 3;
                if (use.after == old) return 0;
                // The old text is on the disk elsewhere before the file is
                // written, and then the file itself.
                size_t kept = 0;
                while (kept < flushes.size() && !(flushes[kept].target == old && flushes[kept].content.size() > old.size() &&
                                                  flushes[kept].content.compare(flushes[kept].content.size() - old.size(),
                                                                                old.size(), old) == 0))
                    ++kept;
                for (size_t k = kept + 1; k < flushes.size(); ++k)
                    if (flushes[k].content == use.after) return 0;
                return 4;
            });
            EXPECT_EQ(code, 0);
            close(lock);
            struct stat st;
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_gid, kind.group);
            EXPECT_EQ(st.st_mode & 07777, kind.fileMode);
            EXPECT_EQ(ReadAll(path), kind.readable ? use.after : old);
        }
    }

    // Files made by a run as root in a user's folder are the user's, who can
    // save them again afterwards; so is the lock of the saves there.
    const std::string users = folder.File("users");
    fs::create_directory(users);
    WriteAll(users + "/IMF.XML", old);
    ASSERT_EQ(chown(users.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((users + "/IMF.XML").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(WriteFileAtomic(users + "/tallyvane2.ini", old, FileOwner::Program));
    ASSERT_EQ(KeepBackup(users + "/IMF.XML"), users + "/IMF.XML.bak");
    for (const char* name : {"tallyvane2.ini", "IMF.XML.bak", ".tallyvane.lock"}) {
        SCOPED_TRACE(name);
        struct stat st;
        ASSERT_EQ(stat((users + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(AsNobody(tmp, 0, [&] { return WriteFileAtomic(users + "/tallyvane2.ini", "theirs", FileOwner::Program) ? 0 : 1; }),
              0);

    // A temporary folder holds this user's private folder only where no one
    // else can put or swap its name.
    const struct {
        const char* what;
        mode_t mode;
        bool used;
    } temporaries[] = {
        {"a sticky folder open to all", 01777, true},
        {"a folder open to all", 0777, false},
    };
    for (const auto& temporary : temporaries) {
        SCOPED_TRACE(temporary.what);
        const std::string tmpdir = folder.File(std::string("tmp") + std::to_string(temporary.mode));
        fs::create_directory(tmpdir);
        chmod(tmpdir.c_str(), temporary.mode);
        EXPECT_EQ(AsNobody(tmpdir, 0, [&] { return UserPrivateFolder().rfind(tmpdir + "/", 0) == 0 ? 1 : 0; }),
                  temporary.used ? 1 : 0);
    }

    // A file another user swaps for a link to a file of ours while we save
    // into it: what we write goes into their file or nowhere, never through
    // the link.
    const std::string shared = folder.File("shared"), theirs = shared + "/rates.xml",
                      victim = folder.File("users/victim");
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    WriteAll(victim, "ours");
    ASSERT_EQ(chown(victim.c_str(), 65534, 65534), 0);
    const pid_t swapper = fork();
    if (swapper == 0) {
        if (setgid(4243) != 0 || setuid(4243) != 0) _exit(1);
        const std::string link = theirs + ".link", file = theirs + ".file";
        for (;;) {
            const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0) {
                const bool open = fchmod(fd, 0666) == 0;
                close(fd);
                if (open) rename(file.c_str(), theirs.c_str());
            }
            if (symlink(victim.c_str(), link.c_str()) == 0) rename(link.c_str(), theirs.c_str());
        }
    }
    ASSERT_GT(swapper, 0);
    EXPECT_EQ(AsNobody(tmp, 0, [&] {
                  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                  while (std::chrono::steady_clock::now() < until) WriteFileAtomic(theirs, "written", FileOwner::User);
                  return 0;
              }),
              0);
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(ReadAll(victim), "ours");

    // Writes in place killed at each step, and what the next reads find: the
    // old text where the new one was cut short, else whatever the file holds
    // (a journal that no longer fits the file is kept aside, not applied).
    const std::string dir = folder.File("cut"), path = dir + "/IMF.XML", newer = "a new text, longer than the old one";
    const auto torn = [&](size_t k) { return newer.substr(0, k) + old.substr(k); };
    const struct {
        const char* what;
        bool atJournal;     // killed at the journal's flush, else at the file's
        size_t cutAt;       // the file holds the new text up to here (npos: all of it)
        std::string other;  // then written in place by someone else ("": nobody)
        std::string after;
    } cuts[] = {
        {"killed while the journal is written", true, std::string::npos, "", old},
        {"killed with part of the new text over the old", false, 5, "", old},
        {"killed after the new text, before the journal went", false, std::string::npos, "", newer},
        {"written by someone else after a cut", false, 5, "someone else's", "someone else's"},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        WriteAll(path, old);
        chmod(path.c_str(), 0666);
        EXPECT_EQ(AsNobody(tmp, 0, [&] {
                      SetFlushObserver([&](int fd) {
                          struct stat flushed, target;
                          const bool atFile = fstat(fd, &flushed) == 0 && stat(path.c_str(), &target) == 0 &&
                                              flushed.st_ino == target.st_ino;
                          if (atFile == cut.atJournal) return;
                          if (cut.cutAt != std::string::npos) {
                              const std::string left = torn(cut.cutAt);
                              [[maybe_unused]] const bool cutShort =
                                  pwrite(fd, left.data(), left.size(), 0) == static_cast<ssize_t>(left.size()) &&
                                  ftruncate(fd, static_cast<off_t>(left.size())) == 0;
                          }
                          _exit(42);
                      });
                      WriteFileAtomic(path, newer, FileOwner::Program);
                      return 0;
                  }),
                  42);
        if (!cut.other.empty()) WriteAll(path, cut.other);
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(AsNobody(tmp, 0, [&] {
                          std::string text;
                          return ReadFileText(path, text) == ReadResult::Read && text == cut.after ? 0 : 1;
                      }),
                      0);
            EXPECT_EQ(ReadAll(path), cut.after);
        }
        // The old text of a journal that fits the file no more stays at hand.
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(tmp + "/tallyvane-65534")) {
            const std::string text = ReadAll(entry.path());
            kept += entry.path().extension() == ".kept" && text.size() >= old.size() &&
                    text.compare(text.size() - old.size(), old.size(), old) == 0;
        }
        EXPECT_EQ(kept, cut.other.empty() ? 0 : 1);
    }
}
