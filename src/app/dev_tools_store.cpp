#include "app/dev_tools_store.h"

#include <QDebug>

#include "app/storage_error.h"

DevToolsSettings DevToolsSettings::fromJson(const nlohmann::ordered_json& object) {
    DevToolsSettings settings;
    const auto it = object.find("show_fps_overlay");
    settings.showFpsOverlay = it != object.end() && it->is_boolean() && it->get<bool>();
    return settings;
}

nlohmann::ordered_json DevToolsSettings::toJson() const {
    return {{"show_fps_overlay", showFpsOverlay}};
}

DevToolsStore::DevToolsStore(QObject* parent) : QObject(parent), m_file("dev_tools.json") {}

DevToolsStore& DevToolsStore::instance() {
    static DevToolsStore store;
    return store;
}

void DevToolsStore::load() {
    nlohmann::ordered_json object;
    if (m_file.read(object) != JsonStoreFile::ReadResult::Read) {
        return;
    }
    const DevToolsSettings loaded = DevToolsSettings::fromJson(object);
    const bool changed = loaded.showFpsOverlay != m_settings.showFpsOverlay;
    m_settings = loaded;
    if (changed) {
        emit showFpsOverlayChanged(m_settings.showFpsOverlay);
    }
}

void DevToolsStore::setShowFpsOverlay(bool value) {
    if (value != m_settings.showFpsOverlay) {
        m_settings.showFpsOverlay = value;
        emit showFpsOverlayChanged(value);
    }
    save();
}

void DevToolsStore::save() {
    try {
        m_file.write(m_settings.toJson());
    } catch (const StorageError& error) {
        qWarning().noquote() << "DevToolsStore:" << error.message();
    }
}
