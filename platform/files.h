// Reading and saving whole files: every read and write of the programs'
// files and of the files a user exports to goes through here.
// - Opening never blocks, and only regular files are taken: a pipe, a device,
//   a socket or a folder at the path fails at once, without being opened.
// - Reads are bounded, so a huge or endless file cannot eat the memory.
// - A save replaces a file whole (temporary file and rename) and keeps its
//   owner, group and mode. Where the new file cannot have them (another
//   user's file that this user may write but not give away) or the folder
//   cannot take a new file, the content is written into the existing file,
//   with the old content kept whole in a journal of this user's until the new
//   one is complete; a read or save after a kill puts the old content back
//   where the kill cut the new one short, and never over anything else.
//   This user's writes in place take turns through locks in this user's own
//   folder: no lock another user can take is ever waited on.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The most any read takes unless it says otherwise.
constexpr size_t MaxFileSize = 64u << 20;

enum class ReadResult {
    Read,
    Missing,     // nothing at the path (or a folder on the way is missing)
    NotAFile,    // a folder, pipe, device or socket
    Unreadable,  // there, but this user may not read it, or reading failed
    TooLarge,    // larger than the limit
};

// The bytes of a whole file as they are.
ReadResult ReadFileBytes(const std::string& path, std::string& bytes, size_t limit = MaxFileSize);
// A whole file as UTF-8 text: a leading byte-order mark goes, and a text
// that is not valid UTF-8 is converted with Cp1252ToUtf8.
ReadResult ReadFileText(const std::string& path, std::string& text, size_t limit = MaxFileSize);

// Whose file a save writes.
enum class FileOwner {
    // A file the user chose, such as an export: its temporary file gets a
    // name of its own, so nothing already in the folder is ever touched.
    User,
    // A file the program keeps for itself (rate files, the layout file, the
    // INI files, backups). Saves of one folder by our programs take turns,
    // through a lock only this user can open, waited for a few seconds at
    // most. The temporary file a save writes is recorded with the lock, so
    // whatever the file system, killed saves leave at most one per file,
    // which the next save removes; a file the program did not make is never
    // removed.
    Program,
};
// Writes the whole content so that a crash or a full disk never leaves half
// a file (see the top of this header). The temporary file has no name until
// it is whole where the file system allows. A path that is a symbolic link is
// saved into the file it leads to, and the link stays. Fails (false) when an
// existing target is not a regular file or cannot be opened for writing, or
// the folder is missing.
bool WriteFileAtomic(const std::string& path, const std::string& content, FileOwner owner = FileOwner::User);

// Copies a file, as one of the program's own with the file's mode, to the
// first of "<path>.bak", "<path>.1.bak" ... "<path>.999.bak" that is free: a
// backup never replaces anything. A copy of ours with the same text already
// there is taken as the backup. Returns the backup's path, or "" when there
// is none.
std::string KeepBackup(const std::string& path);

// A folder of this user's that nobody else may enter, for locks and
// journals: $HOME/.cache/tallyvane (only a home of this user's), else
// $TMPDIR (or /tmp) /tallyvane-<uid>; made where it is missing, and tightened
// when it is ours with a looser mode. "" when there is none, with the reason
// for the user in why.
std::string UserPrivateFolder(std::string* why = nullptr);
// Whether folder is a real folder of this user's (no link to one) that
// nobody else may enter.
bool IsPrivateFolder(const std::string& folder);

// Test seams. Tests take the way of file systems without unnamed temporary
// files: they refuse them with EOPNOTSUPP.
void SetUnnamedTempFiles(bool available);
// Called with each descriptor just before its data is flushed to the disk
// (an empty function: none).
void SetFlushObserver(std::function<void(int fd)> observer);
