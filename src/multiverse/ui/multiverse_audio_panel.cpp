/*
 * Builds a page of audio controls over an AudioStore and keeps the two in step. Controls write to
 * the store and do not update one another; the store's changed signal runs refresh(), which sets
 * them again from the stored values, so changes made elsewhere show up too. refresh() uses the
 * widgets without null checks, so the constructor has to build them all before it connects the
 * signal. The functions at the end push the page as a full-screen route and return that route's
 * future.
 */
#include "multiverse/ui/multiverse_audio_panel.h"

#include <string_view>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/audio_store.h"
#include "app/ui/audio_icons.h"
#include "app/ui/zozizadivo_audio_toggle.h"
#include "base/when_finished.h"
#include "multiverse/ui/world_icons.h"
#include "multiverse/ui/world_sheet_parts.h"
#include "multiverse/ui/world_theme.h"
#include "multiverse/world_audio_panel_rules.h"
#include "widgets/app_dialog.h"
#include "widgets/app_navigator.h"
#include "widgets/app_theme.h"
#include "widgets/glyph_icon.h"

namespace parts = world_sheet_parts;

MultiverseAudioPanel::MultiverseAudioPanel(AudioStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    m_allOn = new ZoziZadivoAudioToggle(
        world_audio_panel::allOn(m_store), [this] { world_audio_panel::tapHeaderPill(m_store); }, "All On", "All Off",
        audio_icons::speakerWithWaves(), audio_icons::speakerCrossedOut());
    m_allOn->setObjectName("allOn");

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(20, 8, 20, 28);
    list->setSpacing(12);
    list->addWidget(parts::sectionCaption("MASTER"));
    list->addWidget(masterVolumeCard());
    list->addWidget(bulkActions());
    for (const WorldAudioChannelRow& row : kWorldAudioChannelRows) {
        // A row names a section only where a new one begins; a null section continues under the
        // caption above it.
        if (row.section != nullptr) {
            list->addSpacing(6);
            list->addWidget(parts::sectionCaption(row.section));
        }
        list->addWidget(channelRow(row.channel, row.title, row.subtitle));
    }
    list->addSpacing(6);
    QPushButton* reset = parts::outlinedButton(glyphIcon(world_icons::restore(), AppTheme::scheme().primary),
                                               "Reset audio to defaults", AppTheme::scheme().primary.rgba());
    reset->setObjectName("reset");
    connect(reset, &QPushButton::clicked, this, &MultiverseAudioPanel::confirmReset);
    list->addWidget(reset);
    // Takes up spare height at the end, so the rows stay together at the top when the page is
    // taller than its content.
    list->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    QWidget* header = parts::header(
        parts::logo(), "Audio", [this] { closeRoute(this); }, m_allOn);
    // The outer column has no side margins, which lets the scrolling area reach the page's edges,
    // so the header brings its own 20 pixels to line up with the list.
    header->setContentsMargins(20, 0, 20, 0);
    column->addWidget(header);
    column->addWidget(parts::scrollingColumn(body), 1);

    // Connected only now that every widget refresh() touches exists. The direct call after it
    // fills in the percentage and the slider, which were created without a value.
    connect(&m_store, &AudioStore::changed, this, &MultiverseAudioPanel::refresh);
    refresh();
}

QWidget* MultiverseAudioPanel::masterVolumeCard() {
    // The lambda that fills the card also sets m_percent and m_master, which refresh() needs by
    // the end of the constructor.
    return parts::card([this](QWidget* card) {
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(16, 14, 16, 12);
        layout->setSpacing(6);
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(parts::iconBadge(audio_icons::speakerWithWaves()));
        line->addWidget(
            parts::text("Master volume", AppFonts::kDemiBold14, AppColors::withAlpha(AppColors::kWhite, 0.92)), 1);
        m_percent = parts::text({}, AppFonts::kBold14, QColor::fromRgba(AppColors::kWorldSheetCyan));
        m_percent->setObjectName("percent");
        line->addWidget(m_percent);
        layout->addLayout(line);
        layout->addWidget(parts::text(QString::fromUtf8("Scales every sound \u2014 music and effects."),
                                      AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, 0.5), true));
        // The slider counts whole steps, not volume: masterStepVolume() turns a step into a volume
        // when the user moves it, and masterStep() turns the stored volume back into a step in
        // refresh().
        m_master = parts::slider(world_audio_panel::kMasterDivisions);
        m_master->setObjectName("master");
        m_master->setAccessibleName("Master volume");
        connect(m_master, &QSlider::valueChanged, this,
                [this](int step) { m_store.setMasterVolume(world_audio_panel::masterStepVolume(step)); });
        layout->addWidget(m_master);
    });
}

QWidget* MultiverseAudioPanel::bulkActions() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_muteAll = parts::outlinedButton(audio_icons::speakerCrossedOut(), "Mute all sounds", AppColors::kWorldOrange);
    m_muteAll->setObjectName("muteAll");
    connect(m_muteAll, &QPushButton::clicked, this, [this] { m_store.setAllChannelsEnabled(false); });
    auto* enableAll = new QPushButton(audio_icons::speakerWithWaves(), "Enable all sounds");
    enableAll->setObjectName("enableAll");
    enableAll->setProperty("buttonRole", "filled");
    enableAll->setStyleSheet(QString("QPushButton { background: %1; color: %2; }")
                                 .arg(AppColors::css(QColor::fromRgba(AppColors::kWorldSheetCyan)),
                                      AppColors::css(QColor::fromRgba(AppColors::kBlack))));
    connect(enableAll, &QPushButton::clicked, this, [this] { world_audio_panel::enableAllSounds(m_store); });
    for (QPushButton* button : {m_muteAll, enableAll}) {
        // With the width policy ignored and equal stretch, both buttons get the same width
        // whatever their text: a row 310 wide less the spacing of 10 leaves 150 for each.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(button, 1);
    }
    return row;
}

QWidget* MultiverseAudioPanel::channelRow(AudioChannel channel, const char* title, const char* subtitle) {
    auto* toggle = new ZoziZadivoAudioToggle(
        m_store.channelEnabledRaw(channel),
        [this, channel] { m_store.setChannelEnabled(channel, !m_store.channelEnabledRaw(channel)); }, "On", "Off",
        audio_icons::speakerWithWaves(), audio_icons::speakerCrossedOut());
    const std::string_view name = audioChannelName(channel);
    // A string_view need not end in a null character, so its length is passed along.
    toggle->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // Filed under the channel's index, where refresh() looks it up. refresh() walks through
    // kAudioChannels, so each channel in it needs a row in kWorldAudioChannelRows; otherwise it
    // would reach an entry without a switch.
    m_channels[audioChannelIndex(channel)] = toggle;
    return parts::toggleRow(title, subtitle, toggle);
}

void MultiverseAudioPanel::confirmReset() {
    const QFuture<QVariant> answer = showAppDialog(
        this, {.title = "Reset audio?",
               .message = "Master volume and every sound toggle will return to their defaults.",
               .actions = {{.label = "Cancel", .value = false}, {.label = "Reset", .value = true, .primary = true}}});
    whenFinished(answer, this, [this](const QFuture<QVariant>& done) {
        // Cancel answers false and an empty QVariant converts to false, so the store is reset only
        // after a confirmation. No control is set here; that is left to refresh().
        if (done.result().toBool()) {
            m_store.resetToDefaults();
        }
    });
}

void MultiverseAudioPanel::refresh() {
    const bool allOn = world_audio_panel::allOn(m_store);
    m_allOn->setOn(allOn);
    // Uses the same value as the header pill, so the pill and this button cannot disagree about
    // whether there is something to mute.
    m_muteAll->setEnabled(allOn);
    m_percent->setText(world_audio_panel::masterPercentText(m_store.masterVolume()));
    // While the user holds the slider its position belongs to the user, and setting it from the
    // store could pull it from under the pointer. The percentage above is still updated during the
    // drag.
    if (!m_master->isSliderDown()) {
        // setValue() would otherwise emit valueChanged, and the handler would write the step's
        // volume back to the store. A stored volume that lies between two steps would then be
        // altered just by opening the page.
        const QSignalBlocker quiet(m_master);
        m_master->setValue(world_audio_panel::masterStep(m_store.masterVolume()));
    }
    for (AudioChannel channel : kAudioChannels) {
        m_channels[audioChannelIndex(channel)]->setOn(m_store.channelEnabledRaw(channel));
    }
}

void MultiverseAudioPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppColors::kWorldPanelPage));
    // A faint cyan glow behind the top.
    QRadialGradient glow(QPointF(width() / 2.0, 0), std::max(width(), 320) * 0.6);
    // The glow's radius is 0.6 of the width, counted as at least 320: a page 400 wide gets 240,
    // one 300 wide gets 192. Beyond the last stop the gradient stays transparent, so the rest
    // keeps the plain fill.
    glow.setColorAt(0, AppColors::withAlpha(AppColors::kWorldSheetCyan, 0.12));
    glow.setColorAt(1, AppColors::withAlpha(AppColors::kWorldSheetCyan, 0.0));
    painter.fillRect(rect(), glow);
}

QFuture<QVariant> showMultiverseAudioPanel(QWidget* context, AudioStore& store) {
    AppNavigator* navigator = AppNavigator::of(context);
    // Without a navigator there is nowhere to show the page. The caller gets a finished future
    // with an empty value, so code waiting for the page to close still runs.
    if (navigator == nullptr) {
        return QtFuture::makeReadyFuture(QVariant());
    }
    return navigator->push(RouteKind::FullscreenDialog, new MultiverseAudioPanel(store),
                           AppNavigator::Transition::Default, "worldAudio");
}

QFuture<QVariant> showMultiverseAudioPanel(QWidget* context) {
    // Opens the page over the application's shared store; the overload above takes any store.
    return showMultiverseAudioPanel(context, AudioStore::instance());
}

#include "moc_multiverse_audio_panel.cpp"
