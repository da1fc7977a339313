// User templates from data/exportFilters.xml, exported through the dialog.
#include "export/exportfixture.h"

namespace {
// Fixture that numbers its runs, so each export in one test goes to a file of its own and is read
// back whole.
class TemplateExport : public ExportDialog {
protected:
    // Exports our own small table through one template and returns the file.
    std::string Through(const std::string& target) {
        // Pre-incrementing gives out-1, out-2 and so on, so a later export never reads the file an
        // earlier one left behind.
        std::string path = folder.File("out-" + std::to_string(++runs));
        // A failed export is recorded, but the file is still read, so the mismatch in the returned
        // text also shows.
        EXPECT_TRUE(ExportTo(target, path));
        return ReadAll(path);
    }
    // The expectations below show this table as Unit (UNT, value 1, 5 April, 2003) then Two (TWO,
    // 2, 2 May, 2003), with counters 0 and 1 in that order.
    void SmallTable() {
        OwnTable();
        Add("Two", "TWO", 2, "2 May, 2003");
    }
    int runs = 0;
};
}  // namespace

// Program and source tags are replaced only in the body, and currency tags only in the repeater; a
// tag used in the other part stays as literal text, in any letter case.
TEST_F(TemplateExport, TagsMatchInAnyLetterCase) {
    Filters("<?xml version=\"1.0\"?>\n<ExportFilters>\n<ExportFilter>\n"
            "  <body><TALLYVANESOURCENAME/>;<tallyvanesourcecopyright/>;<TallyvaneSourceUrl/>;"
            "<tallyvaneSourceUpdateUrl/>;<tallyvaneProgramName/>;<tallyvaneProgramVersion/>;"
            "<tallyvaneProgramUrl/>;<tallyvaneProgramCopyright/>;<currencyName/>\n<TALLYVANEREPEATER/>end</body>\n"
            "  <name>Caps</name><filename>caps.out</filename><defaultext>txt</defaultext>\n"
            "  <repeater>[<CURRENCYNAME/>|<currencyiso/>|<CurrencyDate/>|<currencyCOUNTER/>|<currencyValue/>|"
            "<tallyvaneSourceName/>]</repeater>\n"
            "</ExportFilter>\n</ExportFilters>\n");
    SmallTable();
    // The dialog starts in this folder; after the export the saved folder is the one the file went
    // to.
    Settings::Instance()->savePath = "/keep";
    // Each line break in the body comes out as CRLF, and one CRLF ends the file.
    EXPECT_EQ(Through("Caps"),
              "Pacific;" + Source()->GetCopyright() +
                  ";fx.sauder.ubc.ca;fx.sauder.ubc.ca/today.html;Tallyvane;2.3 - April 5, 2003;"
                  "http://www.tallyvane.org/;Copyright (c) 2001-2003 Maren Holt. All rights reserved.;"
                  "<currencyName/>\r\n"
                  "[Unit|UNT|5 April, 2003|0|1|<tallyvaneSourceName/>][Two|TWO|2 May, 2003|1|2|<tallyvaneSourceName/>]"
                  "end\r\n");
    const FileDialogRequest& asked = dialogs.FileDialogs().back();
    EXPECT_EQ(asked.title, "Save Caps As");
    EXPECT_EQ(asked.fileName, "caps.out");
    // The default extension is pasted after "*" as it stands, so "txt" gives "*txt" with no dot.
    EXPECT_EQ(asked.filter, "Caps|*txt|All-files|*.*");
    EXPECT_EQ(asked.initialDir, "/keep");
    EXPECT_EQ(Settings::Instance()->savePath, folder.Path());
}

// Each anchor in the body gets the whole run of rows. Text put in from a row is never expanded
// again.
TEST_F(TemplateExport, RowsGoBeforeEveryAnchorAndNeverMultiply) {
    Filters("<ExportFilters>"
            "<ExportFilter><name>Twice</name><body>A<tallyvaneRepeater/>B<tallyvaneRepeater/>C</body>"
            "<repeater><currencyISO/>,</repeater></ExportFilter>"
            "<ExportFilter><name>None</name><body><tallyvaneSourceName/> has <currencyName/></body>"
            "<repeater>x</repeater></ExportFilter>"
            "<ExportFilter><name>Nested</name><body>&lt;<tallyvaneRepeater/>></body>"
            "<repeater>(<currencyName/>:<tallyvaneRepeater/>)</repeater></ExportFilter>"
            "</ExportFilters>");
    SmallTable();
    // A row whose name is the anchor tag itself.
    Add("<tallyvaneRepeater/>", "ANC", 3);
    // A, then UNT,TWO,ANC, then B, then the same three rows, then C.
    EXPECT_EQ(Through("Twice"), "AUNT,TWO,ANC,BUNT,TWO,ANC,C\r\n");
    // Without an anchor no row is written, and a currency tag in the body stays as it is.
    EXPECT_EQ(Through("None"), "Pacific has <currencyName/>\r\n");
    // The body's &lt; is read as "<". An anchor inside the repeater yields nothing.
    EXPECT_EQ(Through("Nested"), "<(Unit:)(Two:)(<tallyvaneRepeater/>:)>\r\n");  // a name keeps its text
}

// Escaping is chosen by the template's default extension, matched here regardless of letter case
// and of a leading dot.
TEST_F(TemplateExport, InsertedTextsAreEscapedAsTheTemplatesKindNeeds) {
    // For csv and tsv, a value holding a quote is quoted with its quotes doubled, and one starting
    // with "=" gets a leading apostrophe. The markup kinds get entities. Plain text is left as is.
    const std::pair<std::string, std::string> kinds[] = {
        {"txt", "Unit,UNT,1;Q \"q\" 'x' & <b>,=1+1,2;A<tallyvaneRepeater/><currencyISO/>B,\"=1,3;"},
        {".XML", "Unit,UNT,1;Q &quot;q&quot; &#39;x&#39; &amp; &lt;b&gt;,=1+1,2;"
                 "A&lt;tallyvaneRepeater/&gt;&lt;currencyISO/&gt;B,&quot;=1,3;"},
        {"csv", "Unit,UNT,1;\"Q \"\"q\"\" 'x' & <b>\",'=1+1,2;A<tallyvaneRepeater/><currencyISO/>B,\"\"\"=1\",3;"},
        {"tsv", "Unit,UNT,1;\"Q \"\"q\"\" 'x' & <b>\",'=1+1,2;A<tallyvaneRepeater/><currencyISO/>B,\"\"\"=1\",3;"},
        {"svg", "Unit,UNT,1;Q &quot;q&quot; &#39;x&#39; &amp; &lt;b&gt;,=1+1,2;"
                "A&lt;tallyvaneRepeater/&gt;&lt;currencyISO/&gt;B,&quot;=1,3;"},
        {"xhtml", "Unit,UNT,1;Q &quot;q&quot; &#39;x&#39; &amp; &lt;b&gt;,=1+1,2;"
                  "A&lt;tallyvaneRepeater/&gt;&lt;currencyISO/&gt;B,&quot;=1,3;"},
    };
    // One template per kind, with the name equal to the extension, so that Through(ext) picks it.
    std::string filters = "<ExportFilters>";
    for (const auto& [ext, output] : kinds)
        filters += "<ExportFilter><name>" + ext + "</name><defaultext>" + ext +
                   "</defaultext><body><tallyvaneRepeater/></body>"
                   "<repeater><currencyName/>,<currencyISO/>,<currencyValue/>;</repeater></ExportFilter>";
    Filters(filters + "</ExportFilters>");
    OwnTable();
    Add("Q \"q\" 'x' & <b>", "=1+1", 2);
    Add("A<tallyvaneRepeater/><currencyISO/>B", "\"=1", 3);
    // The extension labels a failing case.
    for (const auto& [ext, output] : kinds) EXPECT_EQ(Through(ext), output + "\r\n") << ext;
}

// With no filter file, only the built-in targets are listed, and the missing file is reported once
// even though the dialog opens twice.
TEST_F(TemplateExport, WithoutAFilterFileOnlyTheBuiltInTargetsAreListed) {
    std::remove(DataFile("exportFilters.xml").c_str());
    WithDialog([] {});
    WithDialog([] {});
    EXPECT_EQ(Targets(), (std::vector<std::string>{"Excel", "CSV-file"}));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Can't find file: " + DataFile("exportFilters.xml")});
}

// The folder "missing" does not exist, so the write fails. The failure shows only as the single
// message box text checked below.
TEST_F(TemplateExport, AFailedWriteIsReported) {
    EXPECT_TRUE(ExportTo("Text list", folder.File("missing/rates.txt")));
    EXPECT_EQ(dialogs.Texts(),
              std::vector<std::string>{"Something went wrong. Perhaps I'll write some error handling some day."});
}

TEST_F(TemplateExport, TheShippedTemplatesExportTheTable) {
    WithDialog([] {});
    EXPECT_EQ(Targets(), (std::vector<std::string>{"Excel", "CSV-file", "HTML table", "Text list"}));
    const std::string html = Through("HTML table");
    // 17 is the fifteen characters of the doctype plus CRLF. Likewise, 9 below is "</html>" plus
    // CRLF.
    EXPECT_EQ(html.substr(0, 17), "<!DOCTYPE html>\r\n");
    EXPECT_EQ(html.substr(html.size() - 9), "</html>\r\n");
    EXPECT_NE(html.find("<title>Exchange rates from Pacific</title>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>Euro</td><td>EUR</td><td class=\"value\">"), std::string::npos);
    // Both finds return the first match. They agree only when nothing named tallyvane comes before
    // the site address, or when neither is present.
    EXPECT_EQ(html.find("tallyvane"), html.find("tallyvane.org"));  // no tag is left
    EXPECT_EQ(html.find("&lt;"), std::string::npos);

    const std::string text = Through("Text list");
    // rfind from position 0 is a starts-with test.
    EXPECT_EQ(text.rfind("Exchange rates from Pacific (fx.sauder.ubc.ca/today.html)\r\nValue: ", 0), 0u);
    EXPECT_NE(text.find("\r\nEuro (EUR): "), std::string::npos);
    EXPECT_EQ(text.find('<'), std::string::npos);
    int rows = 0;
    // IsSelected adds 0 or 1, giving the number of selected currencies.
    for (CurrItr it = Source()->GetCurrencies(); it.HasNext();) rows += it.Next()->IsSelected();
    TStringList lines;
    lines.SetText(text);
    // The template writes six lines besides one line per selected row.
    EXPECT_EQ(lines.Count(), rows + 6);
}
