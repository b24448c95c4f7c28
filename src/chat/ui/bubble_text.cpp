#include "chat/ui/bubble_text.h"

#include <cmath>

#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QStyleHints>

#include "chat/ui/wrapped_document.h"

namespace {

// A label's own alignment with word wrap, which its document is laid out with.
const Qt::Alignment kLabelAlignment =
    QFlag(int(Qt::AlignLeft) | int(Qt::AlignVCenter) | int(Qt::TextExpandTabs) | int(Qt::TextWordWrap));

// The texts of Qt's own menu for selectable text, in its translations where they are loaded.
QString menuText(const char* text, QKeySequence::StandardKey key) {
    QString shown = QCoreApplication::translate("QWidgetTextControl", text);
    if (QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
        shown += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    }
    return shown;
}

// A selection's text as Ctrl+C copies it: with line breaks between its paragraphs.
QString plainText(QString selected) {
    selected.replace(QChar::ParagraphSeparator, u'\n');
    selected.replace(QChar::LineSeparator, u'\n');
    selected.replace(QChar::Nbsp, u' ');
    return selected;
}

QString inkSheet(const QColor& ink) {
    return QStringLiteral("color: %1;").arg(ink.name(QColor::HexArgb));
}

// Read as the label it stands for: static text named by its text. The label that takes over shows the same text,
// so it is not read a second time.
class BubbleTextAccessible : public QAccessibleWidget {
public:
    explicit BubbleTextAccessible(BubbleText* text) : QAccessibleWidget(text, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<const BubbleText*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* bubbleTextAccessible(const QString&, QObject* object) {
    if (auto* text = qobject_cast<BubbleText*>(object)) {
        return new BubbleTextAccessible(text);
    }
    return nullptr;
}

}  // namespace

BubbleText::BubbleText(QWidget* parent) : QWidget(parent) {
    static const bool accessible = [] {
        QAccessible::installFactory(&bubbleTextAccessible);
        return true;
    }();
    (void)accessible;
    wrapped_document::setUp(m_document, font(), kLabelAlignment);
    // As a selectable label's.
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BubbleText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    // Filled at the next width asked for, so the text is laid out once, at that width.
    m_document.clear();
    m_filled = false;
    if (m_label != nullptr) {
        m_label->setText(m_text);
    }
    updateGeometry();
    update();
}

void BubbleText::setInk(const QColor& ink) {
    if (ink == m_ink) {
        return;
    }
    m_ink = ink;
    if (m_label != nullptr) {
        m_label->setStyleSheet(inkSheet(m_ink));
    }
    update();
}

void BubbleText::layOutAt(int width) const {
    if (m_document.textWidth() != width) {
        m_document.setTextWidth(width);
    }
    if (!m_filled) {
        m_document.setPlainText(m_text);
        m_filled = true;
    }
}

int BubbleText::heightForWidth(int width) const {
    layOutAt(width);
    return static_cast<int>(std::ceil(m_document.size().height()));
}

QSize BubbleText::sizeHint() const {
    const int width = 400;
    return {width, heightForWidth(width)};
}

void BubbleText::paintEvent(QPaintEvent* event) {
    if (m_label != nullptr) {
        return;
    }
    layOutAt(width());
    wrapped_document::paint(*this, m_document, m_ink, event->rect());
}

void BubbleText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_label != nullptr) {
        m_label->setGeometry(rect());
    }
}

void BubbleText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        if (m_label != nullptr) {
            m_label->setFont(font());
        }
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

QLabel* BubbleText::takeOver() {
    if (m_label != nullptr) {
        return m_label;
    }
    m_label = new QLabel(this);
    // Set on the label itself: its style sheet would give it the application's font.
    m_label->setFont(font());
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setText(m_text);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_label->setStyleSheet(inkSheet(m_ink));
    m_label->setGeometry(rect());
    m_label->show();
    setFocusProxy(m_label);
    update();
    return m_label;
}

void BubbleText::forward(QMouseEvent* event) {
    if (m_label == nullptr || m_forwarding) {
        event->ignore();
        return;
    }
    QMouseEvent copy(event->type(), event->position(), event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    send(copy);
    event->accept();
}

// A copy the label ignores goes on to its parents, this one first, from inside the send: it must not come back to
// the label, and it must not go on to them a second time from here.
void BubbleText::send(QEvent& copy) {
    const QScopedValueRollback forwarding(m_forwarding, true);
    QCoreApplication::sendEvent(m_label, &copy);
}

void BubbleText::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    takeOver()->setFocus(event->reason());
}

void BubbleText::mousePressEvent(QMouseEvent* event) {
    if (!m_forwarding) {
        takeOver();
    }
    forward(event);
}

void BubbleText::mouseMoveEvent(QMouseEvent* event) {
    forward(event);
}

void BubbleText::mouseReleaseEvent(QMouseEvent* event) {
    forward(event);
}

void BubbleText::mouseDoubleClickEvent(QMouseEvent* event) {
    forward(event);
}

void BubbleText::contextMenuEvent(QContextMenuEvent* event) {
    if (m_forwarding) {
        event->ignore();
        return;
    }
    takeOver();
    askForMenu(*event);
    event->accept();
}

// Shift+F10 asks for the menu where the platform does not turn it into a menu request itself.
void BubbleText::keyPressEvent(QKeyEvent* event) {
    if (m_label == nullptr || event->keyCombination() != QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QPoint at = m_label->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    askForMenu(QContextMenuEvent(QContextMenuEvent::Keyboard, at, m_label->mapToGlobal(at), event->modifiers()));
    event->accept();
}

void BubbleText::askForMenu(const QContextMenuEvent& request) {
    QContextMenuEvent copy(request.reason(), request.pos(), request.globalPos(), request.modifiers());
    send(copy);
    if (!copy.isAccepted()) {
        openCopyMenu(request.globalPos());
    }
}

void BubbleText::openCopyMenu(const QPoint& globalAt) {
    // Not under the label, whose ink would colour its items whether they are enabled or not.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")),
                                    menuText("&Copy", QKeySequence::Copy), this, &BubbleText::copySelection);
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(m_label->hasSelectedText());
    menu->addSeparator();
    QAction* all = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-select-all")),
                                   menuText("Select All", QKeySequence::SelectAll), this, &BubbleText::selectAll);
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(!m_text.isEmpty());
    menu->popup(globalAt);
}

void BubbleText::copySelection() {
    QGuiApplication::clipboard()->setText(plainText(m_label->selectedText()));
}

void BubbleText::selectAll() {
    layOutAt(width());
    m_label->setSelection(0, m_document.characterCount() - 1);
}
