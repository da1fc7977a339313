// INI files written key by key: every other line, section and comment of the
// file stays as it was, byte for byte, and a changed key keeps its spelling
// and line end. Section and key names ignore letter case; values are trimmed
// and lose one pair of surrounding quotes. An existing file is read whole (a
// zero byte is just a character); a file that cannot be read is never
// written (the user is told once per run), and a folder, pipe or device in
// its place reads as no file, and one in UTF-16 is read as such and
// kept as a backup before it is first written, as UTF-8.
#pragma once

#include "platform/classes.h"

#include <functional>
#include <string>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(const std::string& fileName);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& ident) const;
    // The key names of a section, in file order.
    void ReadSection(const std::string& section, TStringList& idents) const;

    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& ident, int def) const;
    bool ReadBool(const std::string& section, const std::string& ident, bool def) const;

    // Each write rewrites the file at once, unless the file is held back
    // with SetAutoFlush(false): then UpdateFile writes all changes in one
    // replacement, so a crash leaves either the old file or the new one.
    // Both throw Exception "Unable to write to <path>" when they cannot.
    // On a file that could not be read they change only what is read back.
    void SetAutoFlush(bool autoFlush) { autoFlush_ = autoFlush; }
    void UpdateFile();
    // A value holding a line break is written up to its first one.
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int value);
    void WriteBool(const std::string& section, const std::string& ident, bool value);

private:
    struct Line {
        std::string raw;   // the bytes of the line as they are in the file
        std::string end;   // its line end: "\r\n", "\n", "\r" or none
        std::string text;  // the line as UTF-8, for finding names and values
    };
    void Write(const std::vector<Line>& lines);
    int FindSection(const std::string& section) const;  // line index of the header or -1
    int SectionEnd(int header) const;                   // first line after the section
    int FindKey(int header, const std::string& ident) const;
    // Whether the key is there, in the file's own encoding, with a value
    // (unquoted) that same takes as the one to be written.
    bool Holds(const std::string& section, const std::string& ident,
               const std::function<bool(const std::string& value)>& same) const;
    std::string fileName_;
    std::vector<Line> lines_;
    std::string newLine_ = "\r\n";  // the file's own line end, for new lines
    bool unreadable_ = false;
    bool utf16_ = false;  // read from UTF-16 (held as UTF-8); kept as a backup before the first write
    bool autoFlush_ = true;
};
