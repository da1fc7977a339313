// Texts as the user reads them: message boxes and labels show exactly what
// they are given, a box is wide enough for its whole caption and fits the
// screen, and a file dialog's "*.*" shows every file.
#include "desktop/layerfixture.h"
#include "platform/filedialogs.h"
#include "platform/sysutils.h"
#include "support/testenv.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// The width the text takes when shown as it stands.
int PlainWidth(QWidget* w, const QString& text) { return QFontMetrics(w->font()).horizontalAdvance(text); }
}  // namespace

// Four rows go through a message box, one at a time. The first two rows hold markup, shown once by
// ShowMessage and once by MessageDlg, and must come out whole. The long notice and the open
// comment must come out cut. After the rows, a short text checks how narrow a box may get.
TEST_F(DesktopLayer, MessageBoxesShowTagsAsTextAndTheirWholeCaption) {
    const std::string markup = "Can't correctly find date of currencies. (between \"<H3>\" and \"</H3>\")";
    // Page text: a notice of one long paragraph, a comment left open over many lines.
    std::string notice, comment;
    // 2000 sentences of about thirty characters make one paragraph far too long for any screen, so
    // this row expects its label to be cut.
    for (int i = 0; i < 2000; ++i) notice += "Notice " + std::to_string(i) + " of the rates page. ";
    // Each of the 400 lines opens a comment that never closes. Read as markup, the rest would
    // vanish; read as text, it is too tall, so this row is cut too.
    for (int i = 0; i < 400; ++i) comment += "<!-- version " + std::to_string(i) + "\n";
    const struct {
        std::string text;
        bool typed, cut;
    } rows[] = {{markup, false, false}, {markup, true, false}, {notice, true, true}, {comment, false, true}};
    for (const auto& row : rows) {
        const std::string& text = row.text;
        const bool typed = row.typed;
        QMessageBox* box = nullptr;
        QLabel* label = nullptr;
        Script s;
        s.Then("show the box", [&] {
             if (typed) MessageDlg(text, mtError, {mbOK}, 0);
             else ShowMessage(text);
         })
            .When("the box on screen and active",
                  [&] {
                      // Looked up anew on every poll, since each row shows a box of its own.
                      box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                      return box && x().Viewable(x().WindowOf(box)) && Active(box);
                  },
                  [&] {
                      label = box->findChild<QLabel*>("qt_msgbox_label");
                      ASSERT_NE(label, nullptr);
                      const QRect frame = x().FrameRect(x().WindowOf(box));
                      // The whole frame, title bar included, must lie on the box's screen; a
                      // failure prints the frame's top and height.
                      EXPECT_TRUE(box->screen()->geometry().contains(frame)) << frame.y() << "+" << frame.height();
                      // The label ends in U+2026, the ellipsis, exactly when the row expects a
                      // cut.
                      EXPECT_EQ(label->text().endsWith(QChar(0x2026)), row.cut);
                      // Cut or not, the first 20 characters of the text must still open the label.
                      EXPECT_TRUE(label->text().startsWith(QString::fromStdString(text.substr(0, 20))));
                      // A cut box is only closed; the tag and caption checks below apply to the
                      // markup rows alone.
                      if (row.cut) return x().Key("Return");
                      EXPECT_TRUE(label->text().contains("<H3>"));
                      // Read as markup, "<H3>" would vanish and the rest would be a heading.
                      EXPECT_EQ(label->textFormat(), Qt::PlainText);
                      QFont bold = box->font();
                      bold.setBold(true);
                      // The caption's width in a bold copy of the box's font; the frame must be at
                      // least that plus 100.
                      const int captionNeeds = QFontMetrics(bold).horizontalAdvance("Tallyvane 2");
                      EXPECT_EQ(x().Title(x().WindowOf(box)), "Tallyvane 2");
                      EXPECT_GE(x().FrameRect(x().WindowOf(box)).width(), captionNeeds + 100);
                      x().Key("Return");
                  })
            .When("the box gone", [&] { return !QApplication::activeModalWidget(); });
        ASSERT_TRUE(s.Run()) << s.Failed() << (typed ? " (typed box) " : " (plain box) ") << text.size();
    }
    // A narrow text makes a narrow box, still with its caption whole.
    Script n;
    QMessageBox* box = nullptr;
    n.Then("show", [&] { ShowMessage("Error"); })
        .When("shown", [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) && Active(box); },
              [&] {
                  // Even a five-character text gets a box at least 200 wide.
                  EXPECT_GE(box->width(), 200);
                  x().Key("Return");
              })
        .When("gone", [&] { return !QApplication::activeModalWidget(); });
    ASSERT_TRUE(n.Run()) << n.Failed();
}

TEST_F(DesktopLayer, LabelsShowTagsAsText) {
    TForm form(nullptr);
    form.SetClientSize(300, 80);
    auto* label = new TLabel(&form, &form, "Rates <b>as of</b> today");
    ASSERT_TRUE(ShowAndWait(&form));
    auto* q = static_cast<QLabel*>(label->Handle());
    // Were the tags read as markup, "<b>" and "</b>" would take no room, and the label could be
    // narrower than the text's plain width.
    EXPECT_GE(q->width(), PlainWidth(q, "Rates <b>as of</b> today"));
}

TEST_F(DesktopLayer, AllFilesShowsFilesWithoutADot) {
    TempFolder folder;
    // "calc" has no dot, so a "*.*" matched as written would leave it out.
    WriteAll(folder.File("calc"), "");
    WriteAll(folder.File("rates.exe"), "");
    TOpenDialog dialog(nullptr);
    dialog.Filter = "Programs|*.exe|All Files|*.*";
    dialog.InitialDir = folder.Path();
    // Filter pairs count from 1, so 2 is "All Files" (*.*) and 1 is "Programs" (*.exe).
    for (int index : {2, 1}) {
        dialog.FilterIndex = index;
        std::vector<std::string> shown;
        Script s;
        s.Then("open the dialog", [&] { dialog.Execute(); })
            .When("the files listed",
                  [&] {
                      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                      auto* list = d ? d->findChild<QListView*>("listView") : nullptr;
                      if (!list || !Active(d)) return false;
                      // Cleared on each poll, so shown holds only the listing last seen.
                      shown.clear();
                      for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
                          shown.push_back(list->model()->index(r, 0, list->rootIndex()).data().toString().toStdString());
                      auto has = [&](const char* name) { return std::count(shown.begin(), shown.end(), name) > 0; };
                      // With index 1, calc need not appear before the wait ends; the comparison
                      // below then requires that it is absent.
                      return has("rates.exe") && (index == 1 || has("calc"));
                  },
                  [&] { x().Key("Escape"); })
            .When("closed", [&] { return !QApplication::activeModalWidget(); });
        ASSERT_TRUE(s.Run()) << s.Failed();
        // Sorted so the comparison does not depend on the order the view lists the files in.
        std::sort(shown.begin(), shown.end());
        const std::vector<std::string> expected =
            index == 2 ? std::vector<std::string>{"calc", "rates.exe"} : std::vector<std::string>{"rates.exe"};
        EXPECT_EQ(shown, expected);
    }
}
