/*
 * Decodes a Pacific rate page in two stages. First, ReadVersionStrings supplies the page check and
 * the version markers. Then the version text found on the page names the settings section that
 * ReadSettings loads. The page is checked, its date and body are found, and each row is split into
 * cells and turned into a currency kept in Items. Only after the whole table has been read does
 * FlushItems hand the items to the source. A failure caught in Decode deletes them instead, so a
 * page either merges all its currencies or none.
 */
#include "update/srcpacificupdate.h"

#include "currency/currencyitem.h"
#include "currency/currsource.h"
#include "currency/settings.h"
#include "platform/dialogs.h"
#include "platform/inifiles.h"
#include "platform/sysutils.h"
#include "update/pagetext.h"
#include "update/userauthwin.h"

#include <algorithm>
#include <memory>

namespace {
// Leaves the reading of the settings when the user declines the defaults.
const char* const UserAbort = "INI-Error. User Abort.";
const char* const VersionSection = "GetVersionStrings";

std::string SettingsPath() { return ProgramPath("\\data\\Pacific.INI"); }

// The first n characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t n) {
    // Counts a character at each byte that is not a UTF-8 continuation byte. For "€UR" with n = 1,
    // the loop steps past the lead byte and the two continuation bytes, so i is 3.
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < n; ++count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}
}  // namespace

PacificUpdate::PacificUpdate(CurrSource* source) : CurrSourceUpdate(source) {}

// Items that were never flushed are still owned here.
PacificUpdate::~PacificUpdate() { DeleteItems(); }

void PacificUpdate::DeleteItems() {
    for (CurrencyItem* item : Items) delete item;
    Items.clear();
}

// Each text is shown at most once per Decode, because Decode clears shown_ when it starts.
void PacificUpdate::RowMessage(const std::string& text) {
    if (shown_.insert(text).second) ShowMessage(text);
}

void PacificUpdate::ReadVersionStrings() {
    try {
        TIniFile ini(SettingsPath());
        mustContain = ini.ReadString(VersionSection, "mustContain", "");
        if (mustContain.empty()) {
            if (MessageDlg("Can't find information about Pacific-HTML.\nUse default settings?", mtError,
                           {mbYes, mbCancel}, 0) != mrYes)
                throw std::string(UserAbort);
            // The default is used only in memory; nothing is written to the file.
            mustContain = "<title>Rates as of";
        }
        versionStr1 = ini.ReadString(VersionSection, "versionStr1", "<!-- Version");
        versionStr2 = ini.ReadString(VersionSection, "versionStr2", "-->");
    } catch (const std::string& message) {
        // A declined prompt is not reported again. The empty mustContain makes Decode stop.
        if (message != UserAbort) MessageDlg("Error: " + message, mtError, {mbOK}, 0);
        mustContain.clear();
    } catch (const std::exception& e) {
        MessageDlg(std::string("Error: ") + e.what(), mtError, {mbOK}, 0);
        mustContain.clear();
    }
}

void PacificUpdate::ReadSettings() {
    // The field is cleared first, so any failure leaves startstr empty, and that stops Decode.
    startstr.clear();
    const size_t point = Version.find('.');
    // Only the first point is replaced: "2.1" becomes "V2_1" and "2.1.3" becomes "V2_1.3". Calling
    // this a second time without resetting Version would add another "V".
    if (point != std::string::npos) Version[point] = '_';
    Version = "V" + Version;
    try {
        TIniFile ini(SettingsPath());
        startstr = ini.ReadString(Version, "startstr", "");
        if (startstr.empty()) {
            if (MessageDlg("Can't find information about Pacific-HTML " + Version + ".\nUse default settings?",
                           mtError, {mbYes, mbCancel}, 0) != mrYes)
                throw std::string(UserAbort);
            // From here on, every setting comes from the Default section.
            Version = "Default";
            startstr = ini.ReadString(Version, "startstr", "<tr lightskyblue>");
        }
        endstr = ini.ReadString(Version, "endstr", "<tr><td align=center colspan");
        isoColumn = ini.ReadInteger(Version, "isoColumn", 0);
        nameColumn = ini.ReadInteger(Version, "nameColumn", 1);
        valueColumn = ini.ReadInteger(Version, "valueColumn", 4);
        perUnit = ini.ReadBool(Version, "perUnit", true);
        tr = ini.ReadString(Version, "tr", "<tr");
        tr_delim = ini.ReadString(Version, "tr_delim", ">");
        tre = ini.ReadString(Version, "tre", "</tr");
        td = ini.ReadString(Version, "td", "<td");
        td_delim = ini.ReadString(Version, "td_delim", ">");
        tde = ini.ReadString(Version, "tde", "</td>");
        linkedCurrMark = ini.ReadString(Version, "linkedCurrMark", "**");
        datestart = ini.ReadString(Version, "datestart", "<title>Rates as of");
        dateend = ini.ReadString(Version, "dateend", "</title>");
    } catch (const std::string& message) {
        if (message != UserAbort) MessageDlg("Error: " + message, mtError, {mbOK}, 0);
        startstr.clear();
    } catch (const std::exception& e) {
        MessageDlg(std::string("Error: ") + e.what(), mtError, {mbOK}, 0);
        startstr.clear();
    }
}

void PacificUpdate::Decode(const std::string& text) {
    // Clearing shown_ lets each row message appear again in a new update.
    shown_.clear();
    try {
        ReadVersionStrings();
        const PageText page(text);
        const size_t size = page.Size();
        constexpr size_t none = std::string::npos;

        // The page's title, only for the message about a wrong page.
        std::string title;
        const size_t titleOpen = page.Find("<title>", 0, size), titleClose = page.Find("</title>", 0, size);
        // The 7 is the length of "<title>". The close tag must not start before the open tag ends.
        if (titleOpen != none && titleClose != none && titleClose >= titleOpen + 7)
            title = page.Cut(titleOpen + 7, titleClose);

        // An empty mustContain means the version strings could not be read or the user declined
        // the defaults, and that has already been reported.
        if (mustContain.empty()) return;
        if (page.Find(LowerCase(mustContain), 0, size) == none) {
            MessageDlg("Fetched document not a correct Pacific-Source HTML-file.\nHTML Title: " + title +
                           "\n\nNot updating...",
                       mtError, {mbOK}, 0);
            // Clearing the credentials makes them be asked for afresh, as after a refused page.
            ForgetCredentials(Settings::Instance());
            return;
        }

        const size_t versionMark = page.Find(LowerCase(versionStr1), 0, size);
        const size_t versionFrom = versionMark == none ? none : versionMark + versionStr1.size();
        const size_t versionTo = versionMark == none ? none : page.Find(LowerCase(versionStr2), versionFrom, size);
        // A marker pair with nothing between it counts as no version.
        if (versionTo == none || versionTo == versionFrom) {
            MessageDlg("Can't detect version info in Pacific-Source HTML-file.", mtError, {mbOK}, 0);
            return;
        }
        // A version text such as " 2.1 " is trimmed to "2.1", which ReadSettings turns into
        // "V2_1".
        Version = Trim(page.Cut(versionFrom, versionTo));

        ReadSettings();
        if (startstr.empty()) return;

        const size_t dateMark = page.Find(LowerCase(datestart), 0, size);
        const size_t dateEnd = page.Find(LowerCase(dateend), 0, size);
        if (dateMark == none || dateEnd == none) {
            ShowMessage("Can't correctly find date of currencies...");
            Date = "01-01-00";
        } else {
            const size_t dateFrom = dateMark + datestart.size();
            // An end marker that does not come after the start text leaves the date empty.
            Date = dateEnd > dateFrom ? OneLine(StripTags(page.Cut(dateFrom, dateEnd))) : std::string();
            // Everything from " at " onward is dropped, so "X at Y" becomes "X". The search starts
            // at 1, so a match at position 0 does not empty the date.
            const size_t at = Date.find(" at ", 1);
            // A stripped tag may have left a blank before the cut.
            if (at != std::string::npos) Date = Trim(Date.substr(0, at));
        }

        // The body; every later search stays inside it.
        size_t from = page.Find(LowerCase(startstr), 0, size);
        size_t to = page.Find(LowerCase(endstr), 0, size);
        if (from == none || to == none || from > to) {
            ShowMessage("Can't correctly find body...");
            // The search range becomes empty.
            from = to = 0;
        }

        const std::string lowTr = LowerCase(tr), lowTre = LowerCase(tre);
        size_t rowAt = page.Find(lowTr, from, to);
        if (rowAt == none) ShowMessage("Can't find table-row!");
        while (rowAt != none) {
            // The row end is searched from the current position, not from the row start. An end
            // that lies before the row stops the table.
            const size_t rowEnd = page.Find(lowTre, from, to);
            if (rowEnd == none || rowEnd <= rowAt) break;  // the rest is dropped
            // Items are only collected here. A failure thrown later in the table (for example, by
            // ParseRate) reaches the catch blocks, and those delete everything collected so far.
            if (CurrencyItem* item = MakeItem(SplitCells(page.Cut(rowAt, rowEnd)))) Items.push_back(item);
            from = rowEnd + tre.size();
            rowAt = page.Find(lowTr, from, to);
        }
        FlushItems();
    } catch (const std::string& message) {
        MessageDlg("Error: " + message, mtError, {mbOK}, 0);
        DeleteItems();
    } catch (const std::exception& e) {
        MessageDlg(std::string("Error: ") + e.what(), mtError, {mbOK}, 0);
        DeleteItems();
    }
}

CellList PacificUpdate::SplitCells(const std::string& text) {
    CellList cells;
    const PageText row(text);
    const size_t size = row.Size();
    constexpr size_t none = std::string::npos;
    const std::string lowTd = LowerCase(td), lowTde = LowerCase(tde), lowDelim = LowerCase(td_delim);
    size_t from = 0;
    for (size_t cellAt; (cellAt = row.Find(lowTd, from, size)) != none;) {
        // The end marker is searched from the same position as the start marker. An end that comes
        // first is reported, and the search then moves on past that end.
        const size_t cellEnd = row.Find(lowTde, from, size);
        if (cellEnd != none && cellEnd > cellAt) {
            const size_t delim = row.Find(lowDelim, cellAt, cellEnd);
            // Without the delimiter the text starts as many characters in as
            // it has, less one: characters, so no character is cut in two.
            const size_t textAt = delim != none     ? delim + td_delim.size()
                                  : td_delim.empty() ? cellAt
                                                     : SkipCharacters(text, cellAt, CharacterCount(td_delim) - 1);
            // A text start at or after the cell end gives an empty cell.
            cells.push_back(textAt < cellEnd ? row.Cut(textAt, cellEnd) : std::string());
        } else {
            RowMessage("Can't find end of tag.");
        }
        // Without an end marker the splitting could not move on.
        if (cellEnd == none) break;
        from = cellEnd + tde.size();
    }
    return cells;
}

CurrencyItem* PacificUpdate::MakeItem(CellList cells) {
    // A row that does not reach every column read is no rate row: it must
    // neither make a nameless currency nor put 0 over a good rate.
    const int last = std::max({isoColumn, nameColumn, valueColumn, 0});
    // With the default columns (0, 1 and 4), a row needs at least five cells.
    if (cells.empty() || static_cast<size_t>(last) >= cells.size()) return nullptr;
    // An empty rate cell is no rate: it must not put 0 over a good one.
    const std::string rate = Trim(Cell(cells, valueColumn));
    if (rate.empty()) return nullptr;
    // The ISO code is the first three characters of its cell, counted in characters rather than
    // bytes.
    const std::string iso = FirstCharacters(OneLine(Cell(cells, isoColumn)), 3);
    std::string name = Cell(cells, nameColumn);
    const size_t mark = LowerCase(name).find(LowerCase(linkedCurrMark));
    if (!linkedCurrMark.empty() && mark != std::string::npos) {
        // The mark, the character before it and everything after it go: the
        // whole character, never a piece of one.
        size_t cut = mark;
        // For "Euro **", the mark is at 5, so the cut starts at 4 and leaves "Euro" once OneLine
        // trims it.
        if (cut > 0) --cut;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.erase(cut);
    }
    name = OneLine(name);
    // A row without a name (a picture, say) would make a nameless currency
    // that every later one of its kind merges into.
    if (name.empty()) return nullptr;
    // A text that is no number throws here, which ends the whole decode.
    const double value = ParseRate(rate);
    if (!IsRate(value)) return nullptr;

    // The unique_ptrs free these copies with delete[] when MakeItem returns, as NewCString
    // requires. The item itself stays owned until release, so a throw from SetValue also frees it.
    std::unique_ptr<char[]> nameText(NewCString(name)), isoText(NewCString(iso)), dateText(NewCString(Date));
    auto item = std::make_unique<CurrencyItem>(nameText.get(), isoText.get(), 0.0, dateText.get(), perUnit, false);
    item->SetValue(value);
    return item.release();
}

void PacificUpdate::FlushItems() {
    // Each item leaves the list before the source takes it over.
    for (CurrencyItem*& item : Items) {
        // Clearing the entry before the merge means that if MergeCurrency throws, DeleteItems in
        // Decode's catch deletes only the items not yet handed over.
        CurrencyItem* handed = item;
        item = nullptr;
        Source->MergeCurrency(handed);
    }
    Items.clear();
}
