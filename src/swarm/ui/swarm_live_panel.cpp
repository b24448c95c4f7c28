/*
 * Lays out the vote view once in the constructor and afterwards just refreshes it. Each changed
 * signal from the controller runs rebuild, which reads the session, fills the labels and bars and
 * passes the entries to the list model; the model's row signals then make the delegate's cards
 * repaint and resize. Separately, a timer turns the activity marks by handing a new angle to the
 * delegate while an entry is pending. The footer buttons and the back action go to the controller,
 * and the close callback runs last.
 */
#include "swarm/ui/swarm_live_panel.h"

#include <algorithm>
#include <utility>

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "swarm/swarm_live_rules.h"
#include "swarm/swarm_live_vote.h"
#include "swarm/swarm_vote_controller.h"
#include "swarm/ui/swarm_live_card_delegate.h"
#include "swarm/ui/swarm_live_entries_model.h"
#include "swarm/ui/swarm_panel_shell.h"
#include "swarm/ui/swarm_tally_bar.h"
#include "swarm/ui/swarm_theme.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_notice_host.h"
#include "widgets/app_spinner.h"

namespace {

// The bar counts in thousandths rather than voters, so its range stays fixed whatever the number
// of voters.
constexpr int kProgressSteps = 1000;
constexpr int kSpinStepMs = 40;
// At 14 degrees every 40 ms a full turn takes about 26 steps, or roughly one second.
constexpr int kSpinStepDegrees = 14;

QString colourRule(const QColor& colour) {
    return QStringLiteral("color: ") + AppColors::css(colour) + QLatin1Char(';');
}

QLabel* plainLabel(const char* name, const AppTextStyle& style, const QColor& colour) {
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // Questions and error messages are shown literally, even when they contain something that
    // looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet(colourRule(colour));
    return label;
}

QPushButton* footerButton(const char* name, const QString& text, QRgb fill) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; "
                       "font-weight: 700; padding: 10px; }")
            .arg(AppColors::css(QColor::fromRgb(AppColors::kWhite)), AppColors::css(QColor::fromRgba(fill)))
            .arg(AppRadii::kCorner14));
    return button;
}

}  // namespace

MultiverseSwarmLivePanel::MultiverseSwarmLivePanel(std::function<void()> onClose, QWidget* parent)
    : MultiverseSwarmLivePanel(SwarmVoteController::instance(), std::move(onClose), parent) {}

MultiverseSwarmLivePanel::MultiverseSwarmLivePanel(SwarmVoteController& controller, std::function<void()> onClose,
                                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onClose(std::move(onClose)) {
    const QColor dim = AppColors::withAlpha(AppColors::kWhite, 0.5);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 10);

    m_nothing = plainLabel("swarmLiveNothing", AppFonts::kRegular14, dim);
    m_nothing->setText(tr("Nothing to show"));
    m_nothing->setAlignment(Qt::AlignCenter);
    bodyColumn->addWidget(m_nothing, 1);

    // Holds everything that needs a session, so rebuild can swap it for the "Nothing to show"
    // label with one call.
    m_vote = new QWidget;
    auto* column = new QVBoxLayout(m_vote);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(8);
    m_headerSpinner = new AppSpinner(QColor::fromRgb(AppColors::kSwarmViolet), 14);
    m_backend = plainLabel("swarmLiveBackend", AppFonts::kBold11, dim);
    m_backend->setWordWrap(false);
    headerRow->addWidget(m_headerSpinner);
    headerRow->addWidget(m_backend, 1);
    column->addLayout(headerRow);

    m_question = plainLabel("swarmLiveQuestion", AppFonts::kSwarmQuestion, QColor::fromRgb(AppColors::kWhite));
    QFont italic = m_question->font();
    italic.setItalic(true);
    m_question->setFont(italic);
    // This replaces the style sheet plainLabel has set, so the text colour has to be given again.
    m_question->setStyleSheet(
        QStringLiteral("QLabel { %1 background: %2; border-radius: %3px; padding: 12px; }")
            .arg(colourRule(QColor::fromRgb(AppColors::kWhite)), AppColors::css(QColor::fromRgb(AppColors::kSwarmCard)))
            .arg(AppRadii::kCorner14));
    column->addWidget(m_question);

    m_error = plainLabel("swarmLiveError", AppFonts::kRegular13, QColor::fromRgb(AppColors::kSwarmNo));
    column->addWidget(m_error);

    m_tally = new SwarmVoteTallyBar;
    column->addWidget(m_tally);

    m_progress = new QProgressBar;
    m_progress->setObjectName("swarmLiveProgress");
    m_progress->setRange(0, kProgressSteps);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; } "
                                             "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                                  .arg(AppColors::css(AppColors::withAlpha(AppColors::kWhite, 0.1)),
                                       AppColors::css(QColor::fromRgb(AppColors::kSwarmViolet))));
    column->addWidget(m_progress);

    m_entries = new SwarmLiveEntriesModel(this);
    // The list view owns the delegate, while the panel owns the model. rebuild and turnSpinners
    // use both through plain pointers.
    m_cards = new QListView;
    m_cards->setObjectName("swarmLiveCards");
    m_delegate = new SwarmLiveCardDelegate(m_cards);
    m_cards->setModel(m_entries);
    // Setting the delegate also makes the view listen to its sizeHintChanged signal, which
    // triggers a new layout. The handler below passes on just the first index of a change, which
    // is enough because the model signals one row at a time.
    m_cards->setItemDelegate(m_delegate);
    // A card grows with its streamed text.
    connect(m_entries, &QAbstractItemModel::dataChanged, m_delegate,
            [this](const QModelIndex& row) { emit m_delegate->sizeHintChanged(row); });
    m_cards->setSpacing(4);
    // Lays the cards out again when the view is resized; their heights depend on the viewport
    // width, so they would otherwise keep the old wrapping.
    m_cards->setResizeMode(QListView::Adjust);
    m_cards->setSelectionMode(QAbstractItemView::NoSelection);
    m_cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cards->setFrameShape(QFrame::NoFrame);
    m_cards->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_cards, 1);

    bodyColumn->addWidget(m_vote, 1);

    auto* footer = new QWidget;
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 12);
    m_done = footerButton("swarmLiveDone", tr("Done"), AppColors::kSwarmViolet);
    connect(m_done, &QPushButton::clicked, this, &MultiverseSwarmLivePanel::tryClose);
    footerColumn->addWidget(m_done);
    m_cancel = footerButton("swarmLiveCancel", tr("Cancel vote"), 0x33FF6B6B);
    // This just asks the controller. The panel stays open, and its buttons switch when a changed
    // signal brings a rebuild with a session that no longer runs.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_controller.cancel(); });
    footerColumn->addWidget(m_cancel);

    // May be null when the panel opens without a vote; the heading functions are called with it
    // either way.
    const SwarmActiveVoteSession* session = m_controller.session();
    m_shell = new SwarmPanelShell(
        false, app_glyphs::ballot(), swarm_live_rules::title(session), swarm_live_rules::subtitle(session),
        [this] { back(); }, body, footer);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shell);

    m_spin.setInterval(kSpinStepMs);
    connect(&m_spin, &QTimer::timeout, this, &MultiverseSwarmLivePanel::turnSpinners);
    // With the panel as receiver, the connection ends when the panel is destroyed, even if the
    // controller lives on.
    connect(&m_controller, &SwarmVoteController::changed, this, &MultiverseSwarmLivePanel::rebuild);
    // Has to come last: it touches nearly all the widgets, whose pointers have no initial value.
    // It also gives the first state, since no changed signal need arrive after opening.
    rebuild();
}

void MultiverseSwarmLivePanel::rebuild() {
    // Fetched anew on each call and not stored, as the session can go away between two changes.
    const SwarmActiveVoteSession* session = m_controller.session();
    m_shell->setHeading(swarm_live_rules::title(session), swarm_live_rules::subtitle(session));
    m_nothing->setVisible(session == nullptr);
    m_vote->setVisible(session != nullptr);
    if (session == nullptr) {
        m_done->hide();
        m_cancel->hide();
        // Empties the cards, so nothing from the dropped vote is left if a new one starts.
        m_entries->setEntries({});
        m_spin.stop();
        return;
    }
    const bool running = session->running();
    m_headerSpinner->setVisible(running);
    m_backend->setText(ai_backend::longLabel(session->backend));
    m_question->setText(QLatin1Char('"') + session->question + QLatin1Char('"'));
    m_error->setText(session->error.value_or(QString()));
    m_error->setVisible(session->error.has_value());

    const SwarmLiveCounts counts = swarm_live::counts(session->entries);
    m_tally->setCounts({counts.yes, counts.no, counts.maybe, counts.idk});
    // Hidden until at least one vote has been counted, so a fresh vote shows no empty bar.
    m_tally->setVisible(counts.yes + counts.no + counts.maybe + counts.idk > 0);
    m_progress->setVisible(running && counts.total > 0);
    // Guards the division for a vote without entries. With 3 of 7 answered the value is 3 * 1000 /
    // 7 = 428, rounded down.
    if (counts.total > 0) {
        m_progress->setValue(std::clamp(counts.answered * kProgressSteps / counts.total, 0, kProgressSteps));
    }

    // Must run before the anyPending check below, which reads the entries the model holds.
    m_entries->setEntries(session->entries);
    m_done->setVisible(!running);
    m_cancel->setVisible(running);
    // A failed vote keeps its asked voter's mark turning, as its entry says.
    if (m_entries->anyPending()) {
        // Starting a running QTimer restarts its interval. Streamed text can bring rebuilds faster
        // than every 40 ms, and the marks would then stand still.
        if (!m_spin.isActive()) {
            m_spin.start();
        }
    } else {
        m_spin.stop();
    }
}

void MultiverseSwarmLivePanel::back() {
    // Without a session there is nothing to refuse or clear, so the closing rule is not consulted.
    if (m_controller.session() == nullptr) {
        closePanel();
        return;
    }
    tryClose();
}

void MultiverseSwarmLivePanel::tryClose() {
    if (!swarm_live_rules::canClose(m_controller.session())) {
        showAppNotice(this, swarm_live_rules::closeRefusal());
        return;
    }
    // The session is cleared before the callback, because the panel and its members may be gone
    // once that has run.
    m_controller.clearSession();
    closePanel();
}

void MultiverseSwarmLivePanel::closePanel() {
    // A copy: closing may take the panel away.
    const std::function<void()> onClose = m_onClose;
    // Calls the local copy, and touches no member afterwards. An empty callback makes closing do
    // nothing here.
    if (onClose) {
        onClose();
    }
}

void MultiverseSwarmLivePanel::turnSpinners() {
    // Wraps within 0 to 359: 350 + 14 = 364 becomes 4.
    m_angle = (m_angle + kSpinStepDegrees) % 360;
    m_delegate->setSpinAngle(m_angle);
    // Repaints the visible cards with the new angle. No model signal is used, since the data is
    // unchanged and a signal would cause a new layout on each step.
    m_cards->viewport()->update();
}

#include "moc_swarm_live_panel.cpp"
