// The Pacific page decoder on sample pages, with and without data/Pacific.INI.
#include "currency/settings.h"
#include "currency/srcpacific.h"
#include "update/srcpacificupdate.h"
#include "update/updatefixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Each test starts in a fresh program folder holding the shipped Pacific.XML and a Pacific source
// built after that file is written. Pacific.INI exists only once a test calls SettingsWith, so a
// test that never calls it decodes without the settings file and gets the default-settings
// questions.
class PacificDecoding : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        WriteAll(DataFile("Pacific.XML"), ShippedFile("Pacific.XML"));
        pacific = std::make_unique<Pacific>();
    }
    void TearDown() override {
        // The source is dropped before the Settings instance is released, and only then does the
        // folder go.
        pacific.reset();
        Settings::Release();
        ProgramFolderTest::TearDown();
    }
    // The shipped settings, some keys of section V2_1 given other values first.
    void SettingsWith(const std::string& lines = "") {
        // Edited puts the given lines right after the section header, so they come before the
        // shipped keys of V2_1. The tests rely on a key given here taking effect, as
        // datestart=<h1> and tde=# do below. With no lines, only a blank line is added.
        WriteAll(DataFile("Pacific.INI"), Edited(ShippedFile("Pacific.INI"), "[V2_1]\r\n", "[V2_1]\r\n" + lines + "\r\n"));
    }
    void Decode(const std::string& text) {
        // A new decoder is made for each call, over the same source, so whatever earlier calls in
        // a test merged stays in place.
        PacificUpdate decoder(pacific.get());
        decoder.Decode(text);
        date = decoder.Date;
        version = decoder.Version;
    }
    CurrencyItem* Currency(const char* name) { return pacific->FindCurrency(name); }
    // Dereferences FindCurrency's result, so use it only for names the source holds.
    double Rate(const char* name) { return Currency(name)->Value; }

    // Read once for each test; every test decodes edited copies of it.
    const std::string page = SamplePage("pacific_rates.html");
    std::unique_ptr<Pacific> pacific;
    std::string date, version;
};
}  // namespace

TEST_F(PacificDecoding, TheSamplePageMergesEveryRowInOrder) {
    SettingsWith();
    std::vector<std::string> names;
    // The order before decoding, kept to show below that known currencies keep their places.
    for (CurrItr it = pacific->GetCurrencies(); it.HasNext();) names.push_back(it.Next()->GetName());
    // " ISKR " checks that the code cell is trimmed and cut to three characters, giving "ISK".
    Decode(Edited(page, "<td>ISK</td>", "<td> ISKR </td>"));
    // Pacific.INI exists with section V2_1 here, so no question is asked.
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
    EXPECT_EQ(version, "V2_1");
    EXPECT_EQ(date, "January 20, 2025");  // cut before " at "
    EXPECT_DOUBLE_EQ(Rate("Chinese Yuan"), 7.3302);
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.9721);
    EXPECT_DOUBLE_EQ(Rate("Japanese Yen"), 155.92);
    EXPECT_TRUE(Currency("Euro")->IsPerUnit());
    EXPECT_STREQ(Currency("Euro")->GetDate(), "January 20, 2025");

    // New ones come last in row order, without the linked mark and what
    // follows it, codes cut to three characters; the heading row is none.
    names.push_back("German Mark");
    names.push_back("Icelandic Krona");
    std::vector<std::string> after;
    for (CurrItr it = pacific->GetCurrencies(); it.HasNext();) after.push_back(it.Next()->GetName());
    EXPECT_EQ(after, names);
    EXPECT_STREQ(Currency("Icelandic Krona")->GetIso(), "ISK");
    // A currency added by a decode is not offered until the user selects it.
    EXPECT_FALSE(Currency("Icelandic Krona")->IsSelected());

    // "French Franc**" has no blank before the mark, and the Swiss row keeps its code "CH" under a
    // changed name.
    Decode(Edited(Edited(page, "German Mark ** (fixed to the euro)", "French Franc**"), "<td>CH</td><td>Swiss Franc",
                  "<td>CH</td><td>Swiss Frank"));
    EXPECT_NE(Currency("French Fran"), nullptr);  // written against the mark: one letter less
    // A two-letter code stays as it stands, and the changed name is found as a currency of its
    // own.
    EXPECT_STREQ(Currency("Swiss Frank")->GetIso(), "CH");
}

TEST_F(PacificDecoding, TheDateKeepsNoTagsAndNoBlankBeforeTheCut) {
    SettingsWith();
    // The line break inside the date becomes a blank and the bold and image tags go. The blank
    // left before " at" is dropped, so the text matches the plain date exactly.
    Decode(Edited(page, "January 20, 2025 at", "January\n20, <b>2025</b> <img src=x onerror=alert(1)> at"));
    EXPECT_EQ(date, "January 20, 2025");
    EXPECT_STREQ(Currency("Euro")->GetDate(), "January 20, 2025");
}

TEST_F(PacificDecoding, TheQuestionsAndTheVersionSections) {
    const std::string first = "Can't find information about Pacific-HTML.\nUse default settings?";
    const std::string second = "Can't find information about Pacific-HTML V2_1.\nUse default settings?";
    Decode(page);  // Cancel at the first question
    dialogs.QueueAnswer(mrYes);
    Decode(page);  // Cancel at the second
    // The first decode asks only the first question. The second decode answers it yes, then asks
    // the V2_1 question and stops there, giving first, first, second. Euro keeps the shipped
    // 0.973521.
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{first, first, second}));
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.973521);
    dialogs.QueueAnswer(mrYes);
    dialogs.QueueAnswer(mrYes);
    // Two yeses pass both questions, so two more texts make five. The Default section is then
    // used, and Euro merges at 0.9721.
    Decode(page);
    EXPECT_EQ(dialogs.Texts().size(), 5u);
    EXPECT_EQ(version, "Default");
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.9721);

    // Version 2.1.3 has section V2_1.3, here taking the rates per Canadian dollar.
    dialogs.Clear();
    // Only two sections: the title check and V2_1.3, whose value column and per-unit key differ
    // from the shipped ones.
    WriteAll(DataFile("Pacific.INI"), "[GetVersionStrings]\r\nmustContain=<title>Rates\r\n[V2_1.3]\r\n"
                                      "startstr=<tr lightskyblue>\r\nvalueColumn=2\r\nperUnit=0\r\n");
    // Lower case, a double blank and a line break before the closing still select section V2_1.3.
    Decode(Edited(page, "<!-- Version 2.1 -->", "<!-- version  2.1.3\r\n-->"));
    EXPECT_EQ(version, "V2_1.3");
    // Column 2 holds the rate per Canadian dollar, hence 0.6752 rather than 0.9721.
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.6752);
    EXPECT_FALSE(Currency("Euro")->IsPerUnit());
    for (const char* broken : {"<!-- Version-->", "<!-- Versio 2.1 -->"}) Decode(Edited(page, "<!-- Version 2.1 -->", broken));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>(2, "Can't detect version info in Pacific-Source HTML-file."));
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.6752);
}

TEST_F(PacificDecoding, AWrongPageAndMissingMarkers) {
    SettingsWith();
    Settings::Instance()->UserName = "user";
    Settings::Instance()->Password = "secret";
    // The first title lacks what the title check asks for, so the page is refused and its title
    // shown. "<title>no end" has no closing title tag, so its shown title is empty.
    Decode("<HTML><TITLE>Access denied</TITLE>Rates as of today</HTML>");
    Decode("<title>no end");
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{
                                   "Fetched document not a correct Pacific-Source HTML-file.\n"
                                   "HTML Title: Access denied\n\nNot updating...",
                                   "Fetched document not a correct Pacific-Source HTML-file.\nHTML Title: \n\nNot updating..."}));
    EXPECT_TRUE(dialogs.Boxes()[0].typed);
    // Both stored credentials are empty after a refused page.
    EXPECT_EQ(Settings::Instance()->UserName + Settings::Instance()->Password, "");

    dialogs.Clear();
    // datestart names a marker the page does not hold. That gives one message, and Euro carries
    // the date 01-01-00.
    SettingsWith("datestart=<h1>");
    Decode(page);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Can't correctly find date of currencies..."});
    EXPECT_STREQ(Currency("Euro")->GetDate(), "01-01-00");

    dialogs.Clear();
    SettingsWith();
    // With the body's start marker gone, both the body and the table row are reported missing, in
    // that order.
    Decode(Edited(page, "<tr><td align=center colspan=6>", "<tr><td>"));
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Can't correctly find body...", "Can't find table-row!"}));

    // A row without its end drops the rest, silently; the rows before it count.
    dialogs.Clear();
    Decode(Edited(Edited(page, "<td>140.2500</td><td>0.0071</td></tr>", "<td>141</td>"), "<td> 155.9200", "<td>150"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{});
    EXPECT_DOUBLE_EQ(Rate("Japanese Yen"), 150);
    // The ISK row lost its end, so its 141 is never read. The 140.25 is what the datestart decode
    // above merged.
    EXPECT_DOUBLE_EQ(Rate("Icelandic Krona"), 140.25);
}

TEST_F(PacificDecoding, ABadRateOrBrokenCellsMergeNothingWrong) {
    SettingsWith();
    // One rate that does not parse stops the whole page with an error box.
    Decode(Edited(page, "<td>0.8190</td>", "<td>n/a</td>"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Error: 'n/a' is not a valid floating point value"});
    EXPECT_EQ(dialogs.Boxes()[0].type, mtError);
    EXPECT_DOUBLE_EQ(Rate("Chinese Yuan"), 7.33158);  // not even the rows before it
    EXPECT_EQ(Currency("Icelandic Krona"), nullptr);

    // A cell without its end is named once a page, and ends its row.
    dialogs.Clear();
    // The JPY and GBP rows each lose a cell end, yet only one message is shown. Yen keeps the
    // shipped 156.362 because its row ends at the broken cell. Euro, in an intact row, merges
    // 0.9721.
    Decode(Edited(Edited(page, "<td>JPY</td>", "<td>JPY</TR><td>"), "<td>GBP</td>", "<td>GBP</TR><td>"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Can't find end of tag."});
    EXPECT_DOUBLE_EQ(Rate("Japanese Yen"), 156.362);
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.9721);

    // An end marker that no row holds.
    dialogs.Clear();
    SettingsWith("tde=#");
    Decode(Edited(page, "0.9721", "0.5"));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Can't find end of tag."});
    // This is the 0.9721 merged by the decode just above, not 0.5.
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.9721);

    // An empty, zero or negative rate leaves that currency's rate alone, a
    // row without a name makes no currency; the other rows merge, their
    // character references read.
    dialogs.Clear();
    SettingsWith();
    // Read before the decode, as the values these rows must keep.
    const double pound = Rate("U.K. Pound Sterling"), yen = Rate("Japanese Yen"), franc = Rate("Swiss Franc");
    std::string edited = page;
    // The edits give GBP a blank rate, Euro 0.5, Yen a zero rate and Swiss a negative one. They
    // also insert a BAM row whose name cell holds only an image, and rename the ISK row with
    // character references.
    for (const auto& [what, with] : std::vector<std::pair<std::string, std::string>>{
             {"<td>0.8190</td>", "<td> </td>"},
             {"0.9721", "0.5"},
             {" 155.9200 ", "0.0000"},
             {"0.9099", "-0.91234"},
             {"<tr><td>ISK", "<tr><td>BAM</td><td><img src=flag.gif></td><td>1</td><td>1</td><td>13.91</td></tr>"
                             "<tr><td>ISK"},
             {"Icelandic Krona", "Bosnia &amp; Herzegovina&#32;Mark"},
             {"140.2500", "156.81&nbsp;"}})
        edited = Edited(edited, what, with);
    Decode(edited);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_DOUBLE_EQ(Rate("U.K. Pound Sterling"), pound);
    EXPECT_DOUBLE_EQ(Rate("Japanese Yen"), yen);
    EXPECT_DOUBLE_EQ(Rate("Swiss Franc"), franc);
    EXPECT_DOUBLE_EQ(Rate("Euro"), 0.5);
    EXPECT_EQ(Currency(""), nullptr);
    // "&amp;" and "&#32;" read as "&" and a blank. The "&nbsp;" after 156.81 becomes a blank and
    // is trimmed.
    EXPECT_DOUBLE_EQ(Rate("Bosnia & Herzegovina Mark"), 156.81);
}
