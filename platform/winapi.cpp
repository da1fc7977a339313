#include "platform/winapi.h"

#include "platform/files.h"
#include "platform/forms.h"
#include "platform/shellapi.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;

struct MutexHandle {
    std::vector<int> fds;  // what it holds: its lock file
};

// The session's runtime folder, spelt one way however it is given and
// whether or not it is there yet: the real path of what is there of it, and
// the rest made plain.
std::string SessionFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return std::string();
    std::error_code error;
    std::string session = std::filesystem::weakly_canonical(runtime, error).string();
    if (error) session = std::filesystem::path(runtime).lexically_normal().string();
    while (session.size() > 1 && session.back() == '/') session.pop_back();
    return session;
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string Hex(uint64_t value) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

// Locks the file at path, which only this user can open, so nobody else can
// take or hold the name. 1: held (fd set); -1: locked by another handle;
// 0: no lock to be had.
int Lock(const std::string& path, int& held) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return 0;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = fd;
        return 1;
    }
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? -1 : 0;
}

std::string& MutexProblem() {
    static std::string problem;
    return problem;
}
}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

HANDLE CreateMutexA(void*, bool, const char* name) {
    const std::string text = name ? name : "";
    if (text.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    auto* handle = new MutexHandle;
    // The name is locked in this user's own folder, under the session's
    // name, and in the session's runtime folder too where only this user
    // can use it: a copy started before the runtime folder came to be and
    // one started after it meet at the first lock.
    const std::string session = SessionFolder();
    std::string why;
    const std::string own = UserPrivateFolder(&why);
    std::vector<std::string> paths;
    if (!own.empty()) paths.push_back(own + "/mutex-" + Hex(Fnv1a(session + '\0' + text)) + ".lock");
    if (IsPrivateFolder(session)) paths.push_back(session + "/tallyvane-mutex-" + Hex(Fnv1a(text)) + ".lock");
    bool taken = false, busy = false;
    for (const std::string& path : paths) {
        int held = -1;
        const int got = Lock(path, held);
        if (got > 0) handle->fds.push_back(held), taken = true;
        busy = busy || got < 0;
    }
    if (busy || !taken) {
        // Held by another, or nothing could be made sure of: never taken for
        // the only copy.
        for (int fd : handle->fds) close(fd);
        handle->fds.clear();
        MutexProblem() = busy ? std::string() : why.empty() ? "No lock file can be made for " + text + "." : why;
        SetLastError(busy ? ERROR_ALREADY_EXISTS : ERROR_ACCESS_DENIED);
    } else {
        SetLastError(ERROR_SUCCESS);
    }
    return handle;
}

std::string MutexFailureReason() { return MutexProblem(); }

bool CloseHandle(HANDLE handle) {
    auto* mutex = static_cast<MutexHandle*>(handle);
    if (!mutex) return false;
    for (int fd : mutex->fds) close(fd);  // and the lock with it
    delete mutex;
    return true;
}

// ---------------------------------------------------------------- tool-window style

namespace {
long applicationExStyle = 0;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Marks a top-level window as one the task bar and the pager leave out.
void SkipTaskbar(QWidget* w) {
    if (QGuiApplication::platformName() != "xcb") return;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    const xcb_window_t window = static_cast<xcb_window_t>(w->winId());
    if (!w->windowHandle()) return;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (!w->windowHandle()->isVisible()) {
        // Not mapped yet: the state is a property the window manager reads
        // when the window is mapped (the toolkit keeps what it finds there).
        std::vector<xcb_atom_t> atoms;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        for (xcb_atom_t a : wanted)
            if (std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    } else {
        // Mapped: the window manager is asked.
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = state;
        e.data.data32[0] = 1;  // add
        e.data.data32[1] = wanted[0];
        e.data.data32[2] = wanted[1];
        e.data.data32[3] = 1;  // from an application
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
    }
    xcb_flush(c);
}

// Sees every top-level window of the program as it is shown.
class ToolWindowFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip) SkipTaskbar(w);
        }
        return false;
    }
};

ToolWindowFilter* toolWindowFilter = nullptr;

void WatchShownWindows() {
    if (!(applicationExStyle & WS_EX_TOOLWINDOW) || toolWindowFilter || !QCoreApplication::instance()) return;
    toolWindowFilter = new ToolWindowFilter;
    toolWindowFilter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(toolWindowFilter);
}
}  // namespace

long GetWindowLongA(TApplication*, int index) { return index == GWL_EXSTYLE ? applicationExStyle : 0; }

long SetWindowLongA(TApplication*, int index, long value) {
    if (index != GWL_EXSTYLE) return 0;
    long previous = applicationExStyle;
    applicationExStyle = value;
    if (value & WS_EX_TOOLWINDOW) {
        if (QCoreApplication::instance()) {
            WatchShownWindows();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) SkipTaskbar(w);
        } else {
            // Before the toolkit starts: it watches from its start on.
            static bool added = false;
            if (!added) qAddPreRoutine(WatchShownWindows);
            added = true;
        }
    } else if (toolWindowFilter) {
        QCoreApplication::instance()->removeEventFilter(toolWindowFilter);
        delete toolWindowFilter;
        toolWindowFilter = nullptr;
    }
    return previous;
}

// ---------------------------------------------------------------- showing

bool ShowWindow(TForm* window, int showCmd) {
    if (!window) return false;
    const bool wasVisible = window->Visible();
    switch (showCmd) {
    case SW_HIDE:
        window->Hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        window->Show();
        window->SetWindowState(wsMinimized);
        break;
    case SW_SHOWMAXIMIZED:
        window->Show();
        window->SetWindowState(wsMaximized);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        if (window->WindowState() != wsNormal) window->SetWindowState(wsNormal);
        window->Show();
        break;
    default:
        window->Show();
        break;
    }
    return wasVisible;
}

bool BringWindowToTop(TForm* window) {
    if (!window || !window->Visible()) return false;
    window->BringToFront();
    return true;
}

bool SetForegroundWindow(TForm* window) {
    if (!window || !window->Visible() || !window->Handle()) return false;
    window->BringToFront();
    window->Handle()->window()->activateWindow();
    return true;
}
