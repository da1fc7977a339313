// The DDE-style link over local sockets, against a server in another thread,
// and the read-only registry.
#include "platform/ddeman.h"
#include "platform/forms.h"
#include "platform/registry.h"
#include "platform/shellapi.h"
#include "support/fakebackends.h"
#include "support/sheetserver.h"
#include "support/testenv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {
// Each test gets a fresh TApplication, a DDE folder inside its temporary folder, and a client
// conversation on the "Sheet"/"System" link in manual connect mode; opened and closed count the
// OnOpen and OnClose calls.
class Dde : public ::testing::Test {
protected:
    void SetUp() override {
        // EnsureToolkit is called before the application and the conversation are constructed.
        EnsureToolkit();
        app = std::make_unique<TApplication>();
        // Socket paths come from this folder, so the first test expects every path under
        // folder.File("dde").
        SetDdeFolder(folder.File("dde"));
        conv = std::make_unique<TDdeClientConv>(nullptr);
        // With manual connect the link opens only through OpenLink, which is why ExecuteMacro
        // fails before OpenLink in the second test.
        conv->SetConnectMode(ddeManual);
        conv->SetLink("Sheet", "System");
        conv->OnOpen = [this](TObject*) { ++opened; };
        conv->OnClose = [this](TObject*) { ++closed; };
    }
    void TearDown() override {
        // The conversation goes before the application it was made under; processEvents lets
        // queued events run before the folder is reset for the next test.
        conv.reset();
        app.reset();
        QApplication::processEvents();
        SetDdeFolder("");
    }
    // The path a FakeSheetServer must listen on to be reached by this conversation's link.
    std::string Socket() const { return DdeSocketPath("Sheet", "System"); }
    // Serves the messages until done holds; false after five seconds.
    static bool Until(const std::function<bool()>& done) {
        // Pumps Qt events with 2 ms sleeps so replies from the server thread get delivered; done
        // is checked before each round.
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > 5000) return false;
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Waits as the spreadsheet link does; the time it took.
    qint64 Wait() {
        // Returns the milliseconds spent, so tests can bound a wait against the reply time-out or
        // the five-second limit.
        QElapsedTimer t;
        t.start();
        while (conv->WaitStat()) Application->HandleMessage();
        return t.elapsed();
    }

    TempFolder folder;
    std::unique_ptr<TApplication> app;
    std::unique_ptr<TDdeClientConv> conv;
    int opened = 0, closed = 0;
};
}  // namespace

TEST_F(Dde, SocketNamesIgnoreLetterCaseAndKeepToPlainCharacters) {
    // Names are lower-cased and a blank, '/' or '.' inside a name becomes '%' and two hex digits,
    // e.g. "My App" gives "my%20app"; the dot joining service and topic stays literal.
    EXPECT_EQ(DdeSocketPath("Excel", "System"), folder.File("dde") + "/excel.system");
    EXPECT_EQ(DdeSocketPath("My App", "a/b.C"), folder.File("dde") + "/my%20app.a%2Fb%2Ec");
    // The server listens on a path built from differently cased names; OpenLink reaching it shows
    // both spellings give one socket.
    FakeSheetServer server(DdeSocketPath("sheet", "SYSTEM"));
    EXPECT_TRUE(conv->OpenLink());
    EXPECT_TRUE(conv->LinkOpen());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(conv->OpenLink());  // already open
    EXPECT_EQ(opened, 1);
    // More than the socket takes at once still reaches the server when the link closes.
    const std::string large(1 << 20, 'x');
    EXPECT_TRUE(conv->ExecuteMacro(large, false));
    conv->CloseLink();
    EXPECT_FALSE(conv->LinkOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(server.WaitForHangUps(1));
    EXPECT_EQ(server.Commands(), std::vector<std::string>{large});
}

TEST_F(Dde, CommandsRunOneAheadOfTheServerUnlessTheCallerWaits) {
    FakeSheetServer server(Socket());
    // The server refuses its second command, "b": it still appears in Commands but not in Done.
    server.Refuse(2);
    EXPECT_FALSE(conv->ExecuteMacro("a", false));  // not open yet
    ASSERT_TRUE(conv->OpenLink());
    EXPECT_TRUE(conv->ExecuteMacro("a", false));
    // Without waiting, only one command may be unanswered at a time.
    EXPECT_FALSE(conv->ExecuteMacro("b", false));  // "a" is not answered yet
    // A waited command is accepted even with "a" pending; WaitStat then stays true and a second
    // waited command is rejected until Wait ends.
    EXPECT_TRUE(conv->ExecuteMacro("b", true));
    EXPECT_TRUE(conv->WaitStat());
    EXPECT_FALSE(conv->ExecuteMacro("c", true));
    Wait();
    EXPECT_FALSE(conv->WaitStat());
    EXPECT_TRUE(conv->ExecuteMacro("c\r\n\"ü\"", false));
    // A waited command larger than the socket takes at once goes out in parts during the wait.
    const std::string large(1 << 20, 'd');
    EXPECT_TRUE(conv->ExecuteMacro(large, true));
    Wait();
    // WaitAnswered is true because a reply ended the wait, unlike the time-out in the next test.
    EXPECT_TRUE(conv->WaitAnswered());
    ASSERT_TRUE(server.WaitForCommands(4));
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"a", "b", "c\r\n\"ü\"", large}));
    conv->CloseLink();
    ASSERT_TRUE(server.WaitForHangUps(1));
    EXPECT_EQ(server.Done(), (std::vector<std::string>{"a", "c\r\n\"ü\"", large}));  // the server refused "b"
}

TEST_F(Dde, AWaitedReplyIsGivenUpButHoldsBackCommandsUntilItComes) {
    // With a 150 ms reply time-out and a server silent from the first command, Wait ends by
    // time-out; 140 ms allows for timer slack.
    conv->SetReplyTimeout(150);
    FakeSheetServer server(Socket());
    server.SilentFrom(1);
    ASSERT_TRUE(conv->OpenLink());
    ASSERT_TRUE(conv->ExecuteMacro("a", true));
    qint64 waited = Wait();
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 5000);
    // Giving up the wait keeps the link open, but the reply still owed blocks both kinds of
    // ExecuteMacro.
    EXPECT_TRUE(conv->LinkOpen());
    EXPECT_FALSE(conv->ExecuteMacro("b", false));
    EXPECT_FALSE(conv->ExecuteMacro("b", true));
    server.Answer();
    // The late reply comes from the server thread, so the next command is retried with Until
    // rather than tried once.
    EXPECT_TRUE(Until([&] { return conv->ExecuteMacro("b", false); }));
    ASSERT_TRUE(server.WaitForCommands(2));
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Dde, ALostOrBrokenLinkEndsTheWaitAndRefusesCommands) {
    {
        FakeSheetServer server(Socket());
        // The server stays silent and hangs up after "a"; the hang-up, not the time-out, must end
        // the wait, close the link and fire OnClose once.
        server.SilentFrom(1);
        server.HangUpAfter(1);
        ASSERT_TRUE(conv->OpenLink());
        ASSERT_TRUE(conv->ExecuteMacro("a", true));
        EXPECT_LT(Wait(), 5000);  // well before the reply time-out
        EXPECT_FALSE(conv->LinkOpen());
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(conv->ExecuteMacro("b", false));
        EXPECT_FALSE(conv->ExecuteMacro("b", true));
    }
    {
        // Writing to a server that has gone, before the loss was noticed.
        FakeSheetServer server(Socket());
        server.HangUpAfter(1);
        ASSERT_TRUE(conv->OpenLink());
        ASSERT_TRUE(conv->ExecuteMacro("a", false));
        ASSERT_TRUE(server.WaitForHangUps(1));
        // Results are ignored here: these writes may or may not fail before the loss is seen; the
        // test only needs the wait to end and the link to close.
        conv->ExecuteMacro("b", true);
        conv->ExecuteMacro("c", true);
        EXPECT_LT(Wait(), 5000);
        EXPECT_TRUE(Until([&] { return !conv->LinkOpen(); }));
        EXPECT_EQ(closed, 2);
    }
    FakeSheetServer server(Socket());
    // An unreadable reply counts as a broken link: the wait ends and OnClose fires a third time.
    server.AnswerWithGarbage();
    ASSERT_TRUE(conv->OpenLink());
    ASSERT_TRUE(conv->ExecuteMacro("a", true));
    EXPECT_LT(Wait(), 5000);
    EXPECT_FALSE(conv->LinkOpen());
    EXPECT_EQ(closed, 3);
}

TEST_F(Dde, WithoutAServerTheServiceApplicationIsStartedAndTriedOnceMore) {
    EXPECT_FALSE(conv->OpenLink());  // no server, nothing to start
    // Replaces the shell launcher: records "file|parameters" per launch and, when works is set,
    // starts a server on the conversation's socket and reports SHELL_LAUNCHED, otherwise
    // SE_ERR_FNF.
    struct Starter : ShellLauncher {
        std::string socket;
        bool works = true;
        std::vector<std::string> started;
        std::unique_ptr<FakeSheetServer> server;
        int Launch(const std::string&, const std::string& file, const std::string& parameters,
                   const std::string&) override {
            started.push_back(file + "|" + parameters);
            if (!works) return SE_ERR_FNF;
            server = std::make_unique<FakeSheetServer>(socket);
            return SHELL_LAUNCHED;
        }
    } starter;
    starter.socket = Socket();
    ShellLauncher* previous = SetShellLauncher(&starter);
    // The quoted program path is split off its quotes; the rest, "%1" included, is passed as
    // parameters verbatim, as the recorded launches show.
    conv->ServiceApplication = "\"/opt/a sheet/sheet\" -e \"%1\"";
    starter.works = false;
    EXPECT_FALSE(conv->OpenLink());
    starter.works = true;
    EXPECT_TRUE(conv->OpenLink());
    SetShellLauncher(previous);
    // One launch per OpenLink that found no server: the failed one and the one that then
    // connected.
    EXPECT_EQ(starter.started, std::vector<std::string>(2, "/opt/a sheet/sheet|-e \"%1\""));
    EXPECT_EQ(opened, 1);
    conv->CloseLink();
    EXPECT_TRUE(starter.server->WaitForHangUps(1));
    // Only the retry after the successful launch connected.
    EXPECT_EQ(starter.server->Connections(), 1);
}

TEST_F(Dde, HandleMessageWaitsForTheNextMessage) {
    // Pending events are flushed first so the rounds count only the wait for the timer.
    QApplication::processEvents();
    bool fired = false;
    QTimer::singleShot(30, [&] { fired = true; });
    int rounds = 0;
    while (!fired && rounds < 1000) {
        Application->HandleMessage();
        ++rounds;
    }
    EXPECT_TRUE(fired);
    // The 1000-round cap keeps a spinning HandleMessage from hanging the test.
    EXPECT_LT(rounds, 10);  // it slept rather than spun
}

TEST(Registry, ReadsOnlyWhatTheStoreHolds) {
    FakeRegistry store;
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // The second argument asks to create the key; on this store nothing is created and OpenKey
    // fails.
    EXPECT_FALSE(reg.OpenKey(".xls", true));  // nothing, and nothing is created
    store.PutString(HKEY_CLASSES_ROOT, "Sheet.8\\shell\\Open\\Command", "", "\"x\" /e");
    // A leading backslash starts at the root key; "sheet.8\SHELL" matches "Sheet.8\shell", which
    // holds no value itself, only keys below it.
    ASSERT_TRUE(reg.OpenKey("\\sheet.8\\SHELL", false));  // a key above a value, in any letter case
    // Without a leading backslash the path is taken from the key opened last.
    ASSERT_TRUE(reg.OpenKey("open\\command", false));      // from the open key
    EXPECT_EQ(reg.ReadString(""), "\"x\" /e");
    // A missing value reads as an empty string.
    EXPECT_EQ(reg.ReadString("Other"), "");
    // "Sheet" is a prefix of "Sheet.8" but not a key name of its own.
    EXPECT_FALSE(reg.OpenKey("\\Sheet", false));  // no partial names
    reg.SetRootKey(HKEY_CURRENT_USER);
    // The key lives under HKEY_CLASSES_ROOT only, so another root does not find it.
    EXPECT_FALSE(reg.OpenKey("Sheet.8", false));
}
