// The export targets share one interface: the export dialog prepares a target
// with the source and the base currency, lets it start (ask for or check its
// destination and write the head), hands it each currency, and finishes it.
#pragma once

#include <string>

class CurrSource;
class CurrencyItem;
class TSaveDialog;

class Exporter {
public:
    virtual void Prepare(CurrSource* source, CurrencyItem* base);
    // False when nothing is to be exported; the run then stops here.
    virtual bool Start();
    virtual void WriteCurrency(CurrencyItem* item) = 0;
    virtual void Finish();
    virtual ~Exporter() = default;
};

// What one unit of the base buys of the item, in the general number format
// with the decimal separator forced to "." (every separator, or only a comma
// when commaOnly is set). With no base the value is 0.
std::string ExportValueText(const CurrSource* source, const CurrencyItem* base, const CurrencyItem* item,
                            bool commaOnly = false);

// Texts come from downloaded pages: one that a spreadsheet would run as a
// formula (beginning with "=", "+", "-", "@", a tab or a CR) gets a leading
// apostrophe, which marks it as plain text.
std::string NotAFormula(const std::string& text);

// A CSV field: quoted, its quotes doubled, when it holds the separator or
// anything else a spreadsheet may split on (a quote, a comma, a semicolon, a
// TAB or a line break), so no part of it becomes a cell or line of its own.
std::string CsvField(const std::string& text, const std::string& separator);

// Runs a save dialog until the user gives a name that is new or may be
// replaced; false when the dialog was cancelled.
bool ChooseSaveFile(TSaveDialog* dialog);

// The message shown when an export file cannot be written.
extern const char* const ExportWriteFailed;

// True once the program has been told to end. A run serves the program's
// messages while it waits (for a dialog, for the spreadsheet), and the
// shutdown that may come meanwhile frees the source it exports: from then on
// the run touches nothing more.
bool ProgramEnding();
// True once the program is ending or the user asked the export dialog to
// stop its run (Cancel, Escape, its close box): a run sends nothing more.
bool StopAsked();
