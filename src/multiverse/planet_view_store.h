#pragma once

#include "app/json_store.h"
#include "multiverse/planet_view_settings.h"

// The file "planet_view.json" of the planet view settings. The settings sheet writes it on every change; the
// world reads it at every boot and reload. Writes run in the background, one at a time with the last value
// winning, and a load while one is pending reads that value. The revision goes up after every load of an existing
// file and every save. UI thread only.
class PlanetViewStore : public JsonStore {
    Q_OBJECT
public:
    explicit PlanetViewStore(QObject* parent = nullptr);

    static PlanetViewStore& instance();

    // The record last loaded or saved (the defaults before either).
    const PlanetViewSettings& settings() const { return m_settings; }

    // Reads the file: the defaults when it is missing or cannot be read. A file with a value of another kind gives
    // the defaults too and is kept aside before the next write. Never throws.
    PlanetViewSettings load();
    // Takes the record and rewrites the file whole in the background; a failure is logged and told to the user
    // once, the record stays.
    // The future completes once the write (or a later one) is done.
    QFuture<void> save(const PlanetViewSettings& settings);

private:
    PlanetViewSettings m_settings;
};
