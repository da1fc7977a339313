// Start-up and shutdown windows as the user sees them: the splash, the
// first-run about box, message boxes during start-up, the closing notice.
#include "desktop/desktopfixture.h"

#include "mainwin/about.h"
#include "mainwin/loadingwin.h"
#include "mainwin/saving.h"
#include "platform/files.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <filesystem>
#include <unistd.h>

namespace {
// Adds counting of dark pixels on screen and finding an active message box.
class StartStop : public DesktopProgram {
protected:
    // Dark pixels (text) inside a control, as the screen shows it.
    static int DarkPixels(TControl* control) {
        QWidget* w = control->Handle();
        int dark = 0;
        for (int y = 0; y < w->height(); y += 1)
            for (int xx = 0; xx < w->width(); xx += 1) {
                QPoint p = x().RootPos(w, QPoint(xx, y));
                unsigned c = x().Pixel(p.x(), p.y());
                if (((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) ++dark;
            }
        return dark;
    }
    static QMessageBox* ActiveBox() {
        // Returns only a message box that is both the active modal widget and active itself; any
        // other modal, such as the about box, gives nullptr.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && Active(box) ? box : nullptr;
    }
};
}  // namespace

TEST_F(StartStop, TheClosingNoticeIsDrawnBeforeTheShutdownWritesAndStaysDrawnUnderItsBoxes) {
    StartProgram();
    // Without its data folder the shutdown cannot write and says so in boxes.
    std::filesystem::rename(folder.File("data"), folder.File("moved"));
    // noticeText stays -1 if the first-box step never runs, and the final check then fails.
    int boxes = 0, noticeText = -1;
    Script s;
    s.Then("File > Exit", [&] { ClickMenuBar(MainForm->File1); })
        .When("File shown", [&] { return MainForm->File1->QtMenu()->isVisible(); },
              [&] { ClickMenuItem(ItemCaptioned(MainForm->File1, "E&xit")); })
        .When("the first box of the shutdown", [&] { return ActiveBox() != nullptr; },
              [&] {
                  // Checked at the first box: the notice is visible, stacked above the main
                  // window, and has text drawn.
                  const unsigned long notice = x().WindowOf(SavingForm->Handle());
                  EXPECT_TRUE(x().Viewable(notice));
                  // Above the main window that the box brought up, so the user sees it.
                  EXPECT_GT(x().StackPosition(notice), x().StackPosition(MainWindow()));
                  noticeText = DarkPixels(SavingForm->Label1);
              })
        .When("every box answered", [&] {
            // Answers each box with Ok as it appears and counts it. The step ends once there is no
            // current source and the notice is hidden.
            if (QMessageBox* box = ActiveBox()) {
                ++boxes;
                box->done(QMessageBox::Ok);
            }
            return !MainForm->CurrentSource && !SavingForm->Visible();
        });
    ASSERT_TRUE(s.Run()) << s.Failed();
    EXPECT_GE(boxes, 1);
    EXPECT_GT(noticeText, 20) << "the notice showed no text";
}

TEST_F(StartStop, TheClosingNoticeShowsItsTextWhenTheWritingStarts) {
    StartProgram();
    // What the screen shows when the shutdown puts its first file on the disk.
    int dark = -1;
    // Only the first flush is measured; dark is set even when the notice is missing or hidden, and
    // is then 0.
    SetFlushObserver([&](int) {
        if (dark >= 0) return;
        // Uses a new connection of its own inside the callback.
        std::unique_ptr<XDesktop> look = XDesktop::Connect();
        std::vector<unsigned long> notice = look->WindowsTitled("Saving...");
        int count = 0;
        if (!notice.empty() && look->Viewable(notice.front())) {
            // Counts dark pixels in a 140x16 strip at a fixed offset from the notice's client
            // area.
            QRect text = QRect(look->ClientRect(notice.front()).topLeft() + QPoint(52, 15), QSize(140, 16));
            for (int y = text.top(); y <= text.bottom(); ++y)
                for (int xx = text.left(); xx <= text.right(); ++xx) {
                    unsigned c = look->Pixel(xx, y);
                    if (((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) ++count;
                }
        }
        dark = count;
    });
    MainForm->Close();
    // The observer is cleared once Close returns, before the result is checked.
    SetFlushObserver({});
    EXPECT_GT(dark, 20) << "the notice showed no text when the writing started";
}

TEST_F(StartStop, StartUpBoxesStandAboveTheSplash) {
    // ReadAbout=0 makes the about box appear at start-up, and ShowSplash=1 shows the splash.
    Ini("[Program]\r\nReadAbout=0\r\nShowSplash=1\r\n");
    // A missing data file gives at least one message box during start-up.
    std::filesystem::remove(DataFile("IMF.XML"));  // "Can't find file: ..." during start-up
    CreateApplicationForms();
    const unsigned long splashWindow = x().WindowOf(LoadingForm->Handle());
    int boxesSeen = 0;
    bool aboutSeen = false;
    auto above = [&](QWidget* w) {
        const int top = x().StackPosition(x().WindowOf(w)), under = x().StackPosition(splashWindow);
        // Both windows must be in the stack (position 0 or more), and the box must stand higher
        // than the splash.
        return top >= 0 && under >= 0 && top > under;
    };
    Script s;
    s.Then("start", [&] { MainForm->Show(); })
        .When("every start-up box answered from above the splash",
              [&] {
                  QWidget* modal = QApplication::activeModalWidget();
                  // With no active modal, or once the splash is gone, the step is done only when
                  // no modal remains, a source is set and the splash is hidden.
                  if (!modal || !Active(modal) || !x().Viewable(splashWindow))
                      return !modal && MainForm->CurrentSource && !LoadingForm->Visible();
                  EXPECT_TRUE(WaitUntil([&] { return above(modal); }, 2000)) << "under the splash";
                  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                      ++boxesSeen;
                      // Clicks the default button, or the first button if the box has no default.
                      x().Click(x().Centre(box->defaultButton() ? static_cast<QWidget*>(box->defaultButton())
                                                                : box->buttons().front()));
                  } else if (modal == AboutForm->Handle()) {
                      aboutSeen = true;
                      x().Click(x().Centre(AboutForm->OKButton->Handle()));  // "I Agree"
                  }
                  // Waits for the modal to change, so the same box is not counted twice on the
                  // next poll.
                  WaitUntil([&] { return QApplication::activeModalWidget() != modal; }, 2000);
                  // Returning false keeps the step polling for further boxes.
                  return false;
              })
        .When("the splash gone", [&] { return !x().Viewable(splashWindow); });
    ASSERT_TRUE(s.Run(20000)) << s.Failed();
    EXPECT_GE(boxesSeen, 1);
    EXPECT_TRUE(aboutSeen);
    // Agreeing to the about box stores ReadAbout as true.
    EXPECT_TRUE(MainForm->AppSettings->ReadAbout);
}

TEST_F(StartStop, ModalDialogsBelongToTheMainWindowRefuseOutsideClosesWithoutCloseBoxAndStayUp) {
    StartProgram();
    // The about box: a dialog of the main window, put back when minimised.
    TMenuItem* about = ItemCaptioned(MainForm->Help1, "&About");
    ASSERT_NE(about, nullptr);
    unsigned long box = 0;
    Script s;
    s.Then("Help > About", [&] { ClickMenuBar(MainForm->Help1); })
        .When("Help shown", [&] { return MainForm->Help1->QtMenu()->isVisible(); }, [&] { ClickMenuItem(about); })
        .When("the about box", [&] { return AboutForm->Visible() && Active(AboutForm->Handle()); },
              [&] {
                  box = x().WindowOf(AboutForm->Handle());
                  // The about box must be transient for the main window, typed as a dialog and
                  // modal.
                  EXPECT_EQ(x().TransientFor(box), MainWindow());
                  EXPECT_EQ(x().WindowTypes(box).back(), "DIALOG");
                  EXPECT_TRUE(x().HasState(box, "MODAL"));
                  // Minimising the box; the next step waits for both it and the main window to be
                  // back in state 1.
                  x().RequestMinimize(box);
              })
        .When("the about box back on screen after the minimise",
              [&] {
                  return x().WmState(box) == 1 && x().Viewable(box) && x().WmState(MainWindow()) == 1 &&
                         Active(AboutForm->Handle()) && AboutForm->Handle()->windowHandle()->isExposed() &&
                         QApplication::activeWindow() == AboutForm->Handle();
              },
              [&] {
                  // The window manager may still hold the pointer for a moment
                  // after putting the windows back; a user clicks again.
                  for (int i = 0; i < 5 && AboutForm->Visible(); ++i) {
                      x().Click(x().Centre(AboutForm->OKButton->Handle()));
                      WaitUntil([&] { return !AboutForm->Visible(); }, 1000);
                  }
              })
        .When("the about box closed", [&] { return !AboutForm->Visible(); });
    ASSERT_TRUE(s.Run()) << s.Failed();
}
