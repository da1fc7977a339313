/*
 * Builds and runs the Currency Rates window for one CurrSource. The left side lists unselected
 * currencies with a filter, the middle holds two arrow buttons, and the right side shows selected
 * currencies with a base-currency box and Add, Edit, Delete and Export buttons. The constructor
 * builds actions, then controls, then wires every handler, and only then sets Source and resolves
 * the base, so the first filling finds every control in place. Most changes go to the source
 * first, then ResolveBase or FillLists rebuilds the lists from it, while moving currencies between
 * lists is done row by row. AddUnselectedRows keeps listed_, byName_ and rank_ between fillings,
 * so the name order is worked out again only when the source's list changes.
 */
#include "windows/rateswin.h"

#include "currency/currsource.h"
#include "export/exportwin.h"
#include "mainwin/main.h"
#include "windows/editcurrencywin.h"

#include <algorithm>
#include <string_view>

namespace {
// The outer size the window opens at: the constructor subtracts the frame, so the client area is
// this size less the borders.
const int DesignWidth = 657, DesignHeight = 289;
// Widths of the two fixed left columns; the right panel takes the rest, so the minimum window
// width is 200 + 40 + 360 plus the frame.
const int LeftWidth = 200, MidWidth = 40;
// The selected list keeps at least this much room, with its caption and base list above it.
const int MinRightWidth = 360, MinListHeight = 100;
// Heights of the caption strips and the bottom rows; the filter row and the button row share
// ButtonRowHeight.
const int CaptionHeight = 28, ButtonRowHeight = 36;

// Resource path of one image, e.g. index 3 gives 3.png in the rates folder; BuildActions loads
// indices 0 to 4.
std::string ImageFile(int index) { return ":/windows/images/rates/" + std::to_string(index) + ".png"; }

// A borderless panel docked by align; size sets the width for left or right docking and the height
// for top or bottom, and is ignored for other docking, where callers pass 0 and place the panel
// with SetBounds.
TPanel* MakePanel(TComponent* owner, TWinControl* parent, TAlign align, int size) {
    auto* panel = new TPanel(owner, parent);
    panel->SetBevelOuter(bvNone);
    panel->SetAlign(align);
    if (align == alLeft || align == alRight) panel->SetWidth(size);
    else if (align == alTop || align == alBottom) panel->SetHeight(size);
    return panel;
}

// A menu item bound to the action, or a separator when the action is null, which is how
// BuildActions marks gaps in its menus.
TMenuItem* MenuItem(TComponent* owner, TAction* action) {
    auto* item = new TMenuItem(owner);
    if (action) item->SetAction(action);
    else item->SetCaption("-");
    return item;
}
}  // namespace

TRatesForm::TRatesForm(TComponent* owner, CurrSource* source) : TCurrencyWindow(owner) {
    SetCaption("Currency Rates");
    SetPosition(poMainFormCenter);
    // The designed size is the window's outer size, as the layout file keeps it.
    SetClientSize(DesignWidth, DesignHeight);
    // The first SetClientSize lets the frame be measured as outer size minus client size, e.g. an
    // outer 673 by 328 around a client of 657 by 289 gives 16 and 39.
    const int frameWidth = Width() - ClientWidth(), frameHeight = Height() - ClientHeight();
    // Shrinks the client by that frame so the outer size comes out at 657 by 289.
    SetClientSize(DesignWidth - frameWidth, DesignHeight - frameHeight);
    // The minimum keeps the right list 360 wide and 100 high, plus the fixed columns, strips and
    // frame.
    SetMinSize(LeftWidth + MidWidth + MinRightWidth + frameWidth,
               CaptionHeight + MinListHeight + ButtonRowHeight + frameHeight);

    // Actions and menus come first because BuildControls hands the popup menus to the lists and
    // the actions to the buttons.
    BuildActions();
    BuildControls();

    // Handlers are attached before FormLoaded, so the show it triggers already reaches FormShow.
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    MidPanel->OnResize = [this](TObject* s) { MidPanelResize(s); };
    CurrencyPanel->OnResize = [this](TObject* s) { CurrencyPanelResize(s); };
    ListView1->OnClick = [this](TObject* s) { ListView1Click(s); };
    ListView2->OnClick = [this](TObject* s) { ListView2Click(s); };
    ListView1->OnDblClick = [this](TObject* s) { ListView1DblClick(s); };
    ListView2->OnDblClick = [this](TObject* s) { ListView2DblClick(s); };
    ListView1->OnEnter = [this](TObject* s) { ListView1Enter(s); };
    ListView2->OnEnter = [this](TObject* s) { ListView2Enter(s); };
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    PopupMenu2->OnPopup = [this](TObject* s) { PopupMenu2Popup(s); };
    ToPrefButton->OnClick = [this](TObject* s) { ToPrefButtonClick(s); };
    FromPrefButton->OnClick = [this](TObject* s) { FromPrefButtonClick(s); };
    SelectAction->OnExecute = [this](TObject* s) { SelectActionExecute(s); };
    UnselectAction->OnExecute = [this](TObject* s) { UnselectActionExecute(s); };
    AddAction->OnExecute = [this](TObject* s) { AddActionExecute(s); };
    EditAction->OnExecute = [this](TObject* s) { EditActionExecute(s); };
    DeleteAction->OnExecute = [this](TObject* s) { DeleteActionExecute(s); };
    DeleteLeftAction->OnExecute = [this](TObject* s) { DeleteLeftActionExecute(s); };
    ExcelButton->OnClick = [this](TObject* s) { ExcelButtonClick(s); };
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    FilterEdit->OnChange = [this](TObject* s) { FilterEditChange(s); };

    FormLoaded();  // shown now, with FormShow taking a remembered placement
    // Source is set only after the show; FormShow never reads it, and ResolveBase, which needs it,
    // runs last.
    Source = source;
    // A remembered placement serves one opening only.
    if (RatesClosedState.Height != -1) RatesClosedState.Height = -1;
    ResolveBase();
}

void TRatesForm::BuildActions() {
    ImageList1 = new TImageList(this, 16, 16);
    // Images 0 to 4; the last number given to each action below is one of these indices.
    for (int i = 0; i <= 4; ++i) ImageList1->SetImage(i, ImageFile(i));
    ActionList1 = new TActionList(this);
    AddAction = new TAction(ActionList1, "&Add", "", 0);
    EditAction = new TAction(ActionList1, "&Edit", "", 1);
    DeleteAction = new TAction(ActionList1, "&Delete", "", 2);
    SelectAction = new TAction(ActionList1, "&Select", "", 4);
    // Select and Unselect start disabled; the click handlers enable them once a row is chosen in
    // the matching list.
    SelectAction->SetEnabled(false);
    UnselectAction = new TAction(ActionList1, "&Unselect", "", 3);
    UnselectAction->SetEnabled(false);
    // Same caption and number as DeleteAction, but it deletes from the unselected list and sits
    // only in that list's menu.
    DeleteLeftAction = new TAction(ActionList1, "&Delete", "", 2);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetImages(ImageList1);
    // The unselected list's menu: Select, a separator, Delete.
    for (TAction* a : {SelectAction, static_cast<TAction*>(nullptr), DeleteLeftAction})
        PopupMenu1->Add(MenuItem(this, a));
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetImages(ImageList1);
    // The selected list's menu: Unselect, separator, Add and Edit, separator, Delete.
    for (TAction* a : {UnselectAction, static_cast<TAction*>(nullptr), AddAction, EditAction,
                       static_cast<TAction*>(nullptr), DeleteAction})
        PopupMenu2->Add(MenuItem(this, a));
}

void TRatesForm::BuildControls() {
    // Left: the unselected currencies with the filter below them.
    LeftPanel = MakePanel(this, this, alLeft, LeftWidth);
    AllCaptionPanel = MakePanel(this, LeftPanel, alTop, CaptionHeight);
    AllCaptionPanel->SetBevelOuter(bvRaised);
    AllCaptionLabel = new TLabel(this, AllCaptionPanel, " All Currencies");
    AllCaptionLabel->SetBounds(2, 6, 120, 16);
    FilterPanel = MakePanel(this, LeftPanel, alBottom, ButtonRowHeight);
    FilterLabel = new TLabel(this, FilterPanel, "Filter:");
    FilterLabel->SetBounds(6, 10, 34, 16);
    FilterEdit = new TEdit(this, FilterPanel);
    // Starts at 46, so it ends 4 pixels short of the panel's right edge.
    FilterEdit->SetBounds(46, 7, LeftWidth - 50, 22);
    ListView2 = new TListView(this, LeftPanel);
    ListView2->SetAlign(alClient);
    ListView2->AddColumn("Name", 119);
    ListView2->AddColumn("ISO", 40);
    ListView2->SetMultiSelect(true);
    ListView2->SetRowSelect(true);
    // Sorted, so rows land by name whatever order they are added in.
    ListView2->SetSorted(true);
    ListView2->SetPopupMenu(PopupMenu1);

    // Middle: the two arrows that move currencies between the lists.
    MidPanel = MakePanel(this, this, alLeft, MidWidth);
    ToPrefPanel = MakePanel(this, MidPanel, alNone, 0);
    // 62 high holds two 28-pixel buttons with a 6-pixel gap; MidPanelResize centres it vertically.
    ToPrefPanel->SetBounds(4, 0, 32, 62);
    ToPrefButton = new TButton(this, ToPrefPanel, "->");
    ToPrefButton->SetBounds(0, 0, 32, 28);
    // Both arrows start disabled; the list click handlers enable them.
    ToPrefButton->SetEnabled(false);
    FromPrefButton = new TButton(this, ToPrefPanel, "<-");
    FromPrefButton->SetBounds(0, 34, 32, 28);
    FromPrefButton->SetEnabled(false);

    // Right: the selected currencies with the base list above and the buttons below.
    RightPanel = MakePanel(this, this, alClient, 0);
    SelectedCaptionPanel = MakePanel(this, RightPanel, alTop, CaptionHeight);
    SelectedCaptionPanel->SetBevelOuter(bvRaised);
    SelectedCaptionLabel = new TLabel(this, SelectedCaptionPanel, " Selected Currencies");
    SelectedCaptionLabel->SetBounds(2, 6, 130, 16);
    // Docked right inside the caption strip, so the base box stays at the strip's right end when
    // the window widens.
    BasePanel = MakePanel(this, SelectedCaptionPanel, alRight, 222);
    BaseLabel = new TLabel(this, BasePanel, " Base Currency:");
    BaseLabel->SetBounds(0, 6, 92, 16);
    ComboBox1 = new TComboBox(this, BasePanel);
    ComboBox1->SetBounds(94, 3, 124, 22);
    ComboBox1->SetSorted(true);
    CurrencyPanel = MakePanel(this, RightPanel, alBottom, ButtonRowHeight);
    AddDeletePanel = MakePanel(this, CurrencyPanel, alNone, 0);
    // 315 wide holds four 75-pixel buttons at a stride of 80, the last ending at 3 × 80 + 75;
    // CurrencyPanelResize centres it.
    AddDeletePanel->SetBounds(0, 6, 315, 25);
    AddButton = new TButton(this, AddDeletePanel);
    AddButton->SetAction(AddAction);
    EditButton = new TButton(this, AddDeletePanel);
    EditButton->SetAction(EditAction);
    DeleteButton = new TButton(this, AddDeletePanel);
    DeleteButton->SetAction(DeleteAction);
    ExcelButton = new TButton(this, AddDeletePanel, "Exp&ort");
    int left = 0;
    for (TButton* b : {AddButton, EditButton, DeleteButton, ExcelButton}) {
        b->SetBounds(left, 0, 75, 25);
        left += 80;
    }
    ListView1 = new TListView(this, RightPanel);
    ListView1->SetAlign(alClient);
    ListView1->AddColumn("Name", 100);
    ListView1->AddColumn("ISO", 40);
    ListView1->AddColumn("Value", 80);
    ListView1->AddColumn("Updated", 100);
    ListView1->SetColumnAutoSize(0);
    ListView1->SetColumnAutoSize(3);
    ListView1->SetMultiSelect(true);
    ListView1->SetRowSelect(true);
    ListView1->SetSorted(true);
    ListView1->SetPopupMenu(PopupMenu2);
}

// ---------------------------------------------------------------- filling

void TRatesForm::ResolveBase() {
    // A preferred base that the source no longer has gives null here.
    Base = Source->FindCurrency(Source->GetPreferredBase());
    DefaultUnit = Source->FindCurrency(Source->GetDefaultUnit());
    if (!Base) {
        // If the default unit is missing too, Base stays null and nothing is written back;
        // FillLists then chooses no base.
        Base = DefaultUnit;
        // The data file keeps the base the window fell back to.
        if (DefaultUnit) Source->SetPreferredBase(DefaultUnit->GetName());
    }
    FillLists();
}

// Blanks at either end are dropped, and the text is lower-cased once so NameHolds need not lower
// the filter for each name.
std::string TRatesForm::Filter() const { return AnsiLowerCase(Trim(FilterEdit->Text())); }

void TRatesForm::AddSelectedRow(CurrencyItem* currency) {
    TListItem* row = ListView1->AddItem();
    row->SetCaption(currency->GetName());
    row->AddSubItem(currency->GetIso());
    // The value column is the source's conversion of 1 from Base into this currency, so a new base
    // needs a full refill, which ResolveBase does.
    row->AddSubItem(FloatToStr(Source->Convert(Base, 1, currency)));
    row->AddSubItem(currency->GetDate());
}

void TRatesForm::AddUnselectedRow(CurrencyItem* currency) { AddUnselectedRow(currency->GetName(), currency->GetIso()); }

// AddUnselectedRows calls this with its cached copies, so the currency itself is not read again.
void TRatesForm::AddUnselectedRow(const std::string& name, const std::string& iso) {
    TListItem* row = ListView2->AddItem();
    row->SetCaption(name);
    row->AddSubItem(iso);
}

namespace {
// Whether the name, in lower case, holds the filter; a plain ASCII name is
// searched where it lies rather than copied.
bool NameHolds(const char* name, const std::string& filter) {
    const std::string_view text = name;
    // A byte of 0x80 or above sends the whole name through AnsiLowerCase; either way the filter
    // must already be lower case, as Filter makes it.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return AnsiLowerCase(name).find(filter) != std::string::npos;
    // Only A to Z are lowered, and each name byte is compared, lowered, against the filter byte as
    // it stands.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    return std::search(text.begin(), text.end(), filter.begin(), filter.end(),
                       [&](char a, char b) { return lower(a) == b; }) != text.end();
}
}  // namespace

// One walk in the source's order checks the names and ISO codes kept from
// the last filling and decides which currencies are listed; the rows then go
// in from those copies in the order of the names, which the list keeps, so
// that it need not sort them and the currencies are read once. The order is
// worked out again only when the source's list or a name in it has changed.
void TRatesForm::AddUnselectedRows(const std::string& filter) {
    std::vector<CurrencyItem*> now;
    now.reserve(listed_.size());
    for (CurrItr it = Source->GetCurrencies(); it.HasNext();) now.push_back(it.Next());
    // The cache holds only for the same currency pointers in the same order, with one byName_
    // entry per currency so rank_ indexes into it.
    bool same = now == listed_ && byName_.size() == now.size();
    // Indexed by place in the name order, the order in which rows go in.
    std::vector<bool> shown(now.size());
    for (size_t i = 0; same && i < now.size(); ++i) {
        // The currencies and their copies lie scattered in memory: each is
        // asked for some turns before it is read.
        if (const size_t ahead = i + 16; ahead < now.size()) {
            __builtin_prefetch(now[ahead]->GetName());
            __builtin_prefetch(&now[ahead]->Selected);
            __builtin_prefetch(&byName_[rank_[ahead]]);
        }
        const CurrencyItem* c = now[i];
        // rank_[i] is where the source's i-th currency sits in byName_, e.g. source order Yen,
        // Euro, Dollar gives byName_ Dollar, Euro, Yen and rank_ 2, 1, 0.
        const size_t k = rank_[i];
        NamedRow& row = byName_[k];
        // A renamed currency may move in the name order, so the walk stops and everything is
        // rebuilt below, which also sets every shown entry again.
        if (row.name != c->GetName()) {
            same = false;
            break;
        }
        // An ISO change leaves the order as it is, so only the copy is updated.
        if (row.iso != c->GetIso()) row.iso = c->GetIso();
        // Selection and filter are checked on every filling, since neither changes the order.
        shown[k] = !c->IsSelected() && (filter.empty() || NameHolds(c->GetName(), filter));
    }
    if (!same) {
        listed_ = std::move(now);
        // order[k] is the source index of the k-th name; with the example above, order is 2, 1, 0.
        std::vector<uint32_t> order(listed_.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        // Equal names keep the source's order, as the list keeps them.
        std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
            return ListCaptionLess(listed_[a]->GetName(), listed_[b]->GetName());
        });
        byName_.resize(order.size());
        rank_.resize(order.size());
        for (size_t k = 0; k < order.size(); ++k) {
            const CurrencyItem* c = listed_[order[k]];
            byName_[k] = {c->GetName(), c->GetIso()};
            // Inverts order into rank_, the lookup the next walk uses.
            rank_[order[k]] = static_cast<uint32_t>(k);
            shown[k] = !c->IsSelected() && (filter.empty() || NameHolds(c->GetName(), filter));
        }
    }
    for (size_t k = 0; k < byName_.size(); ++k)
        if (shown[k]) AddUnselectedRow(byName_[k].name, byName_[k].iso);
}

void TRatesForm::FillLists() {
    SetCaption("Currency Rates - " + Source->GetName());
    const std::string filter = Filter();
    // Neither list repaints until all of its rows are in.
    ListView1->BeginUpdate();
    ListView2->BeginUpdate();
    ListView1->Clear();
    ListView2->Clear();
    ComboBox1->Items()->Clear();
    std::vector<std::string> offered;
    // Selected currencies are read in source order, and each is also offered in the base box.
    for (CurrItr it = Source->GetCurrencies(); it.HasNext();) {
        CurrencyItem* c = it.Next();
        if (!c->IsSelected()) continue;
        AddSelectedRow(c);
        offered.push_back(c->GetName());
    }
    // Added in one batch; the box sorts them.
    ComboBox1->Items()->AddStrings(offered);
    AddUnselectedRows(filter);
    ListView1->EndUpdate();
    ListView2->EndUpdate();
    // The default unit and the base can be chosen even when they are not offered.
    if (DefaultUnit && ComboBox1->Items()->IndexOf(DefaultUnit->GetName()) < 0)
        ComboBox1->Items()->Add(DefaultUnit->GetName());
    if (Base && ComboBox1->Items()->IndexOf(Base->GetName()) < 0) ComboBox1->Items()->Add(Base->GetName());
    // Without a base nothing is chosen, as after emptying the list.
    ComboBox1->SetItemIndex(Base ? ComboBox1->Items()->IndexOf(Base->GetName()) : -1);
}

// Only the unselected list depends on the filter, so the selected list and the base box stay as
// they are, and the cache keeps each keystroke to one walk of the source.
void TRatesForm::FilterEditChange(TObject*) {
    const std::string filter = Filter();
    ListView2->BeginUpdate();
    ListView2->Clear();
    AddUnselectedRows(filter);
    ListView2->EndUpdate();
}

// ---------------------------------------------------------------- moving rows

void TRatesForm::SelectCurrencies() {
    // With nothing chosen it returns before freezing the lists.
    if (ListView2->SelCount() == 0) return;
    ListView1->BeginUpdate();
    ListView2->BeginUpdate();
    // i moves only past rows that stay, since Delete shifts the next row into place i: with A, B
    // and C where A and B are chosen, A goes at i = 0, then B at i = 0, and C is kept.
    for (int i = 0; i < ListView2->Count();) {
        TListItem* row = ListView2->Item(i);
        // A chosen row whose name the source no longer has stays where it is.
        CurrencyItem* c = row->Selected() ? Source->FindCurrency(row->Caption()) : nullptr;
        if (!c) {
            ++i;
            continue;
        }
        c->SetSelected(true);
        ListView2->Delete(i);
        AddSelectedRow(c);
        // The newly selected currency is offered as a base at once, without a refill.
        ComboBox1->Items()->Add(c->GetName());
    }
    ListView1->EndUpdate();
    ListView2->EndUpdate();
}

void TRatesForm::UnselectCurrencies() {
    if (ListView1->SelCount() == 0) return;
    bool refused = false;
    ListView1->BeginUpdate();
    ListView2->BeginUpdate();
    for (int i = 0; i < ListView1->Count();) {
        TListItem* row = ListView1->Item(i);
        if (!row->Selected()) {
            ++i;
            continue;
        }
        // The conversion windows need at least one offered currency.
        if (ListView1->Count() < 2) {
            // Checked at each chosen row, so with three rows all chosen two move across and the
            // third is refused, leaving one.
            refused = true;
            break;
        }
        CurrencyItem* c = Source->FindCurrency(row->Caption());
        if (!c) {
            ++i;
            continue;
        }
        c->SetSelected(false);
        ListView1->Delete(i);
        AddUnselectedRow(c);
    }
    ListView1->EndUpdate();
    ListView2->EndUpdate();
    // Shown after both lists are unfrozen.
    if (refused) ShowMessage("Can't unselect this currency. You must atleast have 1 selected currency.");
}

void TRatesForm::ToPrefButtonClick(TObject*) {
    SelectCurrencies();
    // Other windows are refreshed so they see the new set of selected currencies.
    MainForm->RefreshWindows();
}

void TRatesForm::FromPrefButtonClick(TObject*) {
    UnselectCurrencies();
    MainForm->RefreshWindows();
}

void TRatesForm::SelectActionExecute(TObject*) { SelectCurrencies(); }
void TRatesForm::UnselectActionExecute(TObject*) { UnselectCurrencies(); }
void TRatesForm::ListView2DblClick(TObject*) { SelectCurrencies(); }
void TRatesForm::ListView1DblClick(TObject*) { UnselectCurrencies(); }

// ---------------------------------------------------------------- enabling

void TRatesForm::ListView2Click(TObject*) {
    // Choosing on this side turns off the other side's arrow and action.
    if (ListView2->SelCount() > 0) {
        ToPrefButton->SetEnabled(true);
        SelectAction->SetEnabled(true);
        FromPrefButton->SetEnabled(false);
        UnselectAction->SetEnabled(false);
    } else {
        ToPrefButton->SetEnabled(false);
        SelectAction->SetEnabled(false);
    }
    // Edit and Delete act on the selected list, so a click here turns them off whatever is chosen.
    EditAction->SetEnabled(false);
    DeleteAction->SetEnabled(false);
}

void TRatesForm::ListView1Click(TObject*) {
    // Each action of the selected side follows whether anything is chosen here.
    const bool chosen = ListView1->SelCount() > 0;
    FromPrefButton->SetEnabled(chosen);
    UnselectAction->SetEnabled(chosen);
    EditAction->SetEnabled(chosen);
    DeleteAction->SetEnabled(chosen);
    // The select side is turned off only when something here is chosen; otherwise it keeps its
    // state.
    if (chosen) {
        ToPrefButton->SetEnabled(false);
        SelectAction->SetEnabled(false);
    }
}

// Gaining focus or opening a list's menu reruns that list's click handler, so the buttons and menu
// items match its current choice.
void TRatesForm::ListView1Enter(TObject* sender) { ListView1Click(sender); }
void TRatesForm::ListView2Enter(TObject* sender) { ListView2Click(sender); }
void TRatesForm::PopupMenu1Popup(TObject* sender) { ListView2Click(sender); }
void TRatesForm::PopupMenu2Popup(TObject* sender) { ListView1Click(sender); }

// ---------------------------------------------------------------- base, add, edit, delete

void TRatesForm::ComboBox1Change(TObject*) {
    // -1 when nothing is chosen, e.g. after FillLists found no base.
    const int i = ComboBox1->ItemIndex();
    if (i < 0) return;
    // The name goes to the source first; ResolveBase then looks it up, so a name the source lacks
    // falls back to the default unit.
    Source->SetPreferredBase(ComboBox1->Items()->Get(i));
    ResolveBase();
}

void TRatesForm::AddActionExecute(TObject*) {
    // A null currency is passed; the lists are refilled and other windows refreshed however the
    // dialog ended.
    EditCurrencyForm->SetCurrency(Source, nullptr);
    EditCurrencyForm->ShowModal();
    FillLists();
    MainForm->RefreshWindows();
}

void TRatesForm::EditActionExecute(TObject*) {
    TListItem* row = ListView1->Selected();
    if (!row) return;
    const std::string name = row->Caption();
    if (name == Source->GetDefaultUnit()) {
        ShowMessage("Can't edit " + Source->GetDefaultUnit() + ". Sorry.");
        return;
    }
    CurrencyItem* c = Source->FindCurrency(name);
    if (!c) return;  // a row left from before the source changed: nothing to edit
    // Currencies whose date reads Euro Linked are refused; editing the Euro calls
    // AddLinkedCurrencies below.
    if (std::string(c->GetDate()) == "Euro Linked") {
        ShowMessage("Can't edit Euro-linked currencies. Edit the Euro instead.");
        return;
    }
    EditCurrencyForm->SetCurrency(Source, c);
    EditCurrencyForm->ShowModal();
    // A renamed base stays the base, also in the data file.
    if (c == Base) Source->SetPreferredBase(c->GetName());
    // The name is read after the edit, so a currency renamed to Euro also calls
    // AddLinkedCurrencies.
    if (std::string(c->GetName()) == "Euro") Source->AddLinkedCurrencies();
    // FillLists rather than ResolveBase: Base still points to the same currency, so only the rows
    // need rebuilding.
    FillLists();
    MainForm->RefreshWindows();
}

void TRatesForm::DeleteCurrency(const std::string& name) {
    Source->RemoveCurrency(Source->FindCurrency(name));
    // The base may have been the deleted currency: it falls back to the default unit.
    ResolveBase();
}

void TRatesForm::DeleteActionExecute(TObject*) {
    // Counts the whole selected list before looking at the choice, so with one row left nothing is
    // deleted.
    if (ListView1->Count() < 2) {
        ShowMessage("Can't remove last currency. Add some others first.");
        return;
    }
    TListItem* row = ListView1->Selected();
    if (!row) return;
    const std::string name = row->Caption();
    // The default unit and the currency named Euro are both refused.
    if (name == Source->GetDefaultUnit() || name == "Euro") {
        ShowMessage("Can't delete " + Source->GetDefaultUnit() + ". Sorry.");
        return;
    }
    DeleteCurrency(name);
    MainForm->RefreshWindows();
}

void TRatesForm::DeleteLeftActionExecute(TObject*) {
    // No count check here: deleting an unselected currency leaves the selected list as it is.
    TListItem* row = ListView2->Selected();
    if (!row) return;
    const std::string name = row->Caption();
    // Every rate is stated against the default unit: it stays.
    if (name == Source->GetDefaultUnit()) {
        ShowMessage("Can't delete " + Source->GetDefaultUnit() + ". Sorry.");
        return;
    }
    DeleteCurrency(name);
    MainForm->RefreshWindows();
}

void TRatesForm::ExcelButtonClick(TObject*) { ExportForm->ShowModal(); }

// ---------------------------------------------------------------- window

void TRatesForm::MidPanelResize(TObject*) { ToPrefPanel->SetTop((MidPanel->Height() - ToPrefPanel->Height()) / 2); }

void TRatesForm::CurrencyPanelResize(TObject*) {
    // Centres the 315-pixel button group, e.g. a panel 415 wide gives a left of 50.
    AddDeletePanel->SetLeft((CurrencyPanel->Width() - AddDeletePanel->Width()) / 2);
}

void TRatesForm::FormShow(TObject*) {
    // -1 means no placement is waiting; once the constructor resets it after the first show, this
    // returns at once.
    if (RatesClosedState.Height == -1) return;
    // A hand-edited size of 0 or less keeps the designed one.
    const TRatesClosedState& m = RatesClosedState;
    // Left and Top are held within -32767 to 32767 and a size is capped at 32767, e.g. a stored
    // Width of 40000 opens at 32767.
    SetBounds(std::clamp(m.Left, -32767, 32767), std::clamp(m.Top, -32767, 32767),
              m.Width > 0 ? std::min(m.Width, 32767) : Width(), m.Height > 0 ? std::min(m.Height, 32767) : Height());
}

void TRatesForm::FormClose(TObject*, TCloseAction&) {
    // Stores the outer bounds that FormShow restores; a Height other than -1 marks the placement
    // as waiting.
    RatesClosedState.Left = Left();
    RatesClosedState.Top = Top();
    RatesClosedState.Width = Width();
    RatesClosedState.Height = Height();
    MainForm->CloseRatesWindow();
}

void TRatesForm::SetSource(CurrSource* source) {
    // ResolveBase finds the base and default unit in the new source and refills; the name-order
    // cache notices the new list by its pointers.
    Source = source;
    ResolveBase();
}

void TRatesForm::UpdateCurrencies() {}  // the main window refills this window itself

void TRatesForm::WriteWindowState(std::ostream& out) {
    // The element holds only the window type and a VALUE of -1, so the stored placement is not
    // part of it.
    WriteWindowElement(out, {{"TYPE", "Rates"},
                             {"VALUE", "-1"}},
                       true);
}
