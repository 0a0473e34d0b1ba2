#include "platform/browser/page_view.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include "platform/browser/page_find_form.h"
#include "platform/browser/page_layout.h"
#include "platform/browser/span_edge_spaces.h"
#include "platform/sys/paths.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
#include "platform/ui/cached_scroll_bar.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"

namespace wm::browser {

namespace {

QWidget* parentFor(wm::ui::Form* form, wm::ui::Control* container)
{
    if (container)
        return container->widget();
    return form ? form->client() : nullptr;
}

// Qt's document text marks paragraph and line breaks and frame edges with special
// characters; the page's text as the user copies it has line feeds and plain spaces.
std::string plainText(QString s)
{
    for (QChar& c : s) {
        switch (c.unicode()) {
        case 0xFDD0:  // beginning of a frame
        case 0xFDD1:  // end of a frame
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QChar(u'\n');
            break;
        case QChar::Nbsp:
            c = QChar(u' ');
            break;
        default:
            break;
        }
    }
    return s.toStdString();
}

// The page's HTML as the view is given it. Qt's HTML import keeps whitespace a browser
// drops: the line ends right before </BODY> and after </HTML> would show as a trailing
// space on the page's last line (and in what is copied).
QString forDisplay(const std::string& html)
{
    static const QRegularExpression ignoredSpace(QStringLiteral("\\s+(?=</(?:body|html)\\b)|\\s+$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString s = QString::fromStdString(html);
    s.remove(ignoredSpace);
    return s;
}

// The scheme of an address ("" when it has none): a letter, then letters, digits, "+", "-"
// or ".", up to the first ":".
std::string addressScheme(const std::string& address)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (address.empty() || !letter(address[0]))
        return {};
    std::size_t i = 1;
    while (i < address.size() && (letter(address[i]) || digit(address[i]) || address[i] == '+' ||
                                  address[i] == '-' || address[i] == '.'))
        ++i;
    if (i >= address.size() || address[i] != ':')
        return {};
    std::string scheme = address.substr(0, i);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

// The file a local address names: a "file:" URL's path, else the address itself.
std::string localPath(const std::string& address)
{
    if (addressScheme(address).empty())
        return address;
    return QUrl(QString::fromStdString(address)).toLocalFile().toStdString();
}

std::string escapeHtml(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The page shown in place of an address that is not a local file. It has no title, so the
// address stands as the page's name.
std::string refusedAddressPage(const std::string& address)
{
    return "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>このアドレスのページは表示できません。</P>"
           "<P>Wordmoor はネットワークに接続しないため、このコンピュータのファイル以外は開きません。</P><P>" +
           escapeHtml(address) + "</P></BODY></HTML>";
}

}  // namespace

// The Qt widget of the page view: a read-only rich text browser that follows no links,
// loads nothing but local files and has no context menu.
class PageBrowser : public QTextBrowser {
public:
    PageBrowser(PageView* view, QWidget* parent) : QTextBrowser(parent), view_(view)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        viewport()->setContextMenuPolicy(Qt::NoContextMenu);
        setFocusPolicy(Qt::StrongFocus);
        setUndoRedoEnabled(false);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        QUrl url = name;
        if (url.isRelative())
            url = document()->baseUrl().resolved(url);
        if (!url.isLocalFile()) {
            const std::string address = name.toString().toStdString();
            if (std::find(view_->refused_.begin(), view_->refused_.end(), address) == view_->refused_.end())
                view_->refused_.push_back(address);
            return {};
        }
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        if (type == QTextDocument::StyleSheetResource) {
            const std::string text = wm::text::fromCp932(std::string_view(bytes.constData(), bytes.size()));
            return QString::fromStdString(text);
        }
        return bytes;
    }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

    // A page laid out in a wrap mode of its own goes back to the browser's wrap mode before
    // the browser lays it out again by itself (page_layout.h).
    void resizeEvent(QResizeEvent* e) override
    {
        if (view_->layout_ && e->oldSize().width() != e->size().width())
            view_->layout_->beforeRelayout();
        QTextBrowser::resizeEvent(e);
    }

    void changeEvent(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::ApplicationFontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
            if (view_->layout_)
                view_->layout_->beforeRelayout();
            break;
        default:
            break;
        }
        QTextBrowser::changeEvent(e);
    }

private:
    PageView* view_;
};

void installJapaneseFontSubstitutes()
{
    static const bool installed = [] {
        const QStringList gothic{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                 QStringLiteral("IPAGothic"), QStringLiteral("VL PGothic"),
                                 QStringLiteral("TakaoPGothic")};
        const QStringList mincho{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAPMincho"),
                                 QStringLiteral("IPAMincho"), QStringLiteral("Noto Sans CJK JP")};
        for (const char* name : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "MS UI Gothic", "MS PGothic", "MS Gothic",
                                 "メイリオ", "Meiryo"})
            QFont::insertSubstitutions(QString::fromUtf8(name), gothic);
        for (const char* name : {"ＭＳ 明朝", "ＭＳ Ｐ明朝", "MS Mincho", "MS PMincho"})
            QFont::insertSubstitutions(QString::fromUtf8(name), mincho);
        return true;
    }();
    (void)installed;
}

PageView::PageView(wm::ui::Form* form, std::string name, wm::ui::Control* container)
    : Control(form, std::move(name), new PageBrowser(this, parentFor(form, container)))
{
    installJapaneseFontSubstitutes();
    QTextBrowser* b = browser();
    // A vertical scroll bar that is always there keeps the page's width still: a bar that came
    // and went with the page's length would lay every page out twice.
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Its range changes with almost every page, so it is painted anew every time: drawn in
    // bands on this thread (cached_scroll_bar.h), not in pieces handed to other threads.
    b->setVerticalScrollBar(new wm::ui::CachedScrollBar(Qt::Vertical, b));
    QObject::connect(b, &QTextBrowser::highlighted, b,
                     [this](const QUrl& link) {
                         wm::ui::runGuarded([&] { raiseStatusTextChange(link.toString().toStdString()); });
                     });
    layout_ = std::make_unique<PageLayout>(b);
    new SpanEdgeSpaces(b->document());  // owned by the document
}

PageView::~PageView()
{
    findForm_.reset();
    layout_.reset();
}

QTextBrowser* PageView::browser() const
{
    return static_cast<QTextBrowser*>(widget());
}

bool PageView::isLocalAddress(const std::string& address)
{
    const std::string scheme = addressScheme(address);
    if (scheme.empty())
        return true;
    if (scheme != "file")
        return false;
    // A file URL of another host would be read over the network.
    const QUrl url(QString::fromStdString(address));
    return url.isValid() && url.host().isEmpty();
}

void PageView::navigate(const std::string& path)
{
    ++navigateCount_;
    // Showing the current address again adds no history entry (the program rewrites and
    // reshows its own page all the time).
    if (historyIndex_ < 0 || history_[static_cast<std::size_t>(historyIndex_)] != path) {
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back(path);
        ++historyIndex_;
    }
    load(path, true);
}

void PageView::goBack()
{
    moveInHistory(-1, "前に戻るページがありません。");
}

void PageView::goForward()
{
    moveInHistory(1, "次に進むページがありません。");
}

void PageView::moveInHistory(int step, const char* error)
{
    const int to = historyIndex_ + step;
    if (historyIndex_ < 0 || to < 0 || to >= static_cast<int>(history_.size()))
        throw NavigationError(error);
    historyIndex_ = to;
    load(history_[static_cast<std::size_t>(to)], true);
}

void PageView::goHome()
{
    const std::string folder = wm::sys::appFolder();
    navigate(folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + "home.html");
}

void PageView::stop() {}

void PageView::refresh()
{
    if (historyIndex_ >= 0)
        load(currentPath_, false);
}

std::string PageView::locationName() const
{
    const std::string title = documentTitle();
    return title.empty() ? currentPath_ : title;
}

void PageView::load(const std::string& address, bool complete)
{
    currentPath_ = address;
    refused_.clear();

    QTextBrowser* b = browser();
    if (isLocalAddress(address)) {
        const std::string path = localPath(address);
        const std::optional<std::string> bytes = wm::text::readFile(path);
        documentHtml_ = bytes ? wm::text::fromCp932(*bytes) : std::string();
        // Relative addresses in the page (style sheets are read while it is parsed) resolve
        // against the page's own folder.
        b->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    } else {
        // Never fetched: a page of our own says so.
        documentHtml_ = refusedAddressPage(address);
        b->document()->setBaseUrl(QUrl());
    }
    if (documentHtml_.empty())
        layout_->clear();
    else
        layout_->show(forDisplay(documentHtml_));
    b->moveCursor(QTextCursor::Start);
    scrollToTop();

    std::string title = locationName();
    post([this] {
        if (StatusTextChange)
            StatusTextChange("");
    });
    post([this, title] {
        if (TitleChange)
            TitleChange(title);
    });
    if (complete)
        post([this, address] {
            if (NavigateComplete)
                NavigateComplete(address);
        });
}

void PageView::post(std::function<void()> notify)
{
    // Posted to the browser widget: when it is destroyed (with this control) first, Qt drops
    // the pending call.
    QMetaObject::invokeMethod(
        browser(), [notify = std::move(notify)] { wm::ui::runGuarded(notify); }, Qt::QueuedConnection);
}

void PageView::raiseStatusTextChange(const std::string& text)
{
    if (StatusTextChange)
        StatusTextChange(text);
}

std::string PageView::documentText() const
{
    return plainText(browser()->document()->toPlainText());
}

std::string PageView::documentTitle() const
{
    return browser()->document()->metaInformation(QTextDocument::DocumentTitle).toStdString();
}

void PageView::scrollToTop()
{
    QTextBrowser* b = browser();
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->minimum());
    b->horizontalScrollBar()->setValue(b->horizontalScrollBar()->minimum());
}

void PageView::copy()
{
    if (!hasSelection())
        return;
    QApplication::clipboard()->setText(QString::fromStdString(selectedText()));
}

void PageView::selectAll()
{
    browser()->selectAll();
}

bool PageView::hasSelection() const
{
    return browser()->textCursor().hasSelection();
}

std::string PageView::selectedText() const
{
    return plainText(browser()->textCursor().selectedText());
}

bool PageView::findNext(const std::string& text, bool matchCase, bool forward)
{
    if (text.empty())
        return false;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (!forward)
        flags |= QTextDocument::FindBackward;
    QTextBrowser* b = browser();
    const QTextCursor found = b->document()->find(QString::fromStdString(text), b->textCursor(), flags);
    if (found.isNull())
        return false;
    b->setTextCursor(found);
    b->ensureCursorVisible();
    return true;
}

void PageView::showFindDialog()
{
    if (findForm_ && findForm_->isUnloaded())
        wm::ui::retire(findForm_.release());
    if (!findForm_) {
        findForm_ = std::make_unique<PageFindForm>(*this);
        // A new find window opens centred on the window that shows the page, as dialogs do.
        if (const wm::ui::Form* owner = form())
            findForm_->move(owner->left() + (owner->width() - findForm_->width()) / 2,
                            owner->top() + (owner->height() - findForm_->height()) / 2);
    }
    if (wm::ui::Form* owner = form())
        findForm_->show(*owner);
    else
        findForm_->show();
    findForm_->txtFind.selectAll();
    findForm_->txtFind.setFocus();
}

PageFindForm* PageView::findDialog() const
{
    if (findForm_ && findForm_->isLoaded() && !findForm_->isUnloaded())
        return findForm_.get();
    return nullptr;
}

}  // namespace wm::browser
