/*
 * Builds the widgets once in the constructor, then lets refresh() copy the page state into them.
 * User actions travel the other way: lambdas pass the switch, the row marks and the buttons on to
 * EntitySharePageState, and none of them touches a widget. The tab does not subscribe to the
 * state, so it shows what the state held at the last refresh(). Rows are tied to models by repoId,
 * which goes out with setRows() and comes back in toggled().
 */
#include "lan/ui/entity_share_serve_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/shown_text.h"
#include "lan/entity_share_state.h"
#include "lan/ui/lan_theme.h"
#include "lan/ui/share_row_list.h"
#include "lan/ui/share_row_model.h"
#include "widgets/app_switch.h"

namespace {

// The text is shown as plain text, so a name or path with "<" or "&" in it appears literally and
// is not read as markup. fromRgba() keeps the alpha byte of `ink`.
QLabel* servedLabel(const AppTextStyle& style, QRgb ink, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style.css() + QStringLiteral(" color: %1;").arg(AppColors::css(QColor::fromRgba(ink))));
    return label;
}

}  // namespace

// The state is held by reference and has to outlive the tab, because the button lambdas use it for
// as long as the tab lives.
EntityShareServeTab::EntityShareServeTab(EntitySharePageState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    m_portLine = servedLabel(AppFonts::kRegular12, AppColors::kChatMuted, this);
    column->addWidget(m_portLine);

    auto* card = new QWidget(this);
    // The object name lets the style sheet address this card alone; a bare "background" rule would
    // also reach the labels and the switch inside it.
    card->setObjectName("shareSwitchCard");
    card->setStyleSheet(QStringLiteral("#shareSwitchCard { background: %1; border-radius: %2px; }")
                            .arg(AppColors::css(QColor::fromRgba(AppColors::kChatSheet)))
                            .arg(AppRadii::kCorner12));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 12, 16, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = servedLabel(AppFonts::kMedium14, AppColors::kWhite, card);
    title->setText(QStringLiteral("Share my .entity files"));
    texts->addWidget(title);
    m_switchSubtitle = servedLabel(AppFonts::kRegular12, AppColors::kChatMuted, card);
    texts->addWidget(m_switchSubtitle);
    cardRow->addLayout(texts, 1);
    m_switch = new AppSwitch(QColor::fromRgba(AppColors::kChatCyan), card);
    m_switch->setAccessibleName(QStringLiteral("Share my .entity files"));
    connect(m_switch, &AppSwitch::clicked, this, [this](bool on) { m_state.toggleServe(on); });
    cardRow->addWidget(m_switch, 0, Qt::AlignVCenter);
    column->addWidget(card);

    m_copy = new QPushButton(this);
    m_copy->setProperty("buttonRole", "outlined");
    connect(m_copy, &QPushButton::clicked, this, [this] { m_state.copyFirstIp(); });
    column->addWidget(m_copy, 0, Qt::AlignLeft);

    m_localText = servedLabel(AppFonts::kRegular14, AppColors::kChatMuted, this);
    column->addWidget(m_localText);
    m_offerCaption = servedLabel(AppFonts::kBold12, AppColors::kWhite, this);
    m_offerCaption->setText(QStringLiteral("Models to offer:"));
    column->addWidget(m_offerCaption);
    m_offerModel = new ShareRowModel;
    // The id is the repoId that refresh() put first in the ShareRow, so it can go to the state
    // unchanged.
    connect(m_offerModel, &ShareRowModel::toggled, this,
            [this](const QString& id, bool on) { m_state.setModelOffered(id, on); });
    m_offerList = new ShareRowList(m_offerModel, this);
    m_offerList->setAccessibleName(QStringLiteral("Models to offer"));
    column->addWidget(m_offerList);
    m_toggleAll = new QPushButton(this);
    m_toggleAll->setProperty("buttonRole", "text");
    connect(m_toggleAll, &QPushButton::clicked, this, [this] { m_state.toggleAllOffered(); });
    column->addWidget(m_toggleAll, 0, Qt::AlignLeft);
    column->addStretch(1);
    // This has to come last: refresh() dereferences the widgets made above without a null check.
    refresh();
}

// Reads the state and writes to the widgets, so it can be called repeatedly.
void EntityShareServeTab::refresh() {
    const entity_share::ShareStatus& status = m_state.status();
    m_portLine->setText(entity_share::portLine(status.port));
    m_switch->setChecked(status.serving);
    m_switch->setEnabled(m_state.canToggleServe());
    m_switchSubtitle->setText(entity_share::serveSubtitle(status));
    // front() needs a non-empty list. Without an address the button is hidden and keeps its old
    // text.
    m_copy->setVisible(!status.localIps.isEmpty());
    if (!status.localIps.isEmpty()) {
        m_copy->setText(QStringLiteral("Copy ") + shown_text::name(status.localIps.front()));
    }

    // Either the message or the caption with its list is visible. A scan running while models are
    // already known leaves the list up and shows no scanning text.
    const bool none = status.localModels.empty();
    m_localText->setVisible(none);
    m_localText->setText(status.localLoading ? QStringLiteral("Scanning local .entity files…")
                                             : QStringLiteral("No standalone .entity files on this device yet."));
    m_offerCaption->setVisible(!none);
    m_offerList->setVisible(!none);
    std::vector<ShareRow> rows;
    for (const entity_share::ShareModel& model : status.localModels) {
        rows.push_back({model.repoId, entity_share::modelTitle(model), entity_share::modelSubtitle(model)});
    }
    m_offerModel->setRows(std::move(rows));
    // offered() is matched to the rows just set, so the marks follow setRows().
    m_offerModel->setChecked(m_state.offered());
    m_offerModel->setInteractive(m_state.canEditOffer());
    // While serving, the button goes away but the list stays visible, so the offered models can
    // still be seen.
    m_toggleAll->setVisible(!none && !status.serving);
    // The label is picked from two counts: with 2 of 5 models marked it gets (2, 5).
    m_toggleAll->setText(entity_share::offerToggleLabel(static_cast<int>(m_state.offered().size()),
                                                        static_cast<int>(status.localModels.size())));
}

#include "moc_entity_share_serve_tab.cpp"
