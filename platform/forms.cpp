#include "platform/forms.h"
#include "platform/formparts.h"

#include "platform/actnlist.h"
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/guidialogs.h"
#include "platform/menus.h"
#include "platform/qtbridge.h"
#include "platform/stdctrls.h"
#include "platform/waits.h"
#include "platform/x11windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>

TApplication* Application = nullptr;

namespace {
void InstallKeyRouter();

// A window the user asks for while a stay-on-top form shows comes up above
// it, as a window that form owns (the window manager keeps an owned window
// in its owner's layer); null when no such form shows.
QWidget* StayOnTopWindow() {
    for (const TForm* form : LiveForms())
        if (form->FormStyle() == fsStayOnTop && form->Handle()->window()->isVisible()) return form->Handle()->window();
    return nullptr;
}

QWidget* MakeFormWidget(TForm* form, TFormStyle style) {
    if (style == fsMDIForm) return new MainFrameWidget(form);
    return new FormWidget(form);
}
}  // namespace

TForm::TForm(TComponent* owner, TFormStyle style)
    : TWinControl(owner, MakeFormWidget(this, style)), impl_(new Impl), style_(style) {
    impl_->content = TControl::Handle();
    impl_->main = dynamic_cast<MainFrameWidget*>(TControl::Handle());
    LiveForms().insert(this);
    InstallKeyRouter();
    QWidget* w = impl_->content;
    w->hide();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    if (style_ != fsMDIForm) w->setAutoFillBackground(true);
    if (style_ == fsMDIChild && MainMdiArea()) Dock();
    else ApplyFlags();
}

TForm::~TForm() {
    LiveForms().erase(this);
    if (impl_->modalLoop) impl_->modalLoop->quit();
    DestroyOwned();
    if (auto* fw = dynamic_cast<FormWidget*>(impl_->content.data())) fw->Detach();
    if (impl_->main) impl_->main->Detach();
    if (impl_->sub) {
        QMdiSubWindow* sub = impl_->sub;
        impl_->sub = nullptr;
        delete sub;  // and the form's widget inside it
    }
}

QWidget* TForm::Frame() const {
    if (impl_->sub) return impl_->sub;
    return impl_->content;
}

QWidget* TForm::ClientWidget() const {
    if (impl_->main) return impl_->main->mdi;
    return impl_->content;
}

void TForm::ApplyColor(TColor color) {
    if (impl_->main) impl_->main->mdi->setBackground(QtColor(color, QPalette::Dark));
    else TWinControl::ApplyColor(color);
}


void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (TitleWaits(impl_->sub)) {
        impl_->titleWaits = true;
        return;
    }
    ShowCaption();
}

void TForm::ShowCaption() {
    impl_->titleWaits = false;
    if (Frame()) Frame()->setWindowTitle(QtText(caption_));
    if (impl_->content) impl_->content->setWindowTitle(QtText(caption_));
}

void TForm::SetIcon(const std::string& imageFile) {
    impl_->iconFile = imageFile;
    if (Frame()) Frame()->setWindowIcon(LoadIcon(imageFile));
}

void TForm::ApplyFlags() {
    QWidget* w = Frame();
    if (!w) return;
    if (impl_->sub) {
        Qt::WindowFlags f = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderIcons_ & biMinimize) f |= Qt::WindowMinimizeButtonHint;
        if (borderIcons_ & biMaximize) f |= Qt::WindowMaximizeButtonHint;
        impl_->sub->setWindowFlags(f);
        impl_->sub->update();  // its title bar shows the new buttons now
        return;
    }
    if (style_ == fsMDIForm) return;
    bool shown = impl_->visible && !w->isHidden();
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
    case bsNone: f = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog: f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    case bsToolWindow:
    case bsSizeToolWin: f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    default: f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint; break;
    }
    if (borderStyle_ != bsNone) {
        if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderStyle_ != bsDialog && (borderIcons_ & biMinimize)) f |= Qt::WindowMinimizeButtonHint;
        if (borderStyle_ != bsDialog && (borderIcons_ & biMaximize)) f |= Qt::WindowMaximizeButtonHint;
    }
    if (style_ == fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // Moving a window marks it as placed by the user, which a window manager
    // honours: a window not placed yet is left to the window manager.
    if (shown) KeepPlace();
    const bool moved = w->testAttribute(Qt::WA_Moved);
    QPoint pos = w->pos();
    w->setWindowFlags(f);
    if (moved) w->move(pos);
    if (shown) ShowWindowNow();
}

void TForm::FocusAgain(QWidget* last) {
    if (!impl_->visible) return;
    if (last && impl_->content && impl_->content->isAncestorOf(last) && last->isEnabled() && last->isVisible())
        last->setFocus(Qt::OtherFocusReason);
    else if (activeControl_ && activeControl_->CanFocus())
        activeControl_->SetFocus();
}

bool TForm::CanMinimize() const {
    return (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) && (borderIcons_ & biMinimize);
}

void TForm::ApplyFrameHints() {
    QWidget* w = Frame();
    if (!w || !w->isWindow() || borderStyle_ == bsNone) return;
    FrameHints hints;
    hints.kind = borderStyle_ == bsDialog                                     ? FrameHints::Dialog
                 : borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin ? FrameHints::Tool
                                                                              : FrameHints::Normal;
    const bool buttons = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
    hints.closeBox = borderIcons_ & biSystemMenu;
    hints.minimizeBox = buttons && (borderIcons_ & biMinimize);
    hints.maximizeBox = buttons && (borderIcons_ & biMaximize);
    hints.sizeable = !FixedSize();
    SetFrameHints(w, hints);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyFlags();
    FixSize();
}

bool TForm::HasCloseBox() const { return borderStyle_ != bsNone && (borderIcons_ & biSystemMenu); }


void TForm::SetBorderIcons(int icons) {
    borderIcons_ = icons;
    ApplyFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
    if (style == style_ || style_ == fsMDIForm || style == fsMDIForm) return;
    bool wasChild = style_ == fsMDIChild;
    style_ = style;
    if (wasChild && style_ != fsMDIChild) Undock();
    else if (!wasChild && style_ == fsMDIChild) Dock();
    else ApplyFlags();
}

bool TForm::Visible() const { return impl_->visible; }

void TForm::SetVisible(bool visible) {
    if (visible == impl_->visible) {
        if (visible && Frame()) Frame()->raise();
        return;
    }
    impl_->visible = visible;
    if (!visible) {
        KeepPlace();  // where it comes back
        if (Frame()) Frame()->hide();
        HandleHide();
        return;
    }
    PlaceAtFirstShow();
    const bool window = Frame() && Frame()->isWindow();
    if (window) {
        // As in the class library, a window's OnShow runs before the window
        // appears, so the state and bounds it sets are the ones the window
        // manager first sees (a window mapped maximised and then set back is
        // not reliably set back).
        impl_->showing = true;
        HandleShow();
        if (!LiveForms().count(this)) return;
        impl_->showing = false;
        if (!impl_->visible) return;  // OnShow hid it again
    }
    if (impl_->sub) impl_->content->show();
    if (Frame()) ShowFrame();
    if (activeControl_ && activeControl_->CanFocus()) activeControl_->SetFocus();
    if (!window) HandleShow();
}

void TForm::ShowFrame() {
    QWidget* frame = Frame();
    const bool minimised = impl_->startIconic || (frame->windowState() & Qt::WindowMinimized);
    // While an MDI frame first shows its children, each child would
    // activate itself in turn, and the toolkit walk every other child
    // each time: they are shown marked as disabled, which cannot be
    // activated, and the frame activates one afterwards.
    QList<QMdiSubWindow*> quiet;
    if (impl_->main && frame->isHidden())
        for (QMdiSubWindow* sub : impl_->main->mdi->subWindowList())
            if (sub->isEnabled()) {
                Unactivatable(sub, true);
                quiet << sub;
            }
    // Nor are the scroll bars worked out again for each child shown,
    // which measures every child each time.
    const bool scrollBarsWait = impl_->main && frame->isHidden() && !quiet.isEmpty();
    if (scrollBarsWait) {
        impl_->main->mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        impl_->main->mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    if (frame->isWindow()) MapWindow(minimised);
    else frame->show();
    for (QMdiSubWindow* sub : quiet) Unactivatable(sub, false);
    if (scrollBarsWait) {
        // Worked out once for all the children now on screen.
        impl_->main->mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        impl_->main->mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // A window of the program while its main window is up: kept above
    // it, as a window the main window owns (a box that brings the main
    // window up must not bury the closing notice). The toolkit says
    // so only of dialogs and tools, and clears it as it maps others.
    TForm* mainForm = Application ? Application->MainForm() : nullptr;
    if (frame->isWindow() && !modal_ && mainForm && mainForm != this && style_ != fsStayOnTop &&
        mainForm->Handle()->window()->isVisible())
        SetOwner(frame, mainForm->Handle()->window());
    else if (frame->isWindow() && !modal_ && style_ != fsStayOnTop && StayOnTopWindow())
        SetOwner(frame, StayOnTopWindow());
    if (!quiet.isEmpty()) impl_->activateChildPending = true;
    // A window that starts minimised stays so.
    if (!minimised) {
        frame->raise();
        // A child becomes the active one at once only in a frame on
        // screen (activating each child of a hidden frame costs time
        // that grows with their number); the frame activates its
        // newest child when it appears.
        if (impl_->sub && impl_->sub->mdiArea()) {
            if (impl_->sub->mdiArea()->isVisible()) impl_->sub->mdiArea()->setActiveSubWindow(impl_->sub);
        } else if (frame->isWindow()) {
            frame->activateWindow();
        }
    }
    if (impl_->main) {
        // The children's titles, now that the frame shows, and one child active.
        for (QMdiSubWindow* sub : impl_->main->mdi->subWindowList())
            if (auto* child = dynamic_cast<TForm*>(ControlOf(sub->widget())))
                if (child->impl_->titleWaits) child->ShowCaption();
        if (!impl_->main->mdi->activeSubWindow()) ActivateNewestChild();
    }
}

void TForm::FrameActivated() {
    if (!impl_->activateChildPending) return;
    impl_->activateChildPending = false;
    ActivateNewestChild();
}

void TForm::ActivateNewestChild() {
    // The newest child in sight, else the newest: keys typed go to a window
    // the user sees.
    QMdiArea* area = impl_->main->mdi;
    QMdiSubWindow* chosen = nullptr;
    const QList<QMdiSubWindow*> children = area->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        if (!chosen) chosen = *it;
        if (!(*it)->isMinimized()) {
            chosen = *it;
            break;
        }
    }
    if (chosen && chosen != area->activeSubWindow()) area->setActiveSubWindow(chosen);
}

void TForm::HandleShow() {
    if (!OnShow) return;
    FormBusy busy(this);
    SafeCall([&] { OnShow(this); });
}

void TForm::HandleHide() {
    if (!OnHide) return;
    FormBusy busy(this);
    SafeCall([&] { OnHide(this); });
}

void TForm::FormLoaded() {
    if (style_ == fsMDIChild) SetVisible(true);
}

void TForm::SetActiveControl(TControl* control) {
    activeControl_ = control;
    if (control && impl_->visible && control->CanFocus()) control->SetFocus();
}

void TForm::Close() { HandleClose(); }

void TForm::Dispatch(TMessage&) {}

bool TForm::HandleClose() {
    if (closing_ || releasing_) return false;
    closing_ = true;
    FormBusy busy(this);
    bool canClose = true;
    if (OnCloseQuery) SafeCall([&] { OnCloseQuery(this, canClose); });
    if (!canClose) {
        closing_ = false;
        return false;
    }
    const bool isMain = Application && Application->MainForm() == this;
    TCloseAction action = style_ == fsMDIChild ? caFree : caHide;
    if (OnClose) SafeCall([&] { OnClose(this, action); });
    closing_ = false;
    if (action == caNone) return false;
    if (isMain) {
        SetVisible(false);
        Application->Terminate();
        return true;
    }
    switch (action) {
    case caHide:
        if (modal_ && modalResult_ == 0) modalResult_ = mrCancel;
        SetVisible(false);
        break;
    case caFree:
        if (modal_ && modalResult_ == 0) modalResult_ = mrCancel;
        Release();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    default:
        break;
    }
    if (impl_->modalLoop) impl_->modalLoop->quit();
    return true;
}

void TForm::Release() {
    if (releasing_) return;
    SetVisible(false);
    releasing_ = true;
    DestroyWhenIdle();
}

void TForm::DestroyWhenIdle() {
    QPointer<QWidget> guard = impl_->content;
    QTimer::singleShot(0, [this, guard] {
        if (!guard || !LiveForms().count(this)) return;
        // Nor while the program waits inside a command that may hold it.
        if (Waiting()) {
            RunWhenServing([this, guard] {
                if (guard && LiveForms().count(this)) DestroyWhenIdle();
            });
            return;
        }
        if (busy_ > 0 || modal_) {
            DestroyWhenIdle();  // a handler of this form is still running
            return;
        }
        delete this;
    });
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result != 0 && impl_->modalLoop) impl_->modalLoop->quit();
}

int TForm::ShowModal() {
    if (modal_) return mrCancel;
    if (impl_->sub) return mrCancel;  // an MDI child cannot be modal
    modal_ = true;
    modalResult_ = 0;
    QWidget* w = Frame();
    w->setWindowModality(Qt::ApplicationModal);
    PrepareModal(w);
    SetVisible(true);
    QPointer<QWidget> guard = impl_->content;
    const bool scripted = Dialogs().RunModal(this);
    while (guard && LiveForms().count(this)) {
        if (!scripted && modalResult_ == 0 && impl_->visible) {
            QEventLoop loop;
            impl_->modalLoop = &loop;
            {
                ServeScope serve;
                loop.exec();
            }
            impl_->modalLoop = nullptr;
            if (!guard || !LiveForms().count(this)) break;
            // The program is ending: the dialog ends with it.
            if (Application && Application->Terminated()) {
                if (modalResult_ == 0) modalResult_ = mrCancel;
                break;
            }
        }
        if (modalResult_ == 0) modalResult_ = mrCancel;
        if (!impl_->visible) break;
        // A result ends the dialog through the usual close handling, which
        // may keep it open.
        bool canClose = true;
        if (OnCloseQuery) SafeCall([&] { OnCloseQuery(this, canClose); });
        TCloseAction action = caHide;
        if (canClose && OnClose) SafeCall([&] { OnClose(this, action); });
        if (!canClose || action == caNone) {
            if (scripted) break;
            modalResult_ = 0;
            continue;
        }
        break;
    }
    int result = modalResult_;
    if (guard && LiveForms().count(this)) {
        modal_ = false;
        SetVisible(false);
        w->setWindowModality(Qt::NonModal);
        ApplyFlags();  // back to the form's own flags once it is no dialog on top
    }
    return result;
}

TButton* TForm::FindButton(bool cancel) const {
    std::vector<const TWinControl*> pending{this};
    while (!pending.empty()) {
        const TWinControl* c = pending.back();
        pending.pop_back();
        for (int i = 0; i < c->ControlCount(); ++i) {
            TControl* child = c->Controls(i);
            if (auto* b = dynamic_cast<TButton*>(child)) {
                if (cancel ? b->Cancel() : b->Default()) return b;
            } else if (auto* wc = dynamic_cast<TWinControl*>(child)) {
                pending.push_back(wc);
            }
        }
    }
    return nullptr;
}

bool TForm::HandleKey(int qtKey, int modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (qtKey == Qt::Key_Escape) {
        TButton* cancel = FindButton(true);
        if (cancel && cancel->Enabled() && cancel->Visible()) cancel->Click();
        return true;  // a form without a Cancel button ignores Escape
    }
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
        // Enter presses the focused button, whatever button is the default.
        auto* focused = dynamic_cast<TButton*>(ControlOf(QApplication::focusWidget()));
        if (focused && focused->ParentForm() == this) {
            if (focused->Enabled() && focused->Visible()) focused->Click();
            return true;
        }
        TButton* def = FindButton(false);
        if (def && def->Enabled() && def->Visible()) {
            def->Click();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- key routing

namespace {
// The form a widget belongs to: the nearest one around it in its window.
TForm* NearestForm(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (auto* form = dynamic_cast<TForm*>(ControlOf(w))) return form;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

bool InToolBar(QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QToolBar*>(w)) return true;
    return false;
}

// An Alt letter is for the window being worked in: the form holding the
// focus, or the active child of an MDI frame. A button of that form whose
// caption has the letter is pressed at once (several with it: the focus
// moves on to the next). Otherwise the key goes on to the menu bar, whose
// own letters the toolkit handles; a tool bar never takes one (its buttons,
// like every button of ours, hold no letter with the toolkit), and a letter
// the menu bar does not take either is dropped. True when the key is taken;
// with `run` it acts.
std::vector<QAbstractButton*> LetterButtons(QWidget* receiver, int qtKey, int qtModifiers, bool& routed) {
    routed = false;
    // Shift makes no other letter: Alt+Shift+P is Alt+P.
    if ((qtModifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::AltModifier) return {};
    if (QApplication::activePopupWidget()) return {};  // a menu has the keys
    QWidget* focus = QApplication::focusWidget();
    TForm* form = NearestForm(focus && focus->window() == receiver->window() ? focus : receiver);
    if (!form) return {};  // a message box, a file dialog: the toolkit's own letters
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != receiver->window()) return {};
    if (TForm* child = form->ActiveMDIChild()) form = child;
    routed = true;
    const QKeySequence letter(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(qtKey)));
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : form->Handle()->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter && !InToolBar(b) &&
            NearestForm(b) == form)
            buttons.push_back(b);
    }
    return buttons;
}

bool MnemonicKey(QWidget* receiver, int qtKey, int qtModifiers, bool run, bool printable) {
    bool routed = false;
    const std::vector<QAbstractButton*> buttons = LetterButtons(receiver, qtKey, qtModifiers, routed);
    if (!routed) return false;
    // A letter nothing took is no text: a field would otherwise type it.
    if (buttons.empty()) return run && printable;
    if (!run) return true;
    if (buttons.size() == 1) {
        buttons[0]->click();
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    auto at = std::find(buttons.begin(), buttons.end(), focus);
    QAbstractButton* next = at == buttons.end() || at + 1 == buttons.end() ? buttons.front() : *(at + 1);
    next->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool asking = false;  // a control is being asked whether it wants a key

// True when the control wants the key itself (a hot-key field takes Alt letters too).
bool ControlTakes(QWidget* w, const QKeyEvent* key) {
    QKeyEvent ask(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text());
    ask.ignore();
    asking = true;
    QCoreApplication::sendEvent(w, &ask);
    asking = false;
    return ask.isAccepted();
}

// Key presses reach the actions first, then the Alt letters of the window,
// before the focused control.
class KeyRouter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (asking || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The override only asks whether the key is wanted; the press runs it.
        const bool run = event->type() == QEvent::KeyPress;
        const int modifiers = static_cast<int>(key->modifiers());
        if (!ActionShortCut(widget, key->key(), modifiers, run)) {
            const bool alt = (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::AltModifier;
            const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint();
            if (!alt || ControlTakes(widget, key) || !MnemonicKey(widget, key->key(), modifiers, run, printable))
                return false;
        }
        event->accept();
        return true;
    }
};

void InstallKeyRouter() {
    static QPointer<QObject> router;
    if (router || !QCoreApplication::instance()) return;
    router = new KeyRouter;
    router->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
}
}  // namespace

QAbstractButton* LetterButton(QWidget* receiver, const QKeyEvent* key) {
    bool routed = false;
    const auto buttons = LetterButtons(receiver, key->key(), static_cast<int>(key->modifiers()), routed);
    return buttons.size() == 1 ? buttons.front() : nullptr;
}

// ---------------------------------------------------------------- MDI frame

std::vector<TForm*> TForm::MDIChildren() const {
    std::vector<TForm*> children;
    if (!impl_->main) return children;
    for (QMdiSubWindow* sub : impl_->main->mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->widget()) continue;
        if (auto* form = dynamic_cast<TForm*>(ControlOf(sub->widget())))
            if (form->Visible()) children.push_back(form);
    }
    return children;
}

TForm* TForm::ActiveMDIChild() const {
    if (!impl_->main) return nullptr;
    QMdiSubWindow* sub = impl_->main->mdi->activeSubWindow();
    return sub && sub->widget() ? dynamic_cast<TForm*>(ControlOf(sub->widget())) : nullptr;
}

void TForm::Cascade() {
    if (!impl_->main) return;
    impl_->main->mdi->cascadeSubWindows();
    // Where the frame put them, not back where they were before it restored them.
    for (QMdiSubWindow* sub : impl_->main->mdi->subWindowList()) sub->setProperty("tvRestorePlace", false);
}

namespace {
void Tile(QMdiArea* area, bool stacked) {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !(s->windowState() & Qt::WindowMinimized)) subs << s;
    if (subs.isEmpty()) return;
    QRect r = area->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        subs[i]->showNormal();
        subs[i]->setProperty("tvRestorePlace", false);  // placed here, not back where it was
        if (stacked) {
            int h = r.height() / n;
            subs[i]->setGeometry(0, i * h, r.width(), h);
        } else {
            int w = r.width() / n;
            subs[i]->setGeometry(i * w, 0, w, r.height());
        }
    }
}
}  // namespace

void TForm::TileHorizontal() {
    if (impl_->main) Tile(impl_->main->mdi, true);
}

void TForm::TileVertical() {
    if (impl_->main) Tile(impl_->main->mdi, false);
}

void TForm::MinimizeAllChildren() {
    if (!impl_->main) return;
    for (QMdiSubWindow* sub : impl_->main->mdi->subWindowList()) {
        // A window without a minimise box is left as it is.
        auto* form = dynamic_cast<TForm*>(ControlOf(sub->widget()));
        if (form && !(form->BorderIcons() & biMinimize)) continue;
        sub->showMinimized();
    }
}

void TForm::SetMenu(TMainMenu* menu) {
    if (impl_->main && menu) impl_->main->setMenuBar(menu->MenuBar());
}

void TForm::SetWindowMenu(TMenuItem* item) {
    impl_->windowMenu = item;
    if (!item || !impl_->main) return;
    QMenu* menu = item->QtMenu();
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        for (QAction* a : impl_->windowListActions) {
            menu->removeAction(a);
            delete a;
        }
        impl_->windowListActions.clear();
        std::vector<TForm*> children = MDIChildren();
        if (children.empty()) return;
        impl_->windowListActions << menu->addSeparator();
        TForm* active = ActiveMDIChild();
        int n = 1;
        for (TForm* child : children) {
            QAction* a = menu->addAction(QString("&%1 %2").arg(n++).arg(QtText(child->Caption())));
            a->setCheckable(true);
            a->setChecked(child == active);
            QPointer<QWidget> guard = child->impl_->content;
            QObject::connect(a, &QAction::triggered, a, [child, guard] {
                if (guard && LiveForms().count(child)) {
                    child->SetWindowState(child->WindowState() == wsMinimized ? wsNormal : child->WindowState());
                    child->SetVisible(true);
                    // The chosen child becomes the active one, with the keys where it had them.
                    QMdiSubWindow* sub = child->impl_->sub;
                    if (sub && sub->mdiArea()) {
                        QWidget* last = guard->focusWidget();
                        sub->mdiArea()->setActiveSubWindow(sub);
                        child->FocusAgain(last);
                    }
                }
            });
            impl_->windowListActions << a;
        }
    });
}

void TForm::AddToolBar(TToolBar* bar) {
    if (impl_->main && bar) impl_->main->addToolBar(Qt::TopToolBarArea, bar->QtBar());
}

void TForm::SetStatusBar(TStatusBar* bar) {
    if (impl_->main && bar) impl_->main->setStatusBar(bar->QtStatusBar());
}

// ---------------------------------------------------------------- busy marks

FormBusy::FormBusy(TForm* form) : form_(form) {
    if (form_) ++form_->busy_;
}

FormBusy::~FormBusy() {
    if (form_ && LiveForms().count(form_)) --form_->busy_;
}

// ---------------------------------------------------------------- application

namespace {
// The style the programs draw with, with the pictures of window frames made
// once: every MDI child asks for them as it is made, and each request would
// read them from their files again.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (option || icon > SP_TitleBarContextHelpButton) return QProxyStyle::standardIcon(icon, option, widget);
        auto made = icons_.find(icon);
        if (made == icons_.end()) made = icons_.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
        return made->second;
    }

private:
    mutable std::map<StandardPixmap, QIcon> icons_;
};
}  // namespace

void EnsureToolkit() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tallyvane";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setStyle(new ProgramStyle);
    QFont font("Sans Serif", 9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    QApplication::setQuitOnLastWindowClosed(false);
}

TApplication::TApplication() : TComponent(nullptr) { Application = this; }

TApplication::~TApplication() {
    DestroyOwned();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    EnsureToolkit();
    InstallGuiDialogs();
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(QtText(title));
}

void TApplication::Run() {
    if (!mainForm_) return;
    if (showMainForm_) mainForm_->Show();
    if (terminated_) return;
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void TApplication::Terminate() {
    terminated_ = true;
    // Not the toolkit's quit, which first asks every window to close and
    // gives up when one does not (every form decides its own closing here):
    // the message loop and every nested loop end at once. (Without a running
    // message loop there is nothing to end; asking would make every later
    // loop of the process end at once.)
    if (running_) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() { ProcessWaitEvents(false); }

void TApplication::HandleMessage() { ProcessWaitEvents(true); }

void TApplication::Minimize() {
    if (mainForm_) mainForm_->SetWindowState(wsMinimized);
}

void TApplication::ShowException(const std::string& message) { MessageDlg(message, mtError, {mbOK}, 0); }

int DesktopWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().width() : 32767;
}

int DesktopHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().height() : 32767;
}
