#include "platform/inifiles.h"

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/sysutils.h"

#include <cstddef>
#include <mutex>
#include <set>

namespace {
bool IsSectionLine(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    if (name) *name = Trim(t.substr(1, close - 1));
    return true;
}

bool IsCommentLine(const std::string& line) {
    std::string t = TrimLeft(line);
    return !t.empty() && t[0] == ';';
}

// Splits "key=value"; false for lines that hold no key.
bool SplitKey(const std::string& line, std::string& key, std::string& value) {
    if (IsCommentLine(line)) return false;
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return !key.empty();
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

// Quotes a value whose blanks or quotes would otherwise be lost on reading.
std::string QuoteForWrite(const std::string& v) {
    if (v.empty()) return v;
    bool edgeBlank = Trim(v) != v;
    bool quoted = v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0];
    return edgeBlank || quoted ? "\"" + v + "\"" : v;
}
}  // namespace

namespace {
// A text in UTF-16 (after its byte-order mark) as UTF-8; a lone surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) {
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        unsigned cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Tells the user once per run that a file could not be read.
void TellUnreadable(const std::string& path) {
    static std::mutex guard;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (!told.insert(path).second) return;
    }
    ShowMessage("Can't read file: " + path);
}
}  // namespace

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {
    std::string bytes;
    const ReadResult read = ReadFileBytes(fileName_, bytes);
    if (read != ReadResult::Read) {
        // Nothing, or something that is no file (which no write can replace
        // either): the defaults. A file we could not read: kept as it is.
        unreadable_ = read != ReadResult::Missing && read != ReadResult::NotAFile;
        if (unreadable_) TellUnreadable(fileName_);
        return;
    }
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        utf16_ = true;
        bytes = Utf16ToUtf8(bytes, bytes[0] == '\xFE');
    }
    const bool utf8 = IsValidUtf8(bytes);
    bool endSeen = false;
    for (size_t at = 0; at < bytes.size();) {
        size_t stop = bytes.find_first_of("\r\n", at);
        if (stop == std::string::npos) stop = bytes.size();
        Line line;
        line.raw = bytes.substr(at, stop - at);
        size_t next = stop;
        if (next < bytes.size() && bytes[next] == '\r') ++next;
        if (next < bytes.size() && bytes[next] == '\n') ++next;
        line.end = bytes.substr(stop, next - stop);
        line.text = utf8 ? line.raw : Cp1252ToUtf8(line.raw);
        if (lines_.empty() && line.text.compare(0, 3, "\xEF\xBB\xBF") == 0) line.text.erase(0, 3);
        if (!endSeen && !line.end.empty()) newLine_ = line.end, endSeen = true;
        lines_.push_back(std::move(line));
        at = next;
    }
}

int TIniFile::FindSection(const std::string& section) const {
    std::string name;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i)
        if (IsSectionLine(lines_[i].text, &name) && SameText(name, section)) return i;
    return -1;
}

int TIniFile::SectionEnd(int header) const {
    int i = header + 1;
    while (i < static_cast<int>(lines_.size()) && !IsSectionLine(lines_[i].text, nullptr)) ++i;
    return i;
}

int TIniFile::FindKey(int header, const std::string& ident) const {
    if (header < 0) return -1;
    int end = SectionEnd(header);
    std::string key, value;
    for (int i = header + 1; i < end; ++i)
        if (SplitKey(lines_[i].text, key, value) && SameText(key, ident)) return i;
    return -1;
}

bool TIniFile::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    return FindKey(FindSection(section), ident) >= 0;
}

void TIniFile::ReadSection(const std::string& section, TStringList& idents) const {
    idents.Clear();
    int header = FindSection(section);
    if (header < 0) return;
    int end = SectionEnd(header);
    std::string key, value;
    for (int i = header + 1; i < end; ++i)
        if (SplitKey(lines_[i].text, key, value) && idents.IndexOf(key) < 0) idents.Add(key);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& def) const {
    int line = FindKey(FindSection(section), ident);
    if (line < 0) return def;
    std::string key, value;
    SplitKey(lines_[line].text, key, value);
    return Unquote(value);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int def) const {
    return StrToIntDef(ReadString(section, ident, ""), def);
}

bool TIniFile::Holds(const std::string& section, const std::string& ident,
                     const std::function<bool(const std::string& value)>& same) const {
    // A line in another encoding is written anew, in the file's own.
    const int line = FindKey(FindSection(section), ident);
    return line >= 0 && lines_[static_cast<size_t>(line)].raw == lines_[static_cast<size_t>(line)].text &&
           same(ReadString(section, ident, ""));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool def) const {
    return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    // A value is one line: what followed a line break would be read back as
    // keys and sections of their own.
    const std::string line = value.substr(0, value.find_first_of("\r\n"));
    // A key that already reads back as written keeps its line as it is.
    if (Holds(section, ident, [&](const std::string& old) { return old == line; })) return;
    std::vector<Line> updated = lines_;
    const std::string text = QuoteForWrite(line);
    const auto added = [&](const std::string& content) { return Line{content, newLine_, content}; };
    // A line put after the last one gives that one a line end.
    const auto insert = [&](size_t at, Line line) {
        if (at > 0 && updated[at - 1].end.empty()) updated[at - 1].end = newLine_;
        if (at == updated.size()) line.end = newLine_;
        updated.insert(updated.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    };
    int header = FindSection(section);
    if (header < 0) {
        insert(updated.size(), added("[" + section + "]"));
        insert(updated.size(), added(ident + "=" + text));
    } else if (int at = FindKey(header, ident); at >= 0) {
        // The key as the file spells it, and the blanks after the "=".
        Line& line = updated[static_cast<size_t>(at)];
        size_t keep = line.raw.find('=') + 1;
        while (keep < line.raw.size() && (line.raw[keep] == ' ' || line.raw[keep] == '\t')) ++keep;
        line.raw = line.raw.substr(0, keep) + text;
        line.text = line.text.substr(0, line.text.find('=') + 1) + text;
    } else {
        // After the section's last non-blank line, so blank separators stay below it.
        int end = SectionEnd(header);
        while (end > header + 1 && Trim(lines_[static_cast<size_t>(end - 1)].text).empty()) --end;
        insert(static_cast<size_t>(end), added(ident + "=" + text));
    }
    if (autoFlush_) Write(updated);
    lines_ = std::move(updated);
}

void TIniFile::UpdateFile() { Write(lines_); }

void TIniFile::Write(const std::vector<Line>& lines) {
    // What could not be read is not written over; the user has been told.
    if (unreadable_) return;
    std::string content;
    for (const Line& line : lines) content += line.raw + line.end;
    // A file of another encoding is kept as it was before it is first
    // written in this one.
    if (utf16_ && KeepBackup(fileName_).empty()) throw Exception("Unable to write to " + fileName_);
    if (!WriteFileAtomic(fileName_, content, FileOwner::Program)) throw Exception("Unable to write to " + fileName_);
    utf16_ = false;
}

// A number or a flag spelt otherwise ("04", " 01") that reads back as the
// value written is left as the user wrote it (a flag of another number
// becomes 1 or 0).
void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    if (Holds(section, ident, [&](const std::string& old) { return StrToIntDef(old, value == 0 ? 1 : 0) == value; }))
        return;
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    if (Holds(section, ident, [&](const std::string& old) { return StrToIntDef(old, -1) == (value ? 1 : 0); })) return;
    WriteString(section, ident, value ? "1" : "0");
}
