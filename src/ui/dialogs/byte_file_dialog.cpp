// The byte-exact open-file dialog: folders are read with opendir/readdir, every entry keeps
// its bytes, and the list shows the names through the lossless codec.
#include "ui/dialogs/byte_file_dialog.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "filelist/folder_listing.h"
#include "filelist/kq_open_dialog.h"
#include "platform/name_codec.h"
#include "platform/paths.h"
#include "platform/shown_name.h"
#include "ui/shared/colours.h"
#include "ui/shared/shown_text_field.h"

namespace {

using ByteEntry = FolderEntry;

// The names in the file-name field: each quoted one when there are quotes, else the text.
QStringList SplitNames(const QString& text) {
    if (!text.contains(QLatin1Char('"'))) {
        return text.trimmed().isEmpty() ? QStringList() : QStringList{text};
    }
    QStringList names;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('"'), pos);
        if (open < 0) {
            break;
        }
        // With no quote the whole text is one name, untrimmed, and text of blanks alone gives no
        // name. With quotes only the quoted parts count and anything between them is dropped: `"a
        // b" x "c"` gives "a b" and "c".
        const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
        // An unclosed last quote takes the rest of the text (mid with -1), so `"a" "b` still gives
        // "a" and "b"; an empty pair `""` adds nothing.
        const QString name = text.mid(open + 1, close < 0 ? -1 : close - open - 1);
        if (!name.isEmpty()) {
            names << name;
        }
        if (close < 0) {
            break;
        }
        pos = close + 1;
    }
    return names;
}

// The home button's picture: the desktop's own where it has one, else a small house (the
// style's stand-in is a plain folder, which says nothing).
QIcon HomeIcon(const QColor& ink) {
    // Theme names are tried in this order, and the first icon the theme has is used.
    for (const char* name : {"user-home", "go-home"}) {
        if (QIcon icon = QIcon::fromTheme(QString::fromLatin1(name)); !icon.isNull()) {
            return icon;
        }
    }
    // The drawn house is a roof line, walls and a filled door, in the ink the caller passes (the
    // button text colour when the dialog is built), on a transparent ground.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({{4, 16}, {16, 5}, {28, 16}}));
    painter.drawPolyline(QPolygonF({{8, 13}, {8, 27}, {24, 27}, {24, 13}}));
    painter.fillRect(QRectF(14, 19, 5, 8), ink);
    return QIcon(picture);
}

} // namespace

// All entries of the shown folder, and the rows the active file type lets through.
class ByteEntryModel : public QAbstractListModel {
  public:
    // all_ holds every entry of the folder; rows_ holds indexes into all_ of the entries shown, in
    // order, so a view row r is all_[rows_[r]].
    ByteEntryModel(QIcon folderIcon, QIcon fileIcon, QObject* parent)
        : QAbstractListModel(parent), folderIcon_(std::move(folderIcon)),
          fileIcon_(std::move(fileIcon)) {}

    // Does not reset the model; Show must follow before the view reads again, since rows_ may
    // still hold indexes from the old, possibly longer list. OpenFolder keeps that order through
    // Relist.
    void SetEntries(std::vector<ByteEntry> entries) { all_ = std::move(entries); }

    void Show(const std::vector<std::u32string>& patterns) {
        beginResetModel();
        rows_.clear();
        for (std::size_t i = 0; i < all_.size(); ++i) {
            const ByteEntry& entry = all_[i];
            // Folders always stay listed so the user can still move about, and an empty pattern
            // list lets every file through.
            bool shown = entry.folder || patterns.empty();
            if (!shown) {
                // Matching runs on the entry's text, the codec's form of the name, not on its
                // bytes.
                const std::u32string name = FromQString(entry.text);
                shown = std::any_of(patterns.begin(), patterns.end(), [&](const auto& pattern) {
                    return MatchesFileType(name, pattern);
                });
            }
            if (shown) {
                rows_.push_back(i);
            }
        }
        endResetModel();
    }

    // Unchecked: row must be below rowCount, which data checks and the other callers take from the
    // view or from RowOf.
    const ByteEntry& Entry(int row) const { return all_[rows_[static_cast<std::size_t>(row)]]; }

    // The row of a bare name, or -1.
    int RowOf(std::string_view bytes) const {
        // Looks only among the shown rows and compares exact bytes, so a name hidden by the file
        // type gives -1.
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (all_[rows_[r]].bytes == bytes) {
                return static_cast<int>(r);
            }
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent) const override {
        // A flat list: only the invisible root has children.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) {
            return {};
        }
        const ByteEntry& entry = Entry(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return ShownText(entry.text);
        case Qt::DecorationRole:
            return entry.folder ? folderIcon_ : fileIcon_;
        default:
            return {};
        }
    }

  private:
    QIcon folderIcon_;
    QIcon fileIcon_;
    std::vector<ByteEntry> all_;
    std::vector<std::size_t> rows_;
};

// '*' matches any run of characters, including none, and '?' matches any one; other characters are
// compared after UpperSimple on both sides.
bool MatchesFileType(std::u32string_view name, std::u32string_view pattern) {
    // Greedy matching with one step back to the last '*': linear for the usual patterns.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::u32string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        // On a '*' the spot is remembered, and matching first tries letting it cover nothing.
        if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == U'?' || UpperSimple(pattern[p]) == UpperSimple(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u32string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest: "a*" matches "a". "*.txt" against "a.tx" stops here with
    // p at 4 of 5, so false.
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

// Takes the last parenthesised group when there is one: "Texte (*.txt;*.csv)" gives "*.txt" and
// "*.csv". A filter without parentheses is split as it stands, and an empty filter gives no
// patterns, which lists everything.
QStringList FileTypePatterns(const QString& filter) {
    QString patterns = filter;
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) {
        patterns = filter.mid(open + 1, close - open - 1);
    }
    return patterns.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts);
}

// Gives an absolute path with no empty, "." or ".." parts and no trailing slash; "~" and "~/..."
// start at the home folder and other relative paths start at base.
std::string TidyFolder(std::string_view folder, std::string_view base) {
    std::string path;
    if (!folder.empty() && folder.front() == '/') {
        path = folder;
    } else if (folder == "~" || folder.starts_with("~/")) {
        path = JoinPath(HomeFolder(), folder.substr(1));
    } else {
        path = JoinPath(base, folder);
    }
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        // ".." at the root is dropped: "/x//y/../z/." becomes "/x/z" and "/.." becomes "/".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string tidy;
    for (const std::string_view part : parts) {
        tidy.push_back('/');
        tidy.append(part);
    }
    // No parts left means the root.
    return tidy.empty() ? std::string("/") : tidy;
}

ByteFileDialog::ByteFileDialog(const OpenFilesRequest& request, QWidget* parent)
    : QDialog(parent), filters_(request.filters), multiSelect_(request.multiSelect) {
    setWindowTitle(request.title);
    setSizeGripEnabled(true);

    folderField_ = new QLineEdit(this);
    new ShownTextField(folderField_); // the path with its bidirectional controls as markers
    folderField_->setObjectName(QStringLiteral("folderField"));
    upButton_ = new QToolButton(this);
    upButton_->setObjectName(QStringLiteral("upButton"));
    upButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    upButton_->setToolTip(QStringLiteral("Übergeordneter Ordner (Alt+Pfeil nach oben)"));
    upButton_->setFocusPolicy(Qt::NoFocus);
    homeButton_ = new QToolButton(this);
    homeButton_->setObjectName(QStringLiteral("homeButton"));
    homeButton_->setIcon(HomeIcon(palette().color(QPalette::ButtonText)));
    homeButton_->setToolTip(QStringLiteral("Persönlicher Ordner (Alt+Pos1)"));
    homeButton_->setFocusPolicy(Qt::NoFocus);

    entries_ = new ByteEntryModel(style()->standardIcon(QStyle::SP_DirIcon),
                                  style()->standardIcon(QStyle::SP_FileIcon), this);
    entryList_ = new QListView(this);
    entryList_->setObjectName(QStringLiteral("entryList"));
    entryList_->setModel(entries_);
    entryList_->setUniformItemSizes(true);
    entryList_->setIconSize(QSize(16, 16));
    entryList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entryList_->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);

    fileNameField_ = new QLineEdit(this);
    fileNameField_->setObjectName(QStringLiteral("fileNameField"));
    fileTypeBox_ = new QComboBox(this);
    fileTypeBox_->setObjectName(QStringLiteral("fileTypeBox"));
    // Labels are used only when there is one per filter, so combo row i always stands for
    // filters_[i], as Relist expects.
    fileTypeBox_->addItems(request.filterLabels.size() == request.filters.size()
                               ? request.filterLabels
                               : request.filters);
    // An index out of range leaves the combo box at its first item.
    if (request.filterIndex >= 0 && request.filterIndex < fileTypeBox_->count()) {
        fileTypeBox_->setCurrentIndex(request.filterIndex);
    }

    openButton_ = new QPushButton(QStringLiteral("Öffnen"), this);
    openButton_->setObjectName(QStringLiteral("openButton"));
    openButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));

    problemLabel_ = new QLabel(this);
    problemLabel_->setObjectName(QStringLiteral("problemLabel"));
    problemLabel_->setTextFormat(Qt::PlainText); // it quotes names the user typed
    QPalette problemColours = problemLabel_->palette();
    problemColours.setColor(QPalette::WindowText, kDarkRed);
    problemLabel_->setPalette(problemColours);
    problemLabel_->hide();

    auto* folderLabel = new QLabel(QStringLiteral("Suchen &in:"), this);
    folderLabel->setBuddy(folderField_);
    auto* nameLabel = new QLabel(QStringLiteral("Datei&name:"), this);
    nameLabel->setBuddy(fileNameField_);
    auto* typeLabel = new QLabel(QStringLiteral("Datei&typ:"), this);
    typeLabel->setBuddy(fileTypeBox_);

    auto* folderButtons = new QHBoxLayout;
    folderButtons->setSpacing(2);
    folderButtons->addWidget(upButton_);
    folderButtons->addWidget(homeButton_);
    auto* grid = new QGridLayout(this);
    grid->addWidget(folderLabel, 0, 0);
    grid->addWidget(folderField_, 0, 1);
    grid->addLayout(folderButtons, 0, 2);
    grid->addWidget(entryList_, 1, 0, 1, 3);
    grid->addWidget(problemLabel_, 2, 0, 1, 3);
    grid->addWidget(nameLabel, 3, 0);
    grid->addWidget(fileNameField_, 3, 1);
    grid->addWidget(openButton_, 3, 2);
    grid->addWidget(typeLabel, 4, 0);
    grid->addWidget(fileTypeBox_, 4, 1);
    grid->addWidget(cancelButton_, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    setTabOrder(folderField_, entryList_);
    setTabOrder(entryList_, fileNameField_);
    setTabOrder(fileNameField_, fileTypeBox_);
    setTabOrder(fileTypeBox_, openButton_);
    setTabOrder(openButton_, cancelButton_);

    // The filter catches Return in the folder field and Backspace in the list; see eventFilter.
    folderField_->installEventFilter(this);
    entryList_->installEventFilter(this);
    connect(upButton_, &QToolButton::clicked, this, &ByteFileDialog::GoUp);
    connect(homeButton_, &QToolButton::clicked, this, [this] { GoTo(HomeFolder()); });
    auto* upKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    connect(upKey, &QShortcut::activated, this, &ByteFileDialog::GoUp);
    auto* homeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Home), this);
    connect(homeKey, &QShortcut::activated, this, [this] { GoTo(HomeFolder()); });
    connect(entryList_, &QListView::doubleClicked, this, &ByteFileDialog::ItemDoubleClicked);
    connect(entryList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ByteFileDialog::SelectionChanged);
    // A new file type rebuilds the rows, which drops the selection (see Relist).
    connect(fileTypeBox_, &QComboBox::currentIndexChanged, this, [this] { Relist(); });
    // textEdited comes only from the user's typing, not from setText, so the selection writing
    // names into the field does not clear the flag.
    connect(fileNameField_, &QLineEdit::textEdited, this, [this] {
        fieldFollowsSelection_ = false;
        ClearProblem();
    });
    connect(openButton_, &QPushButton::clicked, this, &ByteFileDialog::OpenClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &ByteFileDialog::reject);

    // The requested folder; the home folder when that cannot be shown, the root at worst.
    const std::string& initial = request.initialFolder;
    // At this point folder_ is empty, so OpenFolder also resolves against the process's current
    // folder, like the IsFolder check. If even the home folder fails, the root is tried and its
    // result is not checked.
    if (initial.empty() || !IsFolder(files_, Here(), TidyFolder(initial, files_.CurrentFolder())) ||
        !OpenFolder(TidyFolder(initial, files_.CurrentFolder()))) {
        if (!OpenFolder(TidyFolder(HomeFolder(), "/"))) {
            OpenFolder("/");
        }
    }
    fileNameField_->setFocus();
    resize(620, 420);
}

ByteFileDialog::~ByteFileDialog() = default;

bool ByteFileDialog::OpenFolder(std::string_view folder) {
    // A relative folder is taken from the shown folder, or from the process's current folder
    // before any folder has been opened.
    const std::string tidy = TidyFolder(folder, folder_.empty() ? files_.CurrentFolder() : folder_);
    std::optional<std::vector<ByteEntry>> entries = ListFolder(tidy);
    // An unreadable folder leaves the path, field and list as they were.
    if (!entries) {
        return false;
    }
    folder_ = tidy;
    ShownTextField::Of(folderField_)->SetRealText(BytesToQString(folder_));
    entries_->SetEntries(std::move(*entries));
    ClearProblem();
    Relist();
    return true;
}

bool ByteFileDialog::GoTo(std::string_view folder) {
    if (OpenFolder(folder)) {
        return true;
    }
    const std::string tidy = TidyFolder(folder, folder_);
    const QString shown = ShownName(tidy);
    // Says whether the folder exists but cannot be listed or does not exist, then puts the focus
    // on the folder field with its text selected for retyping.
    ShowProblem(IsFolder(files_, Here(), tidy)
                    ? QStringLiteral("Der Ordner „%1“ kann nicht geöffnet werden.").arg(shown)
                    : QStringLiteral("Den Ordner „%1“ gibt es nicht.").arg(shown),
                folderField_);
    return false;
}

void ByteFileDialog::GoUp() {
    // folder_ is always tidy: absolute, with no trailing slash except for the root itself.
    if (folder_ == "/") {
        return;
    }
    // "/home/u" splits at 5 into parent "/home" and child "u"; for "/home" the slash is at 0 and
    // the parent is "/".
    const std::size_t slash = folder_.rfind('/');
    const std::string child = folder_.substr(slash + 1);
    if (!GoTo(slash == 0 ? std::string("/") : folder_.substr(0, slash))) {
        return;
    }
    // The folder just left is where the user goes on from.
    if (const int row = entries_->RowOf(child); row >= 0) {
        const QModelIndex index = entries_->index(row);
        entryList_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        entryList_->scrollTo(index);
    }
}

void ByteFileDialog::OpenTypedFolder() {
    // Takes the field's real text, not its shown form with markers, so the typed path's bytes go
    // to GoTo.
    GoTo(QStringToBytes(ShownTextField::Of(folderField_)->RealText()));
}

std::string ByteFileDialog::FullPath(std::string_view name) const {
    return JoinPath(folder_, name);
}

void ByteFileDialog::Relist() {
    std::vector<std::u32string> patterns;
    // QList::value gives an empty filter for a missing index, which lists everything.
    for (const QString& pattern : FileTypePatterns(filters_.value(fileTypeBox_->currentIndex()))) {
        patterns.push_back(FromQString(pattern));
    }
    entries_->Show(patterns);
    // A new listing has no selection; a name the user typed stays.
    selectionOrder_.clear();
    selectionPaths_.clear();
    // Only a field that showed the selection is cleared.
    if (fieldFollowsSelection_) {
        fileNameField_->clear();
    }
}

void ByteFileDialog::SelectionChanged(const QItemSelection& selected,
                                      const QItemSelection& deselected) {
    // Sets, not searches, so that choosing all of a large folder stays quick.
    std::unordered_set<int> removed;
    for (const QModelIndex& index : deselected.indexes()) {
        removed.insert(index.row());
    }
    if (!removed.empty()) {
        // Keeps the rows in the order the user chose them, dropping the deselected ones.
        std::erase_if(selectionOrder_, [&](int row) { return removed.contains(row); });
    }
    std::vector<int> added;
    for (const QModelIndex& index : selected.indexes()) {
        added.push_back(index.row());
    }
    // Rows added at once go in row order, and rows already present keep their place: with row 5
    // chosen, then a shift-click selecting 2 to 5, the order is 5, 2, 3, 4.
    std::sort(added.begin(), added.end());
    std::unordered_set<int> present(selectionOrder_.begin(), selectionOrder_.end());
    for (const int row : added) {
        if (present.insert(row).second) {
            selectionOrder_.push_back(row);
        }
    }

    QStringList names;
    std::vector<std::string> paths;
    for (const int row : selectionOrder_) {
        const ByteEntry& entry = entries_->Entry(row);
        // Folders are skipped: only files give names and paths.
        if (!entry.folder) {
            names << entry.text;
            paths.push_back(FullPath(entry.bytes));
        }
    }
    QString text;
    if (names.size() == 1) {
        text = names.front();
    } else if (names.size() > 1) {
        // Several names are quoted and joined by blanks, `"a" "b"`, the form SplitNames reads
        // back.
        text = QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"');
    }
    selectionPaths_ = std::move(paths);
    // A selection of folders only leaves a typed name alone, but clears a field that showed the
    // selection before.
    if (!selectionPaths_.empty() || fieldFollowsSelection_) {
        // The field holds at most 32767 characters; the chosen paths are kept whole.
        fileNameField_->setText(text);
        fieldFollowsSelection_ = true;
        ClearProblem();
    }
}

void ByteFileDialog::ItemDoubleClicked(const QModelIndex& index) {
    if (!index.isValid()) {
        return;
    }
    const ByteEntry& entry = entries_->Entry(index.row());
    if (entry.folder) {
        GoTo(FullPath(entry.bytes));
        return;
    }
    // A file already among several selected ones keeps the whole selection, and opens all of them;
    // otherwise the clicked file alone is selected, and SelectionChanged fills the field and paths
    // before AcceptNames runs.
    if (!entryList_->selectionModel()->isSelected(index)) {
        entryList_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    }
    AcceptNames();
}

void ByteFileDialog::OpenClicked() {
    ClearProblem();
    // With the focus in the list, the default Open button (Return) enters a single selected folder
    // instead of accepting.
    if (entryList_->hasFocus()) {
        const QModelIndexList rows = entryList_->selectionModel()->selectedIndexes();
        if (rows.size() == 1 && entries_->Entry(rows.front().row()).folder) {
            GoTo(FullPath(entries_->Entry(rows.front().row()).bytes));
            return;
        }
        // Nothing chosen: Return opens the folder the cursor stands on.
        const QModelIndex current = entryList_->currentIndex();
        if (rows.isEmpty() && current.isValid() && entries_->Entry(current.row()).folder) {
            GoTo(FullPath(entries_->Entry(current.row()).bytes));
            return;
        }
    }
    AcceptNames();
}

void ByteFileDialog::AcceptNames() {
    const QString text = fileNameField_->text();
    // The names the selection wrote: their bytes are known exactly.
    if (fieldFollowsSelection_ && !selectionPaths_.empty()) {
        chosen_ = selectionPaths_;
        accept();
        return;
    }
    const QStringList names = SplitNames(text);
    if (names.isEmpty()) {
        // An empty field enters a single selected folder and otherwise only beeps.
        const QModelIndexList rows = entryList_->selectionModel()->selectedIndexes();
        if (rows.size() == 1 && entries_->Entry(rows.front().row()).folder) {
            GoTo(FullPath(entries_->Entry(rows.front().row()).bytes));
        } else {
            QApplication::beep();
        }
        return;
    }
    // A typed name: the codec gives the very bytes of the entry it shows, so the name is
    // found as the folder's entry; an absolute path stands as it is.
    const auto resolve = [this](const QString& name) {
        const auto pathOf = [this](const QString& typed) {
            const std::string bytes = QStringToBytes(typed);
            return typed.startsWith(QLatin1Char('/')) ? bytes : FullPath(bytes);
        };
        std::string path = pathOf(name);
        // A name with stray blanks at the ends falls back to its trimmed form only when the
        // untrimmed path does not exist and the trimmed one does.
        if (!ExistsFollowingLinks(files_, Here(), path) && name.trimmed() != name &&
            ExistsFollowingLinks(files_, Here(), pathOf(name.trimmed()))) {
            path = pathOf(name.trimmed());
        }
        return path;
    };
    if (names.size() == 1) {
        if (const std::string path = resolve(names.front()); IsFolder(files_, Here(), path)) {
            // A typed folder is entered rather than returned, and the field starts following the
            // selection again. The early return here keeps folders out of the file list below.
            if (GoTo(path)) {
                fileNameField_->clear();
                fieldFollowsSelection_ = true;
            }
            return;
        }
    } else if (!multiSelect_) {
        ShowProblem(QStringLiteral("Bitte nur eine Datei wählen."), fileNameField_);
        return;
    }
    std::vector<std::string> paths;
    for (const QString& name : names) {
        std::string path = resolve(name);
        // Every name must be an existing file; the first one missing is reported and nothing is
        // accepted, so no partial choice is handed back.
        if (!IsFile(files_, Here(), path)) {
            ShowProblem(QStringLiteral("Die Datei „%1“ gibt es nicht.").arg(name), fileNameField_);
            return;
        }
        paths.push_back(std::move(path));
    }
    chosen_ = std::move(paths);
    accept();
}

void ByteFileDialog::ShowProblem(const QString& text, QWidget* field) {
    problemLabel_->setText(text);
    problemLabel_->show();
    // The text is selected so the next keystroke replaces the faulty name.
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    }
    QApplication::beep();
}

void ByteFileDialog::ClearProblem() {
    problemLabel_->hide();
    problemLabel_->clear();
}

bool ByteFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the folder field goes there, and does not press Open.
        if (watched == folderField_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Consuming the key keeps Return from also reaching the default Open button.
            OpenTypedFolder();
            return true;
        }
        // Backspace in the list goes to the parent folder, with the folder just left selected.
        if (watched == entryList_ && key == Qt::Key_Backspace) {
            GoUp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
