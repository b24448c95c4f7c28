/*
 * Keeps the current settings record in memory beside its file: load fills it through
 * PlanetViewSettings::fromJson, and save replaces it and starts the write.
 */
#include "multiverse/planet_view_store.h"

#include "base/kessal_json.h"

PlanetViewStore::PlanetViewStore(QObject* parent) : JsonStore(StoreFile::planetView, parent) {}

PlanetViewStore& PlanetViewStore::instance() {
    static PlanetViewStore store;
    return store;
}

PlanetViewSettings PlanetViewStore::load() {
    // Set first, so a read that never reaches the callback leaves the defaults and not the
    // previous record.
    m_settings = PlanetViewSettings::defaults();
    const ReadResult result = readDecoded(
        [this](const Json& object, bool* damaged) { m_settings = PlanetViewSettings::fromJson(object, damaged); });
    if (result != ReadResult::Missing) {
        raiseRevision();
    }
    return m_settings;
}

QFuture<void> PlanetViewStore::save(const PlanetViewSettings& settings) {
    m_settings = settings;
    QFuture<void> written = writeFileInBackground(settings.toJson());
    // Raised after the record is replaced, so a reader reacting to the revision finds the new
    // values.
    raiseRevision();
    return written;
}

#include "moc_planet_view_store.cpp"
