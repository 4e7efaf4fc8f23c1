// The Links sub-menu.
#include "ticker/bar/linksMenu.h"

#include "common/serverConfig.h"
#include "ticker/news/openLinkThread.h"
#include "platform/prompt.h"
#include "platform/textCodec.h"

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <array>
#include <string>
#include <utility>

namespace veltrune::ticker {

namespace {

// A link name nests at most this deep; text after a further "/" is dropped.
constexpr int kMaxLevels = 3;

struct LinkPart
{
    std::string caption;
    bool clickable = false;
};

// The parts of a name split at "/": before the first, between the first and second, between
// the second and third. The last part is the clickable one unless a third "/" follows it.
// Empty parts are left out, so "/A" is A at the top and "A//B" is B under A; an empty last
// part ("A/") leaves no clickable entry.
std::vector<LinkPart> SplitLinkName(const std::string& name)
{
    std::array<std::string, kMaxLevels> parts;
    int separators = 0;
    for (const char c : name) {
        if (c == '/')
            ++separators;
        else if (separators < kMaxLevels)
            parts[static_cast<std::size_t>(separators)] += c;
    }
    std::vector<LinkPart> kept;
    for (int level = 0; level < kMaxLevels; ++level) {
        std::string& part = parts[static_cast<std::size_t>(level)];
        if (!part.empty())
            kept.push_back({std::move(part), level == separators});
    }
    return kept;
}

// Captions are plain text: a single "&" would mark a mnemonic and vanish.
QString MenuCaption(const std::string& caption)
{
    QString text = DecodeText(caption);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// The raw bytes of the caption, so that lookups compare exactly what links.ini holds.
QByteArray RawCaption(const QAction* action)
{
    return action->data().toByteArray();
}

QAction* LastEntryNamed(const QMenu* menu, const std::string& caption)
{
    const QByteArray wanted = QByteArray::fromStdString(caption);
    const QList<QAction*> actions = menu->actions();
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        if (RawCaption(*it) == wanted)
            return *it;
    }
    return nullptr;
}

} // namespace

LinksMenu::LinksMenu(QMenu* popLinks) : popLinks_(popLinks) {}

LinksMenu::~LinksMenu()
{
    for (const QPointer<QObject>& entry : entries_)
        delete entry.data();
}

void LinksMenu::FetchLinks(const std::filesystem::path& linksFile)
{
    FetchLinks(ReadLinkList(linksFile));
}

void LinksMenu::FetchLinks(const std::vector<LinkEntry>& links)
{
    popLinks_->clear();
    // The menu may be open while a reload runs inside its event loop: let Qt delete later.
    for (const QPointer<QObject>& entry : entries_) {
        if (entry)
            entry->deleteLater();
    }
    entries_.clear();

    for (const LinkEntry& link : links) {
        const QString url = DecodeText(link.url);
        QMenu* menu = popLinks_;
        const std::vector<LinkPart> parts = SplitLinkName(link.name);
        for (std::size_t level = 0; level < parts.size(); ++level) {
            const LinkPart& part = parts[level];
            // The deepest level is always appended; the upper two reuse an equal caption.
            QAction* entry = level + 1 < static_cast<std::size_t>(kMaxLevels)
                                 ? LastEntryNamed(menu, part.caption)
                                 : nullptr;
            if (!entry) {
                entry = new QAction(MenuCaption(part.caption), popLinks_);
                entry->setData(QByteArray::fromStdString(part.caption));
                entry->setStatusTip(url);
                if (part.clickable) {
                    QObject::connect(entry, &QAction::triggered, entry,
                                     [entry] { LinkClicked(entry); });
                }
                menu->addAction(entry);
                entries_.emplace_back(entry);
            }
            if (level + 1 == parts.size())
                break;
            if (!entry->menu()) {
                auto* submenu = new QMenu(entry->text(), popLinks_);
                entries_.emplace_back(submenu);
                entry->setMenu(submenu);
            }
            menu = entry->menu();
        }
    }
}

bool LinksMenu::isEmpty() const
{
    return popLinks_->actions().isEmpty();
}

void LinksMenu::popLinksClick() const
{
    if (isEmpty())
        CurrentPrompt().information(QStringLiteral("No link available on server...."));
}

void LinksMenu::LinkClicked(const QAction* entry)
{
    if (entry)
        OpenLinkInBackground(entry->statusTip());
}

} // namespace veltrune::ticker
