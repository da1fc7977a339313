// The child windows as a user works them with the mouse on a real desktop.
#include "desktop/desktopfixture.h"

#include "currency/currsource.h"
#include "windows/crosswin.h"
#include "windows/rateswin.h"
#include "windows/worldwin.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTreeView>

#include <vector>

namespace {
// Adds two helpers to DesktopProgram: one opens the rates window through its shortcut, the other
// turns a list row into a point on the screen that the X pointer can be sent to.
class ChildWindows : public DesktopProgram {
protected:
    // Sends ctrl+r as real keyboard input and waits until MainForm's RatesWindow exists and is
    // shown. It then returns whatever RatesWindow holds, which is null if the window never
    // appeared, so callers must check the result.
    TRatesForm* OpenRates() {
        x().Key("ctrl+r");
        WaitUntil([&] { return MainForm->RatesWindow && MainForm->RatesWindow->Handle()->isVisible(); });
        return MainForm->RatesWindow;
    }
    // Takes the centre of the row's first-column rectangle in the tree's viewport and maps it to
    // root-window coordinates. This assumes the TListView's handle is a QTreeView.
    static QPoint RowCentre(TListView* view, int row) {
        auto* tree = static_cast<QTreeView*>(view->Handle());
        return x().RootPos(tree->viewport(), tree->visualRect(tree->model()->index(row, 0)).center());
    }
};
}  // namespace

TEST_F(ChildWindows, ADoubleClickInTheRatesListsLeavesNoNeighbourChosen) {
    StartProgram();
    TRatesForm* rates = OpenRates();
    ASSERT_NE(rates, nullptr);
    TListView* left = rates->ListView2;
    // At least four rows, so that the row taken from index 1 has a neighbour that slides into its
    // place once it has moved.
    ASSERT_GT(left->Count(), 3);
    const std::string name = left->Item(1)->Caption();
    const int rightBefore = rates->ListView1->Count();
    x().DoubleClick(RowCentre(left, 1));
    // The right list growing by one shows that the move happened; the caption checks that follow
    // confirm it was the clicked row.
    ASSERT_TRUE(WaitUntil([&] { return rates->ListView1->Count() == rightBefore + 1; }));
    EXPECT_EQ(left->FindCaption(name), nullptr);
    EXPECT_NE(rates->ListView1->FindCaption(name), nullptr);
    // The row that slid into its place is not chosen, so nothing acts on it.
    EXPECT_TRUE(WaitUntil([&] { return left->SelCount() == 0; }, 1000)) << left->Selected()->Caption();
    // With nothing chosen in the left list, the button that acts on that list's choice must stay
    // disabled.
    EXPECT_FALSE(rates->ToPrefButton->Enabled());

    // The same from the right list back to the left.
    const int leftBefore = left->Count();
    // Found by caption because the test makes no assumption about where the moved row landed in
    // the right list.
    TListItem* moved = rates->ListView1->FindCaption(name);
    x().DoubleClick(RowCentre(rates->ListView1, moved->Index()));
    ASSERT_TRUE(WaitUntil([&] { return left->Count() == leftBefore + 1; }));
    EXPECT_TRUE(WaitUntil([&] { return rates->ListView1->SelCount() == 0; }, 1000));
    EXPECT_FALSE(rates->FromPrefButton->Enabled());
}

TEST_F(ChildWindows, NewChildrenCascadeInsideTheClientAreaAndComeBackWhereTheyWereWhenDocked) {
    StartProgram();
    auto* area = static_cast<QMdiArea*>(MainForm->ClientWidget());
    std::vector<TWorldForm*> worlds;
    for (int i = 0; i < 3; ++i) {
        x().Key("ctrl+w");
        // Each shortcut is awaited on its own, by OpenWindows growing to i+1. The next ctrl+w
        // therefore reaches a main window that has already taken in the previous one.
        ASSERT_TRUE(WaitUntil([&] { return MainForm->OpenWindows.size() == static_cast<size_t>(i + 1); }));
    }
    // Creation order lines worlds up with the order in which they were opened, so worlds[0] is the
    // first child. Each sub-window's whole frame must lie inside the viewport.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry())) << sub->x() << "," << sub->y();
        for (TCurrencyWindow* w : MainForm->OpenWindows)
            if (w->Handle() == sub->widget()) worlds.push_back(dynamic_cast<TWorldForm*>(w));
    }
    ASSERT_EQ(worlds.size(), 3u);
    auto at = [](TForm* f) { return QPoint(f->Left(), f->Top()); };
    // Cascading puts the first child at the origin, the second below and to the right of it, and
    // the third lower still, with no horizontal scroll bar needed.
    EXPECT_EQ(at(worlds[0]), QPoint(0, 0));
    EXPECT_GT(at(worlds[1]).x(), 0);
    EXPECT_GT(at(worlds[1]).y(), 0);
    EXPECT_GT(at(worlds[2]).y(), at(worlds[1]).y());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());

    TWorldForm* world = worlds[2];  // the one on top, whose buttons show
    const QPoint before = at(world);
    // The same button toggles between undocking and docking; only its caption changes.
    x().Click(x().Centre(world->UndockButton->Handle()));  // "Un&dock"
    // Undocked means the form is no longer fsMDIChild and its own top-level X window is viewable.
    ASSERT_TRUE(WaitUntil([&] { return world->FormStyle() != fsMDIChild && x().Viewable(x().WindowOf(world->Handle())); }));
    x().Click(x().Centre(world->UndockButton->Handle()));  // "&Dock"
    ASSERT_TRUE(WaitUntil([&] { return world->FormStyle() == fsMDIChild && world->Handle()->isVisible(); }));
    EXPECT_EQ(at(world), before);
    // At once with its minimise box drawn, and the keyboard where it was.
    QMdiSubWindow* frame = area->activeSubWindow();
    // The docked-again child must be the MDI area's active sub-window, not one of the others.
    ASSERT_TRUE(frame && frame->widget() == world->Handle());
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(WaitUntil([&] {
        return QApplication::focusWidget() == world->UndockButton->Handle() && Active(MainForm->Handle());
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    // (Its rounded corners show what lies behind.)
    const QRect bar(8, 4, frame->width() - 16, frame->contentsMargins().top() - 4);
    // Compares the screen's pixels in a strip of the title bar, inset 8 pixels at the sides and 4
    // at the top, with what the frame paints into an offscreen grab. For a frame 200 wide with a
    // top margin of 30, the strip is (8,4,184,26).
    EXPECT_TRUE(WaitUntil([&] {
        return x().Image(QRect(x().RootPos(frame, bar.topLeft()), bar.size())) ==
               frame->grab(bar).toImage().convertToFormat(QImage::Format_RGB32);
    })) << "the title bar on screen is not what the frame draws";

    // The first child, behind the others, chosen from the Window menu's list
    // becomes the active one and takes the keys typed next.
    TWorldForm* first = worlds[0];
    // Clearing the first child's edit lets the typed "42" be compared exactly. The top child's
    // text is kept to prove the keys did not go to it.
    first->Edit1->SetText("");
    const std::string kept = world->Edit1->Text();
    QMenu* menu = MainForm->Window1->QtMenu();
    // The steps run from a timer so the Window menu's nested event loop cannot block them: open
    // the menu, click the entry starting "&1 ", then wait for the first child to be active and
    // hold the keyboard.
    Script s;
    s.Then("open Window", [&] { ClickMenuBar(MainForm->Window1); })
        .When("its list shown", [&] { return menu->isVisible(); },
              [&] {
                  for (QAction* a : menu->actions())
                      if (a->text().startsWith("&1 ")) x().Click(x().RootPos(menu, menu->actionGeometry(a).center()));
              })
        .When("the first child active with the keys", [&] {
            return !menu->isVisible() && area->activeSubWindow() && area->activeSubWindow()->widget() == first->Handle() &&
                   QApplication::focusWidget() == first->Edit1->Handle();
        });
    // Failed() names the step that was still waiting when time ran out.
    ASSERT_TRUE(s.Run()) << s.Failed();
    x().Type("42");
    EXPECT_TRUE(WaitUntil([&] { return first->Edit1->Text() == "42"; })) << first->Edit1->Text();
    EXPECT_EQ(world->Edit1->Text(), kept);
}

TEST_F(ChildWindows, TheCrossRatesWindowKeepsItsSizeAndALongNameShowsWholeWhenItsListDropsDown) {
    StartProgram();
    const std::string name = "Bosnia and Herzegovina Convertible Mark";  // as long as a name gets
    // The long-named currency is added before the cross window opens, so its combo box lists it.
    MainForm->CurrentSource->AddCurrency(name, "BAM", 1.95, "2025/01/16", true, true);
    x().Key("ctrl+o");
    TCrossForm* cross = Shown<TCrossForm>();
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->Handle()->size(), QSize(681, 184));
    // RefreshWindows must not change the cross window's fixed size.
    MainForm->RefreshWindows();
    EXPECT_EQ(cross->Handle()->size(), QSize(681, 184));

    auto* list = static_cast<QComboBox*>(cross->ComboBox1->Handle());
    QWidget* popup = nullptr;
    Script s;
    s.Then("open the first list", [&] { x().Click(x().Centre(list)); })
        .When("its entries show", [&] { return (popup = QApplication::activePopupWidget()) && x().Viewable(x().WindowOf(popup)); },
              [&] {
                  // The width the name needs in the combo's font. The popup's client area must be
                  // at least this wide.
                  const int needed = list->fontMetrics().horizontalAdvance(QString::fromStdString(name));
                  EXPECT_GE(x().ClientRect(x().WindowOf(popup)).width(), needed) << "the name is cut in the list";
                  // Escape closes the popup so the last step can see that no popup is active.
                  x().Key("Escape");
              })
        .When("closed", [&] { return !QApplication::activePopupWidget(); });
    ASSERT_TRUE(s.Run()) << s.Failed();
}
