#include "platform/waits.h"

#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/qtbridge.h"
#include "platform/stdctrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace {
// What the user did while the program waited, in order: an event for a
// widget, or a call of the layer's own.
struct Held {
    QPointer<QObject> receiver;
    std::shared_ptr<QEvent> event;
    QPointer<QWidget> window;  // the window it was meant for
    // A close the window system brought (the close box): given again the
    // same way, so the form tells it from one the program asks for.
    bool closeFromUser = false;
    std::function<void()> call;
};

struct WaitState {
    std::vector<bool> frames;  // innermost last: true for a wait, false for a loop serving the user
    std::vector<Held> held;
    QPointer<QTimer> release;
    QPointer<QObject> filter;
};

WaitState& State() {
    static WaitState state;
    return state;
}

// The form a widget belongs to.
TForm* FormOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<TForm*>(ControlOf(w))) return form;
    return nullptr;
}

// The user asks the modal window the program waits in to stop, where that
// window says it can be stopped: its close box, Escape, or its Cancel button
// pressed by mouse, key or letter. The window then ends with Cancel once the
// waiting command is done; nothing of it runs now. Elsewhere these come
// after the wait like any input.
bool AsksToStop(QWidget* w, QEvent* e) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || w->window() != modal) return false;
    TForm* form = FormOf(w);
    if (!form || !form->Modal() || !form->Stoppable()) return false;
    TButton* cancel = form->FindButton(true);
    const bool onCancel = cancel && cancel->Enabled() && cancel->Visible() && w == cancel->Handle();
    bool stop = false;
    switch (e->type()) {
    case QEvent::Close:
        stop = w->isWindow();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() & Qt::ControlModifier) break;
        if (key->modifiers() & Qt::AltModifier) {  // the Cancel button's letter
            stop = cancel && cancel->Enabled() && cancel->Visible() && LetterButton(w, key) == cancel->Handle();
            break;
        }
        if (key->key() == Qt::Key_Escape) stop = cancel && cancel->Enabled() && cancel->Visible();
        else stop = onCancel && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(e);
        stop = onCancel && mouse->button() == Qt::LeftButton && w->rect().contains(mouse->position().toPoint());
        break;
    }
    case QEvent::Shortcut:
        stop = onCancel;
        break;
    default:
        break;
    }
    if (!stop) return false;
    form->SetModalResult(mrCancel);
    // Whatever else the user did in that window goes with it (the press
    // that began the click).
    auto& held = State().held;
    for (Held& h : held)
        if (h.event && h.window == modal) h.event.reset();
    return true;
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::InputMethod:  // text typed through an input method
        return true;
    default:
        return false;
    }
}

class WaitFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type type = e->type();
        // A button's delayed click (its letter gives one) never lands in a
        // window that a modal window blocks: it comes once that has closed.
        if (type == QEvent::Timer && !Waiting() && qobject_cast<QAbstractButton*>(watched)) {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && static_cast<QWidget*>(watched)->window() != modal;
        }
        if (!Waiting()) return false;
        if (type == QEvent::Timer) {
            // A control's timers are the ones input starts (a delayed click,
            // a menu's delay): held back, they fire again after the wait.
            return watched->isWidgetType() || watched == State().release;
        }
        // Only asks whether a key is wanted before it comes as a press.
        if (type == QEvent::ShortcutOverride) return true;
        // A drop is refused: what it carries is gone once the drag ends.
        if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
            e->ignore();
            return true;
        }
        const bool userClose = type == QEvent::Close && e->spontaneous();
        if (!userClose && !IsInput(type)) return false;
        if (type != QEvent::Shortcut && !watched->isWidgetType()) return false;  // reaches its widget next
        // A close taken here must not count as done: the toolkit would hide
        // the window itself, past the form.
        if (userClose) e->ignore();
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && AsksToStop(w, e)) return true;
        State().held.push_back({watched, std::shared_ptr<QEvent>(e->clone()), w ? w->window() : nullptr, userClose,
                                nullptr});
        return true;
    }
};

// Input held back goes where it would have gone had it come now, one piece
// at a time, each once the program serves the user again: not to a window
// that has gone meanwhile or that a modal window blocks, and nowhere once
// the program is ending. Nothing outlives its window but a shortcut held
// for its action.
void Replay(const Held& h) {
    if (Application && Application->Terminated()) return;
    QObject* receiver = h.receiver;
    QWidget* window = h.window;
    if (!receiver && !window) return;
    if (window && !window->isVisible()) return;
    if (!receiver) {
        // A key whose control went meanwhile (a child window closed) goes
        // where keys go in its window now; a click goes with the control.
        const bool key = h.event->type() == QEvent::KeyPress || h.event->type() == QEvent::KeyRelease;
        if (!key) return;
        receiver = window->focusWidget() ? window->focusWidget() : window;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && window != modal) return;
    if (h.closeFromUser) {
        // Through the window, which hands its widget a close from outside.
        if (QWindow* handle = window ? window->windowHandle() : nullptr) {
            QCloseEvent close;
            QCoreApplication::sendEvent(handle, &close);
        }
        return;
    }
    QCoreApplication::sendEvent(receiver, h.event.get());
}

// Runs what was held, or holds it again when the program waits once more
// (a command replayed before it may have started a wait).
void Serve(const Held& h) {
    if (Waiting()) State().held.push_back(h);
    else if (h.call) h.call();
    else if (h.event) Replay(h);
}

void Release() {
    std::vector<Held> held;
    held.swap(State().held);
    for (Held& h : held)
        if (h.call || h.event) QMetaObject::invokeMethod(qApp, [h] { Serve(h); }, Qt::QueuedConnection);
}

void Enter(bool wait) {
    WaitState& s = State();
    s.frames.push_back(wait);
    if (!QCoreApplication::instance()) return;
    if (!s.filter) {
        s.filter = new WaitFilter;
        s.filter->setParent(QCoreApplication::instance());
        s.release = new QTimer(QCoreApplication::instance());
        s.release->setSingleShot(true);
        s.release->setInterval(0);
        QObject::connect(s.release, &QTimer::timeout, s.release, Release);
    }
    // First among the application's filters, before any that acts on keys.
    QCoreApplication::instance()->installEventFilter(s.filter);
    s.release->stop();
}

void Leave() {
    WaitState& s = State();
    s.frames.pop_back();
    if (s.frames.empty() && !s.held.empty() && s.release) s.release->start();
}
}  // namespace

WaitScope::WaitScope() { Enter(true); }
WaitScope::~WaitScope() { Leave(); }
ServeScope::ServeScope() { Enter(false); }
ServeScope::~ServeScope() { Leave(); }

bool Waiting() { return !State().frames.empty() && State().frames.back(); }

void ProcessWaitEvents(bool block) {
    WaitScope wait;
    QCoreApplication::processEvents(block ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

void RunWaitLoop(QEventLoop& loop) {
    WaitScope wait;
    loop.exec();
}

void RunWhenServing(std::function<void()> call) {
    if (!Waiting()) {
        call();
        return;
    }
    State().held.push_back({nullptr, nullptr, nullptr, false, std::move(call)});
}

void SyncWithWindowSystem() {
    WaitScope wait;
    QGuiApplication::sync();
}
