// The real tray program on a desktop with a notification area: its icon
// acts when a button is released over it, and Exit ends it whatever it shows.
#include "desktop/xdesktop.h"
#include "platform/forms.h"
#include "platform/winapi.h"
#include "support/layoutfile.h"
#include "support/testenv.h"

#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Ctrl+Alt+K as the tray program stores its hot key.
constexpr int HotKeyValue = 0x4000 | 0x8000 | 'K';

class TrayProgram : public ::testing::Test {
public:
    void SetUp() override {
        CopyShippedData(folder.Path());
        const InstalledProgram installed = InstallProgram(TV_POCKETVANE_PROGRAM, folder.Path());
        program = installed.program;
        runtime = installed.runtime;
    }
    void TearDown() override {
        if (HasFailure()) x().ScreenshotOfFailure();
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    static XDesktop& x() { return XDesktop::Get(); }

    // Starts the program and waits for its icon in the notification area.
    bool Start(const std::string& extraVariable = "", const std::string& settings = "") {
        WriteAll(folder.File("pocketvane.ini"),
                 "[PocketvaneProgram]\r\nHotKey=" + std::to_string(HotKeyValue) + "\r\n" + settings);
        return Launch(extraVariable);
    }
    // Starts the program on the settings it has.
    bool Launch(const std::string& extraVariable = "") {
        pid = StartProgram(program, "xcb", runtime, extraVariable);
        scale = extraVariable == "QT_SCALE_FACTOR=2" ? 2 : 1;
        if (pid == 0) return false;
        // Until the notification area has taken the icon in and stopped moving it.
        QRect last;
        int still = 0;
        return WaitUntil(
            [&] {
                const unsigned long icon = Icon();
                const QRect at = icon ? x().ClientRect(icon) : QRect();
                still = icon && at == last ? still + 1 : 0;
                last = at;
                return still >= 5;
            },
            10000);
    }
    // The icon's window, embedded in the notification area.
    unsigned long Icon() const {
        for (unsigned long w : x().ViewableNamed("Pocketvane"))
            if (x().ClientRect(w).width() <= 64 && x().FrameOf(w) != w) return w;
        return 0;
    }
    QPoint IconCentre() const { return x().ClientRect(Icon()).center(); }
    // A managed window of the program with this title, or 0.
    unsigned long Window(const std::function<bool(const std::string&)>& titled) const {
        for (unsigned long w : x().WindowsOf(pid, false))
            if (titled(x().Title(w))) return w;
        return 0;
    }
    // The tray menu's window: a popup of the program taller than a tooltip.
    unsigned long MenuWindow() const {
        const std::vector<unsigned long> managed = x().WindowsOf(pid, false);
        for (unsigned long w : x().WindowsOf(pid, true))
            if (std::find(managed.begin(), managed.end(), w) == managed.end() && x().ClientRect(w).height() > 100)
                return w;
        return 0;
    }
    bool Menu() const { return MenuWindow() != 0; }
    bool Ended(int ms) {
        return WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, ms) && (pid = 0, true);
    }
    bool LockHeld() const { return LockHeldIn(runtime, "Pocketvane"); }
    // The tray menu's item `index` (as the program lists them, separators
    // included), chosen by its letter once a right click on the icon has
    // opened the menu (where it opens may still change under load).
    void Choose(int index) {
        x().Click(IconCentre(), 3);
        // Once the menu is up at its whole size (that of the same menu laid out
        // here), and so has the keyboard.
        QRect menu, last;
        ASSERT_TRUE(WaitUntil([&] {
            last = menu;
            menu = Menu() ? x().ClientRect(MenuWindow()) : QRect();
            return menu.isValid() && menu == last && menu.height() == MenuHeight() * scale;
        }, 30000)) << "no menu";
        const std::string caption = Captions()[index];
        x().Key(std::string(1, static_cast<char>(std::tolower(caption[caption.find('&') + 1]))));
        ASSERT_TRUE(WaitUntil([&] { return !Menu(); })) << "the menu stayed open";
    }
    static std::vector<std::string> Captions() {
        return {"H&elp", "&About", "&Launch Tallyvane", "&Config", "-", "&Hide", "&Show", "-", "E&xit"};
    }
    // The tray menu's height: the same menu laid out here, with the toolkit,
    // style and font the program uses.
    static int MenuHeight() {
        EnsureToolkit();
        QMenu menu;
        QPixmap picture(16, 16);
        picture.fill(Qt::gray);
        for (const std::string& caption : Captions())
            if (caption == "-") menu.addSeparator();
            else menu.addAction(QIcon(picture), QString::fromStdString(caption));
        return menu.sizeHint().height();
    }
    void ChooseExit() { Choose(8); }

    TempFolder folder;
    std::string program, runtime;
    pid_t pid = 0;
    int status = 0;
    int scale = 1;  // of the program's pixels to the screen's
};

bool IsConverter(const std::string& title) { return title == "Pocketvane" || title.find(" -> ") != std::string::npos; }
}  // namespace

TEST_F(TrayProgram, ButtonsActWhenReleasedOverTheIcon) {
    ASSERT_TRUE(Start());
    const QPoint icon = IconCentre();
    x().MoveTo(icon);
    x().Press(3);
    // Held down: no menu yet (the program had the press: a key press after it arrives).
    EXPECT_FALSE(WaitUntil([&] { return Menu(); }, 300));
    x().Release(3);
    ASSERT_TRUE(WaitUntil([&] { return Menu(); })) << "the menu did not open on the release";
    x().Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Menu(); }));

    x().MoveTo(icon);
    x().Press(1);
    EXPECT_FALSE(WaitUntil([&] { return Window(IsConverter) != 0; }, 300));
    x().Release(1);
    EXPECT_TRUE(WaitUntil([&] { return Window(IsConverter) != 0; })) << "the converter did not show on the release";
    x().Click(icon);  // and hides again
    EXPECT_TRUE(WaitUntil([&] { return Window(IsConverter) == 0; }));
    ChooseExit();
    EXPECT_TRUE(Ended(5000));
}

TEST_F(TrayProgram, ButtonsActOnAScaledDesktopToo) {
    ASSERT_TRUE(Start("QT_SCALE_FACTOR=2"));
    x().Click(IconCentre(), 3);
    ASSERT_TRUE(WaitUntil([&] { return Menu(); })) << "no menu";
    x().Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Menu(); }));
    x().Click(IconCentre());
    EXPECT_TRUE(WaitUntil([&] { return Window(IsConverter) != 0; }));
    ChooseExit();
    EXPECT_TRUE(Ended(5000));
}

TEST_F(TrayProgram, ExitEndsTheProgramWhateverItShowsAndFreesTheLock) {
    struct Case {
        const char* name;
        std::function<void(TrayProgram&)> show;
        std::function<bool(const std::string&)> shown;
    };
    const Case cases[] = {
        {"converter by the hot key",
         [](TrayProgram&) {
             ASSERT_TRUE(WaitUntil([] { return x().KeyGrabbed("ctrl+alt+k"); }));
             x().Key("ctrl+alt+k");
         },
         IsConverter},
        {"converter by a click", [](TrayProgram& t) { x().Click(t.IconCentre()); }, IsConverter},
        {"about box", [](TrayProgram& t) { t.Choose(1); },
         [](const std::string& title) { return title == "About"; }},
        {"hot-key dialog", [](TrayProgram& t) { t.Choose(3); },
         [](const std::string& title) { return title == "HotKey Config"; }},
    };
    const int rounds = 5;
    for (const Case& c : cases) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            ASSERT_TRUE(Start());
            c.show(*this);
            ASSERT_TRUE(WaitUntil([&] { return Window(c.shown) != 0; })) << "not shown";
            ChooseExit();
            // (Ending takes a few hundred milliseconds under the sanitizers;
            // a loaded machine may take longer.)
            ASSERT_TRUE(Ended(5000)) << "still running five seconds after Exit";
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            EXPECT_FALSE(LockHeld());
            EXPECT_TRUE(WaitUntil([&] { return Icon() == 0; }));
        }
    }
}

TEST_F(TrayProgram, TheConvertersLettersPressItsButtonsAtOnceAndTheAboutBoxOpensAboveIt) {
    ASSERT_TRUE(Start());
    Choose(6);  // "&Show": the converter, which stays on top
    ASSERT_TRUE(WaitUntil([&] { return Window(IsConverter) != 0 && x().ActiveWindow() == Window(IsConverter); }));
    // Each letter once, then a copy, with the clipboard as the witness: the
    // copy shows the first key's work only when both pressed their buttons
    // at the first press (and the program took the clipboard from us).
    const struct {
        const char* key;
        const char* copy;
        const char* clipboardBefore;
        const char* clipboardAfter;
    } rows[] = {{"alt+p", "alt+c", "42", "42"}, {"alt+l", "alt+c", "-", "0"}, {"alt+a", "alt+o", "17", "17"}};
    for (const auto& row : rows) {
        QApplication::clipboard()->setText(row.clipboardBefore);
        x().Key(row.key);
        x().Key(row.copy);
        EXPECT_TRUE(WaitUntil([&] {
            return !QApplication::clipboard()->ownsClipboard() && QApplication::clipboard()->text() == row.clipboardAfter;
        })) << row.key << ": " << QApplication::clipboard()->text().toStdString();
    }
    Choose(1);
    auto about = [&] { return Window([](const std::string& t) { return t == "About"; }); };
    ASSERT_TRUE(WaitUntil([&] { return about() != 0 && x().ActiveWindow() == about(); }));
    EXPECT_TRUE(WaitUntil([&] { return x().StackPosition(about()) > x().StackPosition(Window(IsConverter)); }))
        << "the About box is under the converter";
    x().Key("Return");
    EXPECT_TRUE(WaitUntil([&] { return about() == 0; })) << "Enter did not press OK";
    ChooseExit();
    EXPECT_TRUE(Ended(5000));
}

// The main program ends through File > Exit once a window has been undocked
// (which hides the main window) and docked again.
TEST_F(TrayProgram, TheMainProgramEndsThroughExitAfterAWindowWasUndocked) {
    const std::string main = InstallProgram(TV_TALLYVANE_PROGRAM, folder.Path()).program;
    WriteAll(folder.File("tallyvane2.ini"), "[Program]\r\nReadAbout=1\r\nShowSplash=0\r\n");
    // A World window from the layout file, the active child at start.
    WriteAll(folder.File("data/windowSettings.xml"), LayoutFileText(LayoutWorld("1", 0, 1, 10, 10)));
    pid = StartProgram(main, "xcb", runtime);
    ASSERT_NE(pid, 0);
    auto titled = [&](const std::string& title) { return Window([&](const std::string& t) { return t == title; }); };
    ASSERT_TRUE(WaitUntil([&] { return titled("Tallyvane 2") != 0 && x().ActiveWindow() == titled("Tallyvane 2"); }, 10000));
    auto undocked = [&] {
        for (unsigned long w : x().WindowsOf(pid, false))
            if (x().Title(w).find(" -> ") != std::string::npos) return w;
        return 0ul;
    };
    x().Key("alt+d");  // the World window's "Un&dock": it stands alone, the main window goes
    ASSERT_TRUE(WaitUntil([&] { return undocked() != 0 && titled("Tallyvane 2") == 0; }))
        << "the World window did not undock";
    ASSERT_TRUE(WaitUntil([&] { return x().ActiveWindow() == undocked(); }));
    x().Key("alt+d");  // "&Dock"
    ASSERT_TRUE(WaitUntil([&] { return titled("Tallyvane 2") != 0 && x().ActiveWindow() == titled("Tallyvane 2"); }));
    x().Key("alt+f");
    x().Key("x");
    ASSERT_TRUE(Ended(5000)) << "still running after File > Exit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(ReadAll(folder.File("data/windowSettings.xml")).find("<TYPE>World</TYPE>"), std::string::npos);
}

// The converter keeps its frame's place and size however it is hidden and
// shown, and across an exit and a start; a stored place that would put it off
// the screen is brought on it.
TEST_F(TrayProgram, TheConverterKeepsItsPlaceWhicheverWayItIsHiddenAndShown) {
    auto converter = [&] { return Window(IsConverter); };
    auto hotKey = [](TrayProgram&) {
        ASSERT_TRUE(WaitUntil([] { return x().KeyGrabbed("ctrl+alt+k"); }));
        x().Key("ctrl+alt+k");
    };
    auto click = [](TrayProgram& t) { x().Click(t.IconCentre()); };
    auto menu = [](int item) { return [item](TrayProgram& t) { t.Choose(item); }; };
    struct Route {
        const char* name;
        std::function<void(TrayProgram&)> hide, show;
    };
    const Route routes[] = {
        {"hot key", hotKey, hotKey},
        {"tray click", click, click},
        {"menu", menu(5), menu(6)},
        {"close box", [&](TrayProgram&) { x().RequestClose(converter()); }, click},
        {"exit and start",
         [&](TrayProgram& t) {
             t.ChooseExit();
             ASSERT_TRUE(t.Ended(15000));
             ASSERT_TRUE(t.Launch());  // on the place it stored
         },
         click},
    };
    EnsureToolkit();
    const QRect screen(0, 0, DesktopWidth(), DesktopHeight());
    for (const QPoint stored : {QPoint(300, 300), QPoint(1100, 1025), QPoint(-700, -40)}) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.name) + " from " + std::to_string(stored.x()) + "," + std::to_string(stored.y()));
            ASSERT_TRUE(Start("", "Left=" + std::to_string(stored.x()) + "\r\nTop=" + std::to_string(stored.y()) + "\r\n"));
            click(*this);
            QRect first;
            ASSERT_TRUE(WaitUntil([&] { return converter() && (first = x().FrameRect(converter())).isValid(); }));
            if (screen.contains(QRect(stored, first.size()))) {
                EXPECT_TRUE(WaitUntil([&] { return (first = x().FrameRect(converter())).topLeft() == stored; }))
                    << first.x() << "," << first.y();
            } else {
                EXPECT_TRUE(WaitUntil([&] { return screen.contains(first = x().FrameRect(converter())); }))
                    << first.x() << "," << first.y() << " is off the screen";
            }
            for (int round = 0; round < 5 && !HasFailure(); ++round) {
                route.hide(*this);
                ASSERT_TRUE(WaitUntil([&] { return converter() == 0; })) << "round " << round << ": not hidden";
                route.show(*this);
                EXPECT_TRUE(WaitUntil([&] { return converter() && x().FrameRect(converter()) == first; }))
                    << "round " << round << ": at " << x().FrameRect(converter()).x() << ","
                    << x().FrameRect(converter()).y() << ", first at " << first.x() << "," << first.y();
            }
            ChooseExit();
            ASSERT_TRUE(Ended(15000));
            // (A place off the screen that was never left stays stored as it was
            // given; it is brought on screen whenever the converter shows.)
            const std::string ini = ReadAll(folder.File("pocketvane.ini"));
            if (first.topLeft() == stored) {
                EXPECT_NE(ini.find("Left=" + std::to_string(first.x()) + "\r\nTop=" + std::to_string(first.y())),
                          std::string::npos)
                    << ini;
            }
            if (HasFailure()) return;
        }
    }
}
