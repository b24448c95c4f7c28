/*
 * Builds the link sheet's widgets once, then only rewrites their texts, ranges and visibility from
 * the state's status. Input flows one way: the field, the buttons and the found-host rows call
 * PlexLinkState, and results come back through its changed signal, which runs refresh(). The
 * plex_link functions turn the status into texts and pick which block shows: connected card,
 * hosting card or join form. refresh() uses the widgets without null checks, so it may run only
 * after the constructor and buildJoinForm() have made them.
 */
#include "lan/ui/plex_link_sheet.h"

#include <vector>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "lan/plex_link_rules.h"
#include "lan/plex_link_state.h"
#include "lan/ui/lan_address_validator.h"
#include "lan/ui/lan_theme.h"
#include "lan/ui/plex_peer_list.h"
#include "lan/ui/plex_status_card.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/chat_card_list.h"
#include "widgets/glyph_icon.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_area.h"
#include "widgets/shared_look.h"

namespace plex_link_sheet_view {

// QProgressBar counts in whole numbers, so the scan's fraction is scaled by this: 0.25 becomes 250
// of 1000.
constexpr int kProgressSteps = 1000;

QColor dim(double opacity) {
    return AppColors::withAlpha(AppColors::kWhite, opacity);
}

// The role goes into a dynamic property, which Qt style sheets can select on. An empty icon path,
// as the Join button passes, leaves the button with text only.
QPushButton* roleButton(const QString& text, const char* role, const QPainterPath& icon, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("buttonRole", role);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(40);
    if (!icon.isEmpty()) {
        button->setIcon(glyphIcon(icon, AppTheme::scheme().primary));
    }
    return button;
}

}  // namespace plex_link_sheet_view

using namespace plex_link_sheet_view;

PlexLinkSheet::PlexLinkSheet(KessalEngine& engine, QWidget* parent) : QWidget(parent) {
    // Made first, because the lambdas and refresh() below go through it; as a child of the sheet
    // it is destroyed with it.
    m_state = new PlexLinkState(engine, PlexLinkState::kPollIntervalMs, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 16);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* mark = new QLabel(this);
    mark->setPixmap(glyphIcon(app_glyphs::tree(), QColor::fromRgba(AppColors::kChatCyan)).pixmap(24, 24));
    titleRow->addWidget(mark);
    QLabel* title = plainLabel(QStringLiteral("Doze Link"), AppFonts::kBold18, Qt::white, this);
    title->setObjectName("title");
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    m_header = plainLabel({}, AppFonts::kRegular12, dim(0.6), this);
    column->addWidget(m_header);
    // The error label sits in the outer column, not in the scrolled body, so it stays in view
    // while the blocks scroll.
    m_error = plainLabel({}, AppFonts::kRegular12, QColor::fromRgba(AppColors::kChatRed), this);
    m_error->setObjectName("error");
    column->addWidget(m_error);

    auto* body = new QWidget;
    auto* blocks = new QVBoxLayout(body);
    blocks->setContentsMargins(0, 4, 0, 4);
    blocks->setSpacing(10);

    // The three blocks share one column. A hidden widget takes no room in a layout, so whichever
    // block refresh() shows moves up to the top.
    m_connected = new QWidget(body);
    auto* connectedColumn = new QVBoxLayout(m_connected);
    connectedColumn->setContentsMargins(0, 0, 0, 0);
    connectedColumn->setSpacing(10);
    m_connectedCard = new PlexStatusCard(QColor::fromRgba(AppColors::kChatCyan), app_glyphs::cloudDone(), m_connected);
    m_connectedCard->setTitle(QStringLiteral("Connected"));
    connectedColumn->addWidget(m_connectedCard);
    QPushButton* leave = roleButton(QStringLiteral("Disconnect"), "outlined", app_glyphs::linkOff(), m_connected);
    connect(leave, &QPushButton::clicked, this, [this] { m_state->disconnectFromHost(); });
    connectedColumn->addWidget(leave);
    blocks->addWidget(m_connected);

    // This card's texts never change, so the member keeps it as a plain QWidget, used only to show
    // or hide it.
    auto* hostingCard = new PlexStatusCard(QColor::fromRgba(AppColors::kChatPurple), app_glyphs::tree(), body);
    hostingCard->setTitle(QString::fromUtf8(plex_link::kHostingTitle));
    hostingCard->setLines(QString::fromUtf8(plex_link::kHostingLine));
    m_hosting = hostingCard;
    blocks->addWidget(m_hosting);

    m_joinForm = buildJoinForm();
    blocks->addWidget(m_joinForm);
    // The stretch takes the spare height and pushes the device line to the bottom of the body.
    blocks->addStretch(1);
    m_thisDevice = plainLabel({}, AppFonts::kRegular11, dim(0.45), body);
    m_thisDevice->setObjectName("thisDevice");
    blocks->addWidget(m_thisDevice);

    QScrollArea* scroll = scrollArea(body, this, {.seeThrough = true});
    column->addWidget(scroll, 1);

    // The signal covers later changes only; the direct call fills the sheet at once. Without it
    // all three blocks would show, with empty labels, until the first change.
    connect(m_state, &PlexLinkState::changed, this, &PlexLinkSheet::refresh);
    refresh();
}

// Returns the form without a parent; adding it to the body's layout gives it one. It also sets the
// scan and hit members that refresh() writes to.
QWidget* PlexLinkSheet::buildJoinForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* joinRow = new QHBoxLayout;
    joinRow->setSpacing(8);
    m_hostField = new QLineEdit(form);
    m_hostField->setPlaceholderText(QStringLiteral("Host IP"));
    m_hostField->setAccessibleName(QStringLiteral("Host IP"));
    // With a validator set, QLineEdit emits returnPressed only for acceptable input, so Enter on a
    // half-typed address does not join. A click on Join has no such condition.
    m_hostField->setValidator(new LanAddressValidator(LanAddressValidator::Port::none, m_hostField));
    m_hostField->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_hostField->setMinimumHeight(40);
    // Each edit is stored in the state, which is why join() takes no argument here: Enter and the
    // button both use the text stored last.
    connect(m_hostField, &QLineEdit::textChanged, this, [this](const QString& text) { m_state->setIpText(text); });
    connect(m_hostField, &QLineEdit::returnPressed, this, [this] { m_state->join(); });
    joinRow->addWidget(m_hostField, 1);
    QPushButton* join = roleButton(QStringLiteral("Join"), "filled", {}, form);
    join->setObjectName("join");
    connect(join, &QPushButton::clicked, this, [this] { m_state->join(); });
    joinRow->addWidget(join);
    column->addLayout(joinRow);

    m_scan = roleButton({}, "outlined", app_glyphs::lanSearch(), form);
    m_scan->setObjectName("scan");
    connect(m_scan, &QPushButton::clicked, this, [this] { m_state->scan(); });
    column->addWidget(m_scan);
    m_scanBar = new QProgressBar(form);
    m_scanBar->setTextVisible(false);
    m_scanBar->setFixedHeight(4);
    column->addWidget(m_scanBar);
    m_scanDetail = plainLabel({}, AppFonts::kRegular11, dim(0.45), form);
    column->addWidget(m_scanDetail);

    m_hitsHeading = plainLabel(QStringLiteral("Found hosts"), AppFonts::kDemiBold13, dim(0.85), form);
    column->addWidget(m_hitsHeading);
    // Model and delegate start without a parent; the PlexPeerList constructor below adopts both.
    // The false argument picks the tall rows.
    m_hits = new ChatCardModel;
    auto* delegate =
        new PlexPeerDelegate(app_glyphs::tree(), QColor::fromRgba(AppColors::kChatCyan), app_glyphs::logIn(), false);
    // The tapped row is looked up in the current status, not in the model, so the index is checked
    // first: with two hits, row 2 is ignored.
    connect(delegate, &PlexPeerDelegate::tapped, this, [this](int row) {
        const std::vector<PlexScanHit>& hits = m_state->status().scanHits;
        if (row >= 0 && row < static_cast<int>(hits.size())) {
            // A copy, because hits refers into the state: if join() replaced the scan hits, a
            // reference to this entry would dangle while its address is still in use.
            const PlexScanHit hit = hits[static_cast<std::size_t>(row)];
            m_state->join(hit.ip, hit.port);
        }
    });
    m_hitList = new PlexPeerList(m_hits, delegate, form);
    column->addWidget(m_hitList);
    return form;
}

// Rewrites the whole view from the current status, so it can run any number of times and in any
// state. It leaves the host field's text alone, so a change arriving while the user types does not
// disturb the input.
void PlexLinkSheet::refresh() {
    const PlexStatus& status = m_state->status();
    m_header->setText(plex_link::headerLine(status));
    const std::optional<QString>& error = m_state->error();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());

    // One block value is compared three times, so at most one of the three widgets is visible.
    const plex_link::PlexLinkBlock block = plex_link::blockFor(status);
    m_connected->setVisible(block == plex_link::PlexLinkBlock::connected);
    m_hosting->setVisible(block == plex_link::PlexLinkBlock::hosting);
    m_joinForm->setVisible(block == plex_link::PlexLinkBlock::joinForm);
    m_connectedCard->setLines(plex_link::connectedLine(status));

    m_scan->setText(plex_link::scanButtonText(status));
    m_scan->setEnabled(!status.scanning);
    const plex_link::ScanBar bar = plex_link::scanBar(status);
    m_scanBar->setVisible(bar.shown);
    // A range of 0 to 0 makes QProgressBar show its busy animation. The range is set before the
    // value because setValue() ignores a number outside a normal range; a progress of 0.375 gives
    // 375.
    m_scanBar->setRange(0, bar.indeterminate ? 0 : kProgressSteps);
    m_scanBar->setValue(static_cast<int>(bar.progress * kProgressSteps));
    m_scanDetail->setText(plex_link::scanDetailText(status));
    m_scanDetail->setVisible(status.scanning && !status.scanDetail.isEmpty());

    std::vector<ChatCard> hits;
    // Cards keep the order of scanHits, and the tap handler relies on that: row n of the list is
    // scanHits[n]. Address and port together tell apart two hosts that share an address.
    for (const PlexScanHit& hit : status.scanHits) {
        const plex_link::HitCard card = plex_link::hitCard(hit);
        hits.push_back({hit.ip + ":" + QString::number(hit.port), card.title, card.subtitle, false});
    }
    m_hits->setCards(std::move(hits));
    // Asks the status rather than the local vector, which has just been moved from.
    m_hitsHeading->setVisible(!status.scanHits.empty());
    m_hitList->setVisible(!status.scanHits.empty());

    const QString thisDevice = plex_link::thisDeviceLine(status);
    m_thisDevice->setText(thisDevice);
    m_thisDevice->setVisible(!thisDevice.isEmpty());
}

// The sheet is created without a parent and handed to showBottomSheet(). The continuation drops
// the QVariant result, so callers get a plain QFuture<void> that only signals the end.
QFuture<void> showPlexLinkSheet(const QWidget* context, KessalEngine& engine) {
    return showBottomSheet(context, new PlexLinkSheet(engine),
                           {.background = QColor::fromRgba(AppColors::kChatSheet),
                            .fullHeight = true,
                            .draggableExtent = BottomSheetExtent{0.45, 0.72, 0.92}})
        .then(QtFuture::Launch::Sync, [](const QVariant&) {});
}

#include "moc_plex_link_sheet.cpp"
