/*
 * Shows a rounded notice that the embedder is not installed, with a download button that gives way
 * to a spinner while the download runs. The banner tracks no progress itself: its owner reports
 * the state through setDownloading.
 */
#include "chat/ui/embedder_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "chat/ui/chat_theme.h"
#include "lan/ui/lan_theme.h"
#include "widgets/app_spinner.h"

EmbedderBanner::EmbedderBanner(std::function<void()> download, bool downloading, QWidget* parent)
    : QWidget(parent),
      m_download(new QPushButton(QStringLiteral("Download"))),
      m_spinner(new AppSpinner(QColor::fromRgba(AppColors::kChatAmber), 18)) {
    auto* note =
        new QLabel(QStringLiteral("Jina embedder not installed — required for library document search (not zarnik "
                                  "threads)"));
    note->setWordWrap(true);
    note->setFont(AppFonts::kRegular12.applyTo(note->font()));
    note->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::kChatAmber)));
    m_download->setProperty("buttonRole", "text");
    m_download->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::kChatAmber)));
    // The action moves into the connection and lives as long as it does. It must not be empty,
    // since calling an empty std::function throws.
    connect(m_download, &QPushButton::clicked, this, [download = std::move(download)] { download(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    row->addWidget(note, 1);
    row->addWidget(m_download, 0, Qt::AlignVCenter);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    // Runs after the layout has given the button and spinner a parent; showing them earlier would
    // open them as separate windows.
    setDownloading(downloading);
}

void EmbedderBanner::setDownloading(bool downloading) {
    // Exactly one of the two is switched on, and the layout gives a hidden one no space.
    m_download->setVisible(!downloading);
    m_spinner->setVisible(downloading);
}

void EmbedderBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No pen, so the fill has no border line; the child widgets paint on top of it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(AppColors::kChatBannerBackground));
    painter.drawRoundedRect(rect(), AppRadii::kCorner10, AppRadii::kCorner10);
}

#include "moc_embedder_banner.cpp"
