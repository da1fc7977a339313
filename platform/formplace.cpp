// A form's place and state: where its window is (its frame's place, on the
// screen or in the MDI client area), its size, maximised and minimised, and
// docking a child out of the MDI frame and back. Every read and write of a
// place goes through the place kept here (FormPlace), with the frame the
// window manager reports around a window.
#include "platform/formparts.h"
#include "platform/x11windows.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {
// A maximised or minimised window takes the size its state gives it; a
// fixed size holds only in the normal state.
bool Sized(QWidget* w) {
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}
void Unfix(QWidget* w) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Tells a form when its child window leaves its normal state (before the
// toolkit moves it, so that its normal place can be kept) and when it changed
// state (the toolkit maximises a new child of the MDI frame while the active
// one is maximised): once the child window has dealt with the change itself,
// since a child resized while it still counts itself maximised takes the
// maximised state straight back.
class StateWatch : public QObject {
public:
    StateWatch(QWidget* parent, std::function<void()> leaving, std::function<void()> changed)
        : QObject(parent), normal_(Sized(parent)), leaving_(std::move(leaving)), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::WindowStateChange) return false;
        // (The state the event says it left may not be the one the child was in.)
        const bool wasNormal = normal_;
        normal_ = Sized(static_cast<QWidget*>(watched));
        if (wasNormal && !normal_) leaving_();
        // Back to normal: to its kept place, unless the frame arranges its children.
        if (!wasNormal && normal_) watched->setProperty("tvRestorePlace", true);
        QTimer::singleShot(0, this, [this] { changed_(); });
        return false;
    }

private:
    bool normal_;
    std::function<void()> leaving_;
    std::function<void()> changed_;
};

// Tells a form when its window is on screen, frame and all.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QObject* parent, std::function<void()> exposed) : QObject(parent), exposed_(std::move(exposed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) exposed_();
        return false;
    }

private:
    std::function<void()> exposed_;
};
}  // namespace

bool TForm::FixedSize() const {
    return borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
}

void TForm::FixSize() {
    QWidget* w = Frame();
    if (!w || style_ == fsMDIForm) return;
    if (FixedSize() && Sized(w)) {
        impl_->normalSize = w->size();
        w->setFixedSize(w->size());
    } else {
        Unfix(w);
    }
}

void TForm::ResizeFrame(QWidget* w, QSize size) {
    if (FixedSize()) Unfix(w);
    if (FixedSize() && !Sized(w)) {
        impl_->normalSize = size;  // the size it comes back to
        return;
    }
    w->resize(size);
    if (FixedSize()) {
        impl_->normalSize = w->size();
        w->setFixedSize(w->size());
    }
}

void TForm::StateChanged() {
    QWidget* w = Frame();
    if (!w || style_ == fsMDIForm) return;
    // A child back in its normal state comes back to its normal place (the
    // toolkit's own may lie outside the client area, for one that was never
    // normal on screen).
    if (impl_->sub && Sized(w) && w->property("tvRestorePlace").toBool()) {
        w->setProperty("tvRestorePlace", false);
        const FormPlace& p = impl_->place;
        if (p.hasPos) w->move(p.pos);
        if (p.hasSize && !FixedSize()) w->resize(p.size);
    }
    // One child maximised at a time: the one maximised now takes the place
    // of any other (once the toolkit is done with this change).
    if (impl_->sub && impl_->sub->mdiArea() && impl_->sub->isMaximized()) {
        QPointer<QMdiSubWindow> now = impl_->sub;
        QTimer::singleShot(0, now, [now] {
            if (!now || !now->isMaximized() || !now->mdiArea()) return;
            for (QMdiSubWindow* other : now->mdiArea()->subWindowList())
                if (other != now && other->isMaximized()) QuietStateChange(other, false, [other] { other->showNormal(); });
        });
    }
    if (!FixedSize()) return;
    if (!Sized(w)) {
        Unfix(w);
        // A maximised child fills the client area, whatever its designed size.
        if (impl_->sub && impl_->sub->mdiArea() && (w->windowState() & Qt::WindowMaximized))
            impl_->sub->resize(impl_->sub->mdiArea()->viewport()->size());
    } else if (impl_->normalSize.isValid()) {
        w->resize(impl_->normalSize);
        w->setFixedSize(impl_->normalSize);
    }
}

void TForm::Dock() {
    QMdiArea* area = MainMdiArea();
    QWidget* content = impl_->content;
    if (!area || !content || impl_->sub) return;
    QSize size = content->size();
    QPointer<QWidget> last = content->focusWidget();  // keeps the keyboard where it was
    const bool wasActive = content->isWindow() && content->isActiveWindow();
    // A window with a native window of its own would keep it inside the
    // child's frame, drawn at the frame's corner and taking no input: the
    // child is drawn by its frame alone.
    content->setAttribute(Qt::WA_NativeWindow, false);
    content->setParent(nullptr);
    // Added with flags of the moment (its own follow below): staying on top,
    // it is raised without a walk over every child that compares each with
    // every child; and the window menu's close command, whose shortcut is
    // taken away below, is not shown meanwhile, since each change of it
    // searches every shortcut of the program.
    QMdiSubWindow* sub =
        area->addSubWindow(content, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The child's own close shortcut (Ctrl+W on this desktop) would shadow
    // the main window's commands; the close box stays.
    if (QMenu* menu = sub->systemMenu())
        for (QAction* a : menu->actions()) a->setShortcuts({});
    if (TitleWaits(sub)) impl_->titleWaits = true;
    else sub->setWindowTitle(QtText(caption_));
    if (!impl_->iconFile.empty()) sub->setWindowIcon(LoadIcon(impl_->iconFile));
    impl_->sub = sub;
    if (!sub->property("tvStateWatch").toBool()) {
        sub->setProperty("tvStateWatch", true);
        sub->installEventFilter(new StateWatch(sub, [this] { KeepPlace(true); }, [this] { StateChanged(); }));
    }
    ApplyFlags();
    // Shown with the form, not before: showing the content shows and
    // activates its frame.
    if (impl_->visible) content->show();
    SetClientSize(size.width(), size.height());
    FixSize();
    FormPlace& p = impl_->place;
    p.hasPos = p.hasSize = p.pending = false;  // a window's place is no child's
    if (p.hasDocked) {
        // Back where it was before it was undocked, within the client area
        // (when the frame shows; a hidden one has not laid it out).
        const QSize room = area->viewport()->size();
        if (area->isVisible())
            sub->move(std::clamp(p.docked.x(), 0, std::max(0, room.width() - sub->width())),
                      std::clamp(p.docked.y(), 0, std::max(0, room.height() - sub->height())));
        else
            sub->move(p.docked);
    }
    if (impl_->visible) {
        sub->show();
        area->setActiveSubWindow(sub);
        // The window it was has gone with the keys: they go to the frame, which
        // the window manager may have activated before the toolkit let go of
        // the window that went.
        if (wasActive && area->isVisible()) {
            area->window()->activateWindow();
            QApplication::setActiveWindow(area->window());
        }
        FocusAgain(last);
    } else {
        sub->hide();
    }
}

void TForm::Undock() {
    QMdiSubWindow* sub = impl_->sub;
    QWidget* content = impl_->content;
    if (!sub || !content) return;
    const QPoint global = sub->mapToGlobal(QPoint(0, 0));
    FormPlace& p = impl_->place;
    if (Sized(sub)) KeepPlace();
    p.docked = p.hasPos ? p.pos : sub->pos();  // its normal place, also while maximised
    p.hasDocked = true;
    QSize size = content->size();
    QPointer<QWidget> last = content->focusWidget();
    sub->setWidget(nullptr);
    impl_->sub = nullptr;
    content->setParent(nullptr);
    QMdiArea* area = sub->mdiArea();
    if (area) area->removeSubWindow(sub);
    sub->deleteLater();
    ApplyFlags();
    ResizeFrame(content, size);
    // The window's frame where the child's was, its client as large as the child's.
    content->move(global);
    p.pos = global;
    p.hasPos = p.pending = true;
    p.hasSize = p.kept = false;
    if (impl_->visible) {
        // Mapped once the handler that undocks it has set the rest of the
        // window (its border icons): every change after the first map would
        // map it again, which races the window manager.
        QPointer<QWidget> guard = content;
        QTimer::singleShot(0, content, [this, guard, last] {
            if (!guard || impl_->sub || !impl_->visible || !guard->isHidden()) return;
            ShowWindowNow();
            guard->activateWindow();
            FocusAgain(last);
        });
    }
}

bool TForm::FrameKnown(QMargins* m) const {
    QWidget* w = Frame();
    FormPlace& p = impl_->place;
    QMargins now;
    if (w->internalWinId() && FrameExtents(w, &now)) {
        p.extents = now;
        p.hasExtents = true;
    }
    if (p.hasExtents) {
        *m = p.extents;
        return true;
    }
    // Without a window manager a window on screen has no frame.
    if (!w->internalWinId() || !w->isVisible() || WindowManagerRunning()) return false;
    *m = QMargins();
    return true;
}

bool TForm::Framed(QMargins* m) const {
    QWidget* w = Frame();
    return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() && FrameKnown(m);
}

// A window's bounds are its frame's: the client's place and size with the
// frame the window manager reports around it. A window on screen in its
// normal state is where it is; otherwise the normal place kept for it.
QRect TForm::Bounds() const {
    QWidget* w = Frame();
    if (!w) return {};
    const FormPlace& p = impl_->place;
    QRect r;
    QMargins m;
    if (!w->isWindow()) {
        r = w->geometry();
        if (Sized(w)) return r;
    } else {
        const bool known = FrameKnown(&m);
        r = known ? w->geometry().marginsAdded(m) : w->frameGeometry();
        const bool framed = known && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
        if (Sized(w) && !p.pending && framed) return r;
    }
    if (p.hasPos) r.moveTopLeft(p.pos);
    if (p.hasSize) r.setSize(p.size);
    return r;
}

int TForm::Left() const { return Bounds().x(); }
int TForm::Top() const { return Bounds().y(); }
int TForm::Width() const { return Bounds().width(); }
int TForm::Height() const { return Bounds().height(); }

void TForm::KeepPlace(bool leavingNormal) {
    QWidget* w = Frame();
    if (!w || (!leavingNormal && !Sized(w))) return;
    FormPlace& p = impl_->place;
    QRect r = w->geometry();
    if (w->isWindow()) {
        QMargins m;
        if (p.pending || !Framed(&m)) return;  // the place set is still the one to keep
        r = r.marginsAdded(m);
    }
    p.pos = r.topLeft();
    p.size = r.size();
    p.hasPos = p.hasSize = true;
    p.kept = true;
}

void TForm::BringOnScreen(QMargins m) {
    QWidget* w = Frame();
    FormPlace& p = impl_->place;
    const QRect frame(p.hasPos ? p.pos : w->geometry().topLeft() - QPoint(m.left(), m.top()),
                      p.hasSize ? p.size : w->size().grownBy(m));
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The whole frame, or its top left where it is larger than the screen.
    const QRect room = screen->availableGeometry();
    const QPoint at(std::max(room.left(), std::min(frame.left(), room.left() + room.width() - frame.width())),
                    std::max(room.top(), std::min(frame.top(), room.top() + room.height() - frame.height())));
    p.pos = at;
    p.size = frame.size();
    p.hasPos = p.hasSize = true;
    p.kept = false;
}

void TForm::PlaceFrame(QMargins m) {
    QWidget* w = Frame();
    // On screen maximised or minimised, the window manager keeps the place it comes back to.
    if (w->isVisible() && !Sized(w)) return;
    const FormPlace& p = impl_->place;
    QRect want = w->geometry();
    if (p.hasSize)
        want.setSize(QSize(std::max(0, p.size.width() - m.left() - m.right()),
                           std::max(0, p.size.height() - m.top() - m.bottom())));
    if (p.hasPos) want.moveTopLeft(p.pos + QPoint(m.left(), m.top()));
    if (want.size() != w->size()) ResizeFrame(w, want.size());
    // The client's place, which leaves the frame where it was asked for.
    if (want.topLeft() != w->geometry().topLeft()) w->setGeometry(QRect(want.topLeft(), w->size()));
}

void TForm::FrameChanged() {
    QWidget* w = Frame();
    QMargins m;
    if (!impl_->place.pending || !w || !w->isWindow() || !Framed(&m)) return;
    PlaceFrame(m);
    impl_->place.pending = false;
}

void TForm::SetBounds(int left, int top, int width, int height) {
    QWidget* w = Frame();
    if (!w) return;
    placed_ = true;
    FormPlace& p = impl_->place;
    // Only a new size resizes: a window moved before it is framed keeps its
    // client size, whatever frame the window manager gives it.
    const QRect now = Bounds();
    p.pos = QPoint(left, top);
    p.size = QSize(width, height);
    p.hasPos = true;
    p.hasSize = p.hasSize || width != now.width() || height != now.height();
    p.kept = false;
    ApplyPlace();
}

void TForm::ApplyPlace() {
    QWidget* w = Frame();
    FormPlace& p = impl_->place;
    if (!Sized(w)) return;  // maximised or minimised: the place it comes back to
    if (!w->isWindow()) {
        w->move(p.pos);
        if (p.hasSize) ResizeFrame(w, QSize(std::max(0, p.size.width()), std::max(0, p.size.height())));
        return;
    }
    QMargins m;
    if (FrameKnown(&m)) {
        if (w->isVisible()) BringOnScreen(m);
        PlaceFrame(m);
        // On screen, the bounds hold now; before the window manager has
        // framed the window they are kept and the frame fitted later.
        p.pending = !Framed(&m);
    } else {
        // The frame the toolkit knows from an earlier showing, if any.
        const QSize extra = w->frameGeometry().size() - w->size();
        w->move(p.pos);
        if (p.hasSize)
            ResizeFrame(w, QSize(std::max(0, p.size.width() - extra.width()), std::max(0, p.size.height() - extra.height())));
        p.pending = true;
    }
}

void TForm::SetClientSize(int width, int height) {
    QWidget* content = impl_->main ? static_cast<QWidget*>(impl_->main->mdi) : impl_->content.data();
    QWidget* frame = impl_->main ? static_cast<QWidget*>(impl_->main) : Frame();
    if (!content || !frame) return;
    if (frame == content) {
        impl_->place.hasSize = false;  // the client size is what counts now
        ResizeFrame(content, QSize(width, height));
        return;
    }
    QSize extra = frame->size() - content->size();
    if (impl_->sub) {
        // The child's frame (title and borders) is known from the start,
        // even while the frame has not laid out its content.
        const QMargins m = impl_->sub->contentsMargins();
        extra = QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    impl_->place.hasSize = false;
    ResizeFrame(frame, QSize(width + extra.width(), height + extra.height()));
    // A hidden MDI child's frame lays out its content only when shown; until
    // then the content takes the size here.
    if (impl_->sub) content->resize(width, height);
}

void TForm::SetClientWidth(int width) { SetClientSize(width, ClientHeight()); }

void TForm::SetMinSize(int width, int height) {
    if (Frame()) Frame()->setMinimumSize(width, height);
}

void TForm::NativeStateKnown() { impl_->startIconic = false; }

TWindowState TForm::WindowState() const {
    QWidget* w = Frame();
    if (!w) return wsNormal;
    if (impl_->startIconic) return wsMinimized;
    if (w->windowState() & Qt::WindowMinimized) return wsMinimized;
    if (w->windowState() & Qt::WindowMaximized) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    QWidget* w = Frame();
    if (!w) return;
    if (state != wsNormal && w->isVisible()) KeepPlace();  // the place it comes back to
    impl_->startIconic = state == wsMinimized && w->isWindow() && !w->isVisible();
    if (impl_->startIconic) return;  // mapped so (a maximised one stays so beneath)
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    // A maximised window minimised comes back maximised.
    if (state == wsMinimized) s |= Qt::WindowMinimized | (w->windowState() & Qt::WindowMaximized);
    if (state == wsMaximized) s |= Qt::WindowMaximized;
    if (state != wsNormal && FixedSize()) Unfix(w);
    QuietStateChange(impl_->sub, state == wsMinimized, [w, s] { w->setWindowState(s); });
    StateChanged();
    if (impl_->visible && !impl_->showing) w->show();
}

namespace {
// Each new child one title bar further down and right than the one before,
// starting again at the top left when it would leave the visible client area.
void CascadeChild(QMdiArea* area, QMdiSubWindow* sub) {
    const int step = std::max(8, sub->contentsMargins().top());
    const QSize room = area->viewport()->size();
    int next = area->property("tvCascade").toInt();
    QPoint at(next * step, next * step);
    // (A hidden frame has not laid out its client area: a few steps down is
    // all it gets then.)
    const bool tooFar = area->isVisible() ? at.x() + sub->width() > room.width() || at.y() + sub->height() > room.height()
                                          : next >= 8;
    if (next > 0 && tooFar) {
        next = 0;
        at = QPoint(0, 0);
    }
    sub->move(at);
    area->setProperty("tvCascade", next + 1);
}
}  // namespace

namespace {
// The toolkit resizes a window's native window only as it shows it (after
// its layout has set the window's smallest size), and that resize drops a
// maximised or minimised state the window asked for: the native window takes
// its size now, in the normal state, and the state again after.
void ReadyToShow(QWidget* w) {
    QWindow* native = w->windowHandle();
    if (!native || !w->internalWinId()) return;
    w->ensurePolished();
    if (QLayout* layout = w->layout()) layout->activate();
    if (native->geometry() == w->geometry()) return;
    const Qt::WindowStates states = native->windowStates();
    if (states != Qt::WindowNoState) native->setWindowStates(Qt::WindowNoState);
    native->setGeometry(w->geometry());
    if (states != Qt::WindowNoState) native->setWindowStates(states);
}

// Shows a window that is to start minimised, so that it stays minimised.
void ShowIconic(QWidget* w) {
    // Mapped as if the user had just asked for it, a window is brought up
    // by the window manager: it asks to come up minimised instead.
    const bool quiet = w->testAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    SetStartIconic(w, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}
}  // namespace

void TForm::PlaceAtFirstShow() {
    if (placed_) return;
    placed_ = true;
    QWidget* w = Frame();
    if (!w) return;
    QRect area;
    if (impl_->sub && impl_->sub->mdiArea()) {
        area = impl_->sub->mdiArea()->viewport()->rect();
    } else if ((position_ == poMainFormCenter || position_ == poOwnerFormCenter) && Application &&
               Application->MainForm() && Application->MainForm() != this) {
        area = Application->MainForm()->Frame()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter:
        if (area.isValid()) SetBounds(area.center().x() - Width() / 2, area.center().y() - Height() / 2, Width(), Height());
        break;
    case poDefault:
    case poDefaultPosOnly:
        // A child placed by the system cascades down the client area; a
        // top-level window is left to the window manager.
        if (impl_->sub && impl_->sub->mdiArea()) CascadeChild(impl_->sub->mdiArea(), impl_->sub);
        break;
    default:
        break;
    }
}

void TForm::ShowWindowNow() { MapWindow(false); }

void TForm::MapWindow(bool minimised) {
    QWidget* w = Frame();
    w->winId();
    ApplyFrameHints();
    // One watch for each native window (undocking makes a new one).
    QWindow* handle = w->windowHandle();
    if (handle && !handle->property("tvExposeWatch").toBool()) {
        handle->setProperty("tvExposeWatch", true);
        handle->installEventFilter(new ExposeWatch(handle, [this] {
            NativeStateKnown();  // the window manager mapped it all the same
            FrameChanged();
        }));
    }
    if (w->isHidden()) {
        PlaceBeforeMap();
        const bool iconic = impl_->startIconic;
        ReadyToShow(w);
        impl_->startIconic = iconic;
    }
    if (minimised && w->isHidden()) {
        ShowIconic(w);
    } else {
        SetStartIconic(w, false);  // a window that started minimised once
        w->show();
    }
}

void TForm::PlaceBeforeMap() {
    QWidget* w = Frame();
    FormPlace& p = impl_->place;
    // A window that comes up maximised or minimised needs a normal place on
    // screen to come back to; one never placed is left to the window manager.
    const bool elsewhere = !Sized(w) || impl_->startIconic;
    if ((p.kept || (!p.hasPos && !p.hasSize)) && !p.pending && !elsewhere) return;
    // The frame the window manager will give it, asked before it is mapped,
    // so that it comes up in the place and size it was given.
    QMargins m;
    if (!FrameKnown(&m)) {
        if (!AskFrameExtents(w, &m)) return;
        p.extents = m;
        p.hasExtents = true;
    }
    if (p.hasPos || elsewhere) BringOnScreen(m);
    const QRect was = w->geometry();
    PlaceFrame(m);
    // Moved or sized: fitted again once it is framed.
    if (w->geometry() != was) p.pending = true;
}
