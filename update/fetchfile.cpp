/*
 * Reads the update page from a local HTML file that the user picks, on the fetcher's worker
 * thread. Fetch stores the decoder and resumes the thread. Execute shows the open dialog and any
 * error message through SyncCall, then hands over either the text to SyncDone or the failure
 * message to DeliverFailure, once.
 */
#include "update/fetchfile.h"

#include "currency/settings.h"
#include "platform/classes.h"
#include "platform/dialogs.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/sysutils.h"

// Waits for the worker to finish, so that it cannot hand over to a deleted fetcher.
FetchFile::~FetchFile() { WaitFor(); }

void FetchFile::Fetch(CurrSourceUpdate* updater) {
    Updater = updater;
    Resume();
}

std::string FetchFile::ReadFile(const std::string& fileName) {
    std::string bytes;
    const ReadResult read = ReadFileText(fileName, bytes, MaxPage);
    if (read != ReadResult::Read) {
        // The limit is shown in whole MiB: a MaxPage of 4194304 bytes shows as 4.
        const std::string message = read == ReadResult::TooLarge
                                        ? "File too large: " + fileName + "\nA page of more than " +
                                              std::to_string(MaxPage >> 20) + " MiB is not read."
                                        : "Can't read file: " + fileName;
        SyncCall([&] { MessageDlg(message, mtError, {mbOK}, 0); });
        // The empty text still goes on to the decoder as the page.
        return std::string();
    }
    // Reading stops at a zero byte.
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    TStringList lines;
    lines.SetText(bytes);
    return lines.Text();
}

void FetchFile::Execute() {
    try {
        Document.clear();
        std::string chosen;
        SyncCall([&] {
            TOpenDialog dialog(Application);
            dialog.Filter = "HTML-files|*.htm;*.html";
            Settings* settings = Settings::Instance();
            dialog.InitialDir = settings->HTMLPath;
            if (dialog.Execute()) {
                chosen = dialog.FileName;
                settings->HTMLPath = FolderOf(chosen);
            }
        });
        // A cancelled dialog leaves Document empty, and that is still handed over.
        if (!chosen.empty()) Document = ReadFile(chosen);
        HandOver([this] { SyncDone(); });
    } catch (const std::exception& e) {
        failure_ = e.what();
    } catch (...) {
        // This message ends in ": " with no file name.
        failure_ = "Can't read file: ";
    }
    // Only a throw before the hand-over at the end of the try gets here with nothing handed over
    // yet.
    if (!HandedOver()) HandOver([this] { DeliverFailure(Updater, failure_); });
}

void FetchFile::SyncDone() { Deliver(Updater, Document); }
