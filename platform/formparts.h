// The toolkit side of a form, shared by forms.cpp (roles, closing, keys,
// the MDI frame) and formplace.cpp (place and state). Private to platform/.
#pragma once

#include "platform/forms.h"
#include "platform/qtbridge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QSignalBlocker>
#include <QSize>

#include <functional>
#include <set>

inline std::set<const TForm*>& LiveForms() {
    static std::set<const TForm*> forms;
    return forms;
}


// The window (or, inside an MDI frame, the client area) of a form.
class FormWidget : public QWidget {
public:
    explicit FormWidget(TForm* form) : form_(form) {}
    void Detach() { form_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();  // the form decides what closing means
        // A window without a close box cannot be closed from outside (a
        // window manager may offer a close button all the same).
        if (form_ && e->spontaneous() && !form_->HasCloseBox()) return;
        if (form_) form_->HandleClose();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (form_ && form_->HandleKey(e->key(), static_cast<int>(e->modifiers()))) return;
        QWidget::keyPressEvent(e);
    }
    bool event(QEvent* e) override {
        const bool done = QWidget::event(e);
        if (form_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) form_->FrameChanged();
        if (form_ && e->type() == QEvent::WindowStateChange && isWindow()) {
            form_->NativeStateKnown();
            // A window manager may minimise what the frame does not allow.
            if ((windowState() & Qt::WindowMinimized) && (!form_->CanMinimize() || form_->Modal())) RefuseMinimise(this);
            form_->StateChanged();
        }
        return done;
    }

private:
    TForm* form_;
};

class MainFrameWidget : public QMainWindow {
public:
    explicit MainFrameWidget(TForm* form) : form_(form) {
        mdi = new QMdiArea(this);
        mdi->setBackground(QApplication::palette().brush(QPalette::Dark));
        mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A child activated while another is maximised stays as it is (the
        // toolkit would maximise every child, also one without a maximise
        // box, and place it after).
        mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        setCentralWidget(mdi);
    }
    void Detach() { form_ = nullptr; }
    QMdiArea* mdi;

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (form_) form_->HandleClose();
    }
    bool event(QEvent* e) override {
        const bool done = QMainWindow::event(e);
        if (form_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) form_->FrameChanged();
        if (form_ && e->type() == QEvent::WindowStateChange) form_->NativeStateKnown();
        if (form_ && e->type() == QEvent::WindowActivate) form_->FrameActivated();
        return done;
    }
private:
    TForm* form_;
};

// Where a form's window is in its normal state: its frame's place and size,
// on the screen for a window and in the MDI client area for a child. Kept
// while the window is hidden, maximised or minimised, and applied when it is
// shown or normal again, so that a place read back is the place set.
struct FormPlace {
    QPoint pos;          // the frame's top left
    QSize size;          // the frame's size; without it, the client's size with the frame around
    bool hasPos = false;
    bool hasSize = false;
    // Set on a window the window manager has not framed in its place yet:
    // fitted once it has, and what the form reports until then.
    bool pending = false;
    // Kept from where the window was when it was hidden, not set: a window
    // shown again there is left where the window manager puts it back.
    bool kept = false;
    // The frame the window manager draws around the window, as it last told
    // (it may take it away while the window is hidden).
    QMargins extents;
    bool hasExtents = false;
    // A child's place in the client area before it was undocked.
    QPoint docked;
    bool hasDocked = false;
};

struct TForm::Impl {
    QPointer<QWidget> content;         // the form's own widget (Handle)
    QPointer<QMdiSubWindow> sub;       // its frame while it is an MDI child
    MainFrameWidget* main = nullptr;   // the frame of an MDI form
    QPointer<QEventLoop> modalLoop;
    bool visible = false;
    TMenuItem* windowMenu = nullptr;
    QList<QAction*> windowListActions;
    std::string iconFile;
    FormPlace place;
    // The window's OnShow runs before the window appears; meanwhile state
    // and bounds only record what the window will show with.
    bool showing = false;
    // A window to be mapped minimised; the toolkit learns it from the window
    // manager once the window is mapped.
    bool startIconic = false;
    // An MDI frame that showed its children at once: which one is active is
    // settled when the frame first becomes the active window (the toolkit
    // then activates the newest, minimised or not).
    bool activateChildPending = false;
    QSize normalSize;  // of a fixed-size form, for when it is normal again
    bool titleWaits = false;  // a child whose frame is not on screen yet
};

inline QMdiArea* MainMdiArea() {
    if (!Application || !Application->MainForm()) return nullptr;
    auto* main = dynamic_cast<QMainWindow*>(Application->MainForm()->Handle());
    return main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

// A child of a frame that is not on screen yet gets its title when the frame
// shows: showing the frame lays out the title of every child for each child
// it shows, which costs time that grows with the square of their number.
inline bool TitleWaits(QMdiSubWindow* sub) { return sub && sub->mdiArea() && !sub->mdiArea()->isVisible(); }

// Marks a child of the MDI frame as one that cannot be activated, or clears
// the mark: the mark of a disabled window, set on the frame alone (disabling
// it would disable and announce every control in it, one by one).
inline void Unactivatable(QMdiSubWindow* sub, bool on) { sub->setAttribute(Qt::WA_Disabled, on); }

// Changes the state of a child of a frame not on screen yet without the
// toolkit's frame activating and raising it: each of those walks every
// child, comparing it with every child, so a layout of many windows would
// cost the cube of their number. The frame arranges its minimised children
// when it shows, and activates one of them.
inline void QuietStateChange(QMdiSubWindow* sub, bool minimising, const std::function<void()>& change) {
    if (!TitleWaits(sub)) {
        change();
        return;
    }
    const bool enabled = sub->isEnabled();
    if (enabled) Unactivatable(sub, true);
    {
        // A child minimised is announced, so that the frame arranges the
        // minimised children as it shows.
        const QSignalBlocker quiet(minimising ? nullptr : sub);
        change();
    }
    if (enabled) Unactivatable(sub, false);
}
