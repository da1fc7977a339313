// Keys and the Edit and Window commands of the main window, typed and chosen
// as a user does while a child window's field has the cursor.
#include "desktop/desktopfixture.h"

#include "currency/currsource.h"
#include "export/exportwin.h"
#include "platform/ddeman.h"
#include "platform/waits.h"
#include "platform/stdctrls.h"
#include "support/httpserver.h"
#include "support/sheetserver.h"
#include "windows/editcurrencywin.h"
#include "windows/preferredwin.h"
#include "windows/rateswin.h"
#include "windows/worldwin.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <iterator>
#include <set>
#include <vector>

#include <functional>
#include <string>

namespace {
class MainKeys : public DesktopProgram {
protected:
    // Opens a World window with Ctrl+W and clicks into its amount field.
    TWorldForm* OpenWorldWithTheCursorInItsAmount() {
        x().Key("ctrl+w");
        TWorldForm* world = Shown<TWorldForm>();
        if (!world || !ClickInto(world->Edit1)) return nullptr;
        return world;
    }
};

// Points a source's updates at a test server.
struct SourceAddress : CurrSource {
    static void Set(CurrSource* source, const std::string& host) { source->*(&SourceAddress::Host) = host; }
};

// The main window's commands as they run: one run inside another, or while
// the program waits, is a fault.
struct CommandWatch {
    int depth = 0, nested = 0, inAWait = 0;
    std::map<TAction*, int> runs;
    // Runs a command in place of its own run, when set (to act while it runs).
    std::function<void(TAction*, const std::function<void()>&)> around;
    // Each command with its shortcut and its letter on the toolbar, as pressed.
    struct Command {
        TAction* action;
        std::string shortcut, letter;
    };
    std::vector<Command> commands;
    CommandWatch() {
        TMainForm* m = MainForm;
        const std::vector<TAction*> onTheToolbar = {m->DialogPreferred, m->DialogWorld,    m->DialogCross,
                                                    m->DialogRates,     m->DialogUpdate,   m->DialogSettings,
                                                    m->ExecuteCalculator};
        std::vector<TAction*> all = onTheToolbar;
        all.insert(all.end(), {m->ExecutePocketvane, m->DialogHelp, m->ExportExcel1});
        for (TAction* a : all) {
            TNotifyEvent inner = a->OnExecute;
            a->OnExecute = [this, inner, a](TObject* sender) {
                nested += depth > 0;
                inAWait += Waiting();
                ++runs[a];
                ++depth;
                struct Back {
                    int& depth;
                    ~Back() { --depth; }
                } back{depth};
                if (around) around(a, [&] { inner(sender); });
                else inner(sender);
            };
            const std::string shortCut = a->ShortCut();  // "Ctrl+Alt+W" pressed as "ctrl+alt+w"; "F1" as it is
            std::string keys = shortCut;
            if (shortCut.find('+') != std::string::npos)
                std::transform(keys.begin(), keys.end(), keys.begin(), [](char c) { return std::tolower(c); });
            const size_t amp = a->Caption().find('&');
            std::string letter;
            if (std::find(onTheToolbar.begin(), onTheToolbar.end(), a) != onTheToolbar.end())
                letter = std::string("alt+") + static_cast<char>(std::tolower(a->Caption()[amp + 1]));
            commands.push_back({a, keys, letter});
        }
    }
    // Every shortcut, then every letter: the Settings window and the menus
    // that letters may open take the keys after them.
    std::vector<std::string> Keys(bool modalOnesToo) const {
        std::vector<std::string> shortcuts, letters;
        for (const Command& c : commands) {
            if (!modalOnesToo && (c.action == MainForm->DialogHelp || c.action == MainForm->ExportExcel1)) continue;
            if (!c.shortcut.empty() && c.action != MainForm->DialogSettings) shortcuts.push_back(c.shortcut);
            if (!c.letter.empty()) letters.push_back(c.letter);
        }
        shortcuts.push_back("ctrl+s");
        shortcuts.insert(shortcuts.end(), letters.begin(), letters.end());
        return shortcuts;
    }
};
}  // namespace

// For every command that waits, every other command's shortcut and letter is
// pressed during the wait: none runs inside it; what was asked for runs after
// the waiting command, or goes with a window that has gone meanwhile.
TEST_F(MainKeys, NoCommandRunsInsideAnotherThatWaits) {
    StartProgram();
    CommandWatch watch;

    // Update over a stalled download: the letter and the shortcut of Update
    // come together, a user's quick second try, with every other key behind
    // them; each command runs after the one before. (Help's box and the export
    // dialog, which would hold the keys behind them, come in the other two.)
    {
        std::atomic<bool> stalled{false}, release{false};
        TestHttpServer server([&](const HttpRequest&) {
            stalled = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return HttpResponse::Status(500, "");
        });
        for (CurrSource* source : MainForm->Sources) SourceAddress::Set(source, server.HostPort());
        x().Key("ctrl+u");
        ASSERT_TRUE(WaitUntil([&] { return stalled.load(); }));
        std::vector<std::string> batch{"alt+u", "ctrl+u"};  // the letter's click comes a little later
        for (const std::string& k : watch.Keys(false)) batch.push_back(k);
        x().KeysQueued(batch);
        EXPECT_TRUE(WaitUntil([&] {
            for (const auto& c : watch.commands)
                if (!c.shortcut.empty() && c.action != MainForm->DialogHelp && c.action != MainForm->ExportExcel1 &&
                    watch.runs[c.action] == 0)
                    return false;
            return true;
        })) << "a command asked for meanwhile never ran: " << [&] {
            std::string missing;
            for (const auto& c : watch.commands)
                if (watch.runs[c.action] == 0) missing += " " + c.shortcut;
            return missing;
        }();
        release = true;
        // Settled: no delayed click to come, no menu a letter opened.
        EXPECT_TRUE(WaitUntil([&] {
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
            for (QAbstractButton* b : MainForm->Handle()->window()->findChildren<QAbstractButton*>())
                if (b->isDown()) return false;
            return !MainForm->UpdateButton->Down();
        }));
    }

    // Export to a slow spreadsheet: the keys go with the dialog, the run ends whole.
    {
        SetDdeFolder(folder.File("dde"));
        FakeSheetServer sheet(DdeSocketPath("Excel", "System"));
        sheet.SilentFrom(3);
        watch.runs.clear();
        std::vector<std::string> keys = watch.Keys(true);
        keys.push_back("alt+e");  // the dialog's own Export
        Script s;
        s.Then("Ctrl+T", [&] { x().Key("ctrl+t"); })
            .When("the dialog", [&] { return ExportForm->Visible() && Active(ExportForm->Handle()); },
                  [&] { x().Click(x().Centre(ExportForm->Button1->Handle())); })
            .When("the run waits", [&] { return sheet.Commands().size() >= 3; },
                  [&] {
                      EXPECT_TRUE(Waiting());
                      for (const std::string& k : keys) x().Key(k);
                      sheet.Answer();
                  })
            .When("the run over", [&] { return !ExportForm->Visible(); });
        ASSERT_TRUE(s.Run()) << s.Failed();
        ASSERT_TRUE(sheet.WaitForHangUps(1));
        EXPECT_EQ(sheet.Connections(), 1);
        ASSERT_FALSE(sheet.Commands().empty());
        EXPECT_EQ(sheet.Commands().back().rfind("[FORMULA(\"" + MainForm->CurrentSource->GetCopyright().substr(0, 8), 0), 0u);
        EXPECT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(watch.runs.size(), 1u);  // Ctrl+T alone
        SetDdeFolder("");
    }

    // Closed by the close box while Update waits: the window stays up until
    // the command is done, then the program closes as asked; every key given
    // after the close goes with the program.
    watch.runs.clear();
    bool asked = false, stayed = false;
    watch.around = [&](TAction* a, const std::function<void()>& run) {
        if (a == MainForm->DialogUpdate && !asked) {
            asked = true;
            x().RequestClose(x().WindowOf(MainForm->Handle()));
            x().KeysQueued(watch.Keys(true));
        }
        run();
        stayed = MainForm->Handle()->window()->isVisible();
    };
    x().Key("ctrl+u");
    EXPECT_TRUE(WaitUntil([&] { return !MainForm->CurrentSource; }));
    watch.around = nullptr;
    EXPECT_TRUE(stayed);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(watch.runs.size(), 1u);  // Update alone
    EXPECT_EQ(watch.nested, 0);
    EXPECT_EQ(watch.inAWait, 0);
}

TEST_F(MainKeys, ActionShortcutsWinOverTheFocusedFieldWhichKeepsItsOtherKeys) {
    Ini("[Program]\r\nReadAbout=1\r\nShowSplash=0\r\n[Internet]\r\nuseInternet=0\r\n");
    StartProgram();
    TWorldForm* world = OpenWorldWithTheCursorInItsAmount();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->Edit1->Focused());
    world->Edit1->SetText("");
    x().Type("125");
    ASSERT_TRUE(WaitUntil([&] { return world->Edit1->Text() == "125"; }));

    x().Key("ctrl+a");  // the calculator, not "select all"
    ASSERT_TRUE(WaitUntil([&] { return !launches.Files().empty(); }));
    EXPECT_EQ(launches.Files().back(), "calc.exe");
    EXPECT_FALSE(static_cast<QLineEdit*>(world->Edit1->Handle())->hasSelectedText());

    // The update, not "erase the line": reading from a file opens its dialog.
    QFileDialog* dialog = nullptr;
    Script s;
    s.Then("Ctrl+U", [&] { x().Key("ctrl+u"); })
        .When("the file dialog",
              [&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) && Active(dialog); },
              [&] { x().Key("Escape"); })
        .When("the update over", [&] { return !MainForm->UpdateButton->Down(); });
    ASSERT_TRUE(s.Run()) << s.Failed();
    EXPECT_EQ(world->Edit1->Text(), "125");

    // Keys no action claims stay with the field.
    ASSERT_TRUE(ClickInto(world->Edit1));
    x().Key("End");
    x().Key("BackSpace");
    EXPECT_TRUE(WaitUntil([&] { return world->Edit1->Text() == "12"; }));
}

TEST_F(MainKeys, EditAndWindowCommandsAreEnabledOnlyWithATarget) {
    StartProgram();
    QApplication::clipboard()->setText("7");
    // Opens Edit, then Window, and finds every command of both enabled or not;
    // `leaveEdit` closes Edit, by a key or by choosing one of its commands.
    auto menus = [&](bool expected, const std::function<void()>& leaveEdit) {
        auto enabled = [&](TMenuItem* menu, int index) { return menu->Items(index)->QtAction()->isEnabled(); };
        QWidget* focus = QApplication::focusWidget();
        Script s;
        s.Then("open Edit", [&] { ClickMenuBar(MainForm->Edit1); })
            .When("Edit shown", [&] { return MainForm->Edit1->QtMenu()->isVisible(); },
                  [&] {
                      for (int i = 0; i < 3; ++i) EXPECT_EQ(enabled(MainForm->Edit1, i), expected) << i;
                      leaveEdit();
                  })
            .When("Edit closed", [&] { return !MainForm->Edit1->QtMenu()->isVisible(); },
                  [&] { ClickMenuBar(MainForm->Window1); })
            .When("Window shown", [&] { return MainForm->Window1->QtMenu()->isVisible(); },
                  [&] {
                      for (int i = 0; i < 4; ++i) EXPECT_EQ(enabled(MainForm->Window1, i), expected) << i;
                      x().Key("Escape");
                  })
            .When("Window closed", [&] { return !MainForm->Window1->QtMenu()->isVisible(); })
            // Escape gave the keys back to where they were, not to the menu bar.
            .When("the keys back", [&] { return QApplication::focusWidget() == focus; });
        return s.Run() ? std::string() : s.Failed();
    };
    // Nothing to cut, copy or paste into, no child to arrange.
    ASSERT_EQ(menus(false, [&] { x().Key("Escape"); }), "");

    TWorldForm* world = OpenWorldWithTheCursorInItsAmount();
    ASSERT_NE(world, nullptr);
    world->Edit1->SetText("345");
    x().Key("ctrl+End");
    x().Key("shift+Left");  // "5" selected
    auto* line = static_cast<QLineEdit*>(world->Edit1->Handle());
    ASSERT_TRUE(WaitUntil([&] { return line->selectedText() == "5"; }));
    ASSERT_EQ(menus(true, [&] { ClickMenuItem(MainForm->Edit1->Items(0)); }), "");  // Cut
    EXPECT_TRUE(WaitUntil([&] { return world->Edit1->Text() == "34"; }));
    EXPECT_EQ(QApplication::clipboard()->text(), "5");
    // Back in the field, Ctrl+V pastes through the action.
    ASSERT_TRUE(ClickInto(world->Edit1));
    x().Key("End");
    x().Key("ctrl+v");
    EXPECT_TRUE(WaitUntil([&] { return world->Edit1->Text() == "345"; }));
}

TEST_F(MainKeys, TheExportDialogAnswersEscapeAndEnterOnItsFocusedCancel) {
    StartProgram();
    for (const char* key : {"Escape", "Return"}) {
        Script s;
        s.Then("Ctrl+T", [&] { x().Key("ctrl+t"); })
            .When("the export dialog", [&] { return ExportForm->Visible() && Active(ExportForm->Handle()); },
                  [&] {
                      if (std::string(key) == "Return") {
                          ExportForm->Button2->SetFocus();  // Cancel, reached by Tab
                          WaitUntil([&] { return ExportForm->Button2->Focused(); });
                      }
                      x().Key(key);
                  })
            .When("closed", [&] { return !ExportForm->Visible(); });
        ASSERT_TRUE(s.Run()) << s.Failed() << " with " << key;
        EXPECT_TRUE(launches.Files().empty());
    }
}

TEST_F(MainKeys, TabReachesEveryButtonInItsRowsOrderAndTheCheckedRadioButton) {
    StartProgram();
    // Tabs from the field that has the cursor; the controls it lands on, in order.
    auto tabbing = [&](int presses) {
        std::vector<QWidget*> reached;
        for (int i = 0; i < presses; ++i) {
            QWidget* before = QApplication::focusWidget();
            x().Key("Tab");
            WaitUntil([&] { return QApplication::focusWidget() != before; });
            reached.push_back(QApplication::focusWidget());
        }
        return reached;
    };
    auto at = [](const std::vector<QWidget*>& order, TControl* c) {
        return std::find(order.begin(), order.end(), c->Handle()) - order.begin();
    };
    TWorldForm* world = OpenWorldWithTheCursorInItsAmount();
    ASSERT_NE(world, nullptr);
    const std::vector<QWidget*> order = tabbing(10);
    TControl* row[] = {world->BitBtn1, world->BitBtn2, world->SwitchButton, world->UndockButton, world->ClearButton,
                       world->BitBtn3};
    for (size_t i = 0; i < std::size(row); ++i) {
        EXPECT_LT(at(order, row[i]), static_cast<long>(order.size())) << "button " << i << " not reached";
        if (i > 0) {
            EXPECT_LT(at(order, row[i - 1]), at(order, row[i])) << "button " << i;
        }
    }

    x().Key("ctrl+p");
    TPreferredForm* preferred = Shown<TPreferredForm>();
    ASSERT_NE(preferred, nullptr);
    ASSERT_TRUE(ClickInto(preferred->Edit1));
    const std::vector<QWidget*> pairs = tabbing(12);
    EXPECT_LT(at(pairs, preferred->Button1), static_cast<long>(pairs.size())) << "the pair editor's button";

    // The currency editor's rate kind: Tab lands on the checked one.
    x().Key("ctrl+r");
    ASSERT_TRUE(WaitUntil([&] { return MainForm->RatesWindow && MainForm->RatesWindow->Handle()->isVisible(); }));
    QWidget* radio = nullptr;
    Script s;
    s.Then("Add", [&] { x().Click(x().Centre(MainForm->RatesWindow->AddButton->Handle())); })
        .When("the editor", [&] { return EditCurrencyForm->Visible() && Active(EditCurrencyForm->Handle()); },
              [&] {
                  for (int i = 0; i < 8 && !radio; ++i) {
                      QWidget* now = tabbing(1).back();
                      if (qobject_cast<QRadioButton*>(now)) radio = now;
                  }
                  x().Key("Escape");
              })
        .When("closed", [&] { return !EditCurrencyForm->Visible(); });
    ASSERT_TRUE(s.Run()) << s.Failed();
    ASSERT_NE(radio, nullptr);
    EXPECT_TRUE(static_cast<QRadioButton*>(radio)->isChecked()) << static_cast<QRadioButton*>(radio)->text().toStdString();
}

TEST_F(MainKeys, AltLettersPressTheWorkedInWindowsButtonsAtOnceThenOpenMenusAndNeverReachTheToolbar) {
    StartProgram();
    QApplication::clipboard()->setText("7");
    // Every button on screen reports its presses, the toolbar's too.
    std::vector<QWidget*> pressed;
    std::set<QObject*> watched;
    auto watch = [&](QWidget* window) {
        for (QAbstractButton* b : window->window()->findChildren<QAbstractButton*>())
            if (watched.insert(b).second) QObject::connect(b, &QAbstractButton::pressed, b, [&, b] { pressed.push_back(b); });
    };
    auto h = [](TControl* c) { return c->Handle(); };
    TWorldForm* world = OpenWorldWithTheCursorInItsAmount();
    ASSERT_NE(world, nullptr);
    TPreferredForm* preferred = nullptr;
    TRatesForm* rates = nullptr;
    auto docked = [&](bool yes) { return (world->FormStyle() == fsMDIChild) == yes && Active(world->Handle()); };
    auto chooseRow = [&](int row) {
        auto* tree = static_cast<QTreeView*>(rates->ListView1->Handle());
        x().Click(x().RootPos(tree->viewport(), tree->visualRect(tree->model()->index(row, 0)).center()));
    };
    // A dialog up and active, or gone with its ShowModal returned (the
    // command that opened it is over).
    std::string dialog;  // as last seen, for a failure
    auto modal = [&](TForm* f, bool up) {
        dialog = std::string(f->Visible() ? "shown" : "hidden") + (f->Modal() ? " modal" : "") +
                 (Active(f->Handle()) ? " active" : "");
        return up ? f->Visible() && Active(f->Handle()) : !f->Visible() && !f->Modal();
    };
    // A key, and what answers it: one button pressed (and then `done`), a
    // menu of the menu bar opened, or neither (a toolbar's letter); `next`
    // moves on: a new window, or a row of the rates list chosen.
    struct Row {
        const char* key;
        std::function<QWidget*()> button;
        TMenuItem* menu;
        std::function<bool()> done;
        std::function<void()> next;
    };
    const Row rows[] = {
        {"alt+c", [&] { return h(world->BitBtn1); }, nullptr, {}, {}},
        {"alt+p", [&] { return h(world->BitBtn2); }, nullptr, {}, {}},  // the toolbar's "&Preferred"
        {"alt+s", [&] { return h(world->SwitchButton); }, nullptr, {}, {}},  // "&Settings"
        {"alt+l", [&] { return h(world->ClearButton); }, nullptr, {}, {}},
        {"alt+o", [&] { return h(world->BitBtn3); }, nullptr, {}, {}},  // "Cr&oss Rates"
        {"alt+a", {}, nullptr, {}, {}},  // "C&alculator"; the window's "P&aste" is disabled
        {"alt+w", {}, MainForm->Window1, {}, {}},                          // "&World"
        {"alt+e", {}, MainForm->Edit1, {}, {}},
        {"alt+f", {}, MainForm->File1, {}, {}},
        {"alt+h", {}, MainForm->Help1, {}, {}},
        {"alt+r", {}, nullptr, {}, {}},
        {"alt+shift+r", {}, nullptr, {}, {}},  // Shift makes no other letter, and types nothing
        {"alt+period", {}, nullptr, {}, {}},
        {"alt+shift+l", [&] { return h(world->ClearButton); }, nullptr, {}, {}},
        {"alt+u", {}, nullptr, {}, {}},
        {"alt+d", [&] { return h(world->UndockButton); }, nullptr, [&] { return docked(false); }, {}},
        {"alt+s", [&] { return h(world->SwitchButton); }, nullptr, {}, {}},  // undocked
        {"alt+d", [&] { return h(world->UndockButton); }, nullptr, [&] { return docked(true); },
         [&] { x().Key("ctrl+p"); }},
        {"alt+p", [&] { return h((preferred = Shown<TPreferredForm>())->BitBtn2); }, nullptr, {}, {}},
        {"alt+c", [&] { return h(preferred->BitBtn1); }, nullptr, {}, {}},
        {"alt+o", [&] { return h(preferred->BitBtn3); }, nullptr, {}, {}},
        {"alt+a", [&] { return h(preferred->BitBtn4); }, nullptr, {}, {}},
        {"alt+l", [&] { return h(preferred->ClearButton); }, nullptr, {}, {}},
        {"alt+s", {}, nullptr, {}, {}},
        {"alt+w", {}, MainForm->Window1, {}, [&] { x().Key("ctrl+r"); }},
        {"alt+a", [&] { return h((rates = MainForm->RatesWindow)->AddButton); }, nullptr,
         [&] { return modal(EditCurrencyForm, true); }, {}},
        {"alt+c", [&] { return h(EditCurrencyForm->CancelButton); }, nullptr, [&] { return modal(EditCurrencyForm, false); }, {}},
        {"alt+o", [&] { return h(rates->ExcelButton); }, nullptr, [&] { return modal(ExportForm, true); }, {}},
        {"alt+c", [&] { return h(ExportForm->Button2); }, nullptr, [&] { return modal(ExportForm, false); },
         [&] { chooseRow(2); }},
        {"alt+d", [&] { return h(rates->DeleteButton); }, nullptr, {}, {}},
        {"alt+r", {}, nullptr, {}, [&] { chooseRow(1); }},
        {"alt+e", [&] { return h(rates->EditButton); }, nullptr, [&] { return modal(EditCurrencyForm, true); }, {}},
        {"alt+c", [&] { return h(EditCurrencyForm->CancelButton); }, nullptr, [&] { return modal(EditCurrencyForm, false); }, {}},
    };
    Script s;
    QWidget* focus = nullptr;
    QString text;  // of the field that has the cursor
    for (const Row& row : rows) {
        const Row* r = &row;
        const std::string what = std::string(r->key) + " (row " + std::to_string(r - rows) + ")";
        s.Then(what, [&, r] {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->isVisible()) watch(w);
             pressed.clear();
             focus = QApplication::focusWidget();
             text = focus && qobject_cast<QLineEdit*>(focus) ? qobject_cast<QLineEdit*>(focus)->text() : QString();
             x().Key(r->key);
         })
            .When(what + " answered",
                  [&, r] {
                      if (r->menu) return pressed.empty() && r->menu->QtMenu()->isVisible();
                      if (r->button) return pressed == std::vector<QWidget*>{r->button()} && (!r->done || r->done());
                      return true;
                  },
                  [&, r, what] {
                      if (!r->button && !r->menu) {
                          EXPECT_TRUE(pressed.empty()) << what << " pressed " << pressed[0]->metaObject()->className();
                          EXPECT_EQ(QApplication::focusWidget(), focus) << what;
                          if (auto* field = qobject_cast<QLineEdit*>(focus)) {
                              EXPECT_EQ(field->text(), text) << what;
                          }
                          EXPECT_FALSE(QApplication::activePopupWidget()) << what;
                      }
                      if (r->menu) x().Key("Escape");
                  });
        if (r->menu)
            s.When(what + " menu closed", [r] { return !r->menu->QtMenu()->isVisible(); },
                   [] { x().Key("Escape"); })  // out of the menu bar
                .When(what + " keys back", [&] { return QApplication::focusWidget() == focus; });
        // On when the new window, or the row chosen, has the keys.
        if (r->next)
            s.Then(what + " next", r->next).When(what + " next has the keys", [&] {
                TForm* child = MainForm->ActiveMDIChild();
                return child && child->Handle()->isAncestorOf(QApplication::focusWidget()) &&
                       (child != rates || rates->DeleteButton->Enabled());
            });
    }
    auto seen = [&] {
        std::string names;
        for (QWidget* w : pressed) names += " \"" + static_cast<QAbstractButton*>(w)->text().toStdString() + "\"";
        return names + ", the dialog " + dialog;
    };
    ASSERT_TRUE(s.Run(60000)) << s.Failed() << ", pressed:" << seen();
    EXPECT_TRUE(launches.Files().empty());
    EXPECT_EQ(MainForm->SettingsWindow, nullptr);
    // No window more or less from the toolbar: World, Preferred and Rates.
    EXPECT_EQ(MainForm->OpenWindows.size(), 3u);
}
