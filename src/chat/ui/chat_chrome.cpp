/*
 * Builds the header band once and then updates it in place from each new content. The persona, the
 * picker and the statistics each compare the new state with what is shown, and replace a child
 * widget only when its form has changed. Two spacer widgets stay in the column for good and mark
 * where the picker and the statistics row are inserted. The picker has to be settled before the
 * gap above the statistics, whose height depends on the row the picker landed in. Taps leave only
 * as signals.
 */
#include "chat/ui/chat_chrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/packaged_assets.h"
#include "chat/ui/chat_stats_row.h"
#include "chat/ui/chat_theme.h"
#include "models/ui/inference_backend_segmented.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_icon.h"

namespace {

constexpr int kChromeFace = 40;

// Gives the colour as #AARRGGBB for use in style sheets, with the given alpha in place of the
// packed one.
QString chromeRgba(QRgb rgb, double alpha) {
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(static_cast<float>(alpha));
    return color.name(QColor::HexArgb);
}

// Gives a null pixmap when the image cannot be loaded, which setPersona tells apart from having no
// persona. The source is stretched to the square and clipped to rounded corners.
QPixmap roundedImage(const QString& path, int side, int radius) {
    const QPixmap source(packaged_assets::path(path));
    if (source.isNull()) {
        return {};
    }
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(QRect(0, 0, side, side), source);
    return out;
}

// A smiling face with a plus at its top right, for a chat without a persona.
QPainterPath addReactionGlyph() {
    QPainterPath face;
    face.addEllipse(QPointF(11, 13), 8, 8);
    // Strokes and filled eyes are gathered into one path, so the whole glyph is painted in a
    // single colour.
    QPainterPath ring = glyphStroke(face, 1.8);
    QPainterPath smile;
    smile.moveTo(7.5, 15);
    smile.quadTo(11, 18.5, 14.5, 15);
    ring.addPath(glyphStroke(smile, 1.6));
    ring.addEllipse(QPointF(8.5, 11), 1.2, 1.2);
    ring.addEllipse(QPointF(13.5, 11), 1.2, 1.2);
    ring.addPath(glyphStroke(glyphLine({20, 2}, {20, 8}), 1.8));
    ring.addPath(glyphStroke(glyphLine({17, 5}, {23, 5}), 1.8));
    return ring;
}

}  // namespace

ChatChrome::ChatChrome(const Content& content, QWidget* parent)
    : QWidget(parent),
      m_column(new QVBoxLayout(this)),
      m_first(new QHBoxLayout),
      m_face(new QToolButton(this)),
      m_title(new ElidedLabel(this)),
      m_personaLine(new ElidedLabel(this)),
      m_statsGap(new QWidget(this)) {
    // The column holds, from the top, the first row, the picker's gap, the picker when it has its
    // own line, the statistics gap, the statistics row and a stretch that takes the spare height.
    m_column->setContentsMargins(16, 12, 16, 10);
    m_column->setSpacing(0);

    m_first->setSpacing(12);
    m_face->setFixedSize(kChromeFace, kChromeFace);
    m_face->setCursor(Qt::PointingHandCursor);
    m_face->setToolTip(QStringLiteral("Pick a persona"));
    m_face->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: 1px solid %1; "
                                         "border-radius: %2px; }")
                              .arg(chromeRgba(AppColors::kChatPurple, 0.35))
                              .arg(AppRadii::kCorner12));
    connect(m_face, &QToolButton::clicked, this, &ChatChrome::personaTapped);
    m_first->addWidget(m_face, 0, Qt::AlignTop);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(AppFonts::kDemiBold15.applyTo(m_title->font()));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_title->setMinimumWidth(0);
    // With its width hint ignored, a long title cannot widen the band; it gets whatever the face
    // and a picker in the first row leave over. The persona line below follows the same rule.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(m_title);
    m_personaLine->setTextFormat(Qt::PlainText);
    m_personaLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titles->addWidget(m_personaLine);
    titles->addStretch(1);
    m_first->addLayout(titles, 1);
    m_column->addLayout(m_first);

    // Hidden until the picker stands on its own line, so it takes no space otherwise, yet it keeps
    // its place in the column as an anchor.
    m_pickerGap = new QWidget(this);
    m_pickerGap->setFixedHeight(8);
    m_pickerGap->hide();
    m_column->addWidget(m_pickerGap);
    m_column->addWidget(m_statsGap);
    m_column->addStretch(1);
    // Comes last because it inserts widgets next to the gaps, which must already be in the column.
    setContent(content);
}

void ChatChrome::setContent(const Content& content) {
    const ChatChromeFlags flags = chat_chrome_rules::flags(content.inputs);
    setPersona(content.persona);
    const QString title = content.title.value_or(QString());
    if (m_title->text() != title) {
        m_title->setText(title);
    }
    // Visibility also carries meaning: title() returns null while this label is hidden.
    m_title->setVisible(content.title.has_value());

    PickerForm form;
    // A ready model puts the picker in the first row, where it is compact whatever the content
    // asks. A model that is not ready gets a line of its own, compact only on request. Loading
    // blocks interaction in either place.
    form.shown = flags.hasModel;
    form.inFirstRow = flags.hasModel && flags.ready;
    form.compact = form.inFirstRow || content.compact;
    form.interactive = !flags.loading;
    setPickerForm(form, content.backend);
    // Reads the flag that setPickerForm has just set, so it cannot move above that call.
    m_statsGap->setFixedHeight(m_pickerInFirstRow ? 4 : 8);
    setStats(chat_chrome_rules::chips(content.inputs), content.compact);
}

void ChatChrome::setPersona(const std::optional<EmojiPersona>& persona) {
    const auto same = [](const std::optional<EmojiPersona>& a, const std::optional<EmojiPersona>& b) {
        return a.has_value() == b.has_value() && (!a || (a->id == b->id && a->file == b->file && a->name == b->name));
    };
    // Without the flag, a first call with no persona would match the empty initial value and leave
    // the face and the line blank.
    if (m_personaSet && same(persona, m_persona)) {
        return;
    }
    m_personaSet = true;
    m_persona = persona;
    // Two pixels smaller than the button, which leaves room for its one-pixel border on each side.
    const QPixmap personaImage =
        persona ? roundedImage(persona->assetPath(), kChromeFace - 2, AppRadii::kCorner10) : QPixmap();
    if (!personaImage.isNull()) {
        m_face->setIcon(QIcon(personaImage));
        m_face->setIconSize(QSize(kChromeFace - 2, kChromeFace - 2));
    } else if (!persona) {
        m_face->setIcon(glyphIcon(addReactionGlyph(), QColor(255, 255, 255, 97)));
        m_face->setIconSize(QSize(20, 20));
    } else {
        // A persona whose image failed to load gets an empty icon, so the previous face does not
        // linger and the glyph for no persona is not shown.
        m_face->setIcon(QIcon());
    }
    if (persona) {
        m_personaLine->setText(persona->name);
        m_personaLine->setFont(AppFonts::kRegular12.applyTo(m_personaLine->font()));
        m_personaLine->setStyleSheet(QStringLiteral("color: %1;").arg(chromeRgba(AppColors::kWhite, 0.54)));
    } else {
        m_personaLine->setText(QStringLiteral("Default assistant · tap face to pick vibe"));
        m_personaLine->setFont(AppFonts::kRegular11.applyTo(m_personaLine->font()));
        m_personaLine->setStyleSheet(QStringLiteral("color: %1;").arg(chromeRgba(AppColors::kWhite, 0.38)));
    }
}

void ChatChrome::setPickerForm(const PickerForm& form, AIInferenceBackend backend) {
    // The same form with the picker present or absent as it should be needs no rebuild. A new
    // backend is then selected on the existing widget, which keeps a press on it alive.
    if (form == m_pickerForm && (m_picker != nullptr) == form.shown) {
        if (m_picker != nullptr && m_picker->selected() != backend) {
            m_picker->setSelected(backend);
        }
        return;
    }
    m_pickerForm = form;
    if (m_picker != nullptr) {
        // The old picker may be reporting the tap that led here.
        m_picker->hide();
        m_picker->deleteLater();
        m_picker = nullptr;
    }
    // Set even when no picker is shown, so that both the flag and the gap are right before the
    // early return.
    m_pickerInFirstRow = form.shown && form.inFirstRow;
    m_pickerGap->setVisible(form.shown && !form.inFirstRow);
    if (!form.shown) {
        return;
    }
    InferenceBackendPickerOptions options;
    options.compact = form.compact;
    options.collapsed = form.inFirstRow;
    options.interactive = form.interactive;
    m_picker = new InferenceBackendSegmented(backend, options, this);
    m_picker->setEnabled(form.interactive);
    connect(m_picker, &InferenceBackendSegmented::chosen, this, &ChatChrome::backendChosen);
    if (form.inFirstRow) {
        m_first->addWidget(m_picker, 0, Qt::AlignVCenter);
    } else {
        // The position is looked up from the gap, because the old picker may still be in the
        // column until its deletion.
        m_column->insertWidget(m_column->indexOf(m_pickerGap) + 1, m_picker);
    }
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_picker->show();
}

void ChatChrome::setStats(const std::vector<ChatStatChip>& chips, bool compact) {
    // Compactness is given to the row when it is built, so a change of it needs a new row; new
    // chips alone go to the existing one.
    if (m_stats != nullptr && compact == m_statsCompact) {
        m_stats->setChips(chips);
        return;
    }
    if (m_stats != nullptr) {
        // A chip may be reporting the tap that led here.
        m_stats->hide();
        m_stats->deleteLater();
    }
    m_statsCompact = compact;
    m_stats = new ChatStatsRow(chips, compact, this);
    connect(m_stats, &ChatStatsRow::tapped, this, &ChatChrome::chipTapped);
    // Goes directly below the gap, ahead of a replaced row that still awaits deletion.
    m_column->insertWidget(m_column->indexOf(m_statsGap) + 1, m_stats);
    m_stats->show();
}

void ChatChrome::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(AppColors::kChatSheet));
    // A faint white line on the last pixel row separates the band from what lies below; it falls
    // within the column's bottom margin of 10.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(255, 255, 255, 20));
}

#include "moc_chat_chrome.cpp"
