#include "export/exportuserfilter.h"

#include "currency/currsource.h"
#include "currency/settings.h"
#include "export/outputfilterinfo.h"
#include "platform/classes.h"
#include "platform/formkit.h"

#include <utility>
#include <vector>

namespace {
const std::string Anchor = "<tallyvaneRepeater/>";

// Texts from a page must not become markup of the document: every character
// that could end a text or an attribute value, in either kind of quotes.
std::string EscapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// The template's kind, by its file extension.
ExportUserFilter::Kind KindOf(const std::string& ext) {
    std::string e = Trim(ext);
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    for (const char* markup : {"htm", "html", "xhtml", "xml", "svg"})
        if (SameText(e, markup)) return ExportUserFilter::Kind::Markup;
    if (SameText(e, "csv") || SameText(e, "tsv")) return ExportUserFilter::Kind::Csv;
    return ExportUserFilter::Kind::Plain;
}

// Fills the tags in one forward scan, each found ignoring letter case: a
// text put in is never searched again, so one that holds a tag keeps it.
std::string FillTags(const std::string& text, const std::vector<std::pair<std::string, std::string>>& tags) {
    // Tags are ASCII, so upper-casing ASCII letters alone keeps every byte in place.
    const std::string upper = UpperCase(text);
    std::string out;
    size_t from = 0;
    for (size_t at = upper.find('<'); at != std::string::npos; at = upper.find('<', at + 1)) {
        for (const auto& [tag, value] : tags) {
            if (upper.compare(at, tag.size(), UpperCase(tag)) != 0) continue;
            out.append(text, from, at - from);
            out += value;
            from = at + tag.size();
            at = from - 1;
            break;
        }
    }
    return out.append(text, from, std::string::npos);
}
}  // namespace

std::string ExportUserFilter::Inserted(const std::string& text, bool number) const {
    switch (kind_) {
    case Kind::Markup: return EscapeMarkup(text);
    case Kind::Csv: return CsvField(number ? text : NotAFormula(text), Settings::Instance()->csvSep);
    case Kind::Plain: break;
    }
    return text;
}

const char* const ProgramCopyrightText = "Copyright (c) 2001-2003 Maren Holt. All rights reserved.";

ExportUserFilter::ExportUserFilter(OutputFilterInfo* filter) : Filter(filter) {}

ExportUserFilter::~ExportUserFilter() { Release(); }

void ExportUserFilter::Release() {
    delete SaveDialog;
    SaveDialog = nullptr;
    delete Lines;
    Lines = nullptr;
}

std::string ExportUserFilter::ReplaceAll(const std::string& text, const std::string& tag,
                                         const std::string& replacement) {
    if (tag.empty()) return text;
    // Tags are ASCII, so upper-casing ASCII letters alone keeps every byte in place.
    const std::string upperText = UpperCase(text);
    const std::string upperTag = UpperCase(tag);
    std::string result;
    size_t from = 0;
    for (;;) {
        size_t at = upperText.find(upperTag, from);
        if (at == std::string::npos) break;
        result.append(text, from, at - from);
        result += replacement;
        from = at + tag.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

void ExportUserFilter::Prepare(CurrSource* source, CurrencyItem* base) {
    Counter = 0;
    Release();
    SaveDialog = new TSaveDialog(Application);
    Lines = new TStringList;
    const std::string name = Filter->GetName();
    SaveDialog->Title = "Save " + name + " As";
    SaveDialog->FileName = Filter->GetFilename();
    SaveDialog->Filter = name + "|*" + Filter->GetDefaultExt() + "|All-files|*.*";
    SaveDialog->FilterIndex = 1;
    SaveDialog->InitialDir = Settings::Instance()->savePath;
    Source = source;
    Base = base;
}

bool ExportUserFilter::Start() {
    Counter = 0;
    Output.clear();
    Repeater = Filter->GetRepeater();
    if (!ChooseSaveFile(SaveDialog) || ProgramEnding()) return false;
    kind_ = KindOf(Filter->GetDefaultExt());
    const Settings* settings = Settings::Instance();
    const std::vector<std::pair<std::string, std::string>> tags = {
        {"<tallyvaneSourceName/>", Inserted(Source->GetName())},
        {"<tallyvaneSourceCopyright/>", Inserted(Source->GetCopyright())},
        {"<tallyvaneSourceUrl/>", Inserted(Source->GetWebsite())},
        {"<tallyvaneSourceUpdateUrl/>", Inserted(Source->GetUpdateAddress())},
        {"<tallyvaneProgramName/>", Inserted(settings->ProductName)},
        {"<tallyvaneProgramVersion/>", Inserted(settings->VersionText)},
        {"<tallyvaneProgramUrl/>", Inserted(settings->WebAddress)},
        {"<tallyvaneProgramCopyright/>", Inserted(ProgramCopyrightText)},
    };
    // The places of the rows are the template's anchors, fixed here: no text
    // filled in, now or later, can add an anchor or move one.
    const std::string body = Filter->GetBody();
    pieces_.clear();
    const std::string upper = UpperCase(body), upperAnchor = UpperCase(Anchor);
    size_t from = 0;
    for (size_t at; (at = upper.find(upperAnchor, from)) != std::string::npos; from = at + upperAnchor.size())
        pieces_.push_back(FillTags(body.substr(from, at - from), tags));
    pieces_.push_back(FillTags(body.substr(from), tags));
    Output = pieces_[0];
    for (size_t i = 1; i < pieces_.size(); ++i) Output += Anchor + pieces_[i];
    // No anchor stays in a row, not even one that removing another joins.
    row_ = Repeater;
    while (UpperCase(row_).find(upperAnchor) != std::string::npos) row_ = ReplaceAll(row_, Anchor, "");
    rows_.clear();
    Settings::Instance()->savePath = FolderOf(SaveDialog->FileName);
    return true;
}

void ExportUserFilter::WriteCurrency(CurrencyItem* item) {
    rows_ += FillTags(row_, {
                                {"<currencyName/>", Inserted(item->GetName())},
                                {"<currencyISO/>", Inserted(item->GetIso())},
                                {"<currencyDate/>", Inserted(item->GetDate())},
                                {"<currencyCounter/>", Inserted(IntToStr(Counter), true)},
                                {"<currencyValue/>", Inserted(ExportValueText(Source, Base, item), true)},
                            });
    ++Counter;
}

void ExportUserFilter::Finish() {
    if (!pieces_.empty()) {
        Output = pieces_[0];
        for (size_t i = 1; i < pieces_.size(); ++i) Output += rows_ + pieces_[i];
    }
    Lines->Clear();
    Lines->Add(Output);
    try {
        Lines->SaveToFile(SaveDialog->FileName);
    } catch (const std::exception&) {
        ShowMessage(ExportWriteFailed);
    }
    Release();
}
