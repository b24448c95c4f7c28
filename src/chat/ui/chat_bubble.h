#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include "widgets/elided_label.h"

class BubbleText;
class QLabel;
class StreamedText;

// One message bubble: the user's at the right, a reply at the left, at most three quarters of the width it is
// laid out in. A peer's bubble starts with the peer's face and name. While streaming the text ends in a cursor and
// cannot be selected (each chunk is appended to what is shown); otherwise it is selectable (`BubbleText`).
class ChatBubble : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString text;
        bool isUser = false;
        bool streaming = false;
        std::optional<QString> remoteLabel;
        QString remoteEmojiFile;
        bool operator==(const Content&) const = default;
    };

    explicit ChatBubble(const Content& content, QWidget* parent = nullptr);
    void setContent(const Content& content);
    const Content& content() const { return m_content; }

    // The finished text; hidden while streaming.
    BubbleText* body() const { return m_body; }
    // The streaming text; hidden otherwise.
    StreamedText* streamed() const { return m_streamed; }
    ElidedLabel* peerLabel() const { return m_peerLabel; }
    QLabel* peerFace() const { return m_peerFace; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The bubble's own box inside the row's width.
    QRect box(int width) const;
    QSize boxSize(int width) const;
    // The height of the shown text laid out at the width.
    int textHeight(int width) const;
    void place();

    Content m_content;
    // The box's size at the last width asked for.
    mutable int m_measuredWidth = -1;
    mutable QSize m_measured;
    QWidget* m_header;
    QLabel* m_peerFace;
    ElidedLabel* m_peerLabel;
    BubbleText* m_body;
    StreamedText* m_streamed;
};
