// The window layout file under a window manager: states and geometry of the
// main window and its children survive exit and start.
#include "desktop/desktopfixture.h"
#include "support/layoutfile.h"

#include "windows/preferredwin.h"
#include "windows/rateswin.h"
#include "windows/worldwin.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <typeinfo>


namespace {
class LayoutFile : public DesktopProgram {
protected:
    // Path of the layout file in the data folder. Each test writes it before a start and reads it
    // back after Quit.
    std::string File() const { return DataFile("windowSettings.xml"); }
    // Counts as maximised only when both the vertical and the horizontal maximised states are set;
    // either one alone is not enough.
    bool Maximised(unsigned long w) { return x().HasState(w, "MAXIMIZED_VERT") && x().HasState(w, "MAXIMIZED_HORZ"); }
};
}  // namespace

// The layout stores the main window at 0,0 1280x1024 with state 1. The first run must start
// minimised and write state 1 again; the second run, restored as from a task bar, must come back
// maximised and write state 2.
TEST_F(LayoutFile, AMinimisedMainWindowStartsMinimisedAndComesBackAsItWas) {
    // Maximised, then minimised at the last exit.
    WriteAll(File(), LayoutFileText(LayoutMain(0, 0, 1280, 1024, 1)));
    CreateApplicationForms();
    MainForm->Show();
    ASSERT_TRUE(WaitUntil([&] {
        // Three conditions are waited for together: a current source is set, the window-manager
        // state is 3 and the form reports wsMinimized. The form and the screen must agree, not
        // just one of them.
        return MainForm->CurrentSource && x().WmState(MainWindow()) == 3 && MainForm->WindowState() == wsMinimized;
    })) << "wm state " << x().WmState(MainWindow());
    // Minimised means nothing of the main window is viewable on the screen.
    EXPECT_FALSE(x().Viewable(MainWindow()));
    Quit();
    // A minimised exit is stored as minimised (1), not as the maximised state it had before.
    EXPECT_EQ(LayoutNumber(ReadAll(File()), "MAIN", "STATE"), 1);

    // Brought up from the task bar, it stays up, as it was before it was minimised.
    app = std::make_unique<TApplication>();
    ResetClosedStates();
    CreateApplicationForms();
    MainForm->Show();
    ASSERT_TRUE(WaitUntil([&] { return MainForm->CurrentSource && x().WmState(MainWindow()) == 3; }));
    // Activating the minimised window stands in for a click on its task-bar entry.
    x().RequestActivate(MainWindow());
    ASSERT_TRUE(WaitUntil([&] { return x().Viewable(MainWindow()) && MainForm->WindowState() == wsMaximized; }))
        << MainForm->WindowState();
    EXPECT_TRUE(WaitUntil([&] { return Active(MainForm->Handle()); }));
    // State 1 here, after 3 while minimised: the window manager sees it as back on screen.
    EXPECT_EQ(x().WmState(MainWindow()), 1);
    EXPECT_TRUE(Maximised(MainWindow()));
    // (The window manager may draw it growing out of its icon first.)
    EXPECT_TRUE(WaitUntil([&] { return x().FrameRect(MainWindow()) == QRect(0, 0, 1280, 1024); }))
        << ::testing::PrintToString(x().FrameRect(MainWindow()));
    Quit();
    // Once restored to maximised, the exit stores 2, not the 1 this run started from.
    EXPECT_EQ(LayoutNumber(ReadAll(File()), "MAIN", "STATE"), 2);
}

// Every route that changes a window's place or state and gives it back leaves
// its place and size as they were, round after round, in what the form reports
// and in what the screen shows: for every kind of child, the main window, and
// a child undocked to a window of its own.
TEST_F(LayoutFile, EveryRouteGivesEachKindOfWindowItsPlaceBack) {
    // Route indexes names[], so names must stay in the same order as the enumerators;
    // names[row.route] labels each trace.
    enum Route { HideShow, MinimiseRestore, MaximiseRestore, MinimizeAll, UndockDock, CloseReopen, ExitStart, ExitMaximised, ExitMinimised };
    const char* const names[] = {"hide, show", "minimise, restore", "maximise, restore", "Minimize All, restore", "undock, dock",
                                 "close, reopen", "exit, start", "exit maximised, start, restore", "exit minimised, start, restore"};
    // One window kind and one route to run on it for several rounds.
    struct Row {
        const char* key;  // opens the child; none for the main window
        Route route;
        QRect place;      // given to the window first; none keeps its own
    };
    // Rows without a place move a child to 37,23 at its own size. The ctrl+r rows give an explicit
    // 300,50 700x450, so the size as well as the position is checked.
    const Row rows[] = {
       {"ctrl+p", MinimiseRestore, {}}, {"ctrl+p", UndockDock, {}}, {"ctrl+p", CloseReopen, {}}, {"ctrl+p", ExitMinimised, {}},
       {"ctrl+w", MinimizeAll, {}}, {"ctrl+w", UndockDock, {}}, {"ctrl+w", CloseReopen, {}}, {"ctrl+w", ExitStart, {}},
       {"ctrl+o", MinimiseRestore, {}}, {"ctrl+o", CloseReopen, {}}, {"ctrl+o", ExitStart, {}},
        {"ctrl+r", MaximiseRestore, {300, 50, 700, 450}}, {"ctrl+r", MinimizeAll, {300, 50, 700, 450}},
        {"ctrl+r", CloseReopen, {300, 50, 700, 450}}, {"ctrl+r", ExitMaximised, {300, 50, 700, 450}},
        {"ctrl+r", ExitMinimised, {300, 50, 700, 450}},
        {"ctrl+s", MinimizeAll, {}},  // no minimise box: it stays as it is
        // (A main window started minimised comes up maximised, as it opens without a layout file.)
        {nullptr, HideShow, {}}, {nullptr, MinimiseRestore, {}}, {nullptr, MaximiseRestore, {}}, {nullptr, ExitStart, {}}, {nullptr, ExitMaximised, {}},
    };
    // Each route runs three times, so a shift that builds up a little each round still shows.
    const int rounds = 3;
    const QRect mainPlace(60, 40, 1100, 800);
    // The main form's client widget is taken to be the MDI area without a check.
    auto area = [&] { return static_cast<QMdiArea*>(MainForm->ClientWidget()); };
    // A docked child's handle sits inside a QMdiSubWindow. For an undocked form the parent is not
    // one, and the cast yields null.
    auto sub = [](TForm* f) { return qobject_cast<QMdiSubWindow*>(f->Handle()->parentWidget()); };
    // For failure messages, e.g. QRect(37,23,400,300) gives "37,23 400x300".
    auto text = [](QRect r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
    };
    // The geometry as the form itself reports it, to compare with what the screen shows.
    auto said = [](TForm* f) { return QRect(f->Left(), f->Top(), f->Width(), f->Height()); };
    // What the screen shows: a child's frame in the client area, a window's frame on the screen.
    auto shown = [&](TForm* f) {
        // For an MDI child with no frame the result is an empty rect, which never equals a valid
        // place, so the wait keeps failing.
        if (f->FormStyle() == fsMDIChild) return sub(f) ? sub(f)->geometry() : QRect();
        return x().FrameRect(x().WindowOf(f->Handle()));
    };
    // A child drawn whole in its frame, nothing outside the client area.
    auto whole = [&](TForm* f) {
        // Only docked MDI children are checked for being drawn whole; the main window and undocked
        // forms always pass.
        if (f == MainForm || f->FormStyle() != fsMDIChild) return true;
        // The child widget must fill the frame's contents exactly, and the area must show no
        // scroll bars, which would appear if any frame reached outside it.
        return sub(f) && f->Handle()->geometry() == sub(f)->contentsRect() &&
               !area()->horizontalScrollBar()->isVisible() && !area()->verticalScrollBar()->isVisible();
    };
    // Walks MDIChildren from the back and returns the last form whose dynamic type matches;
    // nullptr when there is none.
    auto newest = [&](const std::type_info& type) -> TForm* {
        const std::vector<TForm*> children = MainForm->MDIChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (typeid(**it) == type) return *it;
        return nullptr;
    };
    // Presses the key, then waits until the child list has grown and the chosen form is visible.
    // With no type it takes the last child. The wait's result is ignored, so callers assert the
    // form is not null.
    auto open = [&](const char* key, const std::type_info* type) -> TForm* {
        const size_t before = MainForm->MDIChildren().size();
        x().Key(key);
        TForm* f = nullptr;
        WaitUntil([&] {
            if (MainForm->MDIChildren().size() <= before) return false;
            f = type ? newest(*type) : MainForm->MDIChildren().back();
            return f && f->Handle()->isVisible();
        });
        return f;
    };
    // After Restart the form is looked up again, by type for a child or as MainForm for the main
    // window, instead of reusing the old pointer.
    auto restart = [&](const std::type_info* type) -> TForm* {
        Restart();
        TForm* f = MainForm;
        if (type) WaitUntil([&] { return (f = newest(*type)) != nullptr; });
        return f;
    };
    auto maximised = [&](TForm* f) {
        // A child's own state is enough. For the main window the screen must also carry the
        // vertical maximised flag, so the form and the window manager agree.
        if (f != MainForm) return f->WindowState() == wsMaximized;
        return f->WindowState() == wsMaximized && x().HasState(MainWindow(), "MAXIMIZED_VERT");
    };
    // The main window maximised or made normal as a task bar does.
    auto toggleMain = [&] { x().RequestMaximize(MainWindow(), !Maximised(MainWindow())); };
    for (const Row& row : rows) {
        const std::string kind = row.key ? row.key : "main window";
        SCOPED_TRACE(kind + ": " + names[row.route]);
        // Every row starts from the same layout: the main window at mainPlace, state 0.
        WriteAll(File(), LayoutFileText(LayoutMain(mainPlace.x(), mainPlace.y(), mainPlace.width(), mainPlace.height(), 0)));
        StartProgram();
        TForm* f = row.key ? open(row.key, nullptr) : MainForm;
        ASSERT_NE(f, nullptr);
        // The child's dynamic type is kept, so a close-and-reopen or a restart finds the same kind
        // of window again.
        const std::type_info* type = row.key ? &typeid(*f) : nullptr;
        QRect place = row.key ? QRect(37, 23, f->Width(), f->Height()) : mainPlace;
        if (row.place.isValid()) place = row.place;
        // The main window's place comes from the layout file just written, so only children are
        // moved here.
        if (f != MainForm) f->SetBounds(place.x(), place.y(), place.width(), place.height());  // the main window's is the layout's
        // The starting point every round must come back to: the screen and the form's report both
        // equal place.
        ASSERT_TRUE(WaitUntil([&] { return shown(f) == place && said(f) == place; })) << text(shown(f)) << " " << text(said(f));
        // Set in round 0 from the form's report; later rounds must undock to the same rectangle.
        QRect undocked;  // where the undocked window stands, the same each round
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            switch (row.route) {
            case HideShow:  // as undocking a child does
                f->Hide();
                // The waits watch the main window's visibility; rows list this route only for the
                // main window.
                ASSERT_TRUE(WaitUntil([&] { return !x().Viewable(MainWindow()); }));
                f->Show();
                ASSERT_TRUE(WaitUntil([&] { return x().Viewable(MainWindow()); }));
                break;
            case MinimiseRestore:
                if (f == MainForm) {
                    // The main window is minimised through the window manager, as a user would do
                    // it, and then brought back by activation.
                    x().RequestMinimize(MainWindow());
                    ASSERT_TRUE(WaitUntil([&] { return x().WmState(MainWindow()) == 3 && f->WindowState() == wsMinimized; }));
                    x().RequestActivate(MainWindow());
                } else {
                    // Children change state through the form. sub(f) is used without a check
                    // because the child is docked here.
                    f->SetWindowState(wsMinimized);
                    ASSERT_TRUE(WaitUntil([&] { return sub(f)->isMinimized(); }));
                    f->SetWindowState(wsNormal);
                }
                break;
            case MaximiseRestore:
                if (f == MainForm) toggleMain();
                else f->SetWindowState(wsMaximized);
                ASSERT_TRUE(WaitUntil([&] { return maximised(f); }));
                if (f == MainForm) toggleMain();
                else f->SetWindowState(wsNormal);
                break;
            case MinimizeAll:
                // Runs the Window menu's Minimize All action on every child at once.
                MainForm->WindowMinimizeAll1->Execute();
                // The ctrl+s row has no minimise box: it must stay normal, and the break goes
                // straight to the common check after the switch.
                if (!(f->BorderIcons() & biMinimize)) {
                    EXPECT_EQ(f->WindowState(), wsNormal) << "minimised without a minimise box";
                    break;
                }
                ASSERT_TRUE(WaitUntil([&] { return sub(f)->isMinimized(); }));
                f->SetWindowState(wsNormal);
                break;
            case UndockDock: {
                // Rows list this route only for ctrl+p and ctrl+w, the kinds cast here, whose
                // forms have an UndockButton.
                auto* world = dynamic_cast<TWorldForm*>(f);
                auto* preferred = dynamic_cast<TPreferredForm*>(f);
                TButton* button = world ? world->UndockButton : preferred->UndockButton;
                x().Click(x().Centre(button->Handle()));  // "Un&dock"
                // Undocked means the form is no longer an MDI child and its own window has become
                // active.
                ASSERT_TRUE(WaitUntil([&] { return f->FormStyle() != fsMDIChild && Active(f->Handle()); }));
                // The undocked window's frame on screen must match what the form reports.
                ASSERT_TRUE(WaitUntil([&] { return x().FrameRect(x().WindowOf(f->Handle())) == said(f); })) << text(said(f));
                if (round == 0) undocked = said(f);
                EXPECT_EQ(said(f), undocked) << "the undocked window moved";
                // The undocked top-level window, kept so that after docking its removal from the
                // stack can be checked (StackPosition below 0).
                const unsigned long alone = x().WindowOf(f->Handle());
                x().Click(x().Centre(button->Handle()));  // "&Dock", at the same spot
                // Once the window manager has taken the window's frame away from that
                // spot, and framed the main window in its place.
                ASSERT_TRUE(WaitUntil([&] {
                    // Docking is done only when all of these hold: the child is back and visible,
                    // the main window is active, focus is back on the button, the undocked window
                    // has left the stack and the main frame matches the main form's report.
                    return f->FormStyle() == fsMDIChild && f->Handle()->isVisible() && Active(MainForm->Handle()) &&
                           QApplication::focusWidget() == button->Handle() && x().StackPosition(alone) < 0 &&
                           x().FrameRect(MainWindow()) == said(MainForm);
                }));
                // Its fields take a click and the keys at once.
                TEdit* amount = world ? world->Edit1 : preferred->Edit1;
                // The click must put the focus in the field straight after docking.
                ASSERT_TRUE(ClickInto(amount));
                // 41+round always has two digits, so the text must grow by exactly two characters
                // and contain them. For example, "100" becomes five characters holding "41" in
                // round 0.
                const std::string typed = std::to_string(41 + round), before = amount->Text();
                x().Type(typed);
                EXPECT_TRUE(WaitUntil([&] { return amount->Text().size() == before.size() + 2 &&
                                                   amount->Text().find(typed) != std::string::npos; }))
                    << amount->Text();
                break;
            }
            case CloseReopen:
                f->Close();
                // The close is complete once no child of that type is left, and only then is it
                // reopened with the same key; f now points to the new form.
                ASSERT_TRUE(WaitUntil([&] { return newest(*type) == nullptr; }));
                f = open(row.key, type);
                ASSERT_NE(f, nullptr);
                break;
            case ExitStart:
                // A full exit and start. For the main window the place must come back from the
                // layout file written at the exit.
                f = restart(type);
                ASSERT_NE(f, nullptr);
                break;
            case ExitMaximised:
            case ExitMinimised: {
                // Only ExitMaximised is listed for the main window, because toggleMain can only
                // maximise it, not minimise it.
                const bool max = row.route == ExitMaximised;
                if (f == MainForm) toggleMain();
                else f->SetWindowState(max ? wsMaximized : wsMinimized);
                ASSERT_TRUE(WaitUntil([&] { return max ? maximised(f) : f->WindowState() == wsMinimized; }));
                f = restart(type);
                ASSERT_NE(f, nullptr);
                // The state held at exit must be restored by the start; then returning to normal
                // must give back the original place.
                ASSERT_TRUE(WaitUntil([&] { return max ? maximised(f) : f->WindowState() == wsMinimized; }));
                if (f == MainForm) toggleMain();
                else f->SetWindowState(wsNormal);
                break;
            }
            }
            // The check shared by every route: normal state, screen and report both at place, and
            // a child drawn whole.
            EXPECT_TRUE(WaitUntil([&] { return f->WindowState() == wsNormal && shown(f) == place && said(f) == place && whole(f); }))
                << "on screen " << text(shown(f)) << ", reported " << text(said(f)) << ", state " << f->WindowState()
                << (whole(f) ? "" : ", not drawn whole");
            // Stops the rounds at the first failure, so one fault is not reported three times.
            if (HasFailure()) break;
        }
        Quit();
        // After Quit the file is checked for main-window rows and for children after a plain exit
        // and start.
        if (row.key == nullptr || row.route == ExitStart) {
            const std::string block = row.key ? "WINDOW" : "MAIN";
            const std::string written = ReadAll(File());
            // LEFT and TOP are always read from the file. WIDTH and HEIGHT are read only for the
            // main window; for a child the place's own size fills them, so only its position is
            // compared.
            EXPECT_EQ(QRect(LayoutNumber(written, block, "LEFT"), LayoutNumber(written, block, "TOP"),
                            row.key ? place.width() : LayoutNumber(written, block, "WIDTH"),
                            row.key ? place.height() : LayoutNumber(written, block, "HEIGHT")),
                      place);
        }
        // Returns before building a new application, so later rows do not run on top of a failed
        // one.
        if (HasFailure()) return;
        app = std::make_unique<TApplication>();
        ResetClosedStates();
    }
}

// Started without a layout file, the main window opens maximised; made normal,
// its whole frame is on screen, and so it is stored.
TEST_F(LayoutFile, TheMainWindowMadeNormalAfterAStartWithoutLayoutIsOnScreen) {
    // Two starts: with no layout file written (the empty string skips WriteAll), and with a layout
    // far off screen at -900,-5000 in state 2.
    for (const std::string& layout : {std::string(), LayoutFileText(LayoutMain(-900, -5000, 800, 600, 2))}) {
        if (!layout.empty()) WriteAll(File(), layout);
        StartProgram();
        // In both cases the window must come up maximised in the form and on the screen.
        ASSERT_TRUE(WaitUntil([&] { return Maximised(MainWindow()) && MainForm->WindowState() == wsMaximized; }));
        // Unmaximises as a task bar would.
        x().RequestMaximize(MainWindow(), false);
        ASSERT_TRUE(WaitUntil([&] { return MainForm->WindowState() == wsNormal && !Maximised(MainWindow()); }));
        const QRect screen(0, 0, DesktopWidth(), DesktopHeight());
        auto frame = [&] { return x().FrameRect(MainWindow()); };
        // The whole frame must lie on the desktop, and the form's report must match it.
        EXPECT_TRUE(WaitUntil([&] {
            return screen.contains(frame()) &&
                   QRect(MainForm->Left(), MainForm->Top(), MainForm->Width(), MainForm->Height()) == frame();
        })) << frame().x() << "," << frame().y() << " " << frame().width() << "x" << frame().height();
        Quit();
        const std::string written = ReadAll(File());
        // Only the stored top-left corner is checked, and it must be on screen.
        EXPECT_TRUE(screen.contains(QPoint(LayoutNumber(written, "MAIN", "LEFT"), LayoutNumber(written, "MAIN", "TOP"))));
        app = std::make_unique<TApplication>();
        ResetClosedStates();
    }
}

TEST_F(LayoutFile, AMaximisedChildReopensMaximisedAndNewChildrenFillTheWorkspaceOrStayNormal) {
    // The layout holds one world window in state 2 and the main window at 0,0 1000x800 in normal
    // state.
    WriteAll(File(), LayoutFileText(LayoutWorld("1", 0, 1, 10, 10, 2) + LayoutMain(0, 0, 1000, 800, 0)));
    StartProgram();
    TWorldForm* world = Shown<TWorldForm>();
    ASSERT_NE(world, nullptr);
    auto* area = static_cast<QMdiArea*>(MainForm->ClientWidget());
    // The world window is the only child at this point, so the first sub-window is its frame.
    QMdiSubWindow* sub = area->subWindowList().front();
    // Reopened before the main window showed, it still shows its title.
    EXPECT_NE(sub->windowTitle().toStdString().find(" -> "), std::string::npos) << sub->windowTitle().toStdString();
    // Maximised means the frame has exactly the viewport's size.
    ASSERT_TRUE(WaitUntil([&] { return world->WindowState() == wsMaximized && sub->size() == area->viewport()->size(); }))
        << sub->width() << "x" << sub->height() << " in " << area->viewport()->width() << "x" << area->viewport()->height();
    // A child opened now is normal, above it (a maximised one would fill the
    // workspace exactly); never shifted, never with scroll bars.
    auto fits = [&](TForm* child) {
        // Finds the frame whose widget is this child's handle; a missing or hidden frame fails.
        QMdiSubWindow* frame = nullptr;
        for (QMdiSubWindow* s : area->subWindowList())
            if (s->widget() == child->Handle()) frame = s;
        if (!frame || !frame->isVisible()) return false;
        // Either maximised and filling the viewport exactly, or normal in both the frame and the
        // form. In both cases the widget must fill its frame and no scroll bars may show.
        const bool maximised = frame->isMaximized() && frame->geometry() == area->viewport()->rect();
        const bool normal = !frame->isMaximized() && child->WindowState() == wsNormal;
        return (maximised || normal) && child->Handle()->geometry() == frame->contentsRect() &&
               !area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible();
    };
    for (const char* key : {"ctrl+p", "ctrl+s", "ctrl+w", "ctrl+t"}) {
        // "ctrl+t" is never pressed. It marks a round that first opens the rates window and
        // maximises it by hand, then opens a window with ctrl+w.
        if (std::string(key) == "ctrl+t") {  // once more, with a child the user maximised
            x().Key("ctrl+r");
            TRatesForm* rates = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (rates = MainForm->RatesWindow) && rates->Handle()->isVisible(); }));
            // Brought to normal first, so the double click below is what maximises it.
            rates->SetWindowState(wsNormal);
            ASSERT_TRUE(WaitUntil([&] { return rates->WindowState() == wsNormal; }));
            QWidget* frame = rates->Handle()->parentWidget();
            // A point 8 pixels below the top of the frame, at its middle, taken as the title bar.
            x().DoubleClick(x().RootPos(frame, QPoint(frame->width() / 2, 8)));  // its title bar
            ASSERT_TRUE(WaitUntil([&] { return rates->WindowState() == wsMaximized; }));
            key = "ctrl+w";
        }
        const std::vector<TForm*> before = MainForm->MDIChildren();
        x().Key(key);
        // Exactly one new child per key, taken below as the last in MDIChildren.
        ASSERT_TRUE(WaitUntil([&] { return MainForm->MDIChildren().size() == before.size() + 1; })) << key;
        TForm* child = MainForm->MDIChildren().back();
        EXPECT_TRUE(WaitUntil([&] { return fits(child); })) << key << ": " << child->Caption();
        if (std::string(key) == "ctrl+s") {
            EXPECT_EQ(child->WindowState(), wsNormal);  // it has no maximise box
        }
    }
    Quit();
    // The one child still maximised (the rates window took the state over) is written so.
    const std::string written = ReadAll(File());
    // first == rfind proves there is exactly one "<STATE>2</STATE>"; with none, both are npos, and
    // the EXPECT_NE above catches that.
    const size_t first = written.find("<STATE>2</STATE>");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(first, written.rfind("<STATE>2</STATE>"));
}

TEST_F(LayoutFile, OneChildIsActiveAfterTheLayoutIsRestoredAndTakesTheKeys) {
    // Builds a WINDOW block by hand with CRLF line ends. It always stores -1 for WIDTH and HEIGHT,
    // and puts the given middle lines after TYPE.
    auto element = [](const std::string& type, const std::string& middle, int x, int y, int state) {
        return "  <WINDOW>\r\n    <TYPE>" + type + "</TYPE>\r\n" + middle + LayoutElement("LEFT", x) +
               LayoutElement("TOP", y) + LayoutElement("WIDTH", -1) + LayoutElement("HEIGHT", -1) +
               LayoutElement("STATE", state) + "  </WINDOW>\r\n\r\n";
    };
    // A Cross window at 40,40 in state 0, written between the world window and the minimised ones.
    const std::string cross = element("Cross", "    <VALUE>1</VALUE>\r\n" + LayoutElement("ONE", 0) + LayoutElement("TWO", 1) +
                                                    LayoutElement("THREE", 2) + LayoutElement("FOUR", 3), 40, 40, 0);
    // Runs once with 1 and once with 31 minimised world windows after the others, so the last
    // windows restored are minimised.
    for (int minimised : {1, 31}) {
        std::string windows = LayoutWorld("5", 0, 1, 10, 10) + cross;
        for (int i = 0; i < minimised; ++i) windows += LayoutWorld("7", 1, 0, 20, 20, 1);
        WriteAll(File(), LayoutFileText(windows + LayoutMain(0, 0, 1000, 800, 0)));
        StartProgram();
        auto* area = static_cast<QMdiArea*>(MainForm->ClientWidget());
        // Counts the frames drawn as active; exactly one is allowed.
        auto drawnActive = [&] {
            int n = 0;
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->windowState() & Qt::WindowActive) ++n;
            return n;
        };
        // The world window, the Cross window and every minimised one must all be restored.
        ASSERT_TRUE(WaitUntil([&] { return area->subWindowList().size() == 2 + minimised; }));
        ASSERT_TRUE(WaitUntil([&] { return Active(MainForm->Handle()) && area->activeSubWindow(); }));
        QMdiSubWindow* active = area->activeSubWindow();
        EXPECT_EQ(drawnActive(), 1) << minimised << " minimised";
        EXPECT_TRUE(active->windowState() & Qt::WindowActive);
        EXPECT_FALSE(active->isMinimized()) << "the keys would go to no window in sight";
        // The Window menu ticks it, and typing reaches it.
        EXPECT_EQ(MainForm->ActiveMDIChild()->Handle(), active->widget());
        // The key focus must sit inside the active child's widget.
        EXPECT_TRUE(WaitUntil([&] {
            return QApplication::focusWidget() && active->widget()->isAncestorOf(QApplication::focusWidget());
        }));
        Quit();
        app = std::make_unique<TApplication>();
        ResetClosedStates();
    }
}
