/*
 * Runs the buddy creator from editing to saving. Signals from the top bar and the panel change
 * m_state, and rebuild() then pushes that state back into the bar, the panel and the view, so the
 * widgets are not updated from one another. Done saves the buddy, logs its training, shows the
 * training dialog and, once that has finished, links the thread and leaves. A failed save or link
 * ends the saving state and keeps the page open with an error notice.
 */
#include "scenes/ui/character_creator_page.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QPointer>

#include "app/audio_store.h"
#include "base/when_finished.h"
#include "scenes/character_storage.h"
#include "scenes/hatch_training_log.h"
#include "scenes/ui/character_creator_panel.h"
#include "scenes/ui/character_creator_top_bar.h"
#include "scenes/ui/character_creator_view.h"
#include "scenes/ui/hatch_training_dialog.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/plain_label.h"
#include "widgets/widget_mounted.h"

namespace {

// The warming line's centre above the bottom edge.
constexpr int kWarmingAboveBottom = 170;
constexpr double kWarmingOpacity = 0.75;

// Serves as the id of a saved buddy: saves a microsecond or more apart get different ids as long
// as the system clock is not set back.
std::int64_t microsecondsSinceEpoch() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CharacterCreatorPage::CharacterCreatorPage(WorldPageFactory worldPage, ThreadLink linkThread, QWidget* parent)
    : CharacterCreatorPage(std::move(worldPage), std::move(linkThread), AudioStore::instance(), parent) {}

CharacterCreatorPage::CharacterCreatorPage(WorldPageFactory worldPage, ThreadLink linkThread, AudioStore& audio,
                                           QWidget* parent)
    : QWidget(parent),
      m_worldPage(std::move(worldPage)),
      m_linkThread(std::move(linkThread)),
      m_audio(audio),
      m_view(new CharacterCreatorView(this)),
      m_topBar(new CharacterCreatorTopBar(this)),
      m_panel(new CharacterCreatorPanel(this)),
      m_warming(plainLabel(QStringLiteral("Warming up the forge…"), AppFonts::kMedium13,
                           AppColors::withAlpha(AppColors::kWhite, kWarmingOpacity), this)) {
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgb(AppColors::kCreatorPage));
    setPalette(page);
    setAutoFillBackground(true);
    m_warming->setAlignment(Qt::AlignCenter);
    // The line spans the whole width and is raised above the other layers, so without this it
    // would take clicks meant for what lies beneath.
    m_warming->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(m_view, &CharacterCreatorView::ready, this, [this] {
        m_state.setReady();
        rebuild();
    });
    connect(m_topBar, &CharacterCreatorTopBar::backPressed, this, [this] {
        if (m_state.canGoBack()) {
            closeRoute(this);
        }
    });
    // The press only flips the store's setting; the bar's icon follows through
    // creatorMutedChanged, so a change made elsewhere shows as well.
    connect(m_topBar, &CharacterCreatorTopBar::mutePressed, this,
            [this] { m_audio.setCreatorMuted(!m_audio.creatorMuted()); });
    connect(&m_audio, &AudioStore::creatorMutedChanged, m_topBar, &CharacterCreatorTopBar::setMuted);
    connect(m_topBar, &CharacterCreatorTopBar::donePressed, this, &CharacterCreatorPage::done);
    connect(m_topBar, &CharacterCreatorTopBar::voicePicked, this, &CharacterCreatorPage::selectVoiceBubble);

    // The typed name stays in the panel, where done() reads it with nameText().
    connect(m_panel, &CharacterCreatorPanel::nameEdited, this, &CharacterCreatorPage::rebuild);
    connect(m_panel, &CharacterCreatorPanel::tabPicked, this, [this](int tab) {
        m_state.selectTab(static_cast<CharacterCreatorTab>(tab));
        rebuild();
    });
    connect(m_panel, &CharacterCreatorPanel::scalePicked, this,
            [this](int scale) { updateLook([scale](CharacterLook& look) { look.scale = scale; }); });
    connect(m_panel, &CharacterCreatorPanel::eyeStylePicked, this,
            [this](int style) { updateLook([style](CharacterLook& look) { look.eyeStyle = style; }); });
    connect(m_panel, &CharacterCreatorPanel::colorPicked, this, [this](CharacterColorPart part, QRgb colour) {
        updateLook([part, colour](CharacterLook& look) {
            switch (part) {
                case CharacterColorPart::body:
                    look.bodyColor = colour;
                    break;
                case CharacterColorPart::eyes:
                    look.eyeColor = colour;
                    break;
                case CharacterColorPart::stand:
                    look.pedestalColor = colour;
                    break;
                case CharacterColorPart::sky:
                    look.backgroundColor = colour;
                    break;
            }
        });
    });

    // The signal reports later changes only, so the starting value is set by hand.
    m_topBar->setMuted(m_audio.creatorMuted());
    rebuild();
}

// Stops the music only if showEvent() started it; a page that was never shown leaves the audio
// alone.
CharacterCreatorPage::~CharacterCreatorPage() {
    if (m_opened) {
        m_audio.stopCreatorMusic();
    }
}

void CharacterCreatorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown again after being hidden; the flag keeps the music from starting over.
    if (!m_opened) {
        m_opened = true;
        m_audio.playCreatorMusic();
    }
}

void CharacterCreatorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLayers();
}

void CharacterCreatorPage::placeLayers() {
    const int barHeight = m_topBar->sizeHint().height();
    m_topBar->setGeometry(0, 0, width(), barHeight);
    const int panelHeight = m_panel->sizeHint().height();
    m_panel->setGeometry(0, height() - panelHeight, width(), panelHeight);
    // The engine frames the buddy in the view: the view ends where the panel starts (running on under its rounded
    // corners), so the buddy and its stand stay in sight whatever room the scaled panel takes.
    m_view->setGeometry(0, 0, width(), std::max(0, height() - panelHeight + AppRadii::kCorner16));
    const int warmingHeight = m_warming->sizeHint().height();
    // Places the label by its centre: on a page 800 high with a 20-pixel label the top is 800 -
    // 170 - 10 = 620 and the centre 630.
    m_warming->setGeometry(0, height() - kWarmingAboveBottom - warmingHeight / 2, width(), warmingHeight);
    // The view runs under the panel's corners and behind the bar, so both are raised above it, and
    // the warming line goes on top of them.
    m_topBar->raise();
    m_panel->raise();
    m_warming->raise();
}

// Applies one edit through the state, which tells whether it took effect; without an effect
// nothing is redrawn.
void CharacterCreatorPage::updateLook(const std::function<void(CharacterLook&)>& change) {
    if (m_state.updateLook(change)) {
        rebuild();
    }
}

// A pick that the state turns down neither redraws the page nor plays a preview.
void CharacterCreatorPage::selectVoiceBubble(int bubble) {
    if (!m_state.selectVoiceBubble(bubble)) {
        return;
    }
    rebuild();
    m_audio.previewBubble(bubble);
}

void CharacterCreatorPage::done() {
    // When the state refuses to start saving, nothing is written and no dialog opens.
    if (!m_state.beginSaving()) {
        return;
    }
    // Puts the saving state into the controls before the dialog comes up; it lasts until
    // endSaving().
    rebuild();
    SavedCharacter saved;
    try {
        const std::int64_t id = microsecondsSinceEpoch();
        saved = CharacterStorage::save(m_panel->nameText(), m_state.look(), id, QDateTime::currentDateTime());
    } catch (const std::exception& error) {
        // There is no saved buddy to log or link after a failure, so the flow ends here and the
        // state is released for another try.
        failSave(QString::fromStdString(error.what()));
        return;
    }
    logDiverudoRezaD3Training(saved.id);
    // The link and the way out follow the dialog even when the page went meanwhile; the page's own steps check it.
    whenFinished(showBuddyNeuralTrainingDialog(this, saved.id, m_audio), QCoreApplication::instance(),
                 [page = QPointer<CharacterCreatorPage>(this), link = m_linkThread, saved](QFuture<QVariant>) {
                     // The page pointer turns null when the page is deleted during the dialog. The
                     // callback therefore holds its own copies of the link function and the saved
                     // buddy and uses no member of the page on that path.
                     if (page) {
                         page->linkAndLeave(saved);
                         return;
                     }
                     try {
                         if (link) {
                             link(saved);
                         }
                     } catch (const std::exception& error) {
                         // With the page gone there is nowhere to show a notice, so the failure
                         // goes to the log.
                         qWarning().noquote() << "Creator: the buddy's thread could not be linked:" << error.what();
                     }
                 });
}

// Linking comes before the music stops, so a link that throws leaves the page open with its music
// still playing.
void CharacterCreatorPage::linkAndLeave(const SavedCharacter& saved) {
    try {
        if (m_linkThread) {
            m_linkThread(saved);
        }
        m_audio.stopCreatorMusic();
    } catch (const std::exception& error) {
        failSave(QString::fromStdString(error.what()));
        return;
    }
    // Saving ends before leaving because leave() may find nothing to do, and the page then has to
    // be usable again.
    m_state.endSaving();
    rebuild();
    leave();
}

// Closes the page's route when another lies below it. At the bottom of the stack, or without a
// route of its own, it is replaced by the world page instead; with no factory given it stays.
void CharacterCreatorPage::leave() {
    if (!widgetMounted(this)) {
        return;
    }
    AppNavigator* navigator = AppNavigator::of(this);
    if (navigator == nullptr) {
        return;
    }
    const AppRoute* route = navigator->routeOf(this);
    if (route != nullptr && route != navigator->routeAt(0)) {
        closeRoute(this);
        return;
    }
    if (m_worldPage) {
        navigator->replace(RouteKind::Page, m_worldPage(), AppNavigator::Transition::Default,
                           QStringLiteral("multiverse"));
    }
}

// The notice needs a mounted page, but the saving state is ended either way, or the controls would
// stay in it.
void CharacterCreatorPage::failSave(const QString& error) {
    if (widgetMounted(this)) {
        showAppNotice(this, AppNotice{.text = QStringLiteral("Save failed: ") + error, .error = true});
    }
    m_state.endSaving();
    rebuild();
}

// The one place where state reaches the widgets; call it after a change to m_state. stateChanged
// comes last, so listeners find the bar, the panel and the view already updated.
void CharacterCreatorPage::rebuild() {
    m_topBar->setControls({.canGoBack = m_state.canGoBack(),
                           .canDone = m_state.canDone(),
                           .saving = m_state.saving(),
                           .canPickVoice = m_state.canEdit(),
                           .voiceBubble = m_state.look().voiceBubble});
    m_panel->sync(m_state);
    m_view->setLook(m_state.look(), m_state.revision());
    m_warming->setVisible(!m_state.ready());
    emit stateChanged();
}

#include "moc_character_creator_page.cpp"
