/*
 * Wraps toolkit widgets as components: image lists, tool bars and their buttons, a status bar, a
 * sorted table-style list view, an icon list and the clipboard. Tool buttons take their icon, text
 * and size from their bar's image list and settings, and the bar redraws every child button when
 * those change. A button follows its action's caption and image until either is set directly. The
 * list view owns its rows in items_, and its model exposes only the first shown_ of them. Rows
 * added between BeginUpdate and EndUpdate reach the view in one insert, sorted beforehand when the
 * list was empty.
 */
#include "platform/comctrls.h"

#include "platform/menus.h"
#include "platform/qtbridge.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>

// ---------------------------------------------------------------- image lists

struct TImageList::Impl {
    // Keyed by index, so unset indexes between set ones hold nothing and cost nothing.
    std::map<int, QIcon> icons;
};

// Uses find rather than operator[], so asking for a missing index returns a null icon without
// inserting one.
QIcon ImageListIcon(const TImageList* list, int index) {
    if (!list) return QIcon();
    auto it = list->impl_->icons.find(index);
    return it == list->impl_->icons.end() ? QIcon() : it->second;
}

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), impl_(new Impl), width_(width), height_(height) {}

TImageList::~TImageList() = default;

// Replaces the whole icon at the index, dropping any sizes added earlier with AddImageSize.
void TImageList::SetImage(int index, const std::string& imageFile) { impl_->icons[index] = LoadIcon(imageFile); }

void TImageList::AddImageSize(int index, const std::string& imageFile) {
    QPixmap picture = LoadPicture(imageFile);
    // operator[] creates an empty icon at a new index, so this alone can fill one. A picture that
    // fails to load is skipped, leaving the sizes already there.
    if (!picture.isNull()) impl_->icons[index].addPixmap(picture);
}

// ---------------------------------------------------------------- tool bar

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner, new QToolBar()) {
    QToolBar* bar = QtBar();
    // The bar stays where its window puts it: it cannot be dragged or torn off.
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::DefaultContextMenu);
    Restyle();
}

QToolBar* TToolBar::QtBar() const { return static_cast<QToolBar*>(Handle()); }

void TToolBar::SetImages(TImageList* images) {
    images_ = images;
    Restyle();
}

void TToolBar::SetShowCaptions(bool show) {
    showCaptions_ = show;
    Restyle();
}

void TToolBar::SetButtonSize(int width, int height) {
    buttonWidth_ = width;
    buttonHeight_ = height;
    Restyle();
}

void TToolBar::Restyle() {
    QToolBar* bar = QtBar();
    // Without an image list the bar's icon size is left as it was. Each child button is refreshed,
    // since its style and fixed size depend on the bar's settings.
    if (images_) bar->setIconSize(QSize(images_->Width(), images_->Height()));
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) b->Refresh();
}

namespace {
class ToolButtonWidget : public QToolButton {
public:
    using QToolButton::QToolButton;
};
}  // namespace

// A separator is a plain widget with no click or caption. Every other style is a tool button.
TToolButton::TToolButton(TComponent* owner, TToolBar* bar, TToolButtonStyle style, int width)
    : TControl(owner, style == tbsSeparator ? static_cast<QWidget*>(new QWidget()) : new ToolButtonWidget()),
      bar_(bar), style_(style) {
    SetParent(bar);
    QToolBar* qbar = bar->QtBar();
    if (style == tbsSeparator) {
        // A width of zero or less gives the default of 8 pixels.
        Handle()->setFixedWidth(width > 0 ? width : 8);
        qbar->addWidget(Handle());
        return;
    }
    auto* b = static_cast<QToolButton*>(Handle());
    b->setAutoRaise(true);
    // Only tbsCheck starts checkable; SetDown later makes any button checkable.
    b->setCheckable(style == tbsCheck);
    qbar->addWidget(b);
    // Connected with the button as context, so the connection goes when the widget does. Click
    // sends the press to the action, or else to OnClick.
    QObject::connect(b, &QToolButton::clicked, b, [this] { Click(); });
    Refresh();
}

TToolButton::~TToolButton() {
    // Unregisters so the action does not notify a destroyed client.
    if (action_) action_->RemoveClient(this);
}

void TToolButton::SetAction(TAction* action) {
    if (action_) action_->RemoveClient(this);
    action_ = action;
    // A newly set action takes over the caption and image again, whatever was set directly before.
    ownCaption_ = ownImage_ = false;
    if (action_) action_->AddClient(this);
    ActionChanged();
}

void TToolButton::ActionChanged() {
    if (!action_) return;
    // The caption and image follow the action unless set directly since SetAction; hint and
    // enabled state follow it in every case.
    if (!ownCaption_) caption_ = action_->Caption();
    if (!ownImage_) imageIndex_ = action_->ImageIndex();
    SetHint(action_->Hint());
    SetEnabled(action_->Enabled());
    Refresh();
}

void TToolButton::SetCaption(const std::string& caption) {
    // Only with an action set does a direct caption become sticky against later action changes.
    if (action_) ownCaption_ = true;
    caption_ = caption;
    Refresh();
}

void TToolButton::SetImageIndex(int index) {
    if (action_) ownImage_ = true;
    imageIndex_ = index;
    Refresh();
}

void TToolButton::Refresh() {
    if (style_ == tbsSeparator) return;
    auto* b = static_cast<QToolButton*>(Handle());
    QString text = QtCaption(caption_);
    b->setText(text);
    // The caption keeps its underline, but a tool bar takes no Alt letter:
    // those belong to the window being worked in and the menu bar.
    b->setShortcut(QKeySequence());
    TImageList* images = bar_->Images();
    // An icon is shown only with an image list and an index of zero or more; an unset index gives
    // a null icon.
    b->setIcon(images && imageIndex_ >= 0 ? ImageListIcon(images, imageIndex_) : QIcon());
    if (images) {
        b->setIconSize(QSize(images->Width(), images->Height()));
        // showCaptions_ matters only with an image list: without one the button shows text alone.
        b->setToolButtonStyle(bar_->showCaptions_ ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // Fixed button size with pictures; text only shrinks to the text's height.
    int w = std::max(bar_->ButtonWidth(), b->sizeHint().width());
    // With the default 22-pixel height and a text-under-icon hint of 38, the height is 38; without
    // images a hint of 20 gives 20, whatever ButtonHeight is.
    int h = images ? std::max(bar_->ButtonHeight(), b->sizeHint().height()) : b->sizeHint().height();
    // A drop-down button gets 14 extra pixels for its arrow part: a width of 23 becomes 37.
    b->setFixedSize(w + (style_ == tbsDropDown ? 14 : 0), h);
}

bool TToolButton::Down() const {
    if (style_ == tbsSeparator) return false;
    auto* b = static_cast<QToolButton*>(Handle());
    // A checkable button reports its checked state; any other reports whether it is pressed at
    // this moment.
    return b->isCheckable() ? b->isChecked() : b->isDown();
}

namespace {
// A button that saw the pointer go to its menu or to a modal window keeps
// its hover look when the pointer has long left it (the toolkit sends it no
// leave while a popup or a modal window has the pointer). Checked against
// where the pointer really is.
void RefreshHover(QToolButton* b) {
    // The guard and the context object both stop the deferred check if the button is destroyed
    // first. A zero delay runs it once the current event has been handled.
    QPointer<QToolButton> guard = b;
    QTimer::singleShot(0, b, [guard] {
        // Nothing to do if the button is not marked as hovered, or if the pointer really is over
        // it.
        if (!guard || !guard->testAttribute(Qt::WA_UnderMouse)) return;
        if (guard->rect().contains(guard->mapFromGlobal(QCursor::pos()))) return;
        // Clearing the attribute and sending a Leave lets the style redraw the button without its
        // hover look.
        guard->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(guard, &leave);
        guard->update();
    });
}
}  // namespace

void TToolButton::SetDown(bool down) {
    if (style_ == tbsSeparator) return;
    auto* b = static_cast<QToolButton*>(Handle());
    // Making the button checkable lets the checked state show as pressed; Down then reports that
    // state.
    b->setCheckable(true);
    b->setChecked(down);
    // A button released after a modal window or menu may still look hovered.
    if (!down) RefreshHover(b);
}

void TToolButton::SetDropdownMenu(TPopupMenu* menu) {
    dropdown_ = menu;
    auto* b = static_cast<QToolButton*>(Handle());
    b->setMenu(menu ? menu->QtMenu() : nullptr);
    // MenuButtonPopup gives the button a separate arrow part that opens the menu. A null menu
    // removes the menu and restores the delayed mode.
    b->setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    // The pointer was over the menu when it closed, so the button's hover look is checked again.
    if (menu) QObject::connect(menu->QtMenu(), &QMenu::aboutToHide, b, [b] { RefreshHover(b); });
    Refresh();
}

void TToolButton::DoPopup(int x, int y) {
    // A drop-down button offers its menu on a right click too.
    if (dropdown_) dropdown_->Popup(x, y);
    else TControl::DoPopup(x, y);
}

void TToolButton::Click() {
    if (style_ == tbsSeparator) return;
    // With an action set, the action runs instead of OnClick.
    if (action_) action_->Execute();
    else Fire(OnClick);
}

// ---------------------------------------------------------------- status bar

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner, new QStatusBar()) {
    // Shows the resize grip at the window's corner.
    QtStatusBar()->setSizeGripEnabled(true);
}

QStatusBar* TStatusBar::QtStatusBar() const { return static_cast<QStatusBar*>(Handle()); }

// ---------------------------------------------------------------- list view

namespace {
// Mouse clicks land on the view's viewport, not on the view itself.
class ViewportClicks : public QObject {
public:
    // The double-click handler is optional: without one, double clicks pass straight to the view.
    explicit ViewportClicks(std::function<void()> click, std::function<void()> doubleClick = {})
        : click_(std::move(click)), doubleClick_(std::move(doubleClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The event re-sent below comes back through this filter; the flag lets it reach the view
        // untouched instead of recursing.
        if (redelivering_) return false;
        // Fires on any left release in the viewport, including the empty space below the last row.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            click_();
        if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            doubleClick_) {
            // The view finishes its double click first: run before it, a
            // handler that moves rows would make the view take the row now
            // under the pointer for a fresh press and choose it.
            redelivering_ = true;
            // The same event goes to the viewport, so the view handles its double click before the
            // handler runs.
            QCoreApplication::sendEvent(watched, e);
            redelivering_ = false;
            doubleClick_();
            // Returning true stops the original delivery, so the view sees the double click only
            // once.
            return true;
        }
        return false;
    }

private:
    bool redelivering_ = false;
    std::function<void()> click_;
    std::function<void()> doubleClick_;
};

// Only 'A' to 'Z' change; other bytes, including those of multibyte characters, stay as they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Plain ASCII captions compared as the toolkit's case-insensitive comparison
// compares them: by their lower-cased bytes, a shorter text before a longer
// one it begins.
bool AsciiLess(std::string_view a, std::string_view b) {
    // "abc" against "ABd" is decided at the third byte (c before d); "ab" against "abc" ties on
    // two bytes, so the shorter comes first.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so the order follows byte values.
        const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
        const unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

bool ListCaptionLess(std::string_view a, std::string_view b) {
    // The ASCII path skips the conversion to QString. Any other byte sends both texts, decoded as
    // UTF-8, to the toolkit's case-insensitive comparison.
    if (IsAscii(a) && IsAscii(b)) return AsciiLess(a, b);
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) < 0;
}

// The rows as the toolkit's view sees them: it asks only for those it shows.
class TListView::Model : public QAbstractTableModel {
public:
    // Parented to the view's widget, so the widget frees the model when it is destroyed.
    explicit Model(TListView* view) : QAbstractTableModel(view->Handle()), view_(view) {}
    struct Column {
        QString caption;
        Qt::Alignment alignment;
    };
    // One entry per header section. Column 0 shows the caption; column n shows sub-item n-1.
    std::vector<Column> columns;

    int rowCount(const QModelIndex& parent) const override {
        // Rows beyond shown_, added during an update, stay invisible until ShowAdded.
        return parent.isValid() ? 0 : static_cast<int>(view_->shown_);
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || static_cast<size_t>(index.row()) >= view_->shown_) return {};
        const TListItem* item = view_->items_[static_cast<size_t>(index.row())].get();
        if (role == Qt::DisplayRole)
            return QtText(index.column() == 0 ? item->caption_ : item->SubItem(index.column() - 1));
        // Column 0 keeps the default alignment; later columns use their own.
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return static_cast<int>(columns[static_cast<size_t>(index.column())].alignment);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || static_cast<size_t>(section) >= columns.size()) return {};
        if (role == Qt::DisplayRole) return columns[static_cast<size_t>(section)].caption;
        if (role == Qt::TextAlignmentRole) return static_cast<int>(columns[static_cast<size_t>(section)].alignment);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    void AddColumn(const QString& caption, Qt::Alignment alignment) {
        const int n = static_cast<int>(columns.size());
        // The column is appended, so its index is the old count.
        beginInsertColumns({}, n, n);
        columns.push_back({caption, alignment});
        endInsertColumns();
    }
    // The callback runs between begin and end, so the view sees the row count change at the right
    // moment.
    void Insert(size_t first, size_t last, const std::function<void()>& insert) {
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(last));
        insert();
        endInsertRows();
    }
    void Remove(size_t row, const std::function<void()>& remove) {
        beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
        remove();
        endRemoveRows();
    }
    void Reset(const std::function<void()>& reset) {
        beginResetModel();
        reset();
        endResetModel();
    }
    // Repaints the whole row. With no columns, the end of the range clamps to column 0.
    void Changed(int row) { emit dataChanged(index(row, 0), index(row, std::max(0, columnCount({}) - 1))); }
    // Reorders the rows; what the view keeps of them (the chosen rows, the
    // current one) moves with them.
    void Reorder(const std::function<void()>& reorder) {
        emit layoutAboutToBeChanged();
        // Persistent indexes are what the view keeps across changes: the selection and the current
        // row.
        const QModelIndexList before = persistentIndexList();
        std::vector<const TListItem*> owners;
        owners.reserve(static_cast<size_t>(before.size()));
        // Each persistent index is tied to its row's item. Sorting moves the owning pointers, not
        // the items, so these pointers stay valid.
        for (const QModelIndex& i : before) owners.push_back(view_->items_[static_cast<size_t>(i.row())].get());
        reorder();
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            after.append(index(owners[static_cast<size_t>(i)]->row_, before[i].column()));
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }
    QItemSelectionModel* Selection() const { return static_cast<QTreeView*>(view_->Handle())->selectionModel(); }

private:
    TListView* view_;
};

void TListItem::SetCaption(const std::string& caption) {
    // Only the newest row may take a caption that keeps the rows in order.
    if (row_ + 1 < view_->Count()) view_->ordered_ = false;
    caption_ = caption;
    // During an update, sorting waits for EndUpdate.
    if (view_->sorted_ && view_->updating_ == 0) view_->Sort();
    // After a sort, row_ is the row's new position, so the right row is repainted.
    view_->RowChanged(this);
}

std::string TListItem::SubItem(int index) const {
    // An out-of-range index yields an empty string.
    return index >= 0 && index < SubItemCount() ? subItems_[static_cast<size_t>(index)] : std::string();
}

void TListItem::SetSubItem(int index, const std::string& text) {
    if (index < 0) return;
    // Setting index 3 on an item with one sub-item grows it to four; the two between are empty.
    if (index >= SubItemCount()) subItems_.resize(static_cast<size_t>(index) + 1);
    subItems_[static_cast<size_t>(index)] = text;
    view_->RowChanged(this);
}

bool TListItem::Selected() const {
    // A row the view does not know of yet keeps its selection in pendingSelected_, which ShowAdded
    // applies.
    if (static_cast<size_t>(row_) >= view_->shown_) return pendingSelected_;
    return view_->model_->Selection()->isSelected(view_->model_->index(row_, 0));
}

void TListItem::SetSelected(bool selected) {
    if (static_cast<size_t>(row_) >= view_->shown_) {
        pendingSelected_ = selected;
        return;
    }
    // The Rows flag selects or clears every cell of the row together.
    view_->model_->Selection()->select(view_->model_->index(row_, 0), (selected ? QItemSelectionModel::Select
                                                                                : QItemSelectionModel::Deselect) |
                                                                           QItemSelectionModel::Rows);
}

TListView::TListView(TComponent* owner, TWinControl* parent) : TWinControl(owner, new QTreeView()) {
    auto* tree = static_cast<QTreeView*>(Handle());
    model_ = new Model(this);
    tree->setModel(model_);
    // A flat table: no root decoration, no expanding, single selection to start.
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setAllColumnsShowFocus(true);
    // With the last section not stretched, SetColumnAutoSize alone decides which columns take the
    // spare width.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    // The filter is parented to the tree, so it is freed with it.
    auto* clicks = new ViewportClicks([this] { Fire(OnClick); }, [this] { Fire(OnDblClick); });
    clicks->setParent(tree);
    tree->viewport()->installEventFilter(clicks);
    if (parent) SetParent(parent);
}

TListView::~TListView() {
    // The model belongs to the widget; one the toolkit freed took it along.
    if (!Handle()) return;
    // The view hears the rows are gone before the items are freed, so it keeps no index into them.
    model_->Reset([this] {
        items_.clear();
        shown_ = 0;
    });
}

void TListView::AddColumn(const std::string& caption, int width, bool rightAligned) {
    auto* tree = static_cast<QTreeView*>(Handle());
    model_->AddColumn(QtText(caption), rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // The new column is the last, at count minus one.
    tree->setColumnWidth(static_cast<int>(model_->columns.size()) - 1, width);
}


void TListView::SetColumnAutoSize(int index) {
    // Several stretched columns share the remaining width between them.
    static_cast<QTreeView*>(Handle())->header()->setSectionResizeMode(index, QHeaderView::Stretch);
}

void TListView::SetSorted(bool sorted) {
    sorted_ = sorted;
    // Turning sorting off leaves the rows in their current order.
    if (sorted_ && updating_ == 0) Sort();
}

void TListView::Renumber(size_t from) {
    // row_ must equal each item's position in items_; deleting row 2 renumbers from row 2 on.
    for (size_t i = from; i < items_.size(); ++i) items_[i]->row_ = static_cast<int>(i);
}

void TListView::SortItems() {
    // Rows added in caption order skip the sort entirely.
    if (InOrder()) return;
    // Rows are ordered by index, never moved while sorting. Plain ASCII
    // captions, the usual case, are told apart by their first eight
    // lower-cased bytes before they are compared whole.
    struct Entry {
        // The first eight lower-cased bytes, first byte highest, so comparing integers compares
        // bytes. Short captions are padded with zeros: "ab" gives 0x6162000000000000, which sorts
        // before "abc".
        uint64_t prefix;
        uint32_t index;
    };
    std::vector<Entry> entries(items_.size());
    bool ascii = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& caption = items_[i]->caption_;
        uint64_t prefix = 0;
        for (size_t k = 0; k < 8; ++k)
            prefix = prefix << 8 | static_cast<unsigned char>(k < caption.size() ? AsciiLower(caption[k]) : 0);
        // One non-ASCII byte in any caption sends the whole sort to the toolkit comparison.
        for (char c : caption) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        entries[i] = {prefix, static_cast<uint32_t>(i)};
    }
    if (ascii) {
        // A stable sort keeps rows with equal captions in the order they were added.
        std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
            // Differing prefixes decide at once; equal ones, such as long captions sharing eight
            // bytes, are compared in full.
            if (a.prefix != b.prefix) return a.prefix < b.prefix;
            return AsciiLess(items_[a.index]->caption_, items_[b.index]->caption_);
        });
    } else {
        std::vector<QString> texts;
        texts.reserve(items_.size());
        // Each caption is converted once, not at every comparison.
        for (const auto& item : items_) texts.push_back(QtText(item->caption_));
        std::stable_sort(entries.begin(), entries.end(), [&texts](const Entry& a, const Entry& b) {
            return texts[a.index].compare(texts[b.index], Qt::CaseInsensitive) < 0;
        });
    }
    std::vector<std::unique_ptr<TListItem>> sorted;
    sorted.reserve(items_.size());
    // The entries' order builds the new vector. Items are moved, so pointers to them stay valid.
    for (const Entry& e : entries) sorted.push_back(std::move(items_[e.index]));
    items_ = std::move(sorted);
    Renumber(0);
    ordered_ = true;
}

// The rows before the newest are known to be in order: the newest is
// compared with the one before it as the next row comes.
bool TListView::InOrder() const {
    const size_t n = items_.size();
    // With "apple" and "Banana" in order, a newest "cherry" keeps the order; a newest "Avocado"
    // sorts before "Banana", so a sort is needed.
    return ordered_ && (n < 2 || !ListCaptionLess(items_[n - 1]->caption_, items_[n - 2]->caption_));
}

void TListView::Sort() {
    // Skipped while some rows are unknown to the view; those are sorted when EndUpdate shows them.
    if (shown_ == items_.size()) model_->Reorder([this] { SortItems(); });
}

TListItem* TListView::AddItem() {
    // Checked before adding, so the previous newest row joins the ordered part and only the new
    // one is left to compare.
    ordered_ = InOrder();
    if (spare_.empty()) {
        items_.push_back(std::unique_ptr<TListItem>(new TListItem(this)));
    } else {
        // A spare row is reused with its texts and selection cleared; row_ is set below.
        items_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        TListItem* reused = items_.back().get();
        reused->caption_.clear();
        reused->subItems_.clear();
        reused->pendingSelected_ = false;
    }
    TListItem* item = items_.back().get();
    item->row_ = static_cast<int>(items_.size()) - 1;
    // Outside an update, the view hears of the row at once.
    if (updating_ == 0) ShowAdded();
    return item;
}

void TListView::ShowAdded() {
    if (shown_ == items_.size()) return;
    // Pending choices are gathered first: before the insert, SetSelected on these rows would only
    // store them again.
    std::vector<size_t> chosen;
    for (size_t i = shown_; i < items_.size(); ++i)
        if (items_[i]->pendingSelected_) chosen.push_back(i);
    // shown_ changes inside the insert, so rowCount reports the new count when the insert ends.
    model_->Insert(shown_, items_.size() - 1, [this] { shown_ = items_.size(); });
    for (size_t i : chosen) {
        items_[i]->pendingSelected_ = false;
        // Now below shown_, the row's selection goes to the selection model.
        items_[i]->SetSelected(true);
    }
}

void TListView::RowChanged(const TListItem* item) {
    // Rows the view does not know of need no repaint.
    if (static_cast<size_t>(item->row_) < shown_) model_->Changed(item->row_);
}

void TListView::Delete(int index) {
    // An index out of range is ignored.
    if (index < 0 || index >= Count()) return;
    const size_t row = static_cast<size_t>(index);
    auto remove = [this, row] {
        // The item moves to the spare list before the slot is erased; the rows after it move up
        // and are renumbered.
        Spare(std::move(items_[row]));
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(row));
        Renumber(row);
    };
    if (row < shown_) {
        // A shown row is removed through the model, so the view drops it and shown_ shrinks inside
        // the same step.
        model_->Remove(row, [&] {
            remove();
            --shown_;
        });
    } else {
        remove();
    }
}

void TListView::Clear() {
    model_->Reset([this] {
        // Emptied as they are used again, so that a long list is let go of
        // without touching every row.
        spare_.insert(spare_.end(), std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        items_.clear();
        shown_ = 0;
        // An empty list counts as ordered, so a fill in caption order needs no sort.
        ordered_ = true;
    });
}

void TListView::Spare(std::unique_ptr<TListItem> item) { spare_.push_back(std::move(item)); }

void TListView::SetMultiSelect(bool multi) {
    static_cast<QTreeView*>(Handle())->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                                              : QAbstractItemView::SingleSelection);
}

std::vector<TListItem*> TListView::SelectedItems() const {
    // From the chosen ranges, not row by row: a long list has few of them.
    std::vector<size_t> rows;
    // Only ranges that start at column 0 are read, so each row is counted once per range;
    // duplicates are removed below.
    for (const QItemSelectionRange& range : model_->Selection()->selection())
        if (range.left() == 0)
            for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(static_cast<size_t>(r));
    // Rows not yet shown count through their pending choice.
    for (size_t i = shown_; i < items_.size(); ++i)
        if (items_[i]->pendingSelected_) rows.push_back(i);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<TListItem*> out;
    out.reserve(rows.size());
    for (size_t r : rows) out.push_back(items_[r].get());
    return out;
}

TListItem* TListView::Selected() const {
    const std::vector<TListItem*> chosen = SelectedItems();
    // The first by row order, not the first chosen.
    return chosen.empty() ? nullptr : chosen.front();
}

int TListView::SelCount() const { return static_cast<int>(SelectedItems().size()); }

void TListView::SetRowSelect(bool rowSelect) {
    static_cast<QTreeView*>(Handle())->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                                                      : QAbstractItemView::SelectItems);
}

TListItem* TListView::FindCaption(const std::string& caption) const {
    // An exact, case-sensitive match; the first in row order wins, rows not yet shown included.
    for (const auto& item : items_)
        if (item->caption_ == caption) return item.get();
    return nullptr;
}

void TListView::BeginUpdate() {
    // Updates nest: only the outermost BeginUpdate stops painting.
    if (updating_++ == 0) Handle()->setUpdatesEnabled(false);
}

void TListView::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (updating_ == 0 || --updating_ > 0) return;
    // A list filled afresh reaches the view in its order, so the view has
    // nothing to rearrange.
    if (sorted_ && shown_ == 0) {
        SortItems();
        ShowAdded();
    } else {
        // Rows added to a list the view already shows reach it first, then the whole list is
        // reordered with the selection kept.
        ShowAdded();
        if (sorted_) Sort();
    }
    Handle()->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- icon list view

TIconListView::TIconListView(TComponent* owner, TWinControl* parent) : TWinControl(owner, new QListWidget()) {
    auto* list = static_cast<QListWidget*>(Handle());
    // A single column of icons, top to bottom without wrapping or horizontal scrolling; long
    // captions wrap instead.
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setWrapping(false);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSpacing(2);
    auto* clicks = new ViewportClicks([this] { Fire(OnClick); });
    clicks->setParent(list);
    list->viewport()->installEventFilter(clicks);
    if (parent) SetParent(parent);
}

void TIconListView::DoResize() {
    // One entry a row, as wide as the list, so no caption is cut.
    auto* list = static_cast<QListWidget*>(Handle());
    // A viewport 300 wide with 32-pixel icons gives 296 by 58 cells; the width never drops below
    // 40.
    list->setGridSize(QSize(std::max(40, list->viewport()->width() - 4), list->iconSize().height() + 26));
}

void TIconListView::SetLargeImages(TImageList* images) {
    images_ = images;
    // Without an image list the icon size is left as it was.
    if (images) static_cast<QListWidget*>(Handle())->setIconSize(QSize(images->Width(), images->Height()));
}

void TIconListView::AddItem(const std::string& caption, int imageIndex) {
    // An index with no picture gives an entry with no icon.
    auto* item = new QListWidgetItem(ImageListIcon(images_, imageIndex), QtText(caption));
    item->setTextAlignment(Qt::AlignHCenter);
    static_cast<QListWidget*>(Handle())->addItem(item);
}


int TIconListView::ItemIndex() const {
    auto* list = static_cast<QListWidget*>(Handle());
    QList<QListWidgetItem*> chosen = list->selectedItems();
    // The first selected entry's row, or -1 when none is selected.
    return chosen.isEmpty() ? -1 : list->row(chosen.first());
}

// ---------------------------------------------------------------- clipboard

std::string TClipboard::AsText() const { return StdText(QApplication::clipboard()->text()); }
void TClipboard::SetAsText(const std::string& text) { QApplication::clipboard()->setText(QtText(text)); }

TClipboard* Clipboard() {
    // Created on first use and kept until the program ends; every caller shares it.
    static TClipboard clipboard;
    return &clipboard;
}
