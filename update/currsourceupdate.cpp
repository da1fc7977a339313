/*
 * Runs one rate update. Update opens a progress form in its reading state and passes this object
 * to the fetcher. FetchFailed, FetchCutOff and DocumentFetched each end the form, and
 * DocumentFetched runs Decode between the form's decoding steps. Form is the shared state: each
 * ending either deletes it or leaves it open for the user and drops the pointer, so the destructor
 * deletes only a form still held. The remaining helpers turn page text into cells, one-line plain
 * text and rates, counting UTF-8 characters rather than bytes.
 */
#include "update/currsourceupdate.h"

#include "platform/forms.h"
#include "platform/sysutils.h"
#include "update/fetcher.h"
#include "update/updatewin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

// Form is null after any ending, so only the form of an unfinished update is deleted here.
CurrSourceUpdate::~CurrSourceUpdate() { delete Form; }

void CurrSourceUpdate::Update(Fetcher* fetcher) {
    // Without a fetcher no form is opened.
    if (!fetcher) return;
    Form = new TUpdateForm(Application);
    Form->BeginReading();
    fetcher->Fetch(this);
}

void CurrSourceUpdate::FetchFailed(const std::string& message) {
    // No form means the update already ended or never began.
    if (!Form) return;
    Form->EndReading(false);
    Form->SetStatus(message);
    Form = nullptr;  // the user closes it; it frees itself then
}

void CurrSourceUpdate::FetchCutOff() {
    // A cut-off fetch shows nothing: the form is deleted at once.
    delete Form;
    Form = nullptr;
}

void CurrSourceUpdate::DocumentFetched(const std::string& page) {
    // An empty page or a missing form skips decoding; the form, if any, is deleted below.
    if (!page.empty() && Form) {
        Form->EndReading(true);
        Form->BeginDecoding();
        bool failed = true;
        std::string message;
        try {
            Decode(page);
            failed = false;
        } catch (const std::string& text) {
            message = text;
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
        }
        if (failed) {
            Form->EndDecoding(false);
            if (!message.empty()) Form->SetStatus(message);
            Form = nullptr;  // stays with its close box until the user closes it
            return;
        }
        Form->EndDecoding(true);
    }
    delete Form;
    Form = nullptr;
}

std::string CurrSourceUpdate::StripTags(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Text outside tags is kept: "a<b>c" gives "ac".
        size_t open = text.find('<', i);
        if (open == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, open - i);
        size_t close = text.find('>', open + 1);
        if (close == std::string::npos) break;  // an unclosed tag takes the rest with it
        i = close + 1;
    }
    return out;
}

double CurrSourceUpdate::ParseRate(const std::string& text) {
    // Empty text gives 0 without parsing.
    if (text.empty()) return 0;
    std::string s = text;
    // With "," as the separator only the last point is changed: "1.5" is read as "1,5".
    if (SystemDecimalSeparator() == ',') {
        size_t point = s.rfind('.');
        if (point != std::string::npos) s[point] = ',';
    }
    long double value = StrToFloat(s);
    // A rate beyond what a double holds is no rate either.
    if (std::fabs(value) > DBL_MAX) throw EConvertError("'" + s + "' is not a valid floating point value");
    return static_cast<double>(value);
}

char* CurrSourceUpdate::NewCString(const std::string& text) {
    // The caller owns the copy, terminator included, and frees it with delete[].
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string CurrSourceUpdate::Cell(const CellList& cells, int index) {
    if (cells.empty()) return std::string();
    // A negative index reads the first cell, and one past the end gives an empty string.
    if (index < 0) index = 0;
    if (static_cast<size_t>(index) >= cells.size()) return std::string();
    return DecodeEntities(StripTags(cells[static_cast<size_t>(index)]));
}

namespace {
void AppendUtf8(std::string& out, unsigned long cp) {
    // For example, U+00E9 gives the bytes 0xC3 0xA9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character a reference between "&" and ";" stands for; false for one
// we do not know or that names no character a text may hold.
bool Referenced(const std::string& name, unsigned long& cp) {
    static const std::pair<const char*, unsigned long> named[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    // Names are compared with SameText; nbsp maps straight to a blank.
    for (const auto& [n, c] : named)
        if (SameText(name, n)) return cp = c, true;
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    // "#32" reads decimal 32 and "#x20" hexadecimal 0x20. At most 8 digits keep stoul within
    // range.
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;
    cp = std::stoul(digits, nullptr, hex ? 16 : 10);
    if (cp == 0xA0) cp = ' ';  // a non-breaking blank is a blank, trimmed like one
    // Controls other than tab, LF and CR, the C1 range, surrogates and values past 0x10FFFF are
    // refused, so such a reference stays in the text as written.
    const bool control = (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0x7F && cp < 0xA0);
    return !control && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}
}  // namespace

std::string CurrSourceUpdate::DecodeEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A reference is short: the ";" is looked for only that far, so a cell
        // of "&" without one costs no more than its length.
        const size_t end = text[i] == '&' ? text.substr(i + 1, 10).find(';') : std::string::npos;
        unsigned long cp = 0;
        if (end != std::string::npos && Referenced(text.substr(i + 1, end), cp)) {
            AppendUtf8(out, cp);
            i += end + 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string CurrSourceUpdate::OneLine(const std::string& text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!blank(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        bool lineBreak = false;
        // A run holding a line break becomes one blank; a run without one stays as written. So
        // "a\r\n  b" gives "a b", while "a \t b" is kept.
        for (; end < text.size() && blank(text[end]); ++end) lineBreak |= text[end] == '\r' || text[end] == '\n';
        if (lineBreak) out += ' ';
        else out.append(text, i, end - i);
        i = end;
    }
    return Trim(out);
}

size_t CurrSourceUpdate::SkipCharacters(const std::string& text, size_t at, size_t n) {
    // Each step passes a lead byte and its 10xxxxxx continuation bytes, so n counts characters; it
    // stops at the end of the text.
    for (; n > 0 && at < text.size(); --n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return std::min(at, text.size());
}

size_t CurrSourceUpdate::CharacterCount(const std::string& text) {
    size_t n = 0;
    // Only bytes that are not continuation bytes count: "ąę" is 4 bytes and 2 characters.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}
