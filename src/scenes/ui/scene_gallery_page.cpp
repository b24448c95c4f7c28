/*
 * Shows a catalog of scenes narrowed by search text and filter, and opens the tapped one. There
 * are two independent refresh paths: rebuild() derives chips, count and tiles from m_catalog,
 * m_filter and the search field, while rebuildStatus() derives the progress bar and message lines
 * from m_busy, m_warning and m_error. Code that changes one of these fields must call the matching
 * function afterwards. The built-in catalog fills the page from the start, and the engine's rows
 * may replace it on the first show. m_busy spans an opening from the accepted tap to
 * finishOpening().
 */
#include "scenes/ui/scene_gallery_page.h"

#include <exception>
#include <utility>

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/scene_assets.h"
#include "base/when_finished.h"
#include "engine/kessal_engine.h"
#include "engine/kessal_reply.h"
#include "scenes/ui/scene_filter_chip.h"
#include "scenes/ui/scene_gallery_body.h"
#include "scenes/ui/scene_icons.h"
#include "scenes/ui/scene_runner_page.h"
#include "scenes/ui/scenes_theme.h"
#include "widgets/app_navigator.h"
#include "widgets/app_notice_host.h"
#include "widgets/glyph_icon.h"
#include "widgets/page_app_bar.h"
#include "widgets/plain_label.h"
#include "widgets/scroll_area.h"

namespace {

constexpr int kMargin = 16;
constexpr int kChipGap = 8;
constexpr double kCountOpacity = 0.55;
constexpr double kEmptyOpacity = 0.6;

}  // namespace

SceneGalleryServices SceneGalleryServices::app() {
    return {.extractScenes = [] { return SceneAssets::ensureExtracted(); },
            .makeRunner = [](std::int32_t sceneIndex, const QString& title, const QString& scenesDir) -> QWidget* {
                // Created without a parent; the page goes to the navigator's push() in
                // openEntry().
                return new SceneRunnerPage(sceneIndex, title, scenesDir);
            }};
}

SceneGalleryPage::SceneGalleryPage(QWidget* parent) : SceneGalleryPage(SceneGalleryServices::app(), parent) {}

SceneGalleryPage::SceneGalleryPage(SceneGalleryServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_catalog(buildSceneGalleryCatalog()) {
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::kSceneGalleryPage));
    setPalette(page);
    // A child widget does not paint its palette's window colour unless this is on.
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pageAppBar(this, QStringLiteral("Scene gallery"), AppFonts::kBold18));

    auto* head = new QVBoxLayout;
    head->setContentsMargins(kMargin, 4, kMargin, 8);
    head->setSpacing(8);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QString::fromUtf8("Search scenes…"));
    m_search->setAccessibleName(QStringLiteral("Search scenes"));
    QAction* lens = m_search->addAction(glyphIcon(scene_icons::search(), AppColors::withAlpha(AppColors::kWhite, 0.6)),
                                        QLineEdit::LeadingPosition);
    // The clear button shows only while there is text.
    m_search->setClearButtonEnabled(true);
    // Has to follow both addAction() and setClearButtonEnabled(), which create the tool buttons
    // found here. The lens is told apart by its action.
    for (QToolButton* button : m_search->findChildren<QToolButton*>()) {
        button->setAccessibleName(button->defaultAction() == lens ? QStringLiteral("Search scenes")
                                                                  : QStringLiteral("Clear search"));
    }
    // rebuild() uses the chips, the count line and the content stack, which do not exist yet, so
    // the search text must not change before the constructor has made them.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    head->addWidget(m_search);
    head->addWidget(buildChips());
    m_countLine = plainLabel({}, AppFonts::kRegular12, AppColors::withAlpha(AppColors::kWhite, kCountOpacity), this);
    head->addWidget(m_countLine);
    m_progress = new QProgressBar(this);
    // An empty range makes Qt show a busy indicator instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    head->addWidget(m_progress);
    m_warningLine = plainLabel({}, AppFonts::kRegular13, QColor::fromRgba(AppColors::kOrangeAccent), this);
    head->addWidget(m_warningLine);
    m_errorLine = plainLabel({}, AppFonts::kRegular13, QColor::fromRgba(AppColors::kChatRed), this);
    head->addWidget(m_errorLine);
    column->addLayout(head);

    m_content = new QStackedWidget(this);
    m_empty = plainLabel(QStringLiteral("No scenes match your search."), AppFonts::kRegular14,
                         AppColors::withAlpha(AppColors::kWhite, kEmptyOpacity), m_content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_empty);
    m_body = new SceneGalleryBody([this](const SceneCatalogEntry& entry) { openEntry(entry); });
    // The page shows through.
    m_scroll = scrollArea(m_body, m_content, {.seeThrough = true});
    m_content->addWidget(m_scroll);
    column->addWidget(m_content, 1);

    // Comes last because it needs the widgets made above. The width is not yet the laid-out one,
    // so the column count chosen here may be corrected by the first resize.
    rebuild();
    rebuildStatus();
}

QWidget* SceneGalleryPage::buildChips() {
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kChipGap);
    for (const SceneGalleryFilter filter : kSceneGalleryFilters) {
        auto* chip = new SceneFilterChip(sceneGalleryFilterLabel(filter), strip);
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { setFilter(filter); });
        row->addWidget(chip);
        // Kept in the order of kSceneGalleryFilters: rebuild() matches chip and filter by index.
        m_chips.push_back(chip);
    }
    row->addStretch(1);
    QScrollArea* scroller = scrollArea(strip, this, {.along = Qt::Horizontal, .seeThrough = true});
    // Room for the chips and, on a narrow window, the scroll bar under them.
    scroller->setFixedHeight(strip->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    return scroller;
}

void SceneGalleryPage::setFilter(SceneGalleryFilter filter) {
    // The clicked chip does not mark itself; rebuild() sets the selection of the whole row.
    m_filter = filter;
    rebuild();
}

void SceneGalleryPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_refreshed) {
        // Set before the attempt, so a failed or empty answer is not asked for again on a later
        // show.
        m_refreshed = true;
        refreshCatalogFromEngine();
    }
}

void SceneGalleryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Within one column count the existing tiles just take the new width. With the limits given in
    // the header, going from 800 to 900 stays at 2 columns and rebuilds nothing, while going from
    // 700 to 800 changes the list into a grid.
    if (sceneGalleryGridColumns(width()) != m_body->columns()) {
        rebuild();
    }
}

void SceneGalleryPage::refreshCatalogFromEngine() {
    // Any failure (no library, a reply that is not JSON, a malformed row) keeps the built-in catalog, unwarned.
    try {
        const KessalRows rows = KessalEngine::instance().sceneCatalog();
        // An engine without rows counts like a failure: the built-in catalog stays.
        if (rows.empty()) {
            return;
        }
        // Built into a local first, so a row that throws leaves m_catalog as it was.
        std::vector<SceneCatalogEntry> catalog = buildSceneGalleryCatalog(rows);
        m_catalog = std::move(catalog);
        // Judged by the number of rows the engine sent, not by the size of the finished catalog.
        // No value means no warning line.
        m_warning = sceneGalleryCatalogWarning(static_cast<int>(rows.size()));
    } catch (const std::exception&) {
        return;
    }
    rebuild();
    rebuildStatus();
}

void SceneGalleryPage::rebuild() {
    const QString search = m_search->text();
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setSelected(kSceneGalleryFilters[i] == m_filter);
    }
    const std::vector<SceneCatalogEntry> visible = sceneGalleryVisible(m_catalog, search, m_filter);
    m_countLine->setText(sceneGalleryCountLine(static_cast<int>(visible.size()), sceneGalleryEmbeddedCount(m_catalog)));
    if (visible.empty()) {
        m_content->setCurrentWidget(m_empty);
        // The hidden body is emptied too, and told the current column count. With an outdated
        // count, resizeEvent() would see a difference and rebuild on each further resize.
        m_body->showSections({}, sceneGalleryGridColumns(width()));
        return;
    }
    m_body->showSections(sceneGallerySections(m_catalog, search, m_filter), sceneGalleryGridColumns(width()));
    m_content->setCurrentWidget(m_scroll);
}

void SceneGalleryPage::rebuildStatus() {
    // The absence of a message is stored differently: no value for the warning, an empty string
    // for the error. Hidden lines take no room in the layout.
    m_progress->setVisible(m_busy);
    m_warningLine->setText(m_warning.value_or(QString()));
    m_warningLine->setVisible(m_warning.has_value());
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
}

void SceneGalleryPage::openEntry(const SceneCatalogEntry& entry) {
    switch (sceneGalleryTap(entry, m_busy)) {
        case SceneGalleryTap::ignore:
            return;
        case SceneGalleryTap::notice:
            showAppNotice(this, sceneGalleryUnavailableNotice(entry));
            return;
        case SceneGalleryTap::open:
            break;
    }
    // Set before the work starts, so that sceneGalleryTap() sees it for a further tap. From here
    // each way out has to reach finishOpening(), or the gallery would stay busy.
    m_busy = true;
    // The error of an earlier attempt stays visible until this point; finishOpening() does not
    // clear it.
    m_error.clear();
    rebuildStatus();
    try {
        const QString scenesDir = m_services.extractScenes();
        AppNavigator* navigator = AppNavigator::of(this);
        // Without a navigator the attempt ends quietly: the files are extracted, but no runner is
        // made and no error is shown.
        if (navigator == nullptr) {
            finishOpening();
            return;
        }
        // The index is optional and is read unchecked, so sceneGalleryTap() must answer open only
        // for entries that have one.
        QWidget* runner = m_services.makeRunner(*entry.index, entry.title, scenesDir);
        // Returns at once; the gallery stays busy until the route's future finishes. With this
        // page as the context, the callback is tied to it.
        whenFinished(
            navigator->push(RouteKind::Page, runner, AppNavigator::Transition::Default, QStringLiteral("sceneRunner")),
            this, [this](const QFuture<QVariant>&) { finishOpening(); });
    } catch (const std::exception& error) {
        // Reached when extracting, making the runner or pushing it throws. The text must be set
        // before finishOpening(), whose rebuildStatus() brings it on screen.
        m_error = QString::fromUtf8(error.what());
        finishOpening();
    }
}

void SceneGalleryPage::finishOpening() {
    m_busy = false;
    rebuildStatus();
}

#include "moc_scene_gallery_page.cpp"
