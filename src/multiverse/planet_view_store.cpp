#include "multiverse/planet_view_store.h"

#include <QDebug>

#include "app/storage_error.h"

PlanetViewStore::PlanetViewStore(QObject* parent) : QObject(parent), m_file("planet_view.json") {}

PlanetViewStore& PlanetViewStore::instance() {
    static PlanetViewStore store;
    return store;
}

PlanetViewSettings PlanetViewStore::load() {
    nlohmann::ordered_json object;
    switch (m_file.read(object)) {
        case JsonStoreFile::ReadResult::Missing:
            m_settings = PlanetViewSettings::defaults();
            return m_settings;
        case JsonStoreFile::ReadResult::Read:
            m_settings = PlanetViewSettings::fromJson(object);
            break;
        case JsonStoreFile::ReadResult::Unavailable:
        case JsonStoreFile::ReadResult::Corrupt:
            m_settings = PlanetViewSettings::defaults();
            break;
    }
    raiseRevision();
    return m_settings;
}

void PlanetViewStore::save(const PlanetViewSettings& settings) {
    m_settings = settings;
    try {
        m_file.write(settings.toJson());
    } catch (const StorageError& error) {
        qWarning().noquote() << "PlanetViewStore:" << error.message();
    }
    raiseRevision();
}

void PlanetViewStore::raiseRevision() {
    ++m_revision;
    emit changed(m_revision);
}
