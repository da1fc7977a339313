// The layer's event rules, each triggered through the real widget.
#include "platform/formkit.h"
#include "support/testenv.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QMimeData>
#include <QWindow>
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {
// dialogs records the message boxes and modal forms shown during a test and runs each QueueModal
// callback once its modal form is showing.
class Gui : public GuiTest {
protected:
    ScriptedResponder dialogs;
};

// Counts the runs of a handler.
struct Counter {
    int runs = 0;
    // The returned handler captures this and adds one to runs per call.
    TNotifyEvent Handler() {
        return [this](TObject*) { ++runs; };
    }
};

void Settle() {
    // Several rounds, so work posted while one round is handled also runs.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
}  // namespace

TEST_F(Gui, EditChangeFiresOnEveryRealChangeAlsoByCode) {
    TForm form(nullptr);
    TEdit* edit = new TEdit(&form, &form);
    Counter changed;
    edit->OnChange = changed.Handler();
    // A change made by code fires; setting the same text again does not.
    edit->SetText("12");
    EXPECT_EQ(changed.runs, 1);
    edit->SetText("12");
    EXPECT_EQ(changed.runs, 1);
    form.Show();
    edit->SetFocus();
    QTest::keyClicks(edit->Handle(), "34");
    // Two typed characters are two changes: 1 + 2 = 3.
    EXPECT_EQ(changed.runs, 3);
    EXPECT_EQ(edit->Text(), "1234");
    QTest::keyClick(edit->Handle(), Qt::Key_Backspace);
    EXPECT_EQ(changed.runs, 4);
}

TEST_F(Gui, AMaskedEditShowsItsOwnCharacter) {
    TForm form(nullptr);
    TEdit* edit = new TEdit(&form, &form);
    edit->SetPasswordChar('*');
    form.Show();
    edit->SetFocus();
    QTest::keyClicks(edit->Handle(), "pa:ss");
    EXPECT_EQ(edit->Text(), "pa:ss");
    // Text keeps the real characters, the colon included, while the widget shows one '*' for each
    // of the five.
    EXPECT_EQ(static_cast<QLineEdit*>(edit->Handle())->displayText().toStdString(), "*****");
    // Passing 0 drops the mask and the real text shows again.
    edit->SetPasswordChar(0);
    EXPECT_EQ(static_cast<QLineEdit*>(edit->Handle())->displayText().toStdString(), "pa:ss");
}

TEST_F(Gui, ComboChangeFiresOnlyWhenTheUserPicksAnotherEntry) {
    TForm form(nullptr);
    TComboBox* combo = new TComboBox(&form, &form);
    Counter changed;
    combo->OnChange = changed.Handler();
    for (const char* s : {"Euro", "Yen", "Dollar"}) combo->Items()->Add(s);
    // Choosing by code fires nothing; only the Key_Down that moves to entry 1 counts.
    combo->SetItemIndex(0);
    EXPECT_EQ(changed.runs, 0);
    form.Show();
    QTest::keyClick(combo->Handle(), Qt::Key_Down);
    EXPECT_EQ(changed.runs, 1);
    EXPECT_EQ(combo->ItemIndex(), 1);
    auto* box = static_cast<QComboBox*>(combo->Handle());
    // Re-activating the entry already chosen does not fire.
    emit box->activated(1);  // the same entry again
    EXPECT_EQ(changed.runs, 1);
    // Clearing and refilling the list by code fires nothing either.
    combo->Items()->Clear();
    combo->Items()->Add("Won");
    EXPECT_EQ(changed.runs, 1);
    // Sorted lists and IndexOf ignore letter case.
    combo->SetSorted(true);
    combo->Items()->Add("austral");
    combo->Items()->Add("Baht");
    // "austral" sorts before "Baht" though 'B' precedes 'a' in ASCII; the list then holds austral,
    // Baht, Won, so "WON" is at 2.
    EXPECT_EQ(combo->Items()->Get(0), "austral");
    EXPECT_EQ(combo->Items()->IndexOf("WON"), 2);
}

TEST_F(Gui, ListBoxClickFiresWhenTheUserChangesTheChoice) {
    TForm form(nullptr);
    form.SetClientSize(200, 200);
    TListBox* list = new TListBox(&form, &form);
    list->SetBounds(0, 0, 200, 200);
    Counter clicked;
    list->OnClick = clicked.Handler();
    for (const char* s : {"a", "b", "c"}) list->Items()->Add(s);
    list->SetItemIndex(1);
    // Choosing and deleting by code fire nothing; after "a" is gone, row 1 holds "c", and clicking
    // it fires once.
    list->Items()->Delete(0);
    EXPECT_EQ(clicked.runs, 0);
    form.Show();
    auto* widget = static_cast<QListWidget*>(list->Handle());
    QRect r = widget->visualItemRect(widget->item(1));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(clicked.runs, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(Gui, ListViewClickFiresOnMouseClicksOnly) {
    TForm form(nullptr);
    form.SetClientSize(300, 200);
    TListView* view = new TListView(&form, &form);
    view->SetBounds(0, 0, 300, 200);
    view->AddColumn("Name", 120);
    view->AddColumn("Value", 80, true);
    view->SetMultiSelect(true);
    Counter clicked;
    view->OnClick = clicked.Handler();
    for (const char* s : {"Euro", "Yen"}) {
        TListItem* item = view->AddItem();
        item->SetCaption(s);
        item->AddSubItem("1.00");
    }
    // Selecting by code does not fire OnClick.
    view->Item(0)->SetSelected(true);
    EXPECT_EQ(clicked.runs, 0);
    form.Show();
    auto* tree = static_cast<QTreeView*>(view->Handle());
    QRect r = tree->visualRect(tree->model()->index(1, 0));
    // A Ctrl click adds row 1 to the selection made by code: one click, two rows selected.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    EXPECT_EQ(clicked.runs, 1);
    EXPECT_EQ(view->SelCount(), 2);
    // SubItem(0) is the first sub-item, the text given by AddSubItem.
    EXPECT_EQ(view->Item(1)->SubItem(0), "1.00");
    EXPECT_EQ(view->FindCaption("Yen"), view->Item(1));
}

TEST_F(Gui, CheckAndRadioClicksFollowTheirState) {
    TForm form(nullptr);
    TCheckBox* check = new TCheckBox(&form, &form, "&Grouping");
    TRadioButton* one = new TRadioButton(&form, &form, "One");
    TRadioButton* two = new TRadioButton(&form, &form, "Two");
    Counter checkClicks, oneClicks, twoClicks;
    check->OnClick = checkClicks.Handler();
    one->OnClick = oneClicks.Handler();
    two->OnClick = twoClicks.Handler();
    check->SetChecked(true);
    // Checking an already checked box is no change, so runs stays at 1.
    check->SetChecked(true);
    EXPECT_EQ(checkClicks.runs, 1);
    form.Show();
    // A real click toggles the box off and fires again.
    QTest::mouseClick(check->Handle(), Qt::LeftButton);
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(checkClicks.runs, 2);
    one->SetChecked(true);
    EXPECT_EQ(oneClicks.runs, 1);
    // The group's automatic uncheck of "One" fires nothing; only the button checked fires.
    two->SetChecked(true);  // unchecks one, which does not fire
    EXPECT_EQ(oneClicks.runs, 1);
    EXPECT_EQ(twoClicks.runs, 1);
    EXPECT_FALSE(one->Checked());
}

TEST_F(Gui, ShowHideAndCloseOfANormalForm) {
    auto* form = new TForm(nullptr);
    Counter shown, hidden, closed;
    form->OnShow = shown.Handler();
    form->OnHide = hidden.Handler();
    // For a normal form, OnClose receives caHide, so Close hides it and fires OnHide.
    form->OnClose = [&](TObject*, TCloseAction& action) {
        ++closed.runs;
        EXPECT_EQ(action, caHide);
    };
    form->Show();
    // Showing a visible form again does not fire OnShow.
    form->Show();
    EXPECT_EQ(shown.runs, 1);
    form->Close();
    EXPECT_EQ(closed.runs, 1);
    EXPECT_EQ(hidden.runs, 1);
    EXPECT_FALSE(form->Visible());
    form->Show();
    EXPECT_EQ(shown.runs, 2);
    form->Hide();
    EXPECT_EQ(hidden.runs, 2);
    // The window's own close box goes the same way.
    form->Show();
    // Closing the underlying widget also passes through OnClose.
    form->Handle()->close();
    EXPECT_EQ(closed.runs, 2);
    // The form has no owner, so the test frees it.
    delete form;
}

namespace {
// Sets OnShow and calls FormLoaded inside its constructor, then reports showRuns at that point;
// the test expects 1, so the child is shown during construction.
class Child : public TForm {
public:
    explicit Child(TComponent* owner, int* shownDuringConstruction) : TForm(owner, fsMDIChild) {
        SetCaption("Child");
        SetClientSize(200, 100);
        OnShow = [this](TObject*) { ++showRuns; };
        FormLoaded();
        *shownDuringConstruction = showRuns;
    }
    int showRuns = 0;
};
}  // namespace

TEST_F(Gui, MdiChildrenShowWhileConstructedAndAreFreedAfterTheirHandler) {
    // The main MDI form, owned by the application and set as its main form, receives the MDI
    // children.
    TForm* main = new TForm(app.get(), fsMDIForm);
    app->SetMainForm(main);
    main->SetClientSize(800, 600);
    main->Show();
    int shownEarly = 0;
    auto* child = new Child(app.get(), &shownEarly);
    EXPECT_EQ(shownEarly, 1);
    // The child is owned by the application, yet is listed among main's MDI children.
    EXPECT_EQ(main->MDIChildren().size(), 1u);

    child->SetBounds(30, 40, 250, 150);
    EXPECT_EQ(child->Left(), 30);
    EXPECT_EQ(child->Top(), 40);
    EXPECT_EQ(child->Width(), 250);

    // Undocked and docked again it lives on, without another OnShow.
    child->SetFormStyle(fsNormal);
    EXPECT_TRUE(child->Handle()->isWindow());
    EXPECT_TRUE(child->Visible());
    child->SetFormStyle(fsMDIChild);
    EXPECT_FALSE(child->Handle()->isWindow());
    EXPECT_EQ(child->showRuns, 1);

    // QPointer turns null once the widget is deleted, which tells whether the form was freed.
    QPointer<QWidget> alive = child->Handle();
    bool aliveInHandler = false;
    child->OnClose = [&](TObject*, TCloseAction& action) {
        // An MDI child's OnClose receives caFree.
        EXPECT_EQ(action, caFree);
        child->Release();
        Settle();  // deferred work runs, but the form must outlive its handler
        aliveInHandler = !alive.isNull();
    };
    child->Close();
    // The form still existed inside its handler even after Release and a Settle there.
    EXPECT_TRUE(aliveInHandler);
    Settle();
    // Once the handler has returned, Settle frees the form and it leaves main's MDI list.
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(main->MDIChildren().empty());
}

namespace {
// A dialog with a default OK button giving mrOk, an edit to receive keys and, when asked for, a
// Cancel button giving mrCancel.
struct Dialog : TForm {
    explicit Dialog(bool withCancel) : TForm(nullptr) {
        SetBorderStyle(bsDialog);
        ok = new TButton(this, this, "OK");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        edit = new TEdit(this, this);
        edit->SetBounds(0, 40, 100, 22);
        if (withCancel) {
            cancel = new TButton(this, this, "Cancel");
            cancel->SetCancel(true);
            cancel->SetModalResult(mrCancel);
        }
    }
    TButton* ok;
    TButton* cancel = nullptr;
    TEdit* edit;
};
}  // namespace

TEST_F(Gui, ModalFormsCloseByKeyOnlyThroughTheirButtons) {
    {
        Dialog d(true);
        // Runs once the dialog is showing modally; Escape in the edit presses Cancel, so ShowModal
        // returns mrCancel.
        dialogs.QueueModal([&](TForm*) {
            d.edit->SetFocus();
            QTest::keyClick(d.edit->Handle(), Qt::Key_Escape);
        });
        EXPECT_EQ(d.ShowModal(), mrCancel);
    }
    {
        Dialog d(false);
        int result = -1;
        dialogs.QueueModal([&](TForm*) {
            QTest::keyClick(d.edit->Handle(), Qt::Key_Escape);
            result = d.ModalResult();  // Escape is ignored without a Cancel button
            // Return goes to the default button, which does nothing while disabled and closes with
            // mrOk once enabled.
            d.ok->SetEnabled(false);
            QTest::keyClick(d.edit->Handle(), Qt::Key_Return);
            EXPECT_EQ(d.ModalResult(), 0);  // not while the default button is disabled
            d.ok->SetEnabled(true);
            QTest::keyClick(d.edit->Handle(), Qt::Key_Return);
        });
        EXPECT_EQ(d.ShowModal(), mrOk);
        EXPECT_EQ(result, 0);
    }
    {
        // OnClose may keep a dialog open; a real loop ends on the next result.
        Dialog d(true);
        int closes = 0;
        d.OnClose = [&](TObject*, TCloseAction& action) {
            // The first close request is refused through caNone; the test expects a single OnClose
            // call and ShowModal still returning mrOk.
            if (++closes == 1) action = caNone;
        };
        dialogs.QueueModal([&](TForm*) { d.ok->Click(); });
        EXPECT_EQ(d.ShowModal(), mrOk);
        EXPECT_EQ(closes, 1);
        // The three dialogs of this test so far.
        EXPECT_EQ(dialogs.ModalForms().size(), 3u);  // every modal form shown is recorded
    }
    {
        // Escape given while the program waits in the dialog presses its
        // Cancel button after the wait, running what the button does.
        Dialog d(true);
        int cancels = 0, during = -1;
        d.cancel->OnClick = [&](TObject*) { ++cancels; };
        dialogs.QueueModal([&](TForm*) {
            // The zero timer delivers Escape while the callback pumps ProcessMessages; the press
            // is held, so during stays 0, and the plain processEvents loop then lets Cancel's
            // OnClick run, within 100 rounds.
            QTimer::singleShot(0, [&] { QTest::keyClick(d.edit->Handle(), Qt::Key_Escape); });
            for (int i = 0; i < 3; ++i) Application->ProcessMessages();
            during = d.ModalResult();
            for (int i = 0; i < 100 && !cancels; ++i) QApplication::processEvents();
        });
        EXPECT_EQ(d.ShowModal(), mrCancel);
        EXPECT_EQ(during, 0);
        EXPECT_EQ(cancels, 1);
    }
}

TEST_F(Gui, AnExceptionInAHandlerIsShownAndTheProgramGoesOn) {
    TForm form(nullptr);
    TButton* b = new TButton(&form, &form, "Go");
    int after = 0;
    // The exception leaves the handler, yet mouseClick returns normally and one error box shows
    // the exception's message.
    b->OnClick = [](TObject*) { throw Exception("Something failed"); };
    form.Show();
    QTest::mouseClick(b->Handle(), Qt::LeftButton);
    ++after;
    EXPECT_EQ(after, 1);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "Something failed");
    EXPECT_EQ(dialogs.Boxes()[0].type, mtError);
}

TEST_F(Gui, ActionsDriveTheirMenuItemsAndButtonsAndAnswerTheirShortcut) {
    TForm* main = new TForm(app.get(), fsMDIForm);
    app->SetMainForm(main);
    auto* list = new TActionList(main);
    int runs = 0;
    // The text after '|' in the hint becomes the items' status tip, as checked below.
    auto* action = new TAction(list, "&World", "Ctrl+W", 3, "World|Open new world window");
    action->OnExecute = [&](TObject*) { ++runs; };
    auto* menu = new TMainMenu(main);
    auto* file = new TMenuItem(menu, "&File");
    auto* item = new TMenuItem(menu);
    item->SetAction(action);
    file->Add(item);
    menu->Add(file);
    // This item belongs to no menu; its caption, set after SetAction, stays its own.
    auto* popupItem = new TMenuItem(menu);
    popupItem->SetAction(action);
    popupItem->SetCaption("&Show Pictures");
    main->SetMenu(menu);
    main->Show();
    QApplication::setActiveWindow(main->Handle());

    EXPECT_TRUE(item->QtAction()->text().startsWith("&World"));
    EXPECT_TRUE(popupItem->QtAction()->text().startsWith("&Show Pictures"));
    EXPECT_EQ(item->QtAction()->statusTip().toStdString(), "Open new world window");
    action->SetChecked(true);
    // Checked and enabled states reach each item bound to the action.
    action->SetEnabled(false);
    EXPECT_TRUE(popupItem->Checked());
    EXPECT_FALSE(item->Enabled());
    EXPECT_TRUE(popupItem->QtAction()->text().startsWith("&Show Pictures"));  // its own caption stays
    // Triggering the item of a disabled action does not execute it.
    item->QtAction()->trigger();
    EXPECT_EQ(runs, 0);
    action->SetEnabled(true);
    item->QtAction()->trigger();
    EXPECT_EQ(runs, 1);
    // Ctrl+W sent to the main window runs the action through its shortcut.
    QTest::keyClick(main->Handle(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(runs, 2);

    // While the program waits, neither the shortcut nor a click runs, nor a
    // button's delayed click (as its letter gives it), nor text from an input
    // method, nor a close box, nor is a released form freed: each comes once
    // the program serves the user again, each outside any later wait. A drop
    // is refused; keys for a window gone meanwhile go with it.
    TForm* box = new TForm(app.get());
    box->SetClientSize(200, 100);
    auto* button = new TButton(box, box, "&Go");
    button->SetBounds(10, 10, 75, 25);
    auto* field = new TEdit(box, box);
    field->SetBounds(10, 40, 75, 22);
    box->Show();
    TForm* fixed = new TForm(app.get());  // no close box: a close from outside is refused
    fixed->SetBorderIcons(0);
    fixed->Show();
    TForm* gone = new TForm(app.get());
    auto* goneField = new TEdit(gone, gone);
    gone->Show();
    // While waiting is true, each handler below adds 1 to ranInTheWait, so any handler run inside
    // a wait shows up.
    bool waiting = false;
    int clicks = 0, ranInTheWait = 0, closes = 0;
    button->OnClick = [&](TObject*) { ranInTheWait += waiting, ++clicks; };
    // Replaces the handler: when the held shortcut is replayed, it opens a nested ProcessMessages
    // wait, and the other held events must not run inside it.
    action->OnExecute = [&](TObject*) {
        ranInTheWait += waiting, ++runs;
        // The shortcut, replayed first, starts a wait of its own, as a
        // command that repaints does.
        waiting = true;
        box->Handle()->update();
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        waiting = false;
    };
    box->OnClose = [&](TObject*, TCloseAction&) { ranInTheWait += waiting, ++closes; };
    fixed->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    TForm* released = new TForm(app.get());
    QPointer<QWidget> releasedWidget = released->Handle();
    // The close event goes to the QWindow, not the widget, as a request from the window system
    // does.
    auto closeBox = [](TForm* form) {  // as the window system brings it
        QCloseEvent close;
        QCoreApplication::sendEvent(form->Handle()->windowHandle(), &close);
    };
    qobject_cast<QAbstractButton*>(button->Handle())->animateClick();
    QMimeData dropped;
    dropped.setText("9");
    // A zero timer, so all these events arrive inside the waiting loop below.
    QTimer::singleShot(0, [&] {
        QTest::keyClick(main->Handle(), Qt::Key_W, Qt::ControlModifier);
        QTest::mouseClick(button->Handle(), Qt::LeftButton);
        released->Release();
        QInputMethodEvent typed;
        typed.setCommitString("5");
        QCoreApplication::sendEvent(field->Handle(), &typed);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field->Handle(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field->Handle(), &drop);
        // A key for gone's field, and then gone is hidden.
        QTest::keyClick(goneField->Handle(), Qt::Key_X);
        gone->Hide();
        QApplication::setActiveWindow(box->Handle());
        field->SetFocus();
        closeBox(box);
        closeBox(fixed);
    });
    waiting = true;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300) Application->ProcessMessages();  // past the delayed click's time
    waiting = false;
    // Nothing ran during the wait: the released form still exists, the field holds neither "5" nor
    // the dropped "9", and box is still shown.
    EXPECT_EQ(ranInTheWait, 0);
    EXPECT_FALSE(releasedWidget.isNull());
    EXPECT_EQ(field->Text(), "");
    EXPECT_TRUE(box->Handle()->isVisible());
    // After the wait, polls up to 200 × 10 ms until the held events have been replayed.
    for (int i = 0; i < 200 && (clicks < 2 || runs < 3 || closes < 1 || releasedWidget); ++i) QTest::qWait(10);
    // Two clicks: the delayed click and the mouse click; three runs: two earlier plus the replayed
    // shortcut; one close: box's, since fixed refuses a close from outside and stays visible.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ranInTheWait, 0);
    EXPECT_TRUE(releasedWidget.isNull());
    // The input-method text arrives after the wait; the drop does not.
    EXPECT_EQ(field->Text(), "5");
    EXPECT_FALSE(box->Visible());
    EXPECT_TRUE(fixed->Handle()->isVisible());
}
