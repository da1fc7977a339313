/*
 * Default hooks shared by the export targets, plus the helpers they use. The helpers produce the
 * value text with a "." decimal point, keep downloaded texts from becoming formulas or extra
 * cells, and choose the save file with a replace prompt. They also give the checks a run makes
 * between steps.
 */
#include "export/exporter.h"

#include "currency/currsource.h"
#include "export/exportwin.h"
#include "platform/formkit.h"

#include <string_view>

void Exporter::Prepare(CurrSource*, CurrencyItem*) {}

bool Exporter::Start() { return false; }

void Exporter::Finish() {}

const char* const ExportWriteFailed = "Something went wrong. Perhaps I'll write some error handling some day.";

bool ProgramEnding() { return Application && Application->Terminated(); }

bool StopAsked() { return ProgramEnding() || (ExportForm && ExportForm->Modal() && ExportForm->ModalResult() != 0); }

std::string ExportValueText(const CurrSource* source, const CurrencyItem* base, const CurrencyItem* item,
                            bool commaOnly) {
    std::string text = FloatToStr(source->Convert(base, 1, item));
    const char separator = SystemDecimalSeparator();
    // Example: in a "," locale the value 2.5 arrives as "2,5" and leaves as "2.5". With commaOnly
    // set and a ";" locale separator, the text stays as it is. Only the last separator is changed.
    if (separator == '.' || (commaOnly && separator != ',')) return text;
    size_t at = text.rfind(separator);
    if (at != std::string::npos) text[at] = '.';
    return text;
}

std::string NotAFormula(const std::string& text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) return "'" + text;
    return text;
}

std::string CsvField(const std::string& text, const std::string& separator) {
    // Quoted whatever the separator is, when the text holds one a
    // spreadsheet may split on (the list separator of its locale, or a TAB
    // for a text file).
    const bool quote = text.find_first_of("\",;\t\r\n") != std::string::npos ||
                       (!separator.empty() && text.find(separator) != std::string::npos);
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

bool ChooseSaveFile(TSaveDialog* dialog) {
    bool chosen = dialog->Execute();
    while (chosen && FileExists(dialog->FileName)) {
        int answer = MessageDlg("File " + dialog->FileName + " already exists.\nDo you want to replace this file?",
                                mtInformation, {mbYes, mbNo}, 0);
        // Yes, or any answer but No, keeps the existing name. No reopens the dialog, and
        // cancelling it then ends the loop with false.
        if (answer != mrNo) break;
        chosen = dialog->Execute();
    }
    return chosen;
}
