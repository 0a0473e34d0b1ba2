#include "platform/browser/page_view.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFont>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include "platform/browser/page_find_form.h"
#include "platform/text/cp932.h"
#include "platform/text/file_io.h"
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
    QObject::connect(b, &QTextBrowser::highlighted, b,
                     [this](const QUrl& link) {
                         wm::ui::runGuarded([&] { raiseStatusTextChange(link.toString().toStdString()); });
                     });
}

PageView::~PageView()
{
    findForm_.reset();
}

QTextBrowser* PageView::browser() const
{
    return static_cast<QTextBrowser*>(widget());
}

void PageView::navigate(const std::string& path)
{
    ++navigateCount_;
    currentPath_ = path;
    refused_.clear();

    const std::optional<std::string> bytes = wm::text::readFile(path);
    documentHtml_ = bytes ? wm::text::fromCp932(*bytes) : std::string();

    QTextBrowser* b = browser();
    // Relative addresses in the page (style sheets are read while it is parsed) resolve
    // against the page's own folder.
    b->document()->setBaseUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    if (documentHtml_.empty())
        b->clear();
    else
        b->setHtml(forDisplay(documentHtml_));
    b->moveCursor(QTextCursor::Start);
    scrollToTop();

    std::string title = documentTitle();
    if (title.empty())
        title = path;
    post([this] {
        if (StatusTextChange)
            StatusTextChange("");
    });
    post([this, title] {
        if (TitleChange)
            TitleChange(title);
    });
    post([this, path] {
        if (NavigateComplete)
            NavigateComplete(path);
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
    if (!findForm_)
        findForm_ = std::make_unique<PageFindForm>(*this);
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
