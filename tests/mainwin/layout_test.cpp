// The window-layout file: written at shutdown, read back at start-up.
#include "mainwin/appfixture.h"
#include "support/layoutfile.h"
#include "windows/worldwin.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Before each test it writes the same settings file, so every start reads the same program
// settings.
class Layout : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        Ini("[Program]\r\nReadAbout=1\r\nShowSplash=0\r\n");
    }
    std::string File() const { return DataFile("windowSettings.xml"); }
    // The open world windows, in the order of the program's set of open windows.
    std::vector<TWorldForm*> Worlds() {
        std::vector<TWorldForm*> out;
        for (TCurrencyWindow* w : MainForm->OpenWindows)
            if (auto* world = dynamic_cast<TWorldForm*>(w)) out.push_back(world);
        return out;
    }
    // v must hold 17 values in the order of names. Indexes 9 to 12 are WORLDONE, WORLDTWO, WORLDX
    // and WORLDY, as the tests below use them.
    static std::string Closed(const std::vector<int>& v) {
        static const char* names[] = {"CROSSONE", "CROSSTWO", "CROSSTHREE", "CROSSFOUR", "CROSSX",  "CROSSY",
                                      "PREF",     "PREFX",    "PREFY",      "WORLDONE",  "WORLDTWO", "WORLDX",
                                      "WORLDY",   "RATESX",   "RATESY",     "RATESW",    "RATESH"};
        std::string s = "  <CLOSEDWINDOWS>\r\n";
        for (size_t i = 0; i < 17; ++i)
            s += std::string("    <") + names[i] + ">" + std::to_string(v[i]) + "</" + names[i] + ">\r\n";
        return s + "  </CLOSEDWINDOWS>\r\n\r\n";
    }
    // The memories written at start by the first test and expected back unchanged after a run that
    // closed no window.
    const std::vector<int> initial{-1, -1, -1, -1, 0, 0, -1, 0, 0, -1, -1, 0, 0, 0, 0, -1, -1};
};
}  // namespace

TEST_F(Layout, WrittenLineByLineAndReadBack) {
    // The file holds only the memories and the main form, so the start opens no child window.
    WriteAll(File(), LayoutFileText(Closed(initial) + LayoutMain(10, 20, 700, 500, 0)));
    Start();
    EXPECT_EQ(MainForm->Left(), 10);
    EXPECT_EQ(MainForm->Width(), 700);
    // Set indexes 4 and 10 select the two currencies checked after the restart.
    TWorldForm* a = MainForm->OpenWorldWindow(4, 10, "12.5");   // Euro -> U.S. Dollar
    // Markup characters and an entity in the value test escaping in both directions.
    TWorldForm* b = MainForm->OpenWorldWindow(0, 1, "<a&b> &lt;");
    a->SetBounds(30, 40, a->Width(), a->Height());
    b->SetBounds(50, 60, b->Width(), b->Height());
    std::string blocks;
    // The set's order is not known beforehand, so the expected blocks are built in that order. The
    // & of &lt; is escaped again, so one read gives back the text as typed.
    for (TCurrencyWindow* w : MainForm->OpenWindows)  // the file keeps the set's order
        blocks += w == a ? LayoutWorld("12.5", 4, 10, 30, 40) : LayoutWorld("&lt;a&amp;b&gt; &amp;lt;", 0, 1, 50, 60);
    MainForm->Close();
    // Window blocks come first, then the memories, then the main form.
    EXPECT_EQ(ReadAll(File()), LayoutFileText(blocks + Closed(initial) + LayoutMain(10, 20, 700, 500, 0)));

    Restart();
    std::vector<TWorldForm*> worlds = Worlds();
    ASSERT_EQ(worlds.size(), 2u);
    bool sawA = false, sawB = false;
    for (TWorldForm* w : worlds) {
        if (w->Edit1->Text() == "12.5") {
            sawA = true;
            EXPECT_EQ(w->ComboBox1->Text(), "Euro");
            EXPECT_EQ(w->ComboBox2->Text(), "U.S. Dollar");
            EXPECT_EQ(w->TForm::Left(), 30);
            EXPECT_EQ(w->Top(), 40);
        } else {
            // After one unescape the value reads exactly as it was typed.
            sawB = w->Edit1->Text() == "<a&b> &lt;";
        }
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
}

TEST_F(Layout, ChildrenComeBackInTheirStatesWithOneMaximisedAndOneActive) {
    // From the expectations: 2 is maximised, 1 minimised and 0 normal. Windows 0 and 3 both ask
    // for maximised, and only 0 keeps it.
    const int states[] = {2, 1, 0, 2, 1};
    std::string blocks;
    // Each window's value is its index, so its state can be matched back after the start.
    for (int i = 0; i < 5; ++i) blocks += LayoutWorld(std::to_string(i), 0, 1, 10 * i, 10 * i, states[i]);
    WriteAll(File(), LayoutFileText(blocks + LayoutMain(0, 0, 800, 600, 0)));
    Start();
    QApplication::processEvents();
    std::vector<TWindowState> got(5, wsNormal);
    // The value typed into each window gives the slot for its state.
    for (TWorldForm* w : Worlds()) got[static_cast<size_t>(std::stoi(w->Edit1->Text()))] = w->WindowState();
    // The first maximised keeps the state; the later one is set back.
    EXPECT_EQ(got, (std::vector<TWindowState>{wsMaximized, wsMinimized, wsNormal, wsNormal, wsMinimized}));
    int active = 0;
    // Exactly one child window may carry the active flag.
    for (QMdiSubWindow* sub : static_cast<QMdiArea*>(MainForm->ClientWidget())->subWindowList())
        active += (sub->windowState() & Qt::WindowActive) ? 1 : 0;
    EXPECT_EQ(active, 1);
}

// The memories are applied only after the window blocks have reopened their windows, so a reopened
// window does not use them up.
TEST_F(Layout, ClosedWindowMemoriesAreLoadedAfterTheWindowsReopen) {
    std::vector<int> closed = initial;
    closed[9] = 2;    // WORLDONE
    closed[10] = 3;   // WORLDTWO
    closed[11] = 70;  // WORLDX
    closed[12] = 80;  // WORLDY
    WriteAll(File(), LayoutFileText(LayoutWorld("7", 1, 1, 5, 5) + Closed(closed) + LayoutMain(0, 0, 600, 400, 0)));
    Start();
    ASSERT_EQ(Worlds().size(), 1u);
    EXPECT_EQ(Worlds()[0]->Edit1->Text(), "7");
    EXPECT_EQ(WorldClosedState.LeftSet, 2);  // not used by the reopened window
    // Control+W opens a new world window, which takes the remembered sets.
    Key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(WorldClosedState.LeftSet, -1);  // the next new one took it
    MainForm->Close();
    // The remembered X position is written back unchanged at close.
    EXPECT_NE(ReadAll(File()).find("<WORLDX>70</WORLDX>"), std::string::npos);
}

TEST_F(Layout, ABadNumberEndsTheReadSilently) {
    std::vector<int> closed = initial;
    closed[9] = 2;
    std::string bad = LayoutWorld("1", 0, 0, 5, 5);
    // Replaces the ten characters "<LEFTSET>0", turning the first window's left set into a
    // non-number.
    bad.replace(bad.find("<LEFTSET>0"), 10, "<LEFTSET>x");
    WriteAll(File(), LayoutFileText(bad + LayoutWorld("2", 0, 0, 5, 5) + Closed(closed) + LayoutMain(3, 4, 640, 480, 0)));
    Start();
    EXPECT_TRUE(MainForm->OpenWindows.empty());
    // The memories come after the bad block in the file.
    EXPECT_EQ(WorldClosedState.LeftSet, -1);  // not reached
    EXPECT_EQ(MainForm->Left(), 3);           // read before the bad number, and kept
    EXPECT_TRUE(dialogs.Boxes().empty());
}

// The unknown Chart block, with its bad LEFT value, is passed over without ending the read. The
// world window with no state opens, and reading stops there.
TEST_F(Layout, AWindowWithoutStateOpensAndEndsTheRead) {
    std::string noState = LayoutWorld("1", 0, 0, 5, 5);
    // Removes the whole state line, indentation and CRLF included.
    noState.replace(noState.find("    <STATE>"), std::string("    <STATE>0</STATE>\r\n").size(), "");
    std::vector<int> closed = initial;
    closed[9] = 2;
    WriteAll(File(), LayoutFileText("  <WINDOW>\r\n    <TYPE>Chart</TYPE>\r\n    <LEFT>x</LEFT>\r\n  </WINDOW>\r\n" + noState +
                         LayoutWorld("2", 0, 0, 5, 5) + Closed(closed)));
    Start();
    EXPECT_EQ(MainForm->OpenWindows.size(), 1u);  // the unknown type is skipped whole
    EXPECT_EQ(WorldClosedState.LeftSet, -1);
}

TEST_F(Layout, HugeSizesAndPositionsAreClamped) {
    WriteAll(File(), LayoutFileText(LayoutMain(-99999, 5, 99999, 99999, 0)));
    Start();
    // -99999 is clamped to -32767, while width and height are held to the desktop.
    EXPECT_EQ(MainForm->Left(), -32767);
    EXPECT_LE(MainForm->Width(), DesktopWidth());
    EXPECT_LE(MainForm->Height(), DesktopHeight());
}

// The data folder is removed only after start, so only the write at close finds it missing.
TEST_F(Layout, AMissingDataFolderIsReportedAndNothingWritten) {
    Start();
    MainForm->OpenWorldWindow(-1, -1, "0");
    // A QPointer turns null when its widget is destroyed, which shows the window went even though
    // the write failed.
    QPointer<QWidget> window = (*MainForm->OpenWindows.begin())->Handle();
    fs::remove_all(folder.File("data"));
    MainForm->Close();
    std::vector<std::string> texts = dialogs.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Can't find directory: " + folder.File("data")), texts.end());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(window.isNull());  // still destroyed
    EXPECT_TRUE(MainForm->OpenWindows.empty());
}

// CloseAllWindows empties the set and destroys the windows, but leaves the closed-window memories
// as they were.
TEST_F(Layout, ASourceSwitchClosesEveryWindowWithoutTouchingTheMemories) {
    Start();
    TWorldForm* w = MainForm->OpenWorldWindow(-1, -1, "0");
    w->Close();  // fills the memory
    QApplication::processEvents();
    MainForm->OpenWorldWindow(-1, -1, "0");
    MainForm->OpenWorldWindow(-1, -1, "0");
    // A marker value; any write to the memory during the close would change it.
    WorldClosedState.LeftSet = 5;
    MainForm->CloseAllWindows();
    EXPECT_TRUE(MainForm->OpenWindows.empty());
    QApplication::processEvents();
    // The child windows are gone only after pending events run.
    EXPECT_TRUE(MainForm->MDIChildren().empty());
    EXPECT_EQ(WorldClosedState.LeftSet, 5);
}
