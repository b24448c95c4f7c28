#include "multiverse/planet_view_store.h"

#include <nlohmann/json.hpp>

PlanetViewStore::PlanetViewStore(QObject* parent) : JsonStore(StoreFile::planetView, parent) {}

PlanetViewStore& PlanetViewStore::instance() {
    static PlanetViewStore store;
    return store;
}

PlanetViewSettings PlanetViewStore::load() {
    Json object;
    const ReadResult result = readFile(object);
    bool damaged = false;
    m_settings =
        result == ReadResult::Read ? PlanetViewSettings::fromJson(object, &damaged) : PlanetViewSettings::defaults();
    if (damaged) {
        keepAsideBeforeNextWrite();
    }
    if (result != ReadResult::Missing) {
        raiseRevision();
    }
    return m_settings;
}

void PlanetViewStore::save(const PlanetViewSettings& settings) {
    m_settings = settings;
    writeFileOrLog(settings.toJson());
    raiseRevision();
}
