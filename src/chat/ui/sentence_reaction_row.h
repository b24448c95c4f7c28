#pragma once

#include <vector>

#include <QWidget>

#include "base/kessal_json_fwd.h"

class QLabel;

// The reactions stored on a reply: a row of 22 × 22 emoji images ("assets/emoji/<emoji_file>") that wraps at
// its width, each with its sentence as tooltip. An image that cannot be loaded leaves an empty box; no reactions
// take no room.
class SentenceReactionRow : public QWidget {
    Q_OBJECT

public:
    // A list of {"sentence", "emoji_file"} records; anything else in it counts as a record without either.
    explicit SentenceReactionRow(const KessalJson& reactions, QWidget* parent = nullptr);

    const std::vector<QLabel*>& items() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Items on one line at the width (at least one).
    int perLine(int width) const;

    std::vector<QLabel*> m_items;
};
