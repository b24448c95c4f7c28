/*
 * Lays out a console strip and keeps its header, list and model in step. Lines go from setLines()
 * into the model, whose rowsInserted signal calls follow() to scroll to the end; the header is
 * then rebuilt from the model's row count and the stored drop count. Closing hides the list but
 * leaves the model alone, so lines can keep arriving while it is closed. The clear button merely
 * emits clearRequested(); the lines stay until setLines() is called with others.
 */
#include "morvi/ui/morvi_console_panel.h"

#include <cmath>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "morvi/morvi_panel_status.h"
#include "morvi/ui/morvi_console_model.h"
#include "morvi/ui/morvi_glyphs.h"
#include "morvi/ui/morvi_theme.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kPadding = 8;
constexpr double kHeaderOpacity = 0.8;

}  // namespace

MorviConsolePanel::MorviConsolePanel(QWidget* parent)
    : QWidget(parent),
      m_header(new QToolButton(this)),
      m_clear(new QPushButton(QStringLiteral("clear"), this)),
      m_list(new QListView(this)),
      m_model(new MorviConsoleModel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding / 2, kPadding, kPadding / 2);
    column->setSpacing(kPadding / 2);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_list->setAccessibleName(QStringLiteral("Console"));
    m_header->setAutoRaise(true);
    m_header->setCursor(Qt::PointingHandCursor);
    // Takes the width the clear button leaves, so the header can be clicked anywhere along it.
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setStyleSheet(
        QStringLiteral("QToolButton { %1 color: %2; text-align: left; }")
            .arg(AppFonts::kDemiBold12.css(), AppColors::css(AppColors::withAlpha(AppColors::kWhite, kHeaderOpacity))));
    connect(m_header, &QToolButton::clicked, this, [this] { setOpen(!m_open); });
    header->addWidget(m_header, 1);
    m_clear->setProperty("buttonRole", QStringLiteral("text"));
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QPushButton::clicked, this, &MorviConsolePanel::clearRequested);
    header->addWidget(m_clear);
    column->addLayout(header);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(AppFonts::kRegular10.pixelSize);
    // Rounded because the style sheet below sets the row height in whole pixels.
    const int lineHeight =
        static_cast<int>(std::lround(AppFonts::kRegular10.pixelSize * AppFonts::kMorviConsoleLineHeight));
    m_list->setFont(mono);
    m_list->setModel(m_model);
    // Lets the view measure one row for all, which holds because the style sheet gives each the
    // same height.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // The keyboard scrolls the log.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setFixedHeight(kListHeight);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; color: %1; }"
                                         "QListView::item { height: %2px; padding: 0; }")
                              .arg(AppColors::css(QColor::fromRgba(AppColors::kMorviConsoleInk)))
                              .arg(lineHeight));
    column->addWidget(m_list);
    // Connected after setModel(), so the list has handled the new rows itself before follow()
    // scrolls.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MorviConsolePanel::follow);
    showHeader();
}

void MorviConsolePanel::setLines(const std::vector<std::string>& lines, std::int64_t droppedDatagrams) {
    m_dropped = droppedDatagrams;
    m_model->setLines(lines);
    // Needed even when no row is inserted: the drop count may have changed, or rows only been
    // removed.
    showHeader();
}

void MorviConsolePanel::setOpen(bool open) {
    if (open == m_open) {
        return;
    }
    // Set first, as showHeader() and follow() read it. Rows that came while closed did not scroll
    // the list, so opening scrolls to the newest.
    m_open = open;
    m_list->setVisible(open);
    showHeader();
    follow();
}

void MorviConsolePanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Children are painted after their parent, so this colour lies behind the list, whose own
    // background is transparent.
    painter.fillRect(rect(), QColor::fromRgba(AppColors::kMorviConsole));
}

void MorviConsolePanel::showHeader() {
    m_header->setIcon(glyphIcon(m_open ? morvi_glyphs::chevronDown() : morvi_glyphs::chevronUp(),
                                AppColors::withAlpha(AppColors::kWhite, kHeaderOpacity)));
    m_header->setText(
        QString::fromStdString(morviConsoleHeaderText(static_cast<std::size_t>(m_model->rowCount()), m_dropped)));
}

void MorviConsolePanel::follow() {
    if (m_open) {
        m_list->scrollToBottom();
    }
}

#include "moc_morvi_console_panel.cpp"
