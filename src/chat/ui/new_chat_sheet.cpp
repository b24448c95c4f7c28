/*
 * Builds one sheet in three variants and turns the user's picks into the map that starts a
 * conversation. Each pick follows the same path: a handler writes it into m_choice, then refresh()
 * updates the chip, the segmented control, the tiles and the button from there, which makes
 * m_choice the state that counts. start() hands the map to closeRoute(), and showSheet() unpacks
 * it from the closing value for the caller. The constructor fixes by kind which controls exist,
 * and refresh() copes with those that are absent.
 */
#include "chat/ui/new_chat_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/when_finished.h"
#include "chat/ui/chat_theme.h"
#include "chat/ui/choice_tile.h"
#include "lan/ui/lan_theme.h"
#include "models/ui/inference_backend_segmented.h"
#include "persona/ui/emoji_persona_chip.h"
#include "persona/ui/emoji_persona_picker_page.h"
#include "persona/ui/emoji_persona_preview.h"
#include "widgets/app_dialog.h"
#include "widgets/app_glyphs.h"
#include "widgets/bottom_sheet.h"
#include "widgets/glyph_icon.h"
#include "widgets/scroll_area.h"
#include "widgets/shared_look.h"

namespace {

QLabel* textLabel(const QString& text, const AppTextStyle& style, QRgb ink, bool wrap = false) {
    auto* label = new QLabel(text);
    // Text is shown literally, so angle brackets in it are not taken for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(style.applyTo(label->font()));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(QColor::fromRgba(ink))));
    return label;
}

// The index is the style's position in kThreadStyles; 0 and any position from 3 on get the flash.
QPainterPath styleGlyph(int index) {
    switch (index) {
        case 1:
            return app_glyphs::loop();
        case 2:
            return app_glyphs::tree();
        default:
            return app_glyphs::flash();
    }
}

}  // namespace

NewChatSheet::NewChatSheet(NewChatSheetKind kind, const KessalJson& chatModels, AIInferenceBackend backend,
                           QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    m_choice.backend = backend;
    // Preselected so that the sheet can be started without tapping a model; with no value here the
    // start button begins disabled.
    m_choice.repoId = new_chat::firstModelId(chatModels);
    // The other kinds leave threadStyle as Choice made it and build no tiles that could set it.
    if (kind == NewChatSheetKind::zarnikThread) {
        m_choice.threadStyle = QString::fromUtf8(new_chat::kThreadStyles.front().id);
    }

    auto* list = new QWidget;
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(20, 4, 20, 12);
    items->setSpacing(12);
    const QString title = kind == NewChatSheetKind::libraryChat    ? QStringLiteral("New chat")
                          : kind == NewChatSheetKind::zarnikThread ? QStringLiteral("New zarnik thread")
                                                                   : QStringLiteral("Pick this thread's model");
    items->addWidget(textLabel(title, AppFonts::kBold18, AppColors::kWhite));
    if (kind == NewChatSheetKind::threadModel) {
        items->addWidget(textLabel(QStringLiteral("This thread was made without a model. The one you pick stays "
                                                  "with it."),
                                   AppFonts::kRegular12, AppColors::kChatMuted, true));
    }
    if (kind == NewChatSheetKind::zarnikThread) {
        items->addWidget(textLabel(QStringLiteral("dero2 v4 aurn-RAG: chat → Task 1 condense → Task 2 correlate → "
                                                  "keyword recall. Rows grow from chat on-device — no document "
                                                  "embedder."),
                                   AppFonts::kRegular12, AppColors::kChatMuted, true));
    }
    // A thread that is given its model keeps its own persona.
    if (kind != NewChatSheetKind::threadModel) {
        // m_chip stays null for threadModel, which is why refresh() tests it before use.
        m_chip = new EmojiPersonaChip(nullptr, [this] { pickEmoji(); });
        items->addWidget(m_chip);
    }
    m_backend = new InferenceBackendSegmented(backend);
    connect(m_backend, &InferenceBackendSegmented::chosen, this, [this](AIInferenceBackend chosen) {
        m_choice.backend = chosen;
        refresh();
    });
    items->addWidget(m_backend);
    if (kind == NewChatSheetKind::zarnikThread) {
        items->addWidget(textLabel(QStringLiteral("Thread vibe"), AppFonts::kRegular12, AppColors::kChatMuted));
        items->addWidget(styleTiles());
    }
    items->addWidget(textLabel(QStringLiteral("Pick a model"), AppFonts::kRegular12, AppColors::kChatMuted));
    items->addWidget(modelTiles(chatModels));
    items->addStretch(1);

    QScrollArea* scroll = scrollArea(list);
    fillScrollArea(scroll, QColor::fromRgba(AppColors::kChatSheet));

    const bool chat = kind == NewChatSheetKind::libraryChat;
    m_start = new QPushButton;
    m_start->setFont(AppFonts::kBold15.applyTo(m_start->font()));
    // The first arg() call fills %1 and %2 together, the next fills %3 and the last %4 and %5;
    // each call takes the lowest numbers left, so the order of the calls has to match the
    // template.
    m_start->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; padding: 13px; }"
                       "QPushButton:disabled { color: %4; background: %5; }")
            .arg(AppColors::css(QColor::fromRgba(chat ? AppColors::kBlack : AppColors::kWhite)),
                 AppColors::css(QColor::fromRgba(chat ? AppColors::kChatAmber : AppColors::kChatPurple)))
            .arg(AppRadii::kCorner12)
            .arg(AppColors::css(QColor::fromRgba(AppColors::kChatFaint)),
                 AppColors::css(QColor::fromRgba(AppColors::kChatHairline))));
    connect(m_start, &QPushButton::clicked, this, [this] { start(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the list scrolls; the button sits in its own layout below and stays in view however
    // many models there are.
    column->addWidget(scroll, 1);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(20, 8, 20, 16);
    bottom->addWidget(m_start);
    column->addLayout(bottom);
    // Has to come last, as it uses m_backend, m_start and the tile lists filled above.
    refresh();
}

QWidget* NewChatSheet::styleTiles() {
    auto* tiles = new QWidget;
    auto* column = new QVBoxLayout(tiles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (std::size_t index = 0; index < new_chat::kThreadStyles.size(); ++index) {
        const new_chat::ThreadStyle& style = new_chat::kThreadStyles[index];
        const QPainterPath glyph = styleGlyph(static_cast<int>(index));
        auto* tile = new ChoiceTile(
            QString::fromUtf8(style.name), QString::fromUtf8(style.description),
            {QColor::fromRgba(AppColors::kChatThreadChosen), glyphIcon(glyph, QColor::fromRgba(AppColors::kChatMuted)),
             glyphIcon(glyph, QColor::fromRgba(AppColors::kChatPurple))});
        const QString id = QString::fromUtf8(style.id);
        connect(tile, &ChoiceTile::tapped, this, [this, id] {
            m_choice.threadStyle = id;
            refresh();
        });
        m_styles.emplace_back(id, tile);
        column->addWidget(tile);
    }
    return tiles;
}

QWidget* NewChatSheet::modelTiles(const KessalJson& chatModels) {
    auto* tiles = new QWidget;
    auto* column = new QVBoxLayout(tiles);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Anything but an array gives an empty column, so the sheet still opens but offers no model to
    // tap.
    if (!chatModels.is_array()) {
        return tiles;
    }
    const QColor amber = QColor::fromRgba(AppColors::kChatAmber);
    for (const KessalJson& entry : chatModels) {
        const new_chat::ModelTile model = new_chat::modelTile(entry);
        auto* tile = new ChoiceTile(
            model.title, model.standalone ? QString() : QStringLiteral("needs HF snapshot"),
            {QColor::fromRgba(AppColors::kChatSelectedTile),
             glyphIcon(model.standalone ? app_glyphs::bolt() : app_glyphs::memoryChip(), amber), QIcon()});
        // The id is captured by value because model ends with this pass of the loop, while a tap
        // comes later.
        connect(tile, &ChoiceTile::tapped, this, [this, id = model.id] {
            m_choice.repoId = id;
            refresh();
        });
        // Entries sharing an id would be marked chosen together, since refresh() compares ids and
        // not tiles.
        m_models.emplace_back(model.id, tile);
        column->addWidget(tile);
    }
    return tiles;
}

void NewChatSheet::pickEmoji() {
    whenFinished(showEmojiPersonaPicker(this, m_choice.persona), this, [this](const QFuture<EmojiPersonaRef>& done) {
        // The answer replaces the persona as it is; a null one clears it, and refresh() then also
        // withdraws the chip's preview callback.
        m_choice.persona = done.result();
        refresh();
    });
}

void NewChatSheet::previewEmoji() {
    if (!m_choice.persona) {
        return;
    }
    showAppDialog(this, {.actions = {{QStringLiteral("Looks good"), true}}},
                  new EmojiPersonaPreview(m_choice.persona, QStringLiteral("This vibe becomes the hidden entity "
                                                                           "instruction.")));
}

void NewChatSheet::start() {
    // Without a map the sheet stays open. Otherwise the map goes into a QVariant as a KessalJson,
    // the type showSheet() looks for once the sheet has closed.
    if (const std::optional<KessalJson> map = new_chat::startMap(m_choice)) {
        closeRoute(this, QVariant::fromValue(*map));
    }
}

// Copies the whole of m_choice to the widgets instead of only what changed, so a handler need not
// know what depends on its value; the backend, for one, also goes into the button's label.
void NewChatSheet::refresh() {
    if (m_chip != nullptr) {
        m_chip->setPersona(m_choice.persona, m_choice.persona ? std::function<void()>([this] { previewEmoji(); })
                                                              : std::function<void()>());
    }
    m_backend->setSelected(m_choice.backend);
    for (const auto& [id, tile] : m_models) {
        // repoId is optional: without a value it equals no id, and the tiles are all left
        // unchosen.
        tile->setChosen(m_choice.repoId == id);
    }
    for (const auto& [id, tile] : m_styles) {
        tile->setChosen(m_choice.threadStyle == id);
    }
    m_start->setEnabled(m_choice.repoId.has_value());
    switch (m_kind) {
        case NewChatSheetKind::libraryChat:
            m_start->setText(new_chat::startChatLabel(m_choice.backend));
            break;
        case NewChatSheetKind::zarnikThread:
            m_start->setText(new_chat::startThreadLabel(m_choice.threadStyle.value_or(QString()), m_choice.backend));
            break;
        case NewChatSheetKind::threadModel:
            m_start->setText(new_chat::openThreadLabel(m_choice.backend));
            break;
    }
}

namespace {

QFuture<std::optional<KessalJson>> showSheet(const QWidget* context, NewChatSheetKind kind,
                                             const KessalJson& chatModels, AIInferenceBackend backend, double preferred,
                                             double min) {
    // Without a context, sheetExtent() is handed an invalid QSize (-1 by -1) instead of a window's
    // size.
    const QSize window = context != nullptr ? context->window()->size() : QSize();
    // preferred is only a starting point: sheetExtent() works out the middle value from it and the
    // window's size, while min and 0.97 are passed on as they are. Launch::Sync runs the
    // conversion in the thread that finishes the sheet's future, or at once if it is already
    // finished.
    return showBottomSheet(context, new NewChatSheet(kind, chatModels, backend),
                           {.background = QColor::fromRgba(AppColors::kChatSheet),
                            .fullHeight = true,
                            .draggableExtent = BottomSheetExtent{min, new_chat::sheetExtent(window, preferred), 0.97}})
        .then(QtFuture::Launch::Sync, [](const QVariant& started) -> std::optional<KessalJson> {
            // Within the sheet, start() is what closes it with a KessalJson; an invalid QVariant,
            // for example, cannot be converted and becomes nullopt.
            if (!started.canConvert<KessalJson>()) {
                return std::nullopt;
            }
            return started.value<KessalJson>();
        });
}

}  // namespace

QFuture<std::optional<KessalJson>> showNewChatSheet(const QWidget* context, const KessalJson& chatModels,
                                                    AIInferenceBackend backend) {
    return showSheet(context, NewChatSheetKind::libraryChat, chatModels, backend, 0.62, 0.4);
}

QFuture<std::optional<KessalJson>> showNewZarnikThreadSheet(const QWidget* context, const KessalJson& chatModels,
                                                            AIInferenceBackend backend) {
    // The variant with the style tiles asks for more height than the other two, 0.78 against 0.62,
    // and has the higher minimum, 0.45 against 0.4.
    return showSheet(context, NewChatSheetKind::zarnikThread, chatModels, backend, 0.78, 0.45);
}

QFuture<std::optional<KessalJson>> showThreadModelSheet(const QWidget* context, const KessalJson& chatModels,
                                                        AIInferenceBackend backend) {
    return showSheet(context, NewChatSheetKind::threadModel, chatModels, backend, 0.62, 0.4);
}

#include "moc_new_chat_sheet.cpp"
