/*
 * Builds the poll form and keeps it in step with the panel state and the swarm store, whose change
 * signals run refresh to write the current values into the widgets. The form is one page of a
 * stacked layout, and the persona picker is a second page that exists only while a voter is being
 * picked. Edits of voters, groups and model go to the store or the state, and refresh reads them
 * back from there. The main button starts a vote through the vote controller when a model is
 * chosen and otherwise leads to the models page.
 */
#include "swarm/ui/swarm_ask_panel.h"

#include <utility>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "base/kessal_json.h"
#include "engine/kessal_engine.h"
#include "lan/ui/entity_share_glyphs.h"
#include "persona/ui/emoji_persona_icons.h"
#include "persona/ui/emoji_persona_picker_view.h"
#include "swarm/swarm_panel_texts.h"
#include "swarm/swarm_store.h"
#include "swarm/swarm_vote_controller.h"
#include "swarm/ui/swarm_group_chip_row.h"
#include "swarm/ui/swarm_inference_bar.h"
#include "swarm/ui/swarm_panel_shell.h"
#include "swarm/ui/swarm_step_card.h"
#include "swarm/ui/swarm_theme.h"
#include "swarm/ui/swarm_voter_add_button.h"
#include "swarm/ui/swarm_voter_list.h"
#include "swarm/ui/swarm_voter_list_model.h"
#include "widgets/app_glyphs.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/chat_input_field.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"

namespace {

constexpr int kBodyGap = 14;
constexpr int kBottomMargin = 12;
constexpr int kAskButtonHeight = 52;
constexpr int kChevronSide = 20;

QLabel* askLabel(const QString& text, const AppTextStyle& style, const QColor& colour) {
    auto* label = new QLabel(text);
    // Without a fixed format QLabel guesses, and a text that contains tags would be drawn as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; %2").arg(AppColors::css(colour), style.css()));
    return label;
}

QColor dim(double opacity) {
    return AppColors::withAlpha(AppColors::kWhite, opacity);
}

}  // namespace

// m_state is built from m_store, so the class must declare m_store first: members are initialised
// in the order of declaration, not of this list.
MultiverseSwarmAskPanel::MultiverseSwarmAskPanel(std::function<void()> onClose, std::function<void()> onAsked,
                                                 std::function<QWidget*()> makeModelsPage, QWidget* parent)
    : QWidget(parent),
      m_onClose(std::move(onClose)),
      m_onAsked(std::move(onAsked)),
      m_makeModelsPage(std::move(makeModelsPage)),
      m_store(SwarmStore::instance()),
      m_state(KessalEngine::instance(), m_store),
      m_stack(new QStackedLayout(this)) {
    setObjectName("swarmAskPanel");
    // The shell starts out loading. The body and the button are built as arguments of one call,
    // whose order C++ leaves open, so neither builder may use the other's widgets.
    m_askShell = new SwarmPanelShell(
        true, app_glyphs::ballot(), QStringLiteral("Swarm poll"), QStringLiteral("Yes · no · maybe from your crew"),
        [this] {
            if (m_onClose) {
                m_onClose();
            }
        },
        buildAskBody(), buildAskButton());
    m_stack->addWidget(m_askShell);

    connect(&m_state, &SwarmAskPanelState::changed, this, &MultiverseSwarmAskPanel::refresh);
    connect(&m_store, &SwarmStore::changed, this, &MultiverseSwarmAskPanel::refresh);
    connect(&m_store, &SwarmStore::selectedGroupIdChanged, this, &MultiverseSwarmAskPanel::refresh);
    // The builders have set the widget members that refresh uses by now. The signals are connected
    // before start(), so a change it reports at once is not missed.
    refresh();
    m_state.start();
}

// Closing the state here happens while the members and child widgets still exist; QWidget deletes
// the children only after this body.
MultiverseSwarmAskPanel::~MultiverseSwarmAskPanel() {
    m_state.close();
}

// Creates the widgets that refresh fills later and returns the scroll area around them, not the
// column itself. Texts that depend on the store or the state are left empty here.
QWidget* MultiverseSwarmAskPanel::buildAskBody() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 4, 0, kBodyGap);
    layout->setSpacing(kBodyGap);

    m_question = new ChatInputField;
    m_question->setObjectName("swarmQuestion");
    m_question->setAccessibleName(QStringLiteral("Your question"));
    m_question->setPlaceholderText(QStringLiteral("Should we explore the jelly biome tonight?"));
    m_question->setFont(AppFonts::kSwarmQuestion.applyTo(m_question->font()));
    m_question->setLineRange(2, 3);
    m_question->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                             "border-radius: 10px; }")
                                  .arg(AppColors::css(QColor::fromRgba(AppColors::kSwarmChip)),
                                       AppColors::css(QColor::fromRgba(AppColors::kWhite)),
                                       AppColors::css(QColor::fromRgba(AppColors::kChatHairline))));
    // Submitting from the field goes straight to askSwarm, where the verdict decides; only the
    // button can lead to the models page.
    connect(m_question, &ChatInputField::submitted, this, &MultiverseSwarmAskPanel::askSwarm);
    // Typing updates the hint alone. A full refresh would rebuild the settings section on each
    // keystroke.
    connect(m_question, &QPlainTextEdit::textChanged, this, &MultiverseSwarmAskPanel::refreshHint);
    layout->addWidget(new SwarmStepCard(1, QStringLiteral("Your question"),
                                        QStringLiteral("Everyone votes yes, no, or maybe"), m_question, nullptr));

    auto* voters = new QWidget;
    auto* votersColumn = new QVBoxLayout(voters);
    votersColumn->setContentsMargins(0, 0, 0, 0);
    votersColumn->setSpacing(10);
    votersColumn->addWidget(new SwarmVoterAddButton(QStringLiteral("Emoji persona"), emoji_persona_icons::emojiFace(),
                                                    QColor::fromRgba(AppColors::kSwarmVoterAmber),
                                                    [this] { setPicking(true); }));
    m_voters = new SwarmVoterListModel(this);
    m_voterList = new SwarmVoterList(m_voters);
    connect(m_voterList, &SwarmVoterList::removeRequested, this, [this](int row) {
        // The row is checked against the model's current length, since it has to name a member
        // that is still listed. The row is not taken out here: the store makes the change, and
        // refresh passes the new members to the model.
        if (const auto group = m_store.selectedGroup(); group && row < m_voters->rowCount()) {
            m_store.removeMember(group->id, m_voters->member(row));
        }
    });
    votersColumn->addWidget(m_voterList);
    m_voterCount = askLabel({}, AppFonts::kBold15, QColor::fromRgba(AppColors::kSwarmViolet));
    m_voterCount->setObjectName("swarmVoterCount");
    m_votersCard = new SwarmStepCard(2, QStringLiteral("Who votes?"), {}, voters, m_voterCount);
    layout->addWidget(m_votersCard);

    layout->addWidget(buildSettingsRow());
    // An empty layout that holds the place of the settings section between its row and the hint;
    // rebuildSettings fills and empties it.
    m_settingsSlot = new QVBoxLayout;
    m_settingsSlot->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_settingsSlot);

    m_readyHint = askLabel(QStringLiteral("Tap Run poll below when you're ready"), AppFonts::kRegular13, dim(0.55));
    m_readyHint->setObjectName("swarmReadyHint");
    m_readyHint->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_readyHint);
    // Takes up the spare height, so the cards keep to the top on a tall panel.
    layout->addStretch(1);

    QScrollArea* scroller = scrollArea(column);
    scroller->setObjectName("swarmAskBody");
    // The second selector reaches through the viewport to the column inside it; both backgrounds
    // must be clear for the shell behind to show.
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroller;
}

// A push button with a layout inside it, so the whole row is one click target with two lines of
// text and a chevron.
QWidget* MultiverseSwarmAskPanel::buildSettingsRow() {
    auto* row = new QPushButton;
    row->setObjectName("swarmSettingsRow");
    row->setAccessibleName(QStringLiteral("Model & settings"));
    row->setCursor(Qt::PointingHandCursor);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        askLabel(QStringLiteral("Model & settings"), AppFonts::kBold15, QColor::fromRgba(AppColors::kWhite)));
    m_settingsSubtitle = askLabel({}, AppFonts::kRegular12, dim(0.55));
    m_settingsSubtitle->setObjectName("swarmSettingsSubtitle");
    texts->addWidget(m_settingsSubtitle);
    m_settingsChevron = new QLabel;
    m_settingsChevron->setFixedSize(kChevronSide, kChevronSide);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 12, 14, 12);
    line->addLayout(texts, 1);
    line->addWidget(m_settingsChevron);
    // Lets a press on a text or the chevron reach the button below. The loop has to come after the
    // layouts are filled, because the labels become children of the row only then.
    for (QLabel* label : row->findChildren<QLabel*>()) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // A push button's own hint knows nothing of the texts laid into it, and the application's button rules would
    // set its height at polish: the row's own rule makes it as tall as its two lines.
    const int titleHeight = QFontMetrics(AppFonts::kBold15.applyTo(row->font())).height();
    const int subtitleHeight = QFontMetrics(AppFonts::kRegular12.applyTo(row->font())).height();
    // The two 12s repeat the vertical margins of the line layout and must change with them. With a
    // title 18 pixels high and a subtitle of 15, the sum is 12 + 18 + 2 + 15 + 12 = 59.
    const int contentHeight = 12 + titleHeight + texts->spacing() + subtitleHeight + 12;
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height is used as both minimum and maximum, which fixes the row at exactly that content
    // height.
    row->setStyleSheet(QStringLiteral("QPushButton#swarmSettingsRow { background: %1; border: 1px solid %2; "
                                      "border-radius: %3px; text-align: left; padding: 0; min-height: %4px; "
                                      "max-height: %4px; }")
                           .arg(AppColors::css(QColor::fromRgba(AppColors::kSwarmCard)),
                                AppColors::css(QColor::fromRgba(AppColors::kChatHairline)),
                                QString::number(AppRadii::kCorner14), QString::number(contentHeight)));
    connect(row, &QPushButton::clicked, this, &MultiverseSwarmAskPanel::toggleSettings);
    return row;
}

QWidget* MultiverseSwarmAskPanel::buildAskButton() {
    auto* footer = new QWidget;
    auto* layout = new QVBoxLayout(footer);
    layout->setContentsMargins(0, 8, 0, kBottomMargin);
    m_askButton = new QPushButton;
    m_askButton->setObjectName("swarmAskButton");
    m_askButton->setCursor(Qt::PointingHandCursor);
    m_askButton->setMinimumHeight(kAskButtonHeight);
    m_askButton->setIconSize({22, 22});
    m_askButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                              "border-radius: %3px; %4 } QPushButton:pressed { background: %5; }")
                                   .arg(AppColors::css(QColor::fromRgba(AppColors::kSwarmViolet)),
                                        AppColors::css(QColor::fromRgba(AppColors::kOverlayPage)),
                                        QString::number(AppRadii::kCorner14), AppFonts::kBold15.css(),
                                        AppColors::css(AppColors::withAlpha(AppColors::kSwarmViolet, 0.8))));
    // The choice is made at the click, from the same repo id that refresh uses for the button's
    // text, so the label and the action follow one condition.
    connect(m_askButton, &QPushButton::clicked, this, [this] {
        if (m_state.repoId()) {
            askSwarm();
        } else {
            openModels();
        }
    });
    layout->addWidget(m_askButton);
    return footer;
}

// Rewrites everything shown from the state and the store, whichever signal came. It may run often
// and in any order with the signals, so it works from current values and keeps no record of what
// changed.
void MultiverseSwarmAskPanel::refresh() {
    m_askShell->setLoading(m_state.loading());
    // The panel holds the keyboard it was given while it loaded; once the question shows, the question has it.
    if (!m_state.loading() && hasFocus() && !isPicking()) {
        m_question->setFocus(Qt::OtherFocusReason);
    }
    // The picker page exists only while picking, so its shell is updated only then.
    if (m_pickShell != nullptr) {
        m_pickShell->setLoading(m_state.loading());
    }

    const std::optional<SwarmGroup> group = m_store.selectedGroup();
    // No selected group counts as a group without voters: the list and the count are hidden, and
    // the card's subtitle is made for 0.
    const std::vector<SwarmMember> members = group ? group->members : std::vector<SwarmMember>{};
    m_voters->setMembers(members);
    m_voterList->setVisible(!members.empty());
    m_votersCard->setSubtitle(swarm_panel_texts::votersSubtitle(static_cast<int>(members.size())));
    m_voterCount->setText(QString::number(members.size()));
    m_voterCount->setVisible(!members.empty());

    m_settingsSubtitle->setText(
        swarm_panel_texts::settingsSubtitle(m_state.models(), m_state.repoId(), m_state.backend()));
    // The pixmap is drawn for the screen's pixel ratio, which keeps the chevron sharp on a dense
    // display.
    m_settingsChevron->setPixmap(
        glyphIcon(m_settingsOpen ? app_glyphs::chevronUp() : app_glyphs::chevronDown(), dim(0.7))
            .pixmap(QSize(kChevronSide, kChevronSide), devicePixelRatioF()));
    // The chip row and the model bar get their values when they are constructed, so the section is
    // built anew to show a change.
    rebuildSettings();

    const bool hasModel = m_state.repoId().has_value();
    m_askButton->setText(hasModel ? QStringLiteral("Run poll") : QStringLiteral("Get an AI model"));
    m_askButton->setIcon(glyphIcon(hasModel ? app_glyphs::ballot() : entity_share_glyphs::download(),
                                   QColor::fromRgba(AppColors::kOverlayPage)));
    refreshHint();
}

// Asks the state about the text as it stands now; called on each edit and at the end of refresh,
// since either the question or the state can change the answer.
void MultiverseSwarmAskPanel::refreshHint() {
    m_readyHint->setVisible(m_state.canAsk(m_question->toPlainText()));
}

void MultiverseSwarmAskPanel::rebuildSettings() {
    // The old section may be the sender of the change (a chip or the model field): it goes once that is done.
    if (m_settings != nullptr) {
        // deleteLater waits for the event loop, so the old section is hidden and taken out of the
        // layout now; otherwise it would stay visible beside the new one.
        m_settings->hide();
        m_settingsSlot->removeWidget(m_settings);
        m_settings->deleteLater();
        m_settings = nullptr;
    }
    if (!m_settingsOpen) {
        return;
    }
    m_settings = new QWidget;
    m_settings->setObjectName("swarmSettings");
    auto* column = new QVBoxLayout(m_settings);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    const std::optional<SwarmGroup> group = m_store.selectedGroup();
    // The callbacks change only the store. Its signals lead back to refresh, which replaces this
    // very section.
    column->addWidget(new GroupChipRow(
        m_store.groups(), group ? std::optional<QString>(group->id) : std::nullopt,
        [this](const QString& id) { m_store.setSelectedGroupId(id); }, [this] { m_store.createGroup(); }));
    // The gap appears from two groups on; with none or one, the model bar follows the chip row
    // directly.
    if (m_store.groups().size() >= 2) {
        column->addSpacing(kBodyGap);
    }
    column->addWidget(new SwarmInferenceBar(
        m_state.models(), m_state.repoId(), m_state.backend(),
        [this](const QString& repoId) { m_state.setRepoId(repoId); },
        [this](AIInferenceBackend backend) { m_state.setBackend(backend); }, true));
    m_settingsSlot->addWidget(m_settings);
}

// Goes through refresh because the chevron and the section both depend on the flag.
void MultiverseSwarmAskPanel::toggleSettings() {
    m_settingsOpen = !m_settingsOpen;
    refresh();
}

// Reached from the button and from the question field. The verdict is taken first: without a list
// it returns silently, and any other verdict short of ready shows its notice and leaves the
// question in place.
void MultiverseSwarmAskPanel::askSwarm() {
    const QString question = m_question->toPlainText();
    const SwarmAskVerdict verdict = m_state.verdict(question);
    if (verdict == SwarmAskVerdict::noList) {
        return;
    }
    if (verdict != SwarmAskVerdict::ready) {
        showAppNotice(this, swarm_ask::notice(verdict));
        return;
    }
    // A ready verdict is the precondition from here on: the group and the repo id are dereferenced
    // below, so both must exist whenever the verdict is ready.
    const std::optional<SwarmGroup> group = m_store.selectedGroup();
    // The controller can still turn the vote down after a ready verdict, so its answer is checked
    // before the field is cleared.
    const SwarmVoteStart start = SwarmVoteController::instance().startVote(m_state.backend(), group->id, group->members,
                                                                           question.trimmed(), *m_state.repoId());
    if (start != SwarmVoteStart::started) {
        // The question stays for another try.
        showAppNotice(this, swarmVoteStartNotice(start));
        return;
    }
    // The field is cleared before the callback, which comes last, so no member is used once it
    // returns.
    m_question->clear();
    if (m_onAsked) {
        m_onAsked();
    }
}

void MultiverseSwarmAskPanel::openModels() {
    // The navigator is looked up from this widget and the page maker copied before closing,
    // because neither can be reached through the panel once it is gone.
    const QPointer<AppNavigator> navigator = AppNavigator::of(this);
    const std::function<QWidget*()> makePage = m_makeModelsPage;
    // The world removes the overlay, which may delete this panel.
    if (m_onClose) {
        m_onClose();
    }
    if (navigator && makePage) {
        // The push waits for the event loop, so the overlay is closed before the page opens. With
        // the navigator as context, its destruction drops the step, and then no page is made that
        // nobody would own.
        QTimer::singleShot(0, navigator, [navigator, makePage] { navigator->push(RouteKind::Page, makePage()); });
    }
}

// Switches between the form and the picker page. A call that asks for the current state returns at
// once, so a second tap cannot stack another picker.
void MultiverseSwarmAskPanel::setPicking(bool picking) {
    if (picking == isPicking()) {
        return;
    }
    if (!picking) {
        // Leaving from the picker's own pick or back action: it goes once that is done.
        m_stack->setCurrentWidget(m_askShell);
        // removeWidget only takes the page out of the layout; it remains a child of the panel, so
        // it still has to be hidden and deleted. Clearing the pointer keeps refresh away from a
        // page that is about to go.
        m_stack->removeWidget(m_pickShell);
        m_pickShell->hide();
        m_pickShell->deleteLater();
        m_pickShell = nullptr;
        return;
    }
    // A new picker is made on each opening, so no search or scroll state is carried over from the
    // last one.
    auto* picker = new EmojiPersonaPickerView(
        nullptr, [this](const EmojiPersonaRef& persona) { onEmojiPicked(persona); }, {}, false);
    // The shell takes the loading state of this moment, and refresh keeps it current from then on.
    // Its back action only leaves the picker and adds nothing.
    m_pickShell = new SwarmPanelShell(
        m_state.loading(), emoji_persona_icons::emojiFace(), QStringLiteral("Pick emoji persona"),
        QStringLiteral("Tap an unlocked emoji to add a voter"), [this] { setPicking(false); }, picker, nullptr);
    m_stack->addWidget(m_pickShell);
    m_stack->setCurrentWidget(m_pickShell);
}

// Adds the voter only when a group is selected and the persona is set, but leaves the picker
// either way. The form's voter list follows from the store's change, not from here.
void MultiverseSwarmAskPanel::onEmojiPicked(const EmojiPersonaRef& persona) {
    if (const auto group = m_store.selectedGroup(); group && persona) {
        m_store.addMember(group->id, SwarmMember::fromPersona(*persona));
    }
    setPicking(false);
}

#include "moc_swarm_ask_panel.cpp"
