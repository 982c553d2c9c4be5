#include "ui/wordwall/MatchViewWindow.h"

#include "screens/wordwall/WordWallLayout.h"

#include <QVBoxLayout>

TOfflineTextBrowser::TOfflineTextBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TOfflineTextBrowser::loadResource(int, const QUrl &)
{
    ++FRefused;
    return {};
}

TMatchViewWindow::TMatchViewWindow(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("FormWordMatch"));
    resize(421, 314);
    auto *layout = new QVBoxLayout(this); // owned by the window
    layout->setContentsMargins(0, 0, 0, 0);
    FBrowser = new TOfflineTextBrowser(this); // owned by the window
    FBrowser->setObjectName(QStringLiteral("WebBrowser1"));
    layout->addWidget(FBrowser);
}

void TMatchViewWindow::ShowReport(const QString &percentText, const QString &reportHtml)
{
    setWindowTitle(MatchViewCaption(percentText));
    FBrowser->setHtml(MatchViewPage(reportHtml));
}
