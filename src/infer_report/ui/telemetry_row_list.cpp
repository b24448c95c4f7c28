/*
 * Keeps a column of widgets in step with a list of row specs. Each update reduces the specs to
 * their text keys and compares them with the keys on display; a difference replaces every row, not
 * just the changed ones. The stored keys also serve the row count and the text listing, so neither
 * has to inspect widgets.
 */
#include "infer_report/ui/telemetry_row_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "infer_report/ui/telemetry_theme.h"
#include "widgets/glyph_icon.h"
#include "widgets/plain_label.h"

namespace {

constexpr int kListIconSide = 20;

// Empty parts add no widget, so a row without an icon starts with its title at the left edge.
QWidget* makeRow(const TelemetryRowSpec& spec, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(10);
    if (spec.icon) {
        auto* icon = new QLabel(row);
        icon->setPixmap(glyphIcon(*spec.icon, QColor::fromRgba(spec.iconInk)).pixmap(kListIconSide, kListIconSide));
        line->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(plainLabel(spec.title, AppFonts::kRegular14, QColor::fromRgba(AppColors::kWhite), row));
    if (!spec.subtitle.isEmpty()) {
        texts->addWidget(
            plainLabel(spec.subtitle, AppFonts::kRegular12, QColor::fromRgba(AppColors::kTelemetryDim), row));
    }
    line->addLayout(texts, 1);
    if (!spec.trailingText.isEmpty()) {
        line->addWidget(plainLabel(spec.trailingText, AppFonts::kBold14, QColor::fromRgba(AppColors::kWhite), row), 0,
                        Qt::AlignVCenter);
    }
    // The maker gets the row as parent, so its widget is deleted with the row. It must return a
    // widget, and it runs again at each rebuild.
    if (spec.trailing) {
        line->addWidget(spec.trailing(row), 0, Qt::AlignVCenter);
    }
    return row;
}

}  // namespace

TelemetryRowList::TelemetryRowList(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this)) {
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
}

// Keys hold texts only, by default. A new icon, ink or trailing maker with unchanged texts leaves
// the earlier widgets, and the callbacks they captured, in place.
void TelemetryRowList::setRows(const std::vector<TelemetryRowSpec>& rows) {
    std::vector<QStringList> keys;
    keys.reserve(rows.size());
    for (const TelemetryRowSpec& row : rows) {
        keys.push_back(row.key());
    }
    if (m_built && keys == m_shown) {
        return;
    }
    m_built = true;
    m_shown = std::move(keys);
    // A row may be inside its own button's click when the list changes: it goes on the next event-loop turn.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // takeAt() detaches the layout item but leaves the widget a child of the list, so it is
        // hidden at once to keep it from showing beside the new rows. The item itself then belongs
        // to the caller and is deleted here.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const TelemetryRowSpec& row : rows) {
        m_rows->addWidget(makeRow(row, this));
    }
}

// Skips empty parts, so title "A", no subtitle and trailing text "3" give "A | 3".
QStringList TelemetryRowList::rowTexts() const {
    QStringList texts;
    for (const QStringList& key : m_shown) {
        QStringList shown;
        for (const QString& part : key) {
            if (!part.isEmpty()) {
                shown << part;
            }
        }
        texts << shown.join(QStringLiteral(" | "));
    }
    return texts;
}

#include "moc_telemetry_row_list.cpp"
