/*
 * Wraps one text browser that lives as long as the window. open() points it at a local HTML file
 * or, when the file is missing, at an escaped not-found message. The same browser is shown again
 * and raised on every open.
 */
#include "platform/ui/help_window.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>

namespace wm::ui {

namespace {
// A browser that reads local files only.
class LocalBrowser : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // Only local-file and relative URLs reach the base loader, so a link or image with any
        // other scheme loads as nothing.
        if (!name.isLocalFile() && !name.isRelative())
            return {};
        return QTextBrowser::loadResource(type, name);
    }
};
}  // namespace

struct HelpWindow::Impl {
    LocalBrowser browser;
};

HelpWindow::HelpWindow() : d_(std::make_unique<Impl>())
{
    d_->browser.setWindowTitle(QStringLiteral("Wordmoor ヘルプ"));
    d_->browser.setOpenExternalLinks(false);
    d_->browser.resize(720, 560);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::open(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    if (QFile::exists(file)) {
        d_->browser.setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
    } else {
        // The path is HTML-escaped, so a character such as < in it shows as text rather than
        // markup.
        d_->browser.setHtml(QStringLiteral("<p>ヘルプファイルが見つかりません: %1</p>").arg(file.toHtmlEscaped()));
    }
    d_->browser.show();
    d_->browser.raise();
    d_->browser.activateWindow();
}

bool HelpWindow::isOpen() const
{
    return d_->browser.isVisible();
}

std::string HelpWindow::text() const
{
    return d_->browser.toPlainText().toStdString();
}

}  // namespace wm::ui
