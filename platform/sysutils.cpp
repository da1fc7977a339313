/*
 * Text, integer and floating-point helpers with 1-based string positions and ASCII case folding,
 * number parsing and formatting that follow the system decimal separator, program-folder and
 * file-path helpers over POSIX calls, and UTF-8 checking, repair and truncation. Two pieces of
 * process-wide state are shared: the separator pair, read once from the Qt system locale on first
 * use and then open to override, and the program folder, found once from /proc/self/exe unless set
 * beforehand. TryStrToFloat, GeneralText and FloatToStrFixed all go through the current
 * separators, so a separator override changes both parsing and output. The UTF-8 routines share
 * one sequence decoder, so validation, repair and cutting agree on what a well-formed character
 * is.
 */
#include "platform/sysutils.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <map>
#include <memory>
#include <string_view>
#include <functional>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------- texts

int Pos(const std::string& sub, const std::string& s) { return PosEx(sub, s, 1); }

// Positions are 1-based and 0 means not found; for example PosEx("b", "abcb", 3) searches from
// index 2, finds index 3 and returns 4. A start past the end or an empty needle also gives 0.
int PosEx(const std::string& sub, const std::string& s, int from) {
    if (sub.empty() || from < 1 || static_cast<size_t>(from) > s.size()) return 0;
    size_t at = s.find(sub, static_cast<size_t>(from - 1));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(const std::string& s, int index, int count) {
    // An index below 1 is clamped to the first character; a count running past the end is cut
    // short by substr rather than failing.
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<size_t>(index) > s.size()) return std::string();
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

// Every control byte and the space count as blank; bytes 0x80 and above never do, so UTF-8 text is
// not trimmed into.
static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimLeft(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b])) ++b;
    return s.substr(b);
}

std::string TrimRight(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1])) --e;
    return s.substr(0, e);
}

std::string Trim(const std::string& s) { return TrimRight(TrimLeft(s)); }

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string AnsiLowerCase(const std::string& s) {
    // Plain ASCII, the usual case, needs no trip through the toolkit's text.
    std::string lower = s;
    for (char& c : lower) {
        // On the first non-ASCII byte the partial work is dropped and the whole original string is
        // lowered through QString, reading it as UTF-8.
        if (static_cast<unsigned char>(c) >= 0x80) return QString::fromUtf8(s).toLower().toStdString();
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
    return lower;
}

int CompareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded, to upper case, and bytes compare unsigned; "abc" against
        // "ABD" meets 'C' against 'D' and returns -1.
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return x < y ? -1 : 1;
    }
    // With equal prefixes the shorter string sorts first, so "ab" < "abc".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

// ---------------------------------------------------------------- integers

std::string IntToStr(long long value) {
    // Twenty characters cover any long long including its sign, so to_chars cannot run out of room
    // here.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

bool TryStrToInt(const std::string& text, int& value) {
    std::string s = Trim(text);
    if (s.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // The running value may reach exactly INT_MAX + 1 so that "-2147483648" can be read;
        // anything larger stops early, before the long long could overflow on very long inputs.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (negative) v = -v;
    // Here a positive INT_MAX + 1, such as "+2147483648", is turned away while its negated form
    // has already become INT_MIN.
    if (v > INT_MAX || v < INT_MIN) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int StrToIntDef(const std::string& s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

// ---------------------------------------------------------------- separators

namespace {
char LocaleChar(const QString& text, char fallback, char nonAscii) {
    if (text.size() != 1) return fallback;
    QChar c = text.at(0);
    if (c.unicode() < 0x80) return static_cast<char>(c.unicode());
    return nonAscii;  // such as a no-break space used for grouping
}

struct SystemSeparators {
    bool known = false;
    char decimal = '.';
    char thousand = ',';
    // Load runs on every access but does its work only once; because the setters go through
    // Separators first, an override made later is never undone by a late load.
    void Load() {
        if (known) return;
        QLocale locale = QLocale::system();
        decimal = LocaleChar(locale.decimalPoint(), '.', '.');
        thousand = LocaleChar(locale.groupSeparator(), ',', ' ');
        // The two separators must differ for parsing to be unambiguous: a locale giving ',' for
        // both keeps ',' as decimal and takes '.' for grouping.
        if (thousand == decimal) thousand = decimal == ',' ? '.' : ',';
        known = true;
    }
};
SystemSeparators& Separators() {
    static SystemSeparators s;
    s.Load();
    return s;
}
}  // namespace

char SystemDecimalSeparator() { return Separators().decimal; }
char SystemThousandSeparator() { return Separators().thousand; }
void SetSystemDecimalSeparator(char c) { Separators().decimal = c; }
void SetSystemThousandSeparator(char c) { Separators().thousand = c; }

// ---------------------------------------------------------------- floats

bool TryStrToFloat(const std::string& text, long double& value) {
    return TryStrToFloat(text, value, SystemDecimalSeparator());
}

// The text is rewritten into C form, with '.' as decimal point and no '+' signs, so from_chars
// reads it the same way in any locale. For example "1,5e3" with dec ',' becomes "1.5e3", i.e.
// 1500. Grouping separators are not accepted.
bool TryStrToFloat(const std::string& text, long double& value, char dec) {
    std::string s = Trim(text);
    std::string norm;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') norm += '-';
        ++i;
    }
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') norm += s[i++], ++digits;
    if (i < s.size() && s[i] == dec) {
        norm += '.';
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') norm += s[i++], ++digits;
    }
    // At least one mantissa digit is required, before or after the separator, so "", "-" and "e5"
    // are rejected.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        norm += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            if (s[i] == '-') norm += '-';
            ++i;
        }
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') norm += s[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    // Anything left over, such as a second separator or a unit, makes the whole text invalid.
    if (i != s.size()) return false;
    long double v = 0;
    auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large is not a number we can use.
        size_t e = norm.find('e');
        // Only an underflow, told apart by a negative exponent, is turned into zero; the sign of
        // the input is not kept.
        if (e != std::string::npos && norm[e + 1] == '-') {
            value = 0;
            return true;
        }
        return false;
    }
    if (r.ec != std::errc() || r.ptr != norm.data() + norm.size()) return false;
    value = v;
    return true;
}

long double StrToFloat(const std::string& s) {
    long double v;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

namespace {
// Decimal digits of |value| rounded to `precision` significant digits, and the
// decimal exponent of the first digit (value = 0.d1d2... * 10^(exp+1)).
void DecimalDigits(long double value, int precision, std::string& digits, int& exp) {
    // With precision - 1 digits after the point, scientific form gives exactly `precision`
    // significant digits; 1234.5 at precision 3 gives "1.23e+03", so digits "123" and exp 3.
    // precision must be at least 1.
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           precision - 1);
    std::string t(buf, r.ptr);
    size_t e = t.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i)
        if (t[i] != '.') digits += t[i];
    exp = 0;
    // to_chars writes a '+' before a positive exponent, which from_chars would not accept, so it
    // is skipped.
    std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), exp);
}

std::string SpecialText(long double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// The general form: fixed where it fits in `precision` digits and the value
// is not tiny, else mantissa and "E" exponent; no trailing zeros.
std::string GeneralText(long double value, int precision) {
    // Examples at precision 15: 1234.5 gives digits "12345", exp 3, and prints "1234.5"; 0.001
    // gives exp -3 and prints "0.001"; 1e20 has 21 integer digits and prints "1E20"; 1.5e-6 is
    // below the tiny limit and prints "1.5E-6".
    if (!std::isfinite(value)) return SpecialText(value);
    if (value == 0) return "0";
    std::string digits;
    int exp;
    DecimalDigits(value, precision, digits, exp);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const char dec = SystemDecimalSeparator();
    std::string out = value < 0 ? "-" : "";
    if (exp + 1 > precision || std::fabs(value) < 1e-5L) {
        out += digits[0];
        if (digits.size() > 1) out += dec + digits.substr(1);
        out += 'E';
        out += IntToStr(exp);
        return out;
    }
    if (exp < 0) {
        out += '0';
        out += dec;
        // exp -3 needs two zeros between the separator and the first digit, hence -exp - 1.
        out += std::string(static_cast<size_t>(-exp - 1), '0') + digits;
        return out;
    }
    int intDigits = exp + 1;
    if (static_cast<int>(digits.size()) <= intDigits) {
        // Integer digits dropped by rounding or trailing-zero removal come back as zeros, so 1200
        // with digits "12" and exp 3 prints "1200".
        out += digits + std::string(static_cast<size_t>(intDigits) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(intDigits));
        out += dec;
        out += digits.substr(static_cast<size_t>(intDigits));
    }
    return out;
}
}  // namespace

std::string FloatToStr(long double value) { return GeneralText(value, 15); }

// The value is first cut to `precision` significant digits, then rounded again to digitsAfter
// decimals on those digits; too many integer digits fall back to the general form instead.
std::string FloatToStrFixed(long double value, int precision, int digitsAfter) {
    if (!std::isfinite(value)) return SpecialText(value);
    std::string digits = "0";
    int exp = 0;
    if (value != 0) DecimalDigits(value, precision, digits, exp);
    int intDigits = exp + 1;
    if (intDigits > precision) return GeneralText(value, precision);
    // Round to digitsAfter decimals, halves away from zero.
    int keepCount = intDigits + digitsAfter;
    std::string keep;
    if (keepCount > 0) {
        keep = digits.substr(0, std::min(static_cast<size_t>(keepCount), digits.size()));
        keep.resize(static_cast<size_t>(keepCount), '0');
    }
    // Worked case: 2.345 with two decimals keeps "234", sees '5' next and gives "2.35"; 9.996
    // keeps "999", every 9 carries to 0, a '1' is put in front and intDigits grows, giving
    // "10.00".
    if (keepCount >= 0 && static_cast<size_t>(keepCount) < digits.size() &&
        digits[static_cast<size_t>(keepCount)] >= '5') {
        int i = static_cast<int>(keep.size()) - 1;
        while (i >= 0 && keep[static_cast<size_t>(i)] == '9') keep[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++keep[static_cast<size_t>(i)];
        } else {
            // This also serves keepCount 0: 0.006 with two decimals has intDigits -2 and an empty
            // keep, rounds to "1" with intDigits -1, and prints "0.01".
            keep.insert(keep.begin(), '1');
            ++intDigits;
        }
    }
    // Positions outside the kept digits read as zeros, which pads both integer places and decimals
    // left of the first significant digit.
    auto digitAt = [&](int index) -> char {
        if (index < 0 || static_cast<size_t>(index) >= keep.size()) return '0';
        return keep[static_cast<size_t>(index)];
    };
    std::string out;
    if (intDigits <= 0) {
        out = "0";
    } else {
        for (int i = 0; i < intDigits; ++i) out += digitAt(i);
    }
    if (digitsAfter > 0) {
        out += SystemDecimalSeparator();
        for (int k = 1; k <= digitsAfter; ++k) out += digitAt(intDigits - 1 + k);
    }
    bool nonZero = keep.find_first_not_of('0') != std::string::npos;
    // The minus sign is written only when some kept digit is non-zero, so -0.001 with two decimals
    // gives "0.00", not "-0.00".
    if (value < 0 && nonZero) out.insert(out.begin(), '-');
    return out;
}

std::string DoubleToStreamText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    // Six significant digits in the printf %g style; NaN and infinity are spelled out beforehand
    // to keep their sign.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------- program folder

namespace {
std::string& FolderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string ProgramFolder() {
    std::string& folder = FolderOverride();
    // An empty folder means not yet known, so the lookup runs on the first call and again whenever
    // an empty folder was set.
    if (folder.empty()) {
        char buf[PATH_MAX];
        // readlink does not terminate the buffer, so only the n bytes it returns are used; on
        // failure the current directory is taken.
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(".");
        size_t slash = exe.rfind('/');
        // A program directly under the root gives "/"; any other folder is returned without a
        // trailing slash.
        if (slash == std::string::npos) folder.assign(1, '.');
        else if (slash == 0) folder.assign(1, '/');
        else folder = exe.substr(0, slash);
    }
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    FolderOverride() = f;
}

std::string ProgramPath(const std::string& relative) {
    std::string rel = relative;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // Backslashes become slashes and exactly one slash joins the parts, so "data\\x.ini" yields
    // the folder plus "/data/x.ini"; an empty name gives the folder itself.
    if (!rel.empty() && rel[0] != '/') rel.insert(rel.begin(), '/');
    return ProgramFolder() + rel;
}

// ---------------------------------------------------------------- files

bool FileExists(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, and anything that is not a directory, including devices and
    // pipes, counts as a file.
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExtractFilePath(const std::string& path) {
    size_t slash = path.rfind('/');
    // The trailing slash is kept: "/a/b.txt" gives "/a/"; FolderOf gives "/a" for the same path.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
    std::string name = ExtractFileName(path);
    // Only the name is searched, so a dot in a folder does not count; the extension keeps its dot
    // and only the last one counts, so "x.tar.gz" gives ".gz".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

// ---------------------------------------------------------------- UTF-8

namespace {
// The length of the well-formed UTF-8 sequence of a character beginning at
// byte i (no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
size_t Utf8SequenceAt(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t extra;
    unsigned int cp;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0;
    // All continuation bytes must lie inside the string; a sequence cut off at the end is
    // malformed.
    if (i + extra >= s.size()) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms are caught by each length's minimum: C0 80 decodes to 0, below 0x80, and is
    // rejected, as is ED A0 80, which lands among the surrogates.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}
}  // namespace

bool IsValidUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        // Plain ASCII, eight bytes at a time.
        if (i + 8 <= n) {
            uint64_t block;
            // memcpy reads the eight bytes without any alignment demand; the mask tests the top
            // bit of each byte at once.
            std::memcpy(&block, s.data() + i, 8);
            if ((block & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        // After a block with any high bit, one sequence is decoded alone and the fast path is
        // tried again from the next character. An empty string is valid.
        const size_t length = Utf8SequenceAt(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Only up to three bytes are written; the one caller passes code points below 0x10000 only, from
// its table or bytes 0xA0 to 0xFF.
static void AppendUtf8(std::string& out, unsigned int cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(const std::string& s) {
    // 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 code.
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Sequence by sequence: one bad byte must not turn the good characters
    // around it into mojibake.
    auto each = [&](auto&& sequence, auto&& character) {
        for (size_t i = 0; i < s.size();) {
            const size_t length = Utf8SequenceAt(s, i);
            if (length > 0) {
                sequence(i, length);
                i += length;
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(s[i++]);
            // Bytes below 0x80 always form a one-byte sequence, so a stray byte here is at least
            // 0x80 and the table index stays within 0 to 31; from 0xA0 up the byte equals its code
            // point.
            character(c < 0xA0 ? high[c - 0x80] : c);
        }
    };
    // Sized exactly first, so a large text is never held three times over
    // while it grows; two bytes more let a reader add a line end in place.
    size_t size = 0;
    // This first pass only counts the bytes the second pass will write, using the same sizes
    // AppendUtf8 produces, so the reservation is exact.
    each([&](size_t, size_t length) { size += length; },
         [&](unsigned int cp) { size += cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3; });
    std::string out;
    out.reserve(size + 2);
    each([&](size_t i, size_t length) { out.append(s, i, length); }, [&](unsigned int cp) { AppendUtf8(out, cp); });
    return out;
}

// The string is cut at the start byte of character maxCharacters + 1; for "a\xC3\xA9 b" with 2,
// the space is the third start byte and the result is the first three bytes. Zero gives an empty
// string.
std::string CutCharacters(const std::string& s, size_t maxCharacters) {
    const size_t maxBytes = maxCharacters * 4;
    size_t end = 0;
    for (size_t seen = 0; end < s.size(); ++end) {
        // A byte that starts a character, or one that cannot continue one.
        const bool starts = (static_cast<unsigned char>(s[end]) & 0xC0) != 0x80;
        if (starts && seen++ == maxCharacters) break;
    }
    return s.substr(0, std::min(end, maxBytes));  // only a malformed text has longer characters
}

void CopyToField(char* field, size_t size, const char* text) {
    if (size == 0) return;
    // At most four bytes per character plus the terminator always fit: a 10-byte field takes at
    // most 2 characters, even ASCII ones. A null text writes an empty string, and a zero size
    // writes nothing.
    std::string t = CutCharacters(text ? std::string(text) : std::string(), (size - 1) / 4);
    std::memcpy(field, t.data(), t.size());
    field[t.size()] = '\0';
}
