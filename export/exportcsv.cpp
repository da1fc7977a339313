/*
 * Writes one source's currencies to a CSV file the user picks. Prepare makes a new save dialog and
 * line list and keeps the source, base and separator. Start asks for the file and adds the header,
 * WriteCurrency adds one line per currency, and Finish saves the lines and frees both objects. So
 * Prepare must come first, since the others use what it made.
 */
#include "export/exportcsv.h"

#include "currency/currsource.h"
#include "currency/settings.h"
#include "platform/classes.h"
#include "platform/formkit.h"

ExportCSV::~ExportCSV() { Release(); }

void ExportCSV::Release() {
    delete SaveDialog;
    SaveDialog = nullptr;
    delete Lines;
    Lines = nullptr;
}

void ExportCSV::Prepare(CurrSource* source, CurrencyItem* base) {
    // Frees whatever an earlier Prepare left, so preparing twice without Finish does not leak.
    Release();
    SaveDialog = new TSaveDialog(Application);
    Lines = new TStringList;
    Settings* settings = Settings::Instance();
    Separator = settings->csvSep;
    SaveDialog->Title = "Save CSV-File As";
    SaveDialog->FileName = source->GetName() + ".csv";
    SaveDialog->Filter = "csv-file|*.CSV|txt-file|*.TXT";
    SaveDialog->FilterIndex = 1;
    SaveDialog->InitialDir = settings->savePath;
    Source = source;
    Base = base;
}

bool ExportCSV::Start() {
    if (!ChooseSaveFile(SaveDialog) || ProgramEnding()) return false;
    Lines->Add("Name, ISO, Value, Date");
    // The folder is remembered only once a file was chosen.
    Settings::Instance()->savePath = FolderOf(SaveDialog->FileName);
    return true;
}

void ExportCSV::WriteCurrency(CurrencyItem* item) {
    std::string date = item->GetDate();
    std::erase(date, ',');
    Lines->Add(CsvField(NotAFormula(item->GetName()), Separator) + Separator +
               CsvField(NotAFormula(item->GetIso()), Separator) + Separator +
               CsvField(ExportValueText(Source, Base, item), Separator) + Separator +
               CsvField(NotAFormula(date), Separator));
}

void ExportCSV::Finish() {
    try {
        Lines->SaveToFile(SaveDialog->FileName);
    } catch (const std::exception&) {
        ShowMessage(ExportWriteFailed);
    }
    // Runs even when saving failed, so every export has to start again with Prepare.
    Release();
}
