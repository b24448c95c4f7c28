#pragma once

#include <functional>

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QStringList>

// A tappable row of a menu list: a round badge in the accent holding the icon, the title (one line, cut with an
// ellipsis) over the subtitle (at most two lines, cut with an ellipsis), and a chevron at the right end. With a
// divider, a faint hairline under the row starts under the text, not under the badge.
class MenuActionRow : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kBadgeRadius = 17;
    static constexpr int kDividerIndentLeft = 56;
    static constexpr int kDividerIndentRight = 14;

    // icon is a glyph on the 24 × 24 grid, drawn in iconColor.
    MenuActionRow(const QPainterPath& icon, QColor accent, QColor iconColor, const QString& title,
                  const QString& subtitle, std::function<void()> onTap, bool showDivider, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // The lines shown at the row's present width.
    QString shownTitle() const;
    QStringList shownSubtitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth(int rowWidth) const;
    QStringList subtitleLines(int rowWidth) const;
    QFont titleFont() const;
    QFont subtitleFont() const;

    QIcon m_icon;
    QColor m_accent;
    QString m_title;
    QString m_subtitle;
    bool m_showDivider;
};
