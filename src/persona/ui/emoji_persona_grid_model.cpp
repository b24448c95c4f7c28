/*
 * Serves a flat list of personas to a view, along with a captured mark for each one. setPersonas
 * fills both vectors from its argument and the codex, and data reads them by row. The marks are a
 * snapshot, so a later capture shows only after setPersonas runs again.
 */
#include "persona/ui/emoji_persona_grid_model.h"

#include "echo/echo_codex_store.h"

EmojiPersonaGridModel::EmojiPersonaGridModel(QObject* parent) : QAbstractListModel(parent) {}

void EmojiPersonaGridModel::setPersonas(EmojiPersonaList personas) {
    beginResetModel();
    m_personas = std::move(personas);
    m_captured.clear();
    const EchoCodexStore& codex = EchoCodexStore::instance();
    for (const EmojiPersonaRef& persona : m_personas) {
        // One mark is added per persona, so both vectors keep the same length and order. The
        // personas must not be null.
        m_captured.push_back(codex.isEmojiCaptured(persona->id));
    }
    endResetModel();
}

EmojiPersonaRef EmojiPersonaGridModel::personaAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return nullptr;
    }
    return m_personas[static_cast<std::size_t>(index.row())];
}

int EmojiPersonaGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row of the list, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_personas.size());
}

QVariant EmojiPersonaGridModel::data(const QModelIndex& index, int role) const {
    const EmojiPersonaRef persona = personaAt(index);
    if (!persona) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return persona->name;
        case PersonaRole:
            return QVariant::fromValue(persona);
        case CapturedRole:
            // The row is in range here, since personaAt returned a persona for it.
            return m_captured[static_cast<std::size_t>(index.row())];
        default:
            return {};
    }
}

#include "moc_emoji_persona_grid_model.cpp"
