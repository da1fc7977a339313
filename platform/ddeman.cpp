#include "platform/ddeman.h"

#include "platform/qtbridge.h"
#include "platform/shellapi.h"
#include "platform/sysutils.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

// Names are compared without letter case, so the socket's name is in lower
// case; every byte but letters, digits, "_" and "-" is written as %XX.
std::string SocketName(const std::string& name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : LowerCase(name)) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

constexpr char KindExecute = 'E';
constexpr char KindReply = 'R';
constexpr uint32_t FrameHead = 5;  // kind and transaction number, counted in the length
constexpr int ConnectWait = 1000;  // a local connect succeeds at once, or after a full queue drains

void PutNumber(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A connected, non-blocking stream socket to path, or -1. A name without a
// leading "/" lies in the temporary folder. A listener whose queue is full
// is tried again until the connect wait is over.
int ConnectTo(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') full = StdText(QDir::tempPath()) + "/" + full;
    const QByteArray encoded = QFile::encodeName(QtText(full));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(encoded.size()) >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    // Not inherited by the program the link may start.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ConnectWait);
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EISCONN)
            return fd;
        if ((errno != EAGAIN && errno != EINTR) || MillisecondsLeft(deadline) == 0) break;
        poll(nullptr, 0, std::min(10, MillisecondsLeft(deadline)));
    }
    close(fd);
    return -1;
}

uint32_t GetNumber(const char* p) {
    auto b = [p](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(p[i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The program of a command line is its first word, or the quoted text that
// begins it; the rest are its parameters.
void SplitCommandLine(const std::string& line, std::string& program, std::string& parameters) {
    std::string s = TrimLeft(line);
    size_t end;
    if (!s.empty() && s[0] == '"') {
        end = s.find('"', 1);
        program = s.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        if (end != std::string::npos) ++end;
    } else {
        end = s.find(' ');
        program = s.substr(0, end);
    }
    parameters = end == std::string::npos ? std::string() : Trim(s.substr(end));
}
}  // namespace

std::string DdeSocketPath(const std::string& service, const std::string& topic) {
    std::string folder = FolderOverride();
    if (folder.empty()) folder = StdText(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)) + "/dde";
    return folder + "/" + SocketName(service) + "." + SocketName(topic);
}

void SetDdeFolder(const std::string& folder) { FolderOverride() = folder; }

struct TDdeClientConv::Link {
    explicit Link(int socket)
        : fd(socket), readable(socket, QSocketNotifier::Read), writable(socket, QSocketNotifier::Write) {
        writable.setEnabled(false);
    }
    ~Link() {
        if (fd >= 0) close(fd);
    }

    int fd;
    QSocketNotifier readable;
    QSocketNotifier writable;  // on while output waits for room in the socket
    QTimer replyTimer;
    std::string input;
    std::string output;  // written once the socket takes it
    uint32_t sent = 0;
    uint32_t answered = 0;
    uint32_t waitingFor = 0;  // the waited command, while WaitStat holds
    uint32_t givenUp = 0;     // a waited command whose reply is no longer waited for

    // Hands the socket what output it takes now; false when the connection broke.
    bool Flush() {
        while (!output.empty()) {
            const ssize_t n = send(fd, output.data(), output.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (n <= 0) return false;
            output.erase(0, static_cast<size_t>(n));
        }
        writable.setEnabled(!output.empty());
        return true;
    }

    // Takes in what arrived, one buffer a time (the notifier comes again while
    // more waits); false at the end of the stream or on an error.
    bool Receive() {
        char buffer[4096];
        ssize_t n;
        do n = read(fd, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        if (n > 0) input.append(buffer, static_cast<size_t>(n));
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

    // Ends the link. It is deleted from the message loop, as this may run
    // inside one of its notifiers' own signals.
    static void Dispose(std::unique_ptr<Link> link) {
        Link* l = link.release();
        QObject::disconnect(&l->readable, nullptr, nullptr, nullptr);
        QObject::disconnect(&l->writable, nullptr, nullptr, nullptr);
        QObject::disconnect(&l->replyTimer, nullptr, nullptr, nullptr);
        l->replyTimer.stop();
        l->readable.setEnabled(false);
        l->writable.setEnabled(false);
        // What the server was sent reaches it before the end of the conversation.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ConnectWait);
        while (!l->output.empty()) {
            const int left = MillisecondsLeft(deadline);
            pollfd p{l->fd, POLLOUT, 0};
            if (left == 0 || (poll(&p, 1, left) < 0 && errno != EINTR) || !l->Flush()) break;
        }
        l->writable.setEnabled(false);
        close(l->fd);
        l->fd = -1;
        QTimer::singleShot(0, [l] { delete l; });
    }
};

TDdeClientConv::TDdeClientConv(TComponent* owner) : TComponent(owner) {}

TDdeClientConv::~TDdeClientConv() {
    if (link_) Link::Dispose(std::move(link_));
}

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic) {
    CloseLink();
    service_ = service;
    topic_ = topic;
    return mode_ == ddeAutomatic ? OpenLink() : true;
}

bool TDdeClientConv::LinkOpen() const { return link_ != nullptr; }

bool TDdeClientConv::WaitStat() const { return link_ && link_->waitingFor != 0; }

bool TDdeClientConv::OpenLink() {
    if (link_) return true;
    auto tryConnect = [this] {
        const int fd = ConnectTo(DdeSocketPath(service_, topic_));
        if (fd < 0) return false;
        auto l = std::make_unique<Link>(fd);
        Link* raw = l.get();
        QObject::connect(&raw->readable, &QSocketNotifier::activated, &raw->readable, [this, raw] {
            const bool open = raw->Receive();
            // What came before the end of the stream is read first.
            while (raw->input.size() >= 4) {
                const uint32_t length = GetNumber(raw->input.data());
                if (length != FrameHead + 1) return Lost();
                if (raw->input.size() < 4 + length) break;
                const char kind = raw->input[4];
                const uint32_t number = GetNumber(raw->input.data() + 5);
                const bool carriedOut = raw->input[9] != 0;
                raw->input.erase(0, 4 + length);
                if (kind != KindReply || number != raw->answered + 1 || number > raw->sent) return Lost();
                raw->answered = number;
                if (!carriedOut) ++refused_;
                if (raw->waitingFor && raw->answered >= raw->waitingFor) {
                    raw->waitingFor = 0;
                    raw->replyTimer.stop();
                    waitAnswered_ = true;
                }
            }
            if (!open) Lost();
        });
        QObject::connect(&raw->writable, &QSocketNotifier::activated, &raw->writable, [this, raw] {
            if (!raw->Flush()) Lost();
        });
        raw->replyTimer.setSingleShot(true);
        QObject::connect(&raw->replyTimer, &QTimer::timeout, &raw->replyTimer, [raw] {
            raw->givenUp = raw->waitingFor;
            raw->waitingFor = 0;
        });
        link_ = std::move(l);
        refused_ = 0;
        return true;
    };
    if (!tryConnect()) {
        std::string program, parameters;
        SplitCommandLine(ServiceApplication, program, parameters);
        if (program.empty()) return false;
        // No message when the start fails: the caller finds the link closed.
        if (ShellExecuteQuietly(nullptr, "open", program.c_str(), parameters.c_str(), nullptr,
                                SW_SHOWMINNOACTIVE) <= 32)
            return false;
        if (!tryConnect()) return false;
    }
    if (OnOpen) SafeCall([this] { OnOpen(this); });
    return link_ != nullptr;
}

void TDdeClientConv::CloseLink() {
    if (!link_) return;
    Link::Dispose(std::move(link_));
    if (OnClose) SafeCall([this] { OnClose(this); });
}

void TDdeClientConv::Lost() { CloseLink(); }

bool TDdeClientConv::ExecuteMacro(const std::string& command, bool waitFlg) {
    if (!link_) return false;
    Link* l = link_.get();
    if (l->waitingFor || l->givenUp > l->answered) return false;
    // A command that nobody waits for may run only one ahead of the server.
    if (!waitFlg && l->answered < l->sent) return false;
    std::string& frame = l->output;
    PutNumber(frame, FrameHead + static_cast<uint32_t>(command.size()));
    frame += KindExecute;
    PutNumber(frame, l->sent + 1);
    frame += command;
    if (!l->Flush()) {
        Lost();
        return false;
    }
    ++l->sent;
    if (waitFlg) Await(l);
    return true;
}

bool TDdeClientConv::WaitForReplies() {
    if (!link_) return false;
    Link* l = link_.get();
    if (l->waitingFor || l->givenUp > l->answered || l->answered >= l->sent) return false;
    Await(l);
    return true;
}

void TDdeClientConv::Await(Link* l) {
    l->waitingFor = l->sent;
    waitAnswered_ = false;
    l->replyTimer.start(replyTimeout_);
}
