#include "platform/files.h"

#include "platform/sysutils.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool unnamedTempFiles = true;
std::function<void(int)>& FlushObserver() {
    static std::function<void(int)> observer;
    return observer;
}

// Every flush of a file's data, or of a folder's names, goes through here,
// so tests can see it.
bool FlushData(int fd) {
    if (FlushObserver()) FlushObserver()(fd);
    return fdatasync(fd) == 0;
}

// Closes a descriptor at the end of its scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int opened) : fd(opened) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// How long any lock of ours is waited for: a few seconds, so nothing hangs on one.
constexpr auto LockWait = std::chrono::seconds(3);

bool LockFor(int fd, int how) {
    const auto until = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        if (flock(fd, how | LOCK_NB) == 0) return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) return false;
        usleep(10000);
    }
}

// Opens a regular file, and nothing else: what is at the path is looked at
// before it is opened (opening a device may already do something), and
// must still be the same file once open. A path opened with O_NOFOLLOW is
// taken only when it is no link. -1 with errno set otherwise.
int OpenRegular(const std::string& path, int flags, struct stat& st) {
    // A file replaced on the way (by a save of another program, say) is
    // looked at again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (((flags & O_NOFOLLOW) ? lstat(path.c_str(), &st) : stat(path.c_str(), &st)) != 0) return -1;
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            return -1;
        }
        const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP) continue;
            return -1;
        }
        struct stat opened;
        if (fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino) {
            st = opened;
            return fd;
        }
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool WriteAllAt(int fd, const std::string& content, off_t at) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The whole of an open file from its start, up to limit + 1 bytes so that
// "more than the limit" shows.
ReadResult ReadOpen(int fd, std::string& bytes, size_t limit) {
    bytes.clear();
    char buf[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadResult::Unreadable;
        if (n == 0) return ReadResult::Read;
        if (bytes.size() + static_cast<size_t>(n) > limit) return ReadResult::TooLarge;
        bytes.append(buf, static_cast<size_t>(n));
        at += n;
    }
}

bool Missing(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// ------------------------------------------------ journal of in-place writes

// The journal of one file is named after the file itself (device and inode),
// so any spelling of its path finds it. It holds the file's real path, the
// size of the new content, the new content and the old one: a recovery can
// tell the file a kill cut short from one written whole, or since by someone
// else.
std::string JournalOf(const std::string& folder, const struct stat& st) {
    return folder + "/inplace-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) ? std::string(real) : std::string();
}

// This user's own lock on a file: a write in place and a recovery of it hold
// it alone, a read shares it. It lies in this user's private folder, so no
// other user can hold it; the file itself is never locked, since anyone who
// can read it could hold that lock. Reads make none (only the files written
// in place ever have one). -1 when it cannot be had within a few seconds.
int InPlaceLock(const std::string& folder, const struct stat& st, int how) {
    if (folder.empty()) return -1;
    const int create = how == LOCK_EX ? O_CREAT : 0;
    Fd lock(open((JournalOf(folder, st) + ".lock").c_str(), O_RDWR | create | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 0600));
    struct stat lst;
    if (lock.fd < 0 || fstat(lock.fd, &lst) != 0 || !S_ISREG(lst.st_mode) || lst.st_uid != geteuid() ||
        !LockFor(lock.fd, how))
        return -1;
    const int fd = lock.fd;
    lock.fd = -1;
    return fd;
}

// Writes content over the file open as fd, whole, and flushes it.
bool Overwrite(int fd, const std::string& content) {
    return WriteAllAt(fd, content, 0) && ftruncate(fd, static_cast<off_t>(content.size())) == 0 && FlushData(fd);
}

// Whether a file holds what a kill during Overwrite(old -> new) can leave:
// the new content up to some point and the old one after it, or the new one
// whole.
bool CutShort(const std::string& file, const std::string& oldText, const std::string& newText) {
    if (file == newText) return true;
    if (file.size() > oldText.size()) return newText.compare(0, file.size(), file) == 0;
    if (file.size() < oldText.size()) return false;
    size_t k = 0;
    while (k < file.size() && k < newText.size() && file[k] == newText[k]) ++k;
    return file.compare(k, std::string::npos, oldText, k, std::string::npos) == 0;
}

// A journal that fits no state of its file is kept aside, never applied:
// it may hold the only copy of something.
void KeepAside(const std::string& journal) {
    const std::string kept = journal + "." + std::to_string(time(nullptr));
    for (int n = 0; n < 100; ++n) {
        std::string name = kept;
        if (n) {
            name += '-';
            name += std::to_string(n);
        }
        name += ".kept";
        if (renameat2(AT_FDCWD, journal.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0 || errno != EEXIST)
            return;
    }
}

// Puts a file whose write in place was cut short back to its old content.
// A file that holds the new content whole, or anything else (written since
// by someone else), is left alone. Doing so again after a kill changes
// nothing, so the journal goes only once the file is whole again. The
// caller holds the file's in-place lock.
void Recover(const std::string& folder, const std::string& path, int fd, const struct stat& st) {
    const std::string journal = JournalOf(folder, st);
    struct stat jst;
    Fd jfd(OpenRegular(journal, O_RDONLY | O_NOFOLLOW, jst));
    std::string text, file;
    if (jfd.fd < 0 || jst.st_uid != geteuid() || ReadOpen(jfd.fd, text, 2 * MaxFileSize + PATH_MAX) != ReadResult::Read)
        return;
    const size_t pathEnd = text.find('\0');
    const size_t sizeEnd = pathEnd == std::string::npos ? pathEnd : text.find('\0', pathEnd + 1);
    size_t size = 0;
    if (sizeEnd == std::string::npos ||
        std::from_chars(text.data() + pathEnd + 1, text.data() + sizeEnd, size).ptr != text.data() + sizeEnd ||
        size > text.size() - sizeEnd - 1 || text.compare(0, pathEnd, RealPath(path)) != 0) {
        // Torn, or of another file on a reused inode.
        KeepAside(journal);
        return;
    }
    if (ReadOpen(fd, file, MaxFileSize) != ReadResult::Read) return;
    const std::string newText = text.substr(sizeEnd + 1, size), oldText = text.substr(sizeEnd + 1 + size);
    if (file == newText || (CutShort(file, oldText, newText) && Overwrite(fd, oldText))) unlink(journal.c_str());
    else if (!CutShort(file, oldText, newText)) KeepAside(journal);
}

bool SaveFile(const std::string& path, const std::string& content, FileOwner owner, bool replace,
              mode_t mode = 0644);

// Writes content into the existing file open (for reading and writing) as
// fd, keeping its old content in the journal until the new one is whole on
// the disk. A write that fails on the way puts the old content back at once.
bool WriteInPlace(const std::string& target, int fd, const struct stat& st, const std::string& content) {
    const std::string folder = UserPrivateFolder();
    Fd lock(InPlaceLock(folder, st, LOCK_EX));
    if (lock.fd < 0) return false;
    Recover(folder, target, fd, st);
    std::string old;
    // An old content we cannot keep is not given up.
    if (ReadOpen(fd, old, MaxFileSize) != ReadResult::Read) return false;
    const std::string journal = JournalOf(folder, st);
    if (!Missing(journal)) KeepAside(journal);
    if (!SaveFile(journal, RealPath(target) + '\0' + std::to_string(content.size()) + '\0' + content + old,
                  FileOwner::Program, false, 0600))
        return false;
    const bool ok = Overwrite(fd, content);
    if (ok || Overwrite(fd, old)) unlink(journal.c_str());
    return ok;
}

// Makes folder where it is missing; a folder of ours with a looser mode is
// tightened. True when it is a folder of ours nobody else may enter.
bool MadePrivate(const std::string& folder, std::string* why) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = "Can't make folder " + folder + ".";
        return false;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    const bool ours = fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid();
    const bool closed = ours && ((st.st_mode & 077) == 0 || (fchmod(fd, 0700) == 0 && fstat(fd, &st) == 0 &&
                                                              (st.st_mode & 077) == 0));
    if (fd >= 0) close(fd);
    if (!closed && why)
        *why = ours ? "The folder " + folder + " cannot be closed to other users."
                    : folder + " is not a folder of this user's own.";
    return closed;
}

// Whether only this user or root may put or replace names in a folder:
// theirs, and not writable by others (or sticky, where asked: then others
// may add names but not take ours).
bool NobodyElseWrites(const std::string& folder, bool stickyWillDo) {
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
           ((st.st_mode & 022) == 0 || (stickyWillDo && (st.st_mode & S_ISVTX)));
}

std::string LookUpPrivateFolder(std::string* why) {
    const char* home = std::getenv("HOME");
    struct stat st;
    // Only a home of ours: sudo may pass on another user's.
    if (home && *home && stat(home, &st) == 0 && st.st_uid == geteuid()) {
        const std::string cache = std::string(home) + "/.cache";
        mkdir(cache.c_str(), 0700);
        if (MadePrivate(cache + "/tallyvane", nullptr)) return cache + "/tallyvane";
    }
    // A temporary folder where someone else could have put or could swap
    // our folder's name is passed over.
    const char* tmpdir = std::getenv("TMPDIR");
    std::string tmp = tmpdir && *tmpdir == '/' ? tmpdir : "/tmp";
    while (tmp.size() > 1 && tmp.back() == '/') tmp.pop_back();
    if (!NobodyElseWrites(tmp, true)) tmp = "/tmp";
    if (!NobodyElseWrites(tmp, true)) {
        if (why) *why = "The folder " + tmp + " is open to other users.";
        return std::string();
    }
    tmp += "/tallyvane-" + std::to_string(geteuid());
    return MadePrivate(tmp, why) ? tmp : std::string();
}
}  // namespace

bool IsPrivateFolder(const std::string& folder) {
    struct stat st;
    return !folder.empty() && lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string UserPrivateFolder(std::string* why) {
    // Looked up once for the user and the environment it depends on; again
    // only when that changes or the folder went.
    static std::mutex guard;
    static struct {
        bool known = false;
        uid_t uid = 0;
        std::string home, tmpdir, folder, why;
    } last;
    const char* home = std::getenv("HOME");
    const char* tmpdir = std::getenv("TMPDIR");
    std::lock_guard<std::mutex> hold(guard);
    if (!last.known || last.uid != geteuid() || last.home != (home ? home : "") ||
        last.tmpdir != (tmpdir ? tmpdir : "") || (!last.folder.empty() && !IsPrivateFolder(last.folder))) {
        last.known = true;
        last.uid = geteuid();
        last.home = home ? home : "";
        last.tmpdir = tmpdir ? tmpdir : "";
        last.why.clear();
        last.folder = LookUpPrivateFolder(&last.why);
    }
    if (why && last.folder.empty()) *why = last.why;
    return last.folder;
}

ReadResult ReadFileBytes(const std::string& path, std::string& bytes, size_t limit) {
    struct stat st;
    const int fd = OpenRegular(path, O_RDONLY, st);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        return errno == EISDIR || errno == EINVAL || errno == ENXIO ? ReadResult::NotAFile : ReadResult::Unreadable;
    }
    Fd file(fd);
    // A write in place of ours that was cut short is put right first, and
    // one under way is waited for (a few seconds at most).
    const std::string folder = UserPrivateFolder();
    Fd lock;
    if (!folder.empty() && !Missing(JournalOf(folder, st))) {
        lock.fd = InPlaceLock(folder, st, LOCK_EX);
        struct stat wst;
        Fd writable(lock.fd >= 0 ? OpenRegular(path, O_RDWR, wst) : -1);
        if (writable.fd >= 0 && wst.st_ino == st.st_ino && wst.st_dev == st.st_dev)
            Recover(folder, path, writable.fd, st);
    } else if (!folder.empty()) {
        lock.fd = InPlaceLock(folder, st, LOCK_SH);
    }
    if (fstat(fd, &st) != 0) return ReadResult::Unreadable;
    ReadResult result = ReadResult::TooLarge;
    if (static_cast<unsigned long long>(st.st_size) <= limit) {
        bytes.reserve(static_cast<size_t>(st.st_size));
        result = ReadOpen(fd, bytes, limit);
    }
    if (result != ReadResult::Read) bytes.clear();
    return result;
}

ReadResult ReadFileText(const std::string& path, std::string& text, size_t limit) {
    const ReadResult result = ReadFileBytes(path, text, limit);
    if (result != ReadResult::Read) return result;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!IsValidUtf8(text)) text = Cp1252ToUtf8(text);
    return result;
}

void SetUnnamedTempFiles(bool available) { unnamedTempFiles = available; }
void SetFlushObserver(std::function<void(int fd)> observer) { FlushObserver() = std::move(observer); }

namespace {

// Saves of the program's own files in one folder take turns through this
// file, which also records the temporary files they are writing.
constexpr const char* SaveLockName = ".tallyvane.lock";

// Who a new file in folder belongs to: this user, with the folder's group
// where the folder hands it on. Root (through sudo, say) makes a user's
// files for their owner, so the user can still save them afterwards.
void NewOwner(const std::string& folder, uid_t& uid, gid_t& gid) {
    uid = geteuid();
    gid = getegid();
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) return;
    if (st.st_mode & S_ISGID) gid = st.st_gid;
    if (uid == 0) uid = st.st_uid, gid = st.st_gid;
}

// The whole content in a file of its own, with the owner, group and mode
// it is to have, flushed to the disk. False when the owner cannot be given
// (errno EPERM); the mode is set where the file system keeps modes (some
// keep one of their own).
bool Fill(int fd, const std::string& content, mode_t mode, uid_t uid, gid_t gid) {
    if (!WriteAllAt(fd, content, 0)) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if ((st.st_uid != uid || st.st_gid != gid) && fchown(fd, uid, gid) != 0) {
        errno = EPERM;
        return false;
    }
    fchmod(fd, mode);  // after the owner, which clears set-id bits
    return FlushData(fd);
}

const char UniqueLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// "<path>.XXXXXX.tmp" with six random letters and digits.
std::string UniqueName(const std::string& path) {
    const std::string_view letters(UniqueLetters);
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u + ++counter;
        for (size_t k = 0; k < sizeof bytes; ++k) bytes[k] = static_cast<unsigned char>(seed >> (k * 5));
    }
    std::string name = path + ".";
    for (unsigned char b : bytes) name += letters[b % letters.size()];
    return name + ".tmp";
}

// Whether a name is one a save of the file name gives its temporary file:
// "<name>.tmp" or "<name>.XXXXXX.tmp".
bool TemporaryNameOf(const std::string& temporary, const std::string& name) {
    if (temporary.size() < name.size() || temporary.compare(0, name.size(), name) != 0) return false;
    const std::string_view rest = std::string_view(temporary).substr(name.size());
    return rest == ".tmp" || (rest.size() == 11 && rest[0] == '.' && rest.substr(7) == ".tmp" &&
                              rest.substr(1, 6).find_first_not_of(UniqueLetters) == std::string_view::npos);
}

// Whether a save may follow a link: one made by this user (or root), or one
// in a folder nobody else may write to. Another user's link in a shared
// folder could lead the save onto any file of ours.
bool MayFollow(const struct stat& link, const std::string& folder) {
    return link.st_uid == geteuid() || link.st_uid == 0 || NobodyElseWrites(folder, false);
}

// The file a save of path writes: path itself, or the file its symbolic
// links lead to, so that a link stays a link. Empty for links that lead
// round in a circle, cannot be read or may not be followed.
std::string LinkTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        const std::string folder = ExtractFilePath(target);
        if (!MayFollow(st, folder.empty() ? "." : folder)) return std::string();
        char to[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), to, sizeof to);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof to) return std::string();
        const std::string next(to, static_cast<size_t>(n));
        target = next[0] == '/' ? next : folder + next;
    }
    return std::string();
}

// The lock of the program's own saves in one folder: a file of this user's
// that nobody else may open, so no other user can hold our saves up, and one
// that is waited for a few seconds at most, so a save never hangs on it. It
// records, per saved file, the temporary file a save of it is writing: the
// next save removes what a killed one left, and nothing that is not ours.
class SaveLock {
public:
    explicit SaveLock(const std::string& folder) {
        fd_ = open((folder + SaveLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        uid_t uid;
        gid_t gid;
        NewOwner(folder, uid, gid);
        struct stat st;
        // Someone else's, or another name of some file (whose text the
        // records would replace): neither waited for nor written.
        if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
                         (st.st_uid != geteuid() && st.st_uid != uid) || st.st_nlink != 1)) {
            close(fd_);
            fd_ = -1;
        }
        // Ours alone to open, where the file system keeps modes.
        if (fd_ >= 0 && (st.st_mode & 077) != 0) fchmod(fd_, 0600);
        if (fd_ >= 0 && (st.st_uid != uid || st.st_gid != gid)) {
            [[maybe_unused]] const int given = fchown(fd_, uid, gid);
        }
        held_ = fd_ >= 0 && LockFor(fd_, LOCK_EX);
    }
    ~SaveLock() {
        if (fd_ >= 0) close(fd_);  // which lets go of it
    }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool Held() const { return held_; }

    // The temporary file of a save of name, as recorded (both names in the folder).
    std::string Temporary(const std::string& name) const {
        auto entries = Entries();
        auto it = entries.find(name);
        return it == entries.end() ? std::string() : it->second;
    }
    // Records that a save of name writes under temporary (empty: it writes nothing).
    void Record(const std::string& name, const std::string& temporary) const {
        auto entries = Entries();
        if (temporary.empty()) entries.erase(name);
        else entries[name] = temporary;
        std::string text;
        for (const auto& [file, temp] : entries) text += file + '\0' + temp + '\0';
        // A record that cannot be written costs at most a temporary file left over.
        [[maybe_unused]] const bool written = pwrite(fd_, text.data(), text.size(), 0) ==
                                                  static_cast<ssize_t>(text.size()) &&
                                              ftruncate(fd_, static_cast<off_t>(text.size())) == 0;
    }

private:
    // Pairs of names, each ended by a NUL: a saved file, its temporary file.
    std::map<std::string, std::string> Entries() const {
        std::map<std::string, std::string> entries;
        std::string text;
        char buf[4096];
        for (off_t at = 0;;) {
            const ssize_t n = pread(fd_, buf, sizeof buf, at);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
            at += n;
        }
        for (size_t from = 0;;) {
            const size_t end = text.find('\0', from);
            const size_t next = end == std::string::npos ? end : text.find('\0', end + 1);
            if (next == std::string::npos) break;
            entries[text.substr(from, end - from)] = text.substr(end + 1, next - end - 1);
            from = next + 1;
        }
        return entries;
    }

    int fd_ = -1;
    bool held_ = false;
};

// Writes a file whole or not at all; see WriteFileAtomic. A new file gets
// the mode given, a replaced one keeps its own. Without replace, the save
// fails (EEXIST) when anything is at the path already.
bool SaveFile(const std::string& path, const std::string& content, FileOwner owner, bool replace,
              mode_t mode) {
    const std::string target = replace ? LinkTarget(path) : path;
    if (target.empty()) return false;
    std::string folder = ExtractFilePath(target);
    if (folder.empty()) folder = "./";
    if (!DirectoryExists(folder)) return false;
    const std::string name = ExtractFileName(target);
    if (!replace && !Missing(target)) {
        errno = EEXIST;
        return false;
    }
    // The file there now: it must be a regular file this user may write,
    // and it is the one written in place when no new file can replace it.
    // The very file looked at is the one opened (no link swapped in since),
    // for reading too where it may be read, so its old content can be kept.
    struct stat st;
    uid_t uid, ours;
    gid_t gid;
    NewOwner(folder, uid, gid);
    ours = uid;
    Fd existing;
    bool readable = false;
    if (replace && !Missing(target)) {
        existing.fd = OpenRegular(target, O_RDWR | O_NOFOLLOW, st);
        readable = existing.fd >= 0;
        if (!readable && errno == EACCES) existing.fd = OpenRegular(target, O_WRONLY | O_NOFOLLOW, st);
        if (existing.fd < 0) return false;
        mode = st.st_mode & 07777;
        uid = st.st_uid;
        gid = st.st_gid;
        // A write in place that was cut short is put right before anything else.
        const std::string privateFolder = UserPrivateFolder();
        Fd lock(readable && !privateFolder.empty() && !Missing(JournalOf(privateFolder, st))
                    ? InPlaceLock(privateFolder, st, LOCK_EX)
                    : -1);
        if (lock.fd >= 0) Recover(privateFolder, target, existing.fd, st);
    }
    const bool own = owner == FileOwner::Program;
    // A folder where the lock cannot be had is saved into without it.
    std::unique_ptr<SaveLock> lock;
    if (own) lock = std::make_unique<SaveLock>(folder);
    const bool recorded = lock && lock->Held();
    if (recorded) {
        // What a killed save of this file left is ours to take over.
        const std::string left = lock->Temporary(name);
        struct stat lst;
        if (TemporaryNameOf(left, name) && lstat((folder + left).c_str(), &lst) == 0 && S_ISREG(lst.st_mode) &&
            (lst.st_uid == geteuid() || lst.st_uid == ours))
            unlink((folder + left).c_str());
        lock->Record(name, std::string());
    }

    // The name the whole text gets for the rename over the target:
    // "<name>.tmp" for the program's own files when it is free, else one that
    // did not exist. It is recorded before it is made.
    std::string tmp;
    auto newName = [&](const std::function<bool(const std::string&)>& make) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            tmp = own && attempt == 0 && Missing(target + ".tmp") ? target + ".tmp" : UniqueName(target);
            if (recorded) lock->Record(name, ExtractFileName(tmp));
            if (make(tmp)) return true;
            if (errno != EEXIST) break;
        }
        if (recorded) lock->Record(name, std::string());
        tmp.clear();
        return false;
    };

    // The text is written into a file without a name, which is named only
    // once it is whole: a save killed on the way leaves nothing behind.
    // Where the file system has no unnamed files, it is written under the
    // temporary name directly.
    int fd = unnamedTempFiles ? open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)
                              : (errno = EOPNOTSUPP, -1);
    bool ok;
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        ok = Fill(fd, content, mode, uid, gid) && newName([&](const std::string& temporary) {
                 return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
             });
    } else {
        ok = newName([&](const std::string& temporary) {
            fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, own ? 0600 : mode);
            return fd >= 0;
        });
        ok = ok && Fill(fd, content, mode, uid, gid);
    }
    if (fd >= 0 && close(fd) != 0) ok = false;
    if (ok && replace) {
        ok = rename(tmp.c_str(), target.c_str()) == 0;
    } else if (ok) {
        ok = renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
        // A file system that cannot refuse to replace: the name was free just now.
        if (!ok && errno == EINVAL) ok = Missing(target) && rename(tmp.c_str(), target.c_str()) == 0;
    }
    const int error = errno;
    if (!ok && !tmp.empty()) unlink(tmp.c_str());
    if (recorded) lock->Record(name, std::string());
    if (!ok) {
        // No new file can take the old one's place, with its owner or at all:
        // the content goes into the file itself.
        if (readable && (error == EPERM || error == EACCES || error == EROFS))
            return WriteInPlace(target, existing.fd, st, content);
        errno = error;
        return false;
    }
    // The rename itself reaches the disk.
    const Fd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) FlushData(dir.fd);
    return true;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content, FileOwner owner) {
    return SaveFile(path, content, owner, true);
}

std::string KeepBackup(const std::string& path) {
    std::string text, kept;
    if (ReadFileBytes(path, text) != ReadResult::Read) return std::string();
    struct stat st, keptSt;
    if (stat(path.c_str(), &st) != 0) return std::string();
    std::string folder = ExtractFilePath(path);
    uid_t uid;
    gid_t gid;
    NewOwner(folder.empty() ? "." : folder, uid, gid);
    for (int n = 0; n < 1000; ++n) {
        const std::string backup = n == 0 ? path + ".bak" : path + "." + std::to_string(n) + ".bak";
        if (lstat(backup.c_str(), &keptSt) == 0) {
            // The same text kept already by us is not copied again, so a file
            // damaged at every start does not fill the folder.
            if (S_ISREG(keptSt.st_mode) && (keptSt.st_uid == geteuid() || keptSt.st_uid == uid) &&
                static_cast<size_t>(keptSt.st_size) == text.size() &&
                ReadFileBytes(backup, kept) == ReadResult::Read && kept == text)
                return backup;
            continue;
        }
        // Readable by whom the file was, and nobody else.
        if (SaveFile(backup, text, FileOwner::Program, false, st.st_mode & 0777)) return backup;
        if (errno != EEXIST) break;
    }
    return std::string();
}
