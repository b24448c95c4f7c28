#pragma once

#include <vector>

#include <QAbstractListModel>

#include "persona/emoji_catalog.h"

// The personas the picker's grid shows, in order, each with its captured mark as the echo codex had it when the
// list was set.
class EmojiPersonaGridModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { PersonaRole = Qt::UserRole + 1, CapturedRole };

    explicit EmojiPersonaGridModel(QObject* parent = nullptr);

    // Replaces the list and reads the captured marks again.
    void setPersonas(EmojiPersonaList personas);
    const EmojiPersonaList& personas() const { return m_personas; }
    // The persona of a row; null outside the list.
    EmojiPersonaRef personaAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name (display and accessible text), the persona and its captured mark.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    EmojiPersonaList m_personas;
    std::vector<bool> m_captured;
};
