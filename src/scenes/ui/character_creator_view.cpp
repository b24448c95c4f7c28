/*
 * Boots an engine for the creator scene once and sends it the buddy's look. Control runs from the
 * first showEvent() through boot() to finishBoot(), while m_phase goes from starting over booting
 * to running; a failure on the way ends in fail(). m_look holds the latest look in every phase, so
 * finishBoot() sends what is current at that moment.
 */
#include "scenes/ui/character_creator_view.h"

#include <exception>

#include <QPointer>

#include "base/kessal_json.h"
#include "engine/engine_viewport_rules.h"
#include "engine/kessal_engine.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/widget_mounted.h"

namespace {

constexpr const char* kLookEdge = "Creator view: the look could not be sent";

// Extracts one 8-bit channel as a value from 0 to 1. For 0xFF336699, shift 16 picks 0x33, which is
// 51 / 255 = 0.2, and shift 0 picks 0x99, which gives 0.6.
double channel(std::uint32_t argb, int shift) {
    return static_cast<double>((argb >> shift) & 0xFFU) / 255.0;
}

}  // namespace

CharacterCreatorView::CharacterCreatorView(QWidget* parent) : EngineViewport(parent) {
    setBackdrop(AppColors::kCreatorViewBackdrop);
    setStatus(QStringLiteral("starting…"));
}

CharacterCreatorView::~CharacterCreatorView() {
    m_engine.close();
}

void CharacterCreatorView::setLook(const CharacterLook& look, std::uint64_t revision) {
    // Stored before the revision check, so a look handed over during the boot is the one
    // finishBoot() sends, even if its revision is 0, the initial value of m_revision.
    m_look = look;
    if (revision == m_revision) {
        return;
    }
    m_revision = revision;
    if (m_phase == CharacterCreatorViewPhase::running) {
        applyLook();
    }
}

void CharacterCreatorView::showEvent(QShowEvent* event) {
    EngineViewport::showEvent(event);
    if (m_placed) {
        return;
    }
    // Set before the attempt, so a create() that throws is not repeated on the next show.
    m_placed = true;
    try {
        m_engine.create();
    } catch (const std::exception& error) {
        fail(QString::fromStdString(error.what()));
        return;
    }
    setEngine(m_engine.get());
    ticker().afterFrame([this] { boot(); });
}

void CharacterCreatorView::boot() {
    // This runs after a frame, not directly from showEvent(), so the conditions are checked anew.
    // The phase check also keeps a second boot from starting.
    if (!widgetMounted(this) || !m_engine || m_phase != CharacterCreatorViewPhase::starting) {
        return;
    }
    const double ratio = devicePixelRatioF();
    // Measures the whole window, not this widget; 64 by 64 is used when no size results.
    const QSize pixels = layoutRenderSize(QSizeF(window()->size()), ratio).value_or(QSize(64, 64));
    setRenderSize(pixels);
    m_phase = CharacterCreatorViewPhase::booting;
    setStatus(QStringLiteral("KessalInit…"));
    m_engine.boot(this, {.start =
                             [this, pixels, ratio] {
                                 return m_engine->bootCharacterCreatorAsync(static_cast<std::uint32_t>(pixels.width()),
                                                                            static_cast<std::uint32_t>(pixels.height()),
                                                                            ratio);
                             },
                         .finished = [this](int code) { finishBoot(code); },
                         .failed = [this](const QString& message) { fail(message); },
                         .mounted = [view = QPointer<QWidget>(this)] { return widgetMounted(view); }});
}

void CharacterCreatorView::finishBoot(int code) {
    if (code != 0) {
        fail(QString::fromStdString(m_engine->bootError(code)));
        return;
    }
    setStatus(QStringLiteral("building your buddy…"));
    // applyLook() handles its own exceptions, so the view goes on to running either way. ready()
    // comes last, so its receivers already see that phase.
    applyLook();
    m_phase = CharacterCreatorViewPhase::running;
    setReady(true);
    emit ready();
}

void CharacterCreatorView::fail(const QString& status) {
    m_phase = CharacterCreatorViewPhase::failed;
    setStatus(status);
}

void CharacterCreatorView::applyLook() {
    try {
        const KessalJson parts = m_look.colorParts();
        for (const auto& [key, colour] : parts.items()) {
            const auto argb = colour.get<std::uint32_t>();
            m_engine->setCreatorColor(key, channel(argb, 16), channel(argb, 8), channel(argb, 0));
        }
        m_engine->setCreatorInt("eye_style", m_look.eyeStyle);
        m_engine->setCreatorInt("scale", m_look.scale);
        m_edgeFailures.succeeded(kLookEdge);
    } catch (const std::exception& error) {
        // An exception skips the values not yet sent. The phase stays as it is, so the next new
        // revision sends the whole look again.
        m_edgeFailures.failed(kLookEdge, error);
    }
}

#include "moc_character_creator_view.cpp"
